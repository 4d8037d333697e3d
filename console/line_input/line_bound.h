// How much of one typed line is kept, whichever way the line comes in.
#pragma once

#include <cstddef>

namespace noxel {

// Longest input line kept; the rest of a longer line is dropped.
inline constexpr std::size_t max_line_chars = 1024;

}  // namespace noxel
