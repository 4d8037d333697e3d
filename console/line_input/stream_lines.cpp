#include "console/line_input/stream_lines.h"

#include "console/line_input/control_characters.h"
#include "console/line_input/hidden_characters.h"
#include "console/line_input/line_bound.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

// Control characters other than the tab never reach a line; a CR before the
// LF is one of them. Nor do the characters that change how a line reads.
bool is_dropped(std::string_view character) {
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 &&
      ((is_c0_control(byte) && byte != '\t') || byte == delete_character)) {
    return true;
  }
  return utf8_is_c1_control(character, 0) || is_hidden_character(character);
}

// Whether `rest` begins a character whose other bytes may still come.
bool awaits_more(std::string_view rest) {
  if (rest.size() >= utf8_expected_length(static_cast<unsigned char>(rest[0]))) {
    return false;
  }
  for (std::size_t k = 1; k < rest.size(); ++k) {
    if (!utf8_continues(rest.substr(0, k), static_cast<unsigned char>(rest[k]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void StreamLines::keep(std::string_view character) {
  if (is_dropped(character) || chars_ >= max_line_chars) {
    return;
  }
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 && !is_ascii(byte)) {
    current_ += latin1_character(byte);  // a byte that is part of no character
  } else {
    current_ += character;
  }
  ++chars_;
}

// Takes the characters of `partial_` that are settled. A character still
// missing bytes waits for them, unless the line has ended. A broken one
// keeps its lead byte as a character of its own, and the bytes after it are
// read again, so a dropped control never joins bytes into a character.
void StreamLines::settle(bool line_ended) {
  std::size_t pos = 0;
  while (pos < partial_.size()) {
    const std::string_view rest = std::string_view(partial_).substr(pos);
    if (!line_ended && awaits_more(rest)) {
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
