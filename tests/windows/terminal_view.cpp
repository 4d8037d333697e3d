/*
 * Replays console output on a grid of wide characters and hands back the text left on it. One pass
 * over the bytes sorts them into escape sequences, control characters and UTF-8 text; the
 * sequences move the cursor or blank cells, and text lands at the cursor. Cursor and grid are the
 * only state carried from one byte to the next, so output must be played in order before the rows
 * are read.
 */
#include "terminal_view.h"

#include <algorithm>

namespace noxel::windows_test {

namespace {

class Terminal {
 public:
  // Both sizes must be at least 1: the last row and column are found by subtracting 1 from
  // unsigned values.
  Terminal(std::size_t columns, std::size_t rows)
      : columns_(columns), cells_(rows, std::wstring(columns, L' ')) {}

  void play(std::string_view output);
  std::vector<std::wstring> rows() const;

 private:
  // Returns where the sequence starting at `at` (just past ESC [) ends.
  std::size_t play_control_sequence(std::string_view output, std::size_t at);
  void put(wchar_t c);
  void line_feed();
  void blank(std::size_t row, std::size_t from, std::size_t to);

  std::size_t columns_;
  std::vector<std::wstring> cells_;
  std::size_t row_ = 0;
  std::size_t col_ = 0;  // equal to the width: the wrap held at the margin
};

// The parameters of a control sequence; a missing one is 0.
std::vector<std::size_t> parameters(std::string_view text) {
  // Starts with one 0 so that p[0] exists even for empty text; "12;5" gives {12, 5} and ";5" gives
  // {0, 5}.
  std::vector<std::size_t> values{0};
  for (const char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + static_cast<std::size_t>(c - '0');
    }
  }
  return values;
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

void Terminal::play(std::string_view output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto c = static_cast<unsigned char>(output[i]);
    if (c == 0x1B && i + 1 < output.size() && output[i + 1] == '[') {
      // The index returned is that of the final byte, which the loop's own ++i then steps over.
      i = play_control_sequence(output, i + 2);
    } else if (c == 0x1B && i + 1 < output.size() && output[i + 1] == ']') {
      // A title, up to BEL or ESC backslash.
      const std::size_t end = output.find_first_of("\a\x1b", i + 2);
      i = end == std::string_view::npos ? output.size() : end + (output[end] == '\a' ? 0 : 1);
    } else if (c == 0x1B) {
      ++i;  // ESC and one byte: nothing drawn
    } else if (c == '\r') {
      col_ = 0;
    } else if (c == '\n') {
      line_feed();
    } else if (c == '\b') {
      // A held wrap counts as the last column: at width 80, column 80 becomes 79, then 78.
      col_ = std::min(col_, columns_ - 1);
      col_ -= col_ > 0 ? 1 : 0;
    } else if (c >= 0x20 && c != 0x7F) {
      const std::size_t length = utf8_length(c);
      // The mask keeps the lead byte's payload: C3 A9 has length 2, so C3 & 1F is 3, and (3 << 6)
      // | 29 gives E9.
      char32_t code = length == 1 ? c : c & (0x7F >> length);
      for (std::size_t k = 1; k < length && i + 1 < output.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(output[++i]) & 0x3F);
      }
      // A code above FFFF does not fit one 16-bit wchar_t, so a single replacement character takes
      // its cell.
      put(code <= 0xFFFF ? static_cast<wchar_t>(code) : L'\uFFFD');
    }
  }
}

std::size_t Terminal::play_control_sequence(std::string_view output, std::size_t at) {
  std::size_t end = at;
  while (end < output.size() && (output[end] < 0x40 || output[end] > 0x7E)) {
    ++end;
  }
  // Cut off before its final byte: nothing is carried out, and play ends.
  if (end == output.size()) {
    return end;
  }
  const std::string_view text = output.substr(at, end - at);
  if (!text.empty() && text.front() == '?') {
    return end;  // a mode: the cursor shown or hidden
  }
  const std::vector<std::size_t> p = parameters(text);
  // A count left out or given as 0 means 1.
  const std::size_t count = std::max<std::size_t>(p[0], 1);
  const std::size_t last_row = cells_.size() - 1;
  const std::size_t col = std::min(col_, columns_ - 1);
  switch (output[end]) {
    case 'H':
    case 'f':
      row_ = std::min(std::max<std::size_t>(p[0], 1) - 1, last_row);
      col_ = std::min(std::max<std::size_t>(p.size() > 1 ? p[1] : 1, 1) - 1, columns_ - 1);
      break;
    case 'A':
      // Taking at most row_ stops at the top row and keeps the unsigned value from wrapping round.
      row_ -= std::min(count, row_);
      col_ = col;
      break;
    case 'B':
      row_ = std::min(row_ + count, last_row);
      col_ = col;
      break;
    case 'C':
      col_ = std::min(col + count, columns_ - 1);
      break;
    case 'D':
      col_ = col - std::min(count, col);
      break;
    case 'G':
      col_ = std::min(count - 1, columns_ - 1);
      break;
    case 'K':
      // The end is exclusive, so mode 1 needs col + 1 to blank the cursor's own cell too.
      blank(row_, p[0] == 0 ? col : 0, p[0] == 1 ? col + 1 : columns_);
      break;
    case 'J':
      // 0: from the cursor on; 1: up to it; 2: all.
      for (std::size_t r = 0; r < cells_.size(); ++r) {
        if (r == row_) {
          blank(r, p[0] == 0 ? col : 0, p[0] == 1 ? col + 1 : columns_);
        } else if (p[0] == 2 || (p[0] == 0) == (r > row_)) {
          blank(r, 0, columns_);
        }
      }
      break;
    default:
      break;  // colours and the rest: nothing moved or drawn
  }
  return end;
}

void Terminal::put(wchar_t c) {
  // The wrap waits for the next character, so a row filled exactly and followed by CR LF leaves no
  // empty row after it.
  if (col_ >= columns_) {
    col_ = 0;
    line_feed();
  }
  cells_[row_][col_] = c;
  ++col_;
}

// Keeps the column. On the last row the grid scrolls instead: the top row is lost and row_ stays.
void Terminal::line_feed() {
  if (row_ + 1 < cells_.size()) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(columns_, L' ');
}

void Terminal::blank(std::size_t row, std::size_t from, std::size_t to) {
  std::fill(cells_[row].begin() + static_cast<std::ptrdiff_t>(from),
            cells_[row].begin() + static_cast<std::ptrdiff_t>(to), L' ');
}

std::vector<std::wstring> Terminal::rows() const {
  std::vector<std::wstring> rows;
  for (const std::wstring& row : cells_) {
    // For a blank row the search gives npos, and npos + 1 is 0, hence an empty string.
    rows.push_back(row.substr(0, row.find_last_not_of(L' ') + 1));
  }
  return rows;
}

}  // namespace

std::vector<std::wstring> terminal_rows(std::string_view output, std::size_t columns,
                                        std::size_t rows) {
  Terminal terminal(columns, rows);
  terminal.play(output);
  return terminal.rows();
}

}  // namespace noxel::windows_test
