// The exit statuses of the ends that are not Exit, the same on every
// console, and what the end of input says on the standard error stream.
#pragma once

namespace noxel {

inline constexpr int status_end_of_input = 1;
inline constexpr char end_of_input_notice[] = "noxel: end of input\n";

}  // namespace noxel
