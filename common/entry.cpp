#include "common/entry.h"

#include <algorithm>

namespace noxel {

std::string_view name_of(const Entry& entry) { return std::string_view(entry.name.data()); }

void set_name(Entry& entry, std::string_view name) {
  const std::size_t length = std::min(name.size(), name_bytes);
  std::copy_n(name.data(), length, entry.name.data());
  entry.name[length] = '\0';
}

}  // namespace noxel
