// The seam between the dialogue and the clock. The real program binds the
// system clock; tests bind a fake one.
#pragma once

#include <cstdint>

#include "common/calendar.h"

namespace noxel {

// One reading of the clock. Only the clock that gave it can tell the local
// date and time of day it stands for.
struct ClockInstant {
  std::int64_t count = 0;
};

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  // Reads the clock once; cheap, as it needs no time zone.
  virtual ClockInstant read() = 0;
  // The local time of day and date at a reading this clock gave.
  virtual TimeOfDay current_time(ClockInstant at) = 0;
  virtual CalendarDate current_date(ClockInstant at) = 0;
};

// The system's local clock and calendar, as the platform keeps them: its
// own in each platform's folder (posix/posix_clock.cpp,
// windows/windows_clock.cpp).
ClockPort& system_clock();

}  // namespace noxel
