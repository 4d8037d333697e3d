// How long one record-file write may wait for other programs, on the
// platform's monotonic clock, and the operator's notice once the wait has
// lasted long enough to be noticed. Its time runs from the write's start,
// across every time the name is followed again.
#pragma once

#include <chrono>
#include <optional>

#include "records/file_layer/file_layer.h"
#include "records/file_layer/step_result.h"

namespace noxel {

// A wait for another program looks again after this.
inline constexpr std::chrono::milliseconds wait_step{10};

// The platform's clock for the wait, and its pause. The pause holds no
// signal back, so Ctrl+C still ends the program meanwhile.
struct WaitClock {
  std::optional<std::chrono::milliseconds> (*now)();  // empty when it cannot be read
  void (*pause)(std::chrono::milliseconds length);
};

class Patience {
 public:
  Patience(WaitNotice notice, WaitClock clock);
  // Pauses one step and says true, or says false once write_patience is
  // spent. The first pause that ends `wait_notice_after` or more into the
  // write tells the notice, once.
  bool wait();
  bool used_up() const;

 private:
  // Since the start; empty when the clock cannot be read, which ends the
  // wait: a wait that cannot be timed must not go on for good.
  std::optional<std::chrono::milliseconds> spent() const;

  WaitClock clock_;
  std::optional<std::chrono::milliseconds> start_;
  WaitNotice notice_;
  bool told_ = false;
};

// Makes `attempt` again, one step of the patience later each time, while
// it says to wait for another program; gives up with its reason once the
// patience is spent. Returns the last attempt's step.
template <typename Attempt>
StepResult patiently(Patience& patience, Attempt attempt) {
  for (;;) {
    StepResult step = attempt();
    if (step.next != Next::wait) {
      return step;
    }
    if (!patience.wait()) {
      step.next = Next::give_up;
      return step;
    }
  }
}

}  // namespace noxel
