// Splits a byte stream (a pipe or a file) into input lines: a line ends at
// LF, a CR before it is dropped, and a last line without LF still counts.
// Control characters other than the tab (C0, DEL and C1, raw or in UTF-8)
// and the characters that change how a line reads unseen are dropped as
// they come, and a line is cut after the 1,024th character kept, so no
// input reaches a name as a control byte, pushes text out of its line with
// controls, or exhausts memory. Any other byte that is part of no UTF-8
// character is its Latin-1 character, kept in UTF-8.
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
  void keep(std::string_view character);
  void settle(bool line_ended);
  void end_line();

  std::string partial_;    // bytes of a character still to be settled
  std::string current_;    // the kept characters of the line so far
  std::size_t chars_ = 0;  // characters in `current_`
  bool has_current_ = false;
  std::deque<std::string> lines_;
};

}  // namespace noxel
