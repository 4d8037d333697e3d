// The name prompt of the real program on terminals of several widths: the
// editor takes the width from the terminal, and what the screen shows after
// wide characters, the right margin and Backspace over a line break is the
// name that is stored.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pty_program.h"
#include "screens.h"
#include "tests/support/case_name.h"
#include "walks.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

const std::string wang = "\xE7\x8E\x8B";  // 王, a wide character
const std::string xiao = "\xE5\xB0\x8F";  // 小
const std::string ming = "\xE6\x98\x8E";  // 明

std::string backspaces(std::size_t n) { return std::string(n, '\x7f'); }

struct WidthCase {
  const char* what;
  int width;
  std::string keys;
  std::vector<std::string> rows;  // from the prompt's row down
  Cursor cursor;                  // its row counted from the prompt's
  std::string name;
};

void PrintTo(const WidthCase& row, std::ostream* out) { *out << row.what; }

int prompt_row(const Screen& screen) {
  for (int r = 0; r < screen.height(); ++r) {
    if (screen.row(r).starts_with(name_prompt)) {
      return r;
    }
  }
  return -1;
}

bool shows_below_prompt(const Screen& screen, const std::vector<std::string>& rows) {
  const int top = prompt_row(screen);
  if (top < 0 || top + static_cast<int>(rows.size()) > screen.height()) {
    return false;
  }
  for (int r = top; r < screen.height(); ++r) {
    const auto k = static_cast<std::size_t>(r - top);
    if (screen.row(r) != (k < rows.size() ? rows[k] : "")) {
      return false;
    }
  }
  return true;
}

// Through the welcome key and Input to the first name prompt, on a window
// `width` columns wide.
void to_name_prompt_on(PtyProgram& program, int width) {
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program));
  program.resize(Screen::rows, width);
  ASSERT_NO_FATAL_FAILURE(to_name_prompt(program));
}

class NamePrompt : public ::testing::TestWithParam<WidthCase> {};

TEST_P(NamePrompt, ShowsTheNameThatIsStored) {
  const WidthCase& c = GetParam();
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(to_name_prompt_on(program, c.width));

  program.type(c.keys);
  ASSERT_TRUE(program.wait_until([&c](const Screen& s) { return shows_below_prompt(s, c.rows); }))
      << program.screen().dump();
  const int top = prompt_row(program.screen());
  EXPECT_EQ(program.screen().cursor(), (Cursor{top + c.cursor.row, c.cursor.col}))
      << program.screen().dump();

  program.type("\r");
  ASSERT_TRUE(program.wait_for_text("7. Exit")) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"), "5/3/1995(2:7)\r\n*****************   \r\nName[1]\t" +
                                             c.name + "\r\nIn[1]\t2:7\r\n\r\n");
}

const WidthCase widths_cases[] = {
    {.what = "WideCharacterRubbedOut",
     .width = 80,
     .keys = wang + xiao + ming + backspaces(1) + ming,
     .rows = {name_prompt + wang + xiao + ming},
     .cursor = {0, 29},
     .name = wang + xiao + ming},
    // 7 A's fill the row; Backspace; 10 B's wrap onto the next row, and
    // 12 Backspaces come back over the line break.
    {.what = "BackOverTheLineBreak",
     .width = 30,
     .keys = std::string(7, 'A') + backspaces(1) + std::string(10, 'B') + backspaces(12),
     .rows = {name_prompt + "AAAA"},
     .cursor = {0, 27},
     .name = "AAAA"},
    // One column is left after the prompt: a wide character starts the
    // next row.
    {.what = "WideCharacterDoesNotFit",
     .width = 24,
     .keys = wang + xiao + backspaces(2) + ming,
     .rows = {name_prompt, ming},
     .cursor = {1, 2},
     .name = ming},
    {.what = "WideCharactersAtTheMargin",
     .width = 27,
     .keys = wang + xiao + ming + backspaces(1) + "a",
     .rows = {name_prompt + wang + xiao, "a"},
     .cursor = {1, 1},
     .name = wang + xiao + "a"},
};

INSTANTIATE_TEST_SUITE_P(Widths, NamePrompt, ::testing::ValuesIn(widths_cases), testing::ByWhat());

// The window made narrower while a name is typed: the line is drawn again
// wrapped at the new width, and Backspace counts from where it now stands.
TEST(NamePromptResized, BackspaceCountsAtTheNewWidth) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(to_name_prompt_on(program, Screen::cols));
  program.type(std::string(10, 'A'));
  ASSERT_TRUE(program.wait_for_text(name_prompt + std::string(10, 'A'))) << program.screen().dump();

  program.resize(Screen::rows, 30);
  ASSERT_TRUE(program.wait_until([](const Screen& s) {
    return shows_below_prompt(s, {name_prompt + "AAAAAAA", "AAA"});
  })) << program.screen().dump();
  program.type(backspaces(4) + "B");
  ASSERT_TRUE(program.wait_until([](const Screen& s) {
    return shows_below_prompt(s, {name_prompt + "AAAAAAB"});
  })) << program.screen().dump();
  const int top = prompt_row(program.screen());
  // The row is full: the cursor holds the wrap on its last column.
  EXPECT_EQ(program.screen().cursor(), (Cursor{top, 29})) << program.screen().dump();

  program.type("\r");
  ASSERT_TRUE(program.wait_for_text("7. Exit")) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAAAAAAB\r\nIn[1]\t2:7\r\n\r\n");
}

}  // namespace
}  // namespace noxel::terminal_test
