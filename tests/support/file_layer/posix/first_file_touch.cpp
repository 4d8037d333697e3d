/*
 * Hooks into the file layer through a PosixFileFaults of its own and starts the action at the
 * first call whose path ends with the file's name.
 */
#include "tests/support/first_file_touch.h"

#include <utility>

#include "tests/support/file_layer/posix/file_faults.h"

namespace noxel::testing {

struct FirstFileTouch::Watch {
  PosixFileFaults faults;
  bool touched = false;
};

FirstFileTouch::FirstFileTouch(std::string file, std::function<void()> action)
    : watch_(std::make_unique<Watch>()) {
  watch_->faults.before_each(
      [this, file = std::move(file), action = std::move(action)](const FileCall& call) {
        if (!watch_->touched && call.path.ends_with(file)) {
          // Set first, so a touch by the action itself does not start it again.
          watch_->touched = true;
          action();
        }
      });
}

FirstFileTouch::~FirstFileTouch() = default;

}  // namespace noxel::testing
