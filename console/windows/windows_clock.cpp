// The system's local clock and calendar, as Windows keeps them.
#include <windows.h>

#include "console/clock_port.h"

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

class WindowsClock final : public ClockPort {
 public:
  // 100-nanosecond ticks since 1601, in universal time.
  ClockInstant read() override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    return {static_cast<std::int64_t>(ticks.QuadPart)};
  }

  TimeOfDay current_time(ClockInstant at) override {
    const SYSTEMTIME local = local_at(at);
    return {local.wHour, local.wMinute};
  }

  CalendarDate current_date(ClockInstant at) override {
    const SYSTEMTIME local = local_at(at);
    return {static_cast<std::uint8_t>(local.wDay), static_cast<std::uint8_t>(local.wMonth),
            static_cast<std::int16_t>(local.wYear)};
  }
};

ClockPort& system_clock() {
  static WindowsClock clock;
  return clock;
}

}  // namespace noxel
