/*
 * Feeds program output to a libvterm emulator and reads its cells back as strings that tests can
 * compare. Queries read the emulator afresh, so an answer holds only until the next feed or
 * resize. Whole-screen checks and the dump are built on the reading of single rows.
 */
#include "screen.h"

#include <vterm.h>

namespace noxel::terminal_test {

// vt_ is declared first, so it exists when the two handles are obtained from it; they belong to it
// and end with vterm_free.
Screen::Screen(int height, int width)
    : vt_(vterm_new(height, width)), screen_(vterm_obtain_screen(vt_)),
      state_(vterm_obtain_state(vt_)), height_(height), width_(width) {
  vterm_set_utf8(vt_, 1);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void Screen::resize(int new_rows, int new_cols) {
  vterm_set_size(vt_, new_rows, new_cols);
  // Row reads use these sizes, so they must follow the emulator's.
  height_ = new_rows;
  width_ = new_cols;
}

std::string Screen::row(int r) const {
  // Up to four bytes of UTF-8 per cell, and a combining mark or two.
  std::string line(static_cast<std::size_t>(width_) * 12, '\0');
  const VTermRect rect{r, r + 1, 0, width_};
  // Cuts the unused NUL filler, which would otherwise hide the trailing blanks from the loop
  // below.
  line.resize(vterm_screen_get_text(screen_, line.data(), line.size(), rect));
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  return line;
}

std::vector<std::string> Screen::all_rows() const {
  std::vector<std::string> result;
  for (int r = 0; r < height_; ++r) {
    result.push_back(row(r));
  }
  return result;
}

Cursor Screen::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return {pos.row, pos.col};
}

bool Screen::contains(std::string_view text) const {
  for (const std::string& line : all_rows()) {
    // Text wrapped across two rows is not found.
    if (line.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool Screen::shows(const std::vector<std::string>& top) const {
  std::vector<std::string> expected = top;
  // Blank rows read as empty strings: a four-line menu on 24 rows gains 20.
  expected.resize(static_cast<std::size_t>(height_));
  return all_rows() == expected;
}

std::string Screen::dump() const {
  std::string text = "screen (cursor at row " + std::to_string(cursor().row) + ", column " +
                     std::to_string(cursor().col) + "):\n";
  int r = 0;
  for (const std::string& line : all_rows()) {
    text += (r < 10 ? " " : "") + std::to_string(r) + "|" + line + "\n";
    ++r;
  }
  return text;
}

}  // namespace noxel::terminal_test
