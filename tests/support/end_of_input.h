// What the tests' console ports throw at the end of input, where the
// program's own end the program: a test's driver catches it and looks at
// what was shown and written.
#pragma once

#include <stdexcept>

namespace noxel::testing {

struct EndOfInput : std::runtime_error {
  EndOfInput() : std::runtime_error("end of input") {}
};

}  // namespace noxel::testing
