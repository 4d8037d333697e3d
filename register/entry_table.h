// The register the dialogue works on: the table of customer entries, and the
// clock's hours folded onto the 12-hour dial its readings stamp them with.
#pragma once

#include <cstdint>

#include "common/calendar.h"
#include "common/entry.h"

namespace noxel {

// 0 and 24 become 12, 13 to 23 lose 12; any other hour stays as it is.
std::uint8_t to_twelve_hour(std::uint8_t hour_of_day);

}  // namespace noxel
