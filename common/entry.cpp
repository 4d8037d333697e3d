#include "common/entry.h"

#include <algorithm>

namespace noxel {

std::uint8_t to_twelve_hour(std::uint8_t hour_of_day) {
  if (hour_of_day == 0 || hour_of_day == 24) {
    return 12;
  }
  if (hour_of_day >= 13 && hour_of_day <= 23) {
    return static_cast<std::uint8_t>(hour_of_day - 12);
  }
  return hour_of_day;
}

std::string_view name_of(const Entry& entry) { return std::string_view(entry.name.data()); }

void set_name(Entry& entry, std::string_view name) {
  const std::size_t length = std::min(name.size(), name_bytes);
  std::copy_n(name.data(), length, entry.name.data());
  entry.name[length] = '\0';
}

}  // namespace noxel
