// Where text leaves the cursor on a terminal of a given width, and the
// moves back to a spot written before. Pure: the line editor and the
// screen's redraw count with it, whatever binds the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace noxel {

// The screen taken where its size cannot be asked: a terminal's usual 80
// columns by 24 rows.
inline constexpr std::size_t usual_screen_cols = 80;
inline constexpr std::size_t usual_screen_rows = 24;

// A spot of the cursor, counted from the row where the text began. A
// `col` equal to the width is the wrap held at the right margin: the row is
// full and the cursor still on it (xterm and the Linux console show it on
// the last column); the next character that takes a column starts the row
// below.
struct ScreenSpot {
  std::size_t row = 0;
  std::size_t col = 0;

  bool operator==(const ScreenSpot&) const = default;
};

// The cell where a character `columns` wide is drawn from `at`: the start
// of the next row when the row is full or the character does not fit on
// it; `at` itself for a character of no columns, which joins the one
// before.
ScreenSpot char_place(ScreenSpot at, std::size_t columns, std::size_t width);

// Where the cursor stands once that character is written.
ScreenSpot after_char(ScreenSpot at, std::size_t columns, std::size_t width);

// Where the cursor stands once `text`, UTF-8 with no line ends, is written
// from `at`.
ScreenSpot after_text(std::string_view text, ScreenSpot at, std::size_t width);

// The last character of `text` that takes a column, with the characters of
// no columns after it (its marks): what is drawn in the last cell.
std::string_view last_drawn_char(std::string_view text);

// Appends to `out` the moves from `from` to `to`, a cell drawn at or before
// it (never a held wrap). A move out of a held wrap starts with a carriage
// return: terminals disagree on the column a move from there starts at.
void move_back(ScreenSpot from, ScreenSpot to, std::size_t width, std::string& out);

}  // namespace noxel
