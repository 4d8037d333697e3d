// The system's local clock and calendar.
#pragma once

#include "console/console_port.h"

namespace noxel {

class SystemClock final : public ClockPort {
 public:
  TimeOfDay current_time() override;
  CalendarDate current_date() override;
};

}  // namespace noxel
