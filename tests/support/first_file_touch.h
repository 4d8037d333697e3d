// Runs an action just before the file layer's first call on one record file,
// through whichever platform's layer the build has: a test sees what the
// dialogue had done by then.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace noxel::testing {

class FirstFileTouch {
 public:
  // While it lives, `action` runs once, before the first call on a path
  // that ends with `file`.
  FirstFileTouch(std::string file, std::function<void()> action);
  ~FirstFileTouch();
  FirstFileTouch(const FirstFileTouch&) = delete;
  FirstFileTouch& operator=(const FirstFileTouch&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace noxel::testing
