/*
 * Builds each listing as one string: a heading with date and time, then a block for every entry.
 * All text passes through append_lines, which is where line ends are converted, so the patterns
 * here use a plain "\n". The three listings differ in their headings, spacing and, for billing,
 * the Out time.
 */
#include "records/listings.h"

#include "console/format.h"

namespace noxel {

namespace {

// Formats like the screen does, with each "\n" written as CR LF.
void append_lines(std::string& out, std::string_view pattern,
                  std::initializer_list<FormatValue> values) {
  const std::string text = format_text(pattern, values);
  // The conversion runs on the formatted text, so a "\n" that came in with a value is widened too.
  for (const char c : text) {
    if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
}

void append_date(std::string& out, const CalendarDate& date) {
  append_lines(out, "%d/%d/%d", {date.day, date.month, date.year});
}

// The entry number is the table index itself, with no shift by one.
const Entry& entry_at(const EntryTable& table, int k) { return table[static_cast<std::size_t>(k)]; }

}  // namespace

std::string full_listing(const CalendarDate& run_date, ClockReading start_time,
                         const EntryTable& table, std::int16_t entry_count) {
  std::string out;
  // The date ends without a line break, so the time in brackets follows on the same line.
  append_date(out, run_date);
  append_lines(out, "(%d:%d)\n", {start_time.hour, start_time.minute});
  append_lines(out, "*****************   \n", {});
  // Entries run from 1 to entry_count inclusive, so slot 0 is not listed and the table must reach
  // index entry_count. A count of 0 leaves only the heading.
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    append_lines(out, "Name[%d]\t%s\nIn[%d]\t%d:%d\n\n",
                 {k, name_of(entry), k, entry.in_hour, entry.in_minute});
  }
  return out;
}

std::string modification_listing(const CalendarDate& run_date, ClockReading last_reading,
                                 const EntryTable& table, std::int16_t entry_count) {
  std::string out;
  append_date(out, run_date);
  append_lines(out, "(%d:%d)\n", {last_reading.hour, last_reading.minute});
  append_lines(out, "***************** \n", {});
  append_lines(out, "Modified data.\n", {});
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    // The spaces before the line ends are part of the bytes written; full_listing has none in its
    // entry block.
    append_lines(out, "Name[%d]\t%s\nIn[%d]\t%d:%d \n \n",
                 {k, name_of(entry), k, entry.in_hour, entry.in_minute});
  }
  return out;
}

std::string billing_listing(const CalendarDate& run_date, ClockReading last_reading,
                            const EntryTable& table, std::int16_t entry_count) {
  std::string out;
  append_lines(out, "User information(%d/%d/%d)", {run_date.day, run_date.month, run_date.year});
  append_lines(out, "(%d:%d)\n", {last_reading.hour, last_reading.minute});
  append_lines(out, "***********************************\n", {});
  for (int k = 1; k <= entry_count; ++k) {
    const Entry& entry = entry_at(table, k);
    // The values must stand in the order of the pattern, so k is passed three times, once for each
    // bracketed number.
    append_lines(out, "Name[%d]\t%s\nIn[%d]\t%d:%d\nOut[%d]\t%d:%d\n \n",
                 {k, name_of(entry), k, entry.in_hour, entry.in_minute, k, entry.out_hour,
                  entry.out_minute});
  }
  return out;
}

}  // namespace noxel
