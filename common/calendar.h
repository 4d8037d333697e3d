// Dates and times of day as the dialogue and the record files show them: a
// local time of day, a calendar date, and a reading on the 12-hour dial.
#pragma once

#include <cstdint>

namespace noxel {

inline constexpr int day_hours = 24;
inline constexpr int dial_hours = 12;
inline constexpr int hour_minutes = 60;
// The clock's earliest date, and a date's default.
inline constexpr std::int16_t epoch_year = 1970;

struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
};

struct CalendarDate {
  std::uint8_t day = 1;
  std::uint8_t month = 1;
  std::int16_t year = epoch_year;
};

// A time of day on the 12-hour dial, with no morning or afternoon mark.
struct ClockReading {
  std::uint8_t hour = dial_hours;  // 1 to 12
  std::uint8_t minute = 0;         // 0 to 59
};

}  // namespace noxel
