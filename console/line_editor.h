// The line editor of the terminal: keys in, the line and its echo out.
#pragma once

#include <cstddef>
#include <string>

#include "console/key_decoder.h"

namespace noxel {

struct LineEditor {
  std::string line;
  std::size_t chars = 0;
};

// Applies one key; appends to `echo` what the screen must show for it.
// Returns true when the key ended the line.
bool edit_line(LineEditor& editor, const Key& key, std::string& echo);

}  // namespace noxel
