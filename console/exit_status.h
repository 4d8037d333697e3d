// Exit statuses of the ends that are not Exit, the same on every console.
#pragma once

namespace noxel {

inline constexpr int status_end_of_input = 1;

}  // namespace noxel
