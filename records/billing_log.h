// The billing log, data2.txt: one listing appended after each calculation.
#pragma once

#include <cstdint>

#include "common/calendar.h"
#include "common/entry.h"
#include "records/file_layer/file_layer.h"

namespace noxel {

inline constexpr const char billing_log_name[] = "data2.txt";

// An Out time off the dial becomes 0:0, in the table itself.
void zero_out_time_off_dial(Entry& entry);

// Zeroes every entry's Out time that is off the dial, then appends the
// billing listing; `notice` is told when the write waits for another program.
WriteResult append_billing_log(EntryTable& table, std::int16_t entry_count,
                               const CalendarDate& run_date, ClockReading last_reading,
                               WaitNotice notice = {});

}  // namespace noxel
