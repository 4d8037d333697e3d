#include "register/entry_table.h"

namespace noxel {

std::uint8_t to_twelve_hour(std::uint8_t hour_of_day) {
  if (hour_of_day == 0 || hour_of_day == day_hours) {
    return dial_hours;
  }
  if (hour_of_day > dial_hours && hour_of_day < day_hours) {
    return static_cast<std::uint8_t>(hour_of_day - dial_hours);
  }
  return hour_of_day;
}

}  // namespace noxel
