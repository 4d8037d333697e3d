#include "records/listings.h"

#include <algorithm>

namespace noxel {

namespace {

// The record files' lines, each ending with CR LF as written.
constexpr SplitPattern full_heading{"%d/%d/%d(%d:%d)\r\n*****************   \r\n"};
constexpr SplitPattern full_entry{"Name[%d]\t%s\r\nIn[%d]\t%d:%d\r\n\r\n"};
constexpr SplitPattern modification_heading{
    "%d/%d/%d(%d:%d)\r\n***************** \r\nModified data.\r\n"};
constexpr SplitPattern modification_entry{"Name[%d]\t%s\r\nIn[%d]\t%d:%d \r\n \r\n"};
constexpr SplitPattern billing_heading{
    "User information(%d/%d/%d)(%d:%d)\r\n***********************************\r\n"};
constexpr SplitPattern billing_entry{"Name[%d]\t%s\r\nIn[%d]\t%d:%d\r\nOut[%d]\t%d:%d\r\n \r\n"};

// One buffer for the whole listing, with room for a heading and
// `entry_count` entries as they usually fill (names of up to 20 bytes,
// numbers of up to 6); a longer one makes more room.
TextInPlace listing_for(const SplitPattern& heading, const SplitPattern& entry,
                        std::int16_t entry_count) {
  constexpr std::size_t usual_fill = 20 + 6 * 7;
  TextInPlace listing;
  listing.make_room(heading.bytes + usual_fill +
                    static_cast<std::size_t>(std::max<int>(entry_count, 0)) *
                        (entry.bytes + usual_fill));
  return listing;
}

// The entry number is the table index itself, with no shift by one.
const Entry& entry_at(const EntryTable& table, int k) { return table[static_cast<std::size_t>(k)]; }

}  // namespace

TextInPlace full_listing(const CalendarDate& run_date, ClockReading start_time,
                         const EntryTable& table, std::int16_t entry_count) {
  TextInPlace listing = listing_for(full_heading, full_entry, entry_count);
  append_format<full_heading>(
      listing, {run_date.day, run_date.month, run_date.year, start_time.hour, start_time.minute});
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    append_format<full_entry>(listing, {k, name_of(entry), k, entry.in_hour, entry.in_minute});
  }
  return listing.finish();
}

TextInPlace modification_listing(const CalendarDate& run_date, ClockReading last_reading,
                                 const EntryTable& table, std::int16_t entry_count) {
  TextInPlace listing = listing_for(modification_heading, modification_entry, entry_count);
  append_format<modification_heading>(listing, {run_date.day, run_date.month, run_date.year,
                                                last_reading.hour, last_reading.minute});
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    append_format<modification_entry>(listing,
                                      {k, name_of(entry), k, entry.in_hour, entry.in_minute});
  }
  return listing.finish();
}

TextInPlace billing_listing(const CalendarDate& run_date, ClockReading last_reading,
                            const EntryTable& table, std::int16_t entry_count) {
  TextInPlace listing = listing_for(billing_heading, billing_entry, entry_count);
  append_format<billing_heading>(listing, {run_date.day, run_date.month, run_date.year,
                                           last_reading.hour, last_reading.minute});
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    append_format<billing_entry>(listing, {k, name_of(entry), k, entry.in_hour, entry.in_minute, k,
                                           entry.out_hour, entry.out_minute});
  }
  return listing.finish();
}

}  // namespace noxel
