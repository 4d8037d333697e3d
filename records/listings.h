// The listings of the two record files, built as bytes in memory, each in
// one buffer of its own. Every line ends with CR LF.
#pragma once

#include <cstdint>

#include "common/calendar.h"
#include "common/entry.h"
#include "common/split_format.h"

namespace noxel {

// The whole roster: date and start time, then each entry's name and In time.
TextInPlace full_listing(const CalendarDate& run_date, ClockReading start_time,
                         const EntryTable& table, std::int16_t entry_count);

// The roster after a Modify: date and the Modify's time, then every entry.
TextInPlace modification_listing(const CalendarDate& run_date, ClockReading last_reading,
                                 const EntryTable& table, std::int16_t entry_count);

// One billing-log listing: date and the calculation's time, then every
// entry's name, In and Out times, as the entries hold them.
TextInPlace billing_listing(const CalendarDate& run_date, ClockReading last_reading,
                            const EntryTable& table, std::int16_t entry_count);

}  // namespace noxel
