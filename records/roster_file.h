// The roster file, data1.txt: rewritten whole with the full listing, or
// appended to with a modification listing.
#pragma once

#include <cstdint>

#include "common/calendar.h"
#include "common/entry.h"
#include "records/file_layer/file_layer.h"

namespace noxel {

inline constexpr const char roster_file_name[] = "data1.txt";

// `notice` is told when the write waits for another program.
WriteResult rewrite_roster(const CalendarDate& run_date, ClockReading start_time,
                           const EntryTable& table, std::int16_t entry_count,
                           WaitNotice notice = {});

WriteResult append_modification_listing(const CalendarDate& run_date, ClockReading last_reading,
                                        const EntryTable& table, std::int16_t entry_count,
                                        WaitNotice notice = {});

}  // namespace noxel
