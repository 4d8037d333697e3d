// The line editor of the terminal: keys and the screen's width in, the line
// and its echo out. It counts where each character stands on the screen,
// so that Backspace takes off exactly the columns its character took, on
// the row it took them, the right margin's held wrap included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_input/key_decoder.h"
#include "console/line_input/screen_spot.h"

namespace noxel {

// One character of the line and the cell it is drawn from.
struct PlacedChar {
  std::size_t offset;  // in the line's bytes
  std::size_t columns;
  ScreenSpot at;
};

struct LineEditor {
  std::string line;
  std::size_t width = usual_screen_cols;  // the screen's columns
  ScreenSpot start;                       // where the line began: after the prompt
  ScreenSpot end;                         // where the cursor stands: after the line
  std::vector<PlacedChar> chars;
  // The prompt's last character and the marks after it: marks that begin
  // the line are drawn over it too.
  std::string joined;
  // Whether what was written last is the character before the cursor. A
  // terminal joins a mark to the character it wrote last, so after the
  // cursor has moved back a mark is written again with its character.
  bool wrote_last_cell = true;
};

// An empty line that begins at column `start_col` (equal to `width` when
// the prompt filled its row) of a screen `width` columns wide; `joined` is
// the prompt's last character (last_drawn_char), none at a row's start.
LineEditor begin_line(std::size_t start_col, std::size_t width, std::string_view joined = {});

// An empty line begun where `prompt`, what the cursor's row shows before
// it, leaves the cursor on a screen `width` columns wide.
LineEditor begin_line_after(std::string_view prompt, std::size_t width);

// The line as it is, written afresh from `start` on a screen `width`
// columns wide (after a redraw): where each character stands is counted
// again.
void place_line(LineEditor& editor, ScreenSpot start, std::size_t width);

// Applies one key; appends to `echo` what the screen must show for it.
// Returns true when the key ended the line.
bool edit_line(LineEditor& editor, const Key& key, std::string& echo);

}  // namespace noxel
