#include "records/roster_file.h"

#include "records/listings.h"

namespace noxel {

WriteResult rewrite_roster(const CalendarDate& run_date, ClockReading start_time,
                           const EntryTable& table, std::int16_t entry_count, WaitNotice notice) {
  return replace_file(roster_file_name, full_listing(run_date, start_time, table, entry_count),
                      notice);
}

WriteResult append_modification_listing(const CalendarDate& run_date, ClockReading last_reading,
                                        const EntryTable& table, std::int16_t entry_count,
                                        WaitNotice notice) {
  return append_file(roster_file_name,
                     modification_listing(run_date, last_reading, table, entry_count), notice);
}

}  // namespace noxel
