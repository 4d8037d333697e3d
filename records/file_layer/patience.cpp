/*
 * Measures one write's wait from its construction and rations the pauses.
 */
#include "records/file_layer/patience.h"

#include <algorithm>

namespace noxel {

using std::chrono::milliseconds;

Patience::Patience(WaitNotice notice, WaitClock clock)
    : clock_(clock), start_(clock.now()), notice_(notice) {}

std::optional<milliseconds> Patience::spent() const {
  const std::optional<milliseconds> now = clock_.now();
  if (!now || !start_) {
    return std::nullopt;
  }
  return *now - *start_;
}

bool Patience::used_up() const {
  const std::optional<milliseconds> so_far = spent();
  return !so_far || *so_far >= write_patience;
}

bool Patience::wait() {
  const std::optional<milliseconds> before = spent();
  if (!before || *before >= write_patience) {
    return false;
  }
  // The last pause is cut to what remains: with 9,995 ms spent it lasts 5 ms, not 10.
  clock_.pause(std::min(wait_step, write_patience - *before));
  const std::optional<milliseconds> after = spent();
  if (!told_ && after && *after >= wait_notice_after) {
    // Set even when tell is null, and before the call, so the notice is not tried again.
    told_ = true;
    if (notice_.tell != nullptr) {
      notice_.tell(notice_.listener);
    }
  }
  return true;
}

}  // namespace noxel
