// A text written `n` times over, for long lines and names in test rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace noxel::testing {

inline std::string repeat(std::size_t n, std::string_view text) {
  std::string out;
  out.reserve(n * text.size());
  for (std::size_t i = 0; i < n; ++i) {
    out += text;
  }
  return out;
}

}  // namespace noxel::testing
