// Splits a byte stream (a pipe or a file) into input lines: a line ends at
// LF, a CR before it is dropped, and a last line without LF still counts.
// Control bytes are dropped and a line is cut after its 1,024th character,
// so no input can reach a name as a control byte or exhaust memory.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace noxel {

class StreamLines {
 public:
  void feed(std::string_view bytes);
  // The stream has ended: an unfinished last line becomes a line.
  void finish();
  bool next_line(std::string& line);

 private:
  void end_line();

  std::string current_;
  bool has_current_ = false;
  std::deque<std::string> lines_;
};

}  // namespace noxel
