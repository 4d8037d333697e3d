// The usage from an In reading to an Out reading on the 12-hour dial, and
// the charge and balance it comes to. Pure arithmetic: no I/O, no clock.
#pragma once

#include <cstdint>

namespace noxel {

struct Usage {
  std::int16_t hours = 0;    // 0 to 11
  std::int16_t minutes = 0;  // 0 to 59
};

// Read forward on the dial, where 12 counts as 0: from 0:00 to 11:59.
Usage usage_between(int in_hour, int in_minute, int out_hour, int out_minute);

std::int16_t total_minutes(Usage usage);

// Each step is one single-precision operation, rounded once.
float rate_per_minute(float charge_per_hour);
float total_charge(std::int16_t minutes, float rate);
float balance(float payment, float charge);

}  // namespace noxel
