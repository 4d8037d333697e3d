// The system's local clock and calendar, as Windows keeps them.
#pragma once

#include "console/clock_port.h"

namespace noxel {

class WindowsClock final : public ClockPort {
 public:
  ClockInstant read() override;
  TimeOfDay current_time(ClockInstant at) override;
  CalendarDate current_date(ClockInstant at) override;
};

}  // namespace noxel
