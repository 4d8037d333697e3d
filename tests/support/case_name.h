// A table row's label as a test name: its letters and digits only, as
// GoogleTest allows in a parameter's name.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace noxel::testing {

inline std::string case_name(std::string_view label) {
  std::string name;
  for (const char c : label) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    }
  }
  return name;
}

// Names each row of a table of cases by its `what`:
// INSTANTIATE_TEST_SUITE_P(Rows, Suite, ::testing::ValuesIn(rows), ByWhat()).
struct ByWhat {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& row) const {
    return case_name(row.param.what);
  }
};

}  // namespace noxel::testing
