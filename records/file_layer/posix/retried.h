// A call that a signal interrupts (EINTR) is made again.
#pragma once

#include <cerrno>

namespace noxel {

// This many times at most.
inline constexpr int tries_when_interrupted = 100;

// Makes `call` until it is not interrupted, or the tries run out.
template <typename Call>
auto retried(Call call) {
  auto result = call();
  for (int tries = 1; result < 0 && errno == EINTR && tries < tries_when_interrupted; ++tries) {
    result = call();
  }
  return result;
}

}  // namespace noxel
