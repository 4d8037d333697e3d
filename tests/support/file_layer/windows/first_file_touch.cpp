/*
 * Watches the Windows file layer through a WindowsFileFaults of its own, which also puts the layer
 * on a faked clock while this lives.
 */
#include "tests/support/first_file_touch.h"

#include <utility>

#include "tests/support/file_layer/windows/file_faults.h"

namespace noxel::testing {

struct FirstFileTouch::Watch {
  WindowsFileFaults faults;
  bool touched = false;
};

FirstFileTouch::FirstFileTouch(std::string file, std::function<void()> action)
    : watch_(std::make_unique<Watch>()) {
  const std::wstring wide_file(file.begin(), file.end());  // a record file's name is ASCII
  watch_->faults.before_each([this, wide_file, action = std::move(action)](const wchar_t* path) {
    // Calls on a handle come with a null path.
    if (!watch_->touched && path != nullptr && std::wstring_view(path).ends_with(wide_file)) {
      watch_->touched = true;
      action();
    }
  });
}

// Defined here, where Watch is complete, as the unique_ptr needs to delete it.
FirstFileTouch::~FirstFileTouch() = default;

}  // namespace noxel::testing
