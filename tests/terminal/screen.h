// A terminal emulator (libvterm) fed with everything the program writes:
// the oracle for what an operator would see.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace noxel::terminal_test {

struct Cursor {
  int row;
  int col;
  bool operator==(const Cursor&) const = default;
};

class Screen {
 public:
  // The size a terminal starts at.
  static constexpr int rows = 24;
  static constexpr int cols = 80;

  explicit Screen(int height = rows, int width = cols);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void feed(std::string_view bytes);
  // As a window made narrower or wider: the emulator keeps what fits.
  void resize(int new_rows, int new_cols);
  int height() const { return height_; }
  int width() const { return width_; }

  // One row as shown, trailing blanks dropped; blank cells before text are
  // spaces, so a column is the index into the string.
  std::string row(int r) const;
  std::vector<std::string> all_rows() const;
  Cursor cursor() const;
  bool contains(std::string_view text) const;
  // `top` are the first rows exactly, and every row below them is blank.
  bool shows(const std::vector<std::string>& top) const;
  // The screen with row numbers and the cursor, for failure messages.
  std::string dump() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
  int height_ = rows;
  int width_ = cols;
};

}  // namespace noxel::terminal_test
