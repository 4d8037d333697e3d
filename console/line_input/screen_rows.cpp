#include "console/line_input/screen_rows.h"

#include "console/line_input/char_width.h"
#include "console/line_input/screen_spot.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

// Rows a line fills; an empty one still fills one.
std::size_t rows_of(std::string_view line, std::size_t cols) {
  return after_text(line, {}, cols).row + 1;
}

// Byte offset of the first character of `line` drawn on row `row`.
std::size_t offset_of_row(std::string_view line, std::size_t row, std::size_t cols) {
  ScreenSpot at;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t columns = char_columns(line.substr(pos));
    const ScreenSpot drawn = char_place(at, columns, cols);
    if (drawn.row >= row) {
      break;
    }
    at = after_char(drawn, columns, cols);
    pos += utf8_char_length(line, pos);
  }
  return pos;
}

}  // namespace

std::string_view last_screen_rows(std::string_view shown, ScreenSize size) {
  if (size.rows == 0 || size.cols == 0) {
    return shown.substr(shown.size());
  }
  std::size_t rows_left = size.rows;
  // Lines from the last (where the cursor stands) up; each ends just
  // before `end`, its line end excluded.
  std::size_t end = shown.size();
  for (;;) {
    const std::size_t newline = end == 0 ? std::string_view::npos : shown.rfind('\n', end - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    const std::string_view line = shown.substr(start, end - start);
    const std::size_t line_rows = rows_of(line, size.cols);
    if (line_rows >= rows_left) {
      // The top row of the screen falls in this line: keep its last rows.
      const std::size_t dropped_rows = line_rows - rows_left;
      return shown.substr(start + offset_of_row(line, dropped_rows, size.cols));
    }
    rows_left -= line_rows;
    if (newline == std::string_view::npos) {
      return shown;
    }
    end = newline;
  }
}

}  // namespace noxel
