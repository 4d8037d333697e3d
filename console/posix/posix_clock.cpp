// The system's local clock and calendar, as the C library keeps them.
#include <ctime>

#include "console/clock_port.h"

namespace noxel {

namespace {

// struct tm counts the years from 1900 and the months from 0.
constexpr int tm_first_year = 1900;

// The first call loads the local time zone (/etc/localtime or TZ).
std::tm local_at(ClockInstant at) {
  const auto seconds = static_cast<std::time_t>(at.count);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

class PosixClock final : public ClockPort {
 public:
  // time() keeps the clock within libfaketime's reach for tests.
  ClockInstant read() override { return {static_cast<std::int64_t>(std::time(nullptr))}; }

  TimeOfDay current_time(ClockInstant at) override {
    const std::tm local = local_at(at);
    return {local.tm_hour, local.tm_min};
  }

  CalendarDate current_date(ClockInstant at) override {
    const std::tm local = local_at(at);
    return {static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_mon + 1),
            static_cast<std::int16_t>(local.tm_year + tm_first_year)};
  }
};

ClockPort& system_clock() {
  static PosixClock clock;
  return clock;
}

}  // namespace noxel
