#include "console/stream_lines.h"

#include "console/console.h"
#include "console/utf8.h"

namespace noxel {

namespace {

// Enough bytes for the longest kept line in any UTF-8, and one spare byte
// past it that holds a possible CR before the line end.
constexpr std::size_t max_line_bytes = max_line_chars * 4 + 1;

}  // namespace

void StreamLines::end_line() {
  std::string line;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < current_.size() && chars < max_line_chars;) {
    const auto byte = static_cast<unsigned char>(current_[pos]);
    const std::size_t length = utf8_char_length(current_, pos);
    if (byte >= 0x20 && byte != 0x7F) {
      line.append(current_, pos, length);
      ++chars;
    } else if (byte == '\t') {
      line += '\t';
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
      if (!current_.empty() && current_.back() == '\r') {
        current_.pop_back();
      }
      end_line();
      continue;
    }
    has_current_ = true;
    // Past the cap only the CR that may end the line is worth keeping.
    if (current_.size() < max_line_bytes) {
      current_ += c;
    } else {
      current_.back() = c;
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
