#include "console/stream_lines.h"

#include "console/console.h"
#include "console/utf8.h"

namespace noxel {

namespace {

// Enough bytes for the longest kept line in any UTF-8.
constexpr std::size_t max_line_bytes = max_line_chars * 4;

// Control bytes other than the tab never reach a line; a CR before the LF
// is one of them.
bool is_dropped_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}  // namespace

void StreamLines::end_line() {
  std::string line;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < current_.size() && chars < max_line_chars;) {
    const std::size_t length = utf8_char_length(current_, pos);
    if (!utf8_is_c1_control(current_, pos)) {
      line.append(current_, pos, length);
      ++chars;
    }
    pos += length;
  }
  lines_.push_back(std::move(line));
  current_.clear();
  has_current_ = false;
}

void StreamLines::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\n') {
      end_line();
      continue;
    }
    has_current_ = true;
    if (!is_dropped_byte(c) && current_.size() < max_line_bytes) {
      current_ += c;
    }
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
