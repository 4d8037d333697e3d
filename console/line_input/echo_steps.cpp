/*
 * Walks the echo once, gathering plain characters into a run of text while `at` follows the
 * cursor. A move, erasure or line end first closes the run, so each run is written from a single
 * spot. Moves give no step of their own: the next step carries the spot they led to.
 */
#include "console/line_input/echo_steps.h"

#include "console/line_input/escape_sequences.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

constexpr char esc = '\x1b';
constexpr std::size_t decimal_base = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The count of a move, 1 when it has none.
std::size_t move_count(std::string_view digits) {
  std::size_t count = 0;
  for (const char c : digits) {
    count = count * decimal_base + static_cast<std::size_t>(c - '0');
  }
  return digits.empty() ? 1 : count;
}

}  // namespace

std::vector<EchoStep> echo_steps(std::string_view echo, ScreenSpot& at, std::size_t width) {
  std::vector<EchoStep> steps;
  std::string text;
  ScreenSpot text_at = at;
  const auto end_text = [&] {
    if (!text.empty()) {
      steps.push_back({EchoStep::Kind::write, text_at, std::move(text)});
      // A moved-from string has unspecified contents, so it is emptied before the next run.
      text.clear();
    }
  };
  for (std::size_t i = 0; i < echo.size(); ++i) {
    const char c = echo[i];
    if (c == esc && i + 1 < echo.size() && echo[i + 1] == '[') {
      end_text();
      std::size_t end = i + 2;
      while (end < echo.size() && is_digit(echo[end])) {
        ++end;
      }
      if (end == echo.size()) {
        break;  // cut short: nothing the editor writes
      }
      const std::size_t count = move_count(echo.substr(i + 2, end - i - 2));
      if (echo[end] == escape::cursor_up) {
        // Stops at row 0, as the unsigned row would wrap below it.
        at.row -= count < at.row ? count : at.row;
      } else if (echo[end] == escape::cursor_forward) {
        // With width 80, column 78 and a count of 5 end at column 79.
        at.col = at.col + count < width ? at.col + count : width - 1;
      } else if (echo[end] == 'J') {  // escape::erase_below
        steps.push_back({EchoStep::Kind::erase_below, at});
      }
      // The loop's own increment then passes the final letter; an unhandled one is skipped without
      // a step.
      i = end;
    } else if (c == '\r' || c == '\b') {
      end_text();
      // Back from a held wrap starts at the last column.
      const std::size_t col = at.col < width ? at.col : width - 1;
      // With width 80, a backspace at column 80 counts from 79 and lands on 78.
      at.col = c == '\r' || col == 0 ? 0 : col - 1;
    } else if (c == '\n') {
      end_text();
      steps.push_back({EchoStep::Kind::write, at, "\n"});
      at = {at.row + 1, 0};
    } else {
      if (text.empty()) {
        text_at = at;
      }
      // One character at a time, so the spot follows the editor's widths.
      std::size_t length = 1;
      while (i + length < echo.size() &&
             is_continuation_byte(static_cast<unsigned char>(echo[i + length]))) {
        ++length;
      }
      const std::string_view character = echo.substr(i, length);
      text += character;
      at = after_text(character, at, width);
      i += length - 1;
    }
  }
  end_text();
  return steps;
}

}  // namespace noxel
