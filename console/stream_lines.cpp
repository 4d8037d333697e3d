#include "console/stream_lines.h"

#include "console/line_bound.h"
#include "console/utf8.h"

namespace noxel {

namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Control characters other than the tab never reach a line; a CR before the
// LF is one of them.
bool is_dropped(std::string_view character) {
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 && ((byte < 0x20 && byte != '\t') || byte == 0x7F)) {
    return true;
  }
  return utf8_is_c1_control(character, 0);
}

}  // namespace

void StreamLines::keep(std::string_view character) {
  if (!is_dropped(character) && chars_ < max_line_chars) {
    current_ += character;
    ++chars_;
  }
}

// Takes the characters of `partial_` that are settled. A sequence still
// missing bytes waits for them, unless the line has ended. A broken one
// keeps its lead byte as a character of its own, and the bytes after it are
// read again, so a dropped control never joins bytes into a character.
void StreamLines::settle(bool line_ended) {
  std::size_t pos = 0;
  while (pos < partial_.size()) {
    const std::string_view rest = std::string_view(partial_).substr(pos);
    const std::size_t expected = utf8_expected_length(static_cast<unsigned char>(rest[0]));
    if (!line_ended && rest.size() < expected &&
        (rest.size() == 1 || is_continuation(rest.back()))) {
      break;
    }
    const std::size_t length = utf8_char_length(rest, 0);
    keep(rest.substr(0, length));
    pos += length;
  }
  partial_.erase(0, pos);
}

void StreamLines::end_line() {
  settle(true);
  lines_.push_back(std::move(current_));
  current_.clear();
  chars_ = 0;
  has_current_ = false;
}

void StreamLines::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      end_line();
      continue;
    }
    has_current_ = true;
    partial_ += c;
    settle(false);
  }
}

void StreamLines::finish() {
  if (has_current_) {
    end_line();
  }
}

bool StreamLines::next_line(std::string& line) {
  if (lines_.empty()) {
    return false;
  }
  line = std::move(lines_.front());
  lines_.pop_front();
  return true;
}

}  // namespace noxel
