// How much of the text shown since the last clear still fits on the screen:
// the part a redraw writes again, and all that needs keeping for it.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/line_input/screen_spot.h"

namespace noxel {

struct ScreenSize {
  std::size_t rows = usual_screen_rows;
  std::size_t cols = usual_screen_cols;
};

// The tail of `shown` (text and line ends, as written from a cleared screen)
// that fills at most the last `size.rows` rows of a screen `size.cols` wide:
// a line longer than the width wraps onto further rows, and a line cut at
// the top keeps whole rows of it.
std::string_view last_screen_rows(std::string_view shown, ScreenSize size);

}  // namespace noxel
