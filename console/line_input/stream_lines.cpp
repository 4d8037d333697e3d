#include "console/line_input/stream_lines.h"

#include <algorithm>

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

// Whether a byte stands for itself in a line: a printable ASCII character
// or the tab.
bool is_plain(unsigned char byte) {
  return (byte >= first_printable && byte < delete_character) || byte == '\t';
}

// Where the run of bytes from `pos` that stand for themselves ends.
std::size_t plain_run_end(std::string_view bytes, std::size_t pos) {
  while (pos < bytes.size() && is_plain(static_cast<unsigned char>(bytes[pos]))) {
    ++pos;
  }
  return pos;
}

// Where the run of whole lines from `pos` that are kept as they stand ends,
// the line so far holding `chars` characters: after the last LF that ends
// a line of plain bytes within the bound. `pos` when there is none.
std::size_t plain_lines_end(std::string_view bytes, std::size_t pos, std::size_t chars) {
  std::size_t end = pos;
  for (std::size_t i = pos; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n') {
      end = i + 1;
      chars = 0;
    } else if (!is_plain(byte) || ++chars > max_line_chars) {
      break;
    }
  }
  return end;
}

}  // namespace

void StreamLines::keep(std::string_view character) {
  if (is_dropped(character) || chars_ >= max_line_chars) {
    return;
  }
  const auto byte = static_cast<unsigned char>(character[0]);
  if (character.size() == 1 && !is_ascii(byte)) {
    text_ += latin1_character(byte);  // a byte that is part of no character
  } else {
    text_ += character;
  }
  ++chars_;
}

// Keeps as much of a run of plain bytes as the line has room for.
void StreamLines::keep_plain(std::string_view run) {
  const std::size_t kept = std::min(run.size(), max_line_chars - chars_);
  text_.append(run.data(), kept);
  chars_ += kept;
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
  if (!partial_.empty()) {
    settle(true);
  }
  text_ += '\n';
  start_line();
}

// The next line begins after the LF just kept.
void StreamLines::start_line() {
  line_start_ = text_.size();
  chars_ = 0;
  has_current_ = false;
}

void StreamLines::drop_taken() {
  if (taken_ > 0) {
    text_.erase(0, taken_);
    line_start_ -= taken_;
    taken_ = 0;
  }
}

void StreamLines::feed(std::string_view bytes) {
  drop_taken();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (partial_.empty()) {
      // No character is being settled: whole lines of plain bytes, each
      // with its LF, are kept in one append.
      const std::size_t lines_end = plain_lines_end(bytes, pos, chars_);
      if (lines_end > pos) {
        text_.append(bytes.data() + pos, lines_end - pos);
        start_line();
        pos = lines_end;
        continue;
      }
    }
    const char c = bytes[pos];
    if (c == '\n') {
      end_line();
      ++pos;
      continue;
    }
    has_current_ = true;
    if (partial_.empty() && is_ascii(static_cast<unsigned char>(c))) {
      // An ASCII byte stands alone: a run of plain ones is kept at once, as
      // much as the line has room for, a control byte dropped.
      const std::size_t end = plain_run_end(bytes, pos);
      if (end == pos) {
        ++pos;
      } else {
        keep_plain(bytes.substr(pos, end - pos));
        pos = end;
      }
      continue;
    }
    partial_ += c;
    settle(false);
    ++pos;
  }
}

void StreamLines::finish() {
  drop_taken();
  if (has_current_) {
    end_line();
  }
}

bool StreamLines::next_line(std::string& line) {
  std::string_view ended;
  if (!take_line(ended)) {
    return false;
  }
  line.assign(ended.substr(0, ended.size() - 1));
  return true;
}

}  // namespace noxel
