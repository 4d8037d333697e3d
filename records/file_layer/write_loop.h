// The loop both writes share on every platform. Each try follows the name
// to its target, opens and locks it (find), puts the listing there as the
// target's kind says (write), flushes a new name to disk (flush_name) and
// closes what find opened (close); the try's step result then says whether
// the write is over. Each platform gives its own target and those four
// steps, and its clock for the patience; nothing here knows the platform.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "records/file_layer/file_layer.h"
#include "records/file_layer/patience.h"
#include "records/file_layer/step_result.h"
#include "records/file_layer/target_kind.h"

namespace noxel {

// Another desk that replaces the file again and again is given up on after
// this many tries, or sooner once the patience is spent.
inline constexpr int tries_while_replaced = 100;

template <typename Target>
struct TargetSteps {
  StepResult (*find)(const char* path, Operation operation, Target& target, Patience& patience);
  StepResult (*write)(Target& target, Operation operation, std::string_view bytes,
                      Patience& patience);
  // 0 once a new name the write gave is on disk (or it gave none), else
  // the error: the listing is written but may not survive a power cut.
  int (*flush_name)(Target& target);
  // With `failed`, a file this write made goes again, so a failure leaves
  // no empty file where there was none.
  void (*close)(Target& target, bool failed);
  WaitClock clock;
};

// What the loop makes of each try.
class WriteTries {
 public:
  WriteTries(WaitNotice notice, WaitClock clock) : patience_(notice, clock) {}

  Patience& patience() { return patience_; }

  // The write's result once `step` ends it, `unflushed` the error of
  // flushing its new name; nothing when the name is followed again.
  std::optional<WriteResult> end_after(const StepResult& step, int unflushed);

 private:
  Patience patience_;
  int replaced_ = 0;
};

template <typename Target>
WriteResult write_loop(const TargetSteps<Target>& steps, const char* path, Operation operation,
                       std::string_view bytes, WaitNotice notice) {
  WriteTries tries(notice, steps.clock);
  for (;;) {
    Target target;
    StepResult step = steps.find(path, operation, target, tries.patience());
    if (step.next == Next::go_on) {
      step = steps.write(target, operation, bytes, tries.patience());
    }
    const int unflushed = step.next == Next::go_on ? steps.flush_name(target) : 0;
    steps.close(target, step.next == Next::give_up);
    if (std::optional<WriteResult> result = tries.end_after(step, unflushed)) {
      return std::move(*result);
    }
  }
}

// The platform's write: write_loop over its own steps.
WriteResult platform_write(const char* path, Operation operation, std::string_view bytes,
                           WaitNotice notice);

}  // namespace noxel
