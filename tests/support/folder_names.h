// The names standing in a folder, for checking what a run left there.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace noxel::testing {

inline std::set<std::string> folder_names(const std::string& folder = ".") {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    names.insert(item.path().filename().string());
  }
  return names;
}

}  // namespace noxel::testing
