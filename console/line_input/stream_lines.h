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
#include <cstring>
#include <string>
#include <string_view>

namespace noxel {

class StreamLines {
 public:
  void feed(std::string_view bytes);
  // The stream has ended: an unfinished last line becomes a line.
  void finish();
  // The next line followed by its LF, as one run the echo can be written
  // from; it stays valid until the next feed or finish.
  bool take_line(std::string_view& line) {
    if (taken_ == line_start_) {
      return false;
    }
    // Every byte before the line so far belongs to a line ended by its LF.
    const char* first = text_.data() + taken_;
    const auto* end = static_cast<const char*>(std::memchr(first, '\n', line_start_ - taken_)) + 1;
    line = std::string_view(first, static_cast<std::size_t>(end - first));
    taken_ += line.size();
    return true;
  }
  // The next line without its LF.
  bool next_line(std::string& line);

 private:
  void keep(std::string_view character);
  void keep_plain(std::string_view run);
  void settle(bool line_ended);
  void end_line();
  void start_line();
  // Drops the lines already taken, before the text grows again.
  void drop_taken();

  std::string partial_;  // bytes of a character still to be settled
  // The lines not yet taken, each with its LF, then the kept characters of
  // the line so far: a line is taken where it stands, not moved out.
  std::string text_;
  std::size_t taken_ = 0;       // where the first line not yet taken begins
  std::size_t line_start_ = 0;  // where the line so far begins
  std::size_t chars_ = 0;       // characters of the line so far, never past the bound
  bool has_current_ = false;
};

}  // namespace noxel
