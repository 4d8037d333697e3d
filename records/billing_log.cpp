/*
 * Clears unusable Out times in the caller's table, then appends the billing listing made from it.
 */
#include "records/billing_log.h"

#include "records/listings.h"

namespace noxel {

void zero_out_time_off_dial(Entry& entry) {
  // Hour 0 and hour dial_hours both pass, but minute hour_minutes does not; one bad half clears
  // both.
  const bool off_dial = entry.out_hour < 0 || entry.out_hour > dial_hours || entry.out_minute < 0 ||
                        entry.out_minute >= hour_minutes;
  if (off_dial) {
    entry.out_hour = 0;
    entry.out_minute = 0;
  }
}

WriteResult append_billing_log(EntryTable& table, std::int16_t entry_count,
                               const CalendarDate& run_date, ClockReading last_reading,
                               WaitNotice notice) {
  // Must run before billing_listing reads the table.
  for (int k = 1; k <= entry_count; ++k) {
    zero_out_time_off_dial(table[static_cast<std::size_t>(k)]);
  }
  return append_file(billing_log_name, billing_listing(run_date, last_reading, table, entry_count),
                     notice);
}

}  // namespace noxel
