// A window made narrower and wider again: each new size draws the screen
// again as it would have been drawn at that size from its last clear, long
// lines wrapped and what no longer fits above left off.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pty_program.h"
#include "screens.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

#define ASSERT_SHOWN(condition) ASSERT_TRUE(condition) << program.screen().dump()

std::string without_trailing_blanks(std::string row) {
  while (!row.empty() && row.back() == ' ') {
    row.pop_back();
  }
  return row;
}

// The rows `lines` (of single-column characters) fill at `cols` wide, the
// last `rows` of them.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::size_t rows,
                                 std::size_t cols) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    std::size_t start = 0;
    do {
      result.push_back(without_trailing_blanks(line.substr(start, cols)));
      start += cols;
    } while (start < line.size());
  }
  if (result.size() > rows) {
    result.erase(result.begin(), result.end() - static_cast<std::ptrdiff_t>(rows));
  }
  return result;
}

TEST(Resize, TheWelcomeScreenIsDrawnAgainAtEachNewSize) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_SHOWN(program.wait_for_text(welcome_last_line));
  std::vector<std::string> lines = program.screen().all_rows();
  while (lines.back().empty()) {
    lines.pop_back();
  }
  ASSERT_EQ(lines.back(), welcome_last_line);

  struct Size {
    int rows;
    int cols;
  };
  for (const Size size : {Size{24, 40}, Size{7, 40}, Size{24, 80}}) {
    program.resize(size.rows, size.cols);
    const std::vector<std::string> expected =
        wrapped(lines, static_cast<std::size_t>(size.rows), static_cast<std::size_t>(size.cols));
    ASSERT_SHOWN(program.wait_for_screen(expected)) << size.rows << " x " << size.cols;
    EXPECT_EQ(program.screen().cursor(), (Cursor{static_cast<int>(expected.size()) - 1,
                                                 static_cast<int>(welcome_last_line.size())}))
        << program.screen().dump();
  }
  program.type("x");
  ASSERT_SHOWN(program.wait_for_screen(start_menu));
}

}  // namespace
}  // namespace noxel::terminal_test
