/*
 * Reads the system clock anew for each call and gives its local time or date.
 */
#include "console/system_clock.h"

#include <ctime>

namespace noxel {

namespace {

std::tm local_now() {
  // time() keeps the clock within libfaketime's reach for tests.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

TimeOfDay SystemClock::current_time() {
  const std::tm local = local_now();
  return {local.tm_hour, local.tm_min};
}

CalendarDate SystemClock::current_date() {
  const std::tm local = local_now();
  // tm counts months from 0 and years from 1900: month 0 of year 125 becomes 1 and 2025.
  return {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::int16_t>(local.tm_year + 1900)};
}

}  // namespace noxel
