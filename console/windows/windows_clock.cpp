#include "console/windows/windows_clock.h"

#include <windows.h>

namespace noxel {

namespace {

// The local time at a reading: the system's time zone rules, daylight
// saving included, for that moment.
SYSTEMTIME local_at(ClockInstant at) {
  ULARGE_INTEGER ticks;
  ticks.QuadPart = static_cast<ULONGLONG>(at.count);
  FILETIME universal{ticks.LowPart, ticks.HighPart};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  FileTimeToSystemTime(&universal, &utc);
  if (SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) == 0) {
    return utc;
  }
  return local;
}

}  // namespace

// 100-nanosecond ticks since 1601, in universal time.
ClockInstant WindowsClock::read() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  return {static_cast<std::int64_t>(ticks.QuadPart)};
}

TimeOfDay WindowsClock::current_time(ClockInstant at) {
  const SYSTEMTIME local = local_at(at);
  return {local.wHour, local.wMinute};
}

CalendarDate WindowsClock::current_date(ClockInstant at) {
  const SYSTEMTIME local = local_at(at);
  return {static_cast<std::uint8_t>(local.wDay), static_cast<std::uint8_t>(local.wMonth),
          static_cast<std::int16_t>(local.wYear)};
}

}  // namespace noxel
