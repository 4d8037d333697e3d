// Whether the cursor stands after text on its line. Each platform's guard
// keeps it, as its binding's writes leave it, so that a signal or event that
// ends the program starts what it writes on a line of its own.
#pragma once

#include <string_view>

#include "console/line_input/escape_sequences.h"

namespace noxel {

// Whether the cursor stands after text on its line, as the last write left
// it; a signal or event that ends the program then writes one line end
// first.
void note_line_open(bool open);
bool line_is_open();

// Whether the cursor stands after text once `bytes` are written, from a
// cursor that stood after text or not.
inline bool leaves_line_open(std::string_view bytes, bool open_before) {
  if (bytes.empty()) {
    return open_before;
  }
  return bytes.back() != '\n' && !bytes.ends_with(escape::clear_screen);
}

}  // namespace noxel
