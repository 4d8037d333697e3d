// A table row's label as a test name: its letters and digits only, as
// GoogleTest allows in a parameter's name.
#pragma once

#include <cctype>
#include <string>

namespace noxel::testing {

inline std::string case_name(const char* label) {
  std::string name;
  for (const char* c = label; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
      name += *c;
    }
  }
  return name;
}

}  // namespace noxel::testing
