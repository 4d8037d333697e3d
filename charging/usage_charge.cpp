#include "charging/usage_charge.h"

#include "common/calendar.h"

namespace noxel {

Usage usage_between(int in_hour, int in_minute, int out_hour, int out_minute) {
  // Hours forward on the dial, 12 counting as 0: (out - in) modulo 12.
  int hours = ((out_hour % dial_hours) - (in_hour % dial_hours) + dial_hours) % dial_hours;
  int minutes = out_minute - in_minute;
  if (minutes < 0) {
    // Borrow an hour. With equal hours the borrow wraps round the dial to
    // 11, so a stay of nearly twelve hours is never a negative usage.
    hours = (hours + dial_hours - 1) % dial_hours;
    minutes += hour_minutes;
  }
  return {static_cast<std::int16_t>(hours), static_cast<std::int16_t>(minutes)};
}

std::int16_t total_minutes(Usage usage) {
  return static_cast<std::int16_t>(hour_minutes * usage.hours + usage.minutes);
}

float rate_per_minute(float charge_per_hour) {
  return charge_per_hour / static_cast<float>(hour_minutes);
}

float total_charge(std::int16_t minutes, float rate) { return static_cast<float>(minutes) * rate; }

float balance(float payment, float charge) { return payment - charge; }

}  // namespace noxel
