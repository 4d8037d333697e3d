#include "common/entry.h"

#include <algorithm>

namespace noxel {

void set_name(Entry& entry, std::string_view name) {
  // A name ends at its first end mark, if it holds one.
  const std::size_t length = std::min({name.find('\0'), name.size(), name_bytes});
  std::copy_n(name.data(), length, entry.name.data());
  entry.name[length] = '\0';
  entry.name_length = static_cast<std::uint8_t>(length);
}

}  // namespace noxel
