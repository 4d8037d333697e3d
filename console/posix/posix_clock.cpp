#include "console/system_clock.h"

#include <ctime>

namespace noxel {

namespace {

// The first call loads the local time zone (/etc/localtime or TZ).
std::tm local_at(ClockInstant at) {
  const auto seconds = static_cast<std::time_t>(at.count);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

// time() keeps the clock within libfaketime's reach for tests.
ClockInstant SystemClock::read() { return {static_cast<std::int64_t>(std::time(nullptr))}; }

TimeOfDay SystemClock::current_time(ClockInstant at) {
  const std::tm local = local_at(at);
  return {local.tm_hour, local.tm_min};
}

CalendarDate SystemClock::current_date(ClockInstant at) {
  const std::tm local = local_at(at);
  return {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
          static_cast<std::int16_t>(local.tm_year + 1900)};
}

}  // namespace noxel
