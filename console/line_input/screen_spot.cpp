/*
 * Counts where text leaves the cursor and writes the moves back. Wrapping is decided in char_place
 * before a character is drawn; after_char then adds its columns, and after_text repeats that over
 * a whole text. No state is kept, so callers pass the same width throughout.
 */
#include "console/line_input/screen_spot.h"

#include <algorithm>

#include "console/line_input/char_width.h"
#include "console/line_input/escape_sequences.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

void append_move(std::size_t count, char final_byte, std::string& out) {
  out += escape::csi;
  out += std::to_string(count);
  out += final_byte;
}

}  // namespace

ScreenSpot char_place(ScreenSpot at, std::size_t columns, std::size_t width) {
  if (columns == 0) {
    return at;
  }
  // A character wider than the whole row is drawn at its start all the same.
  if (at.col >= width || (at.col > 0 && at.col + columns > width)) {
    return {at.row + 1, 0};
  }
  return at;
}

ScreenSpot after_char(ScreenSpot at, std::size_t columns, std::size_t width) {
  const ScreenSpot drawn = char_place(at, columns, width);
  // The cap matters for a character wider than the row: two columns at width 1 give col 1, so a
  // full row still reads as col == width.
  return {drawn.row, std::min(drawn.col + columns, width)};
}

ScreenSpot after_text(std::string_view text, ScreenSpot at, std::size_t width) {
  for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos)) {
    at = after_char(at, char_columns(text.substr(pos)), width);
  }
  return at;
}

std::string_view last_drawn_char(std::string_view text) {
  std::size_t last = text.size();
  for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos)) {
    if (char_columns(text.substr(pos)) > 0) {
      last = pos;
    }
  }
  return text.substr(last);
}

void move_back(ScreenSpot from, ScreenSpot to, std::size_t width, std::string& out) {
  if (from.row == to.row && from.col < width) {
    out.append(from.col - to.col, '\b');
    return;
  }
  out += '\r';
  if (from.row > to.row) {
    append_move(from.row - to.row, escape::cursor_up, out);
  }
  // A count of 0 must be left out, because terminals take it as 1 and would move one column too
  // far.
  if (to.col > 0) {
    append_move(to.col, escape::cursor_forward, out);
  }
}

}  // namespace noxel
