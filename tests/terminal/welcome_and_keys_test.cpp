// What the operator sees and types on a real terminal: the welcome screen's
// layout, the line editor and the key waits.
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

const std::string rule = std::string(56, ' ') + std::string(15, '-');

TEST(Welcome, RulesAndCreditStandAtColumn56AndAKeyShowsTheStartMenuAlone) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  const Screen& screen = program.screen();
  std::vector<std::string> expected = {
      "WELCOME to Noxel.",
      "",
      "This program was designed to simplify the job of calculating usage of",
      "INTERNET at your premises.",
      "",
      "",
      "",
      rule,
      "<credit>",
      rule,
      "",
      welcome_last_line,
  };
  std::vector<std::string> shown = screen.all_rows();
  // The credit's wording is free; where it stands is not, and it must fit.
  const std::string credit = shown[8];
  shown[8] = "<credit>";
  expected.resize(Screen::rows);
  EXPECT_EQ(shown, expected) << screen.dump();
  EXPECT_EQ(credit.find_first_not_of(' '), 56u) << screen.dump();
  EXPECT_LE(credit.size(), 79u) << screen.dump();
  EXPECT_EQ(screen.cursor(), (Cursor{11, 30}));

  program.type("x");
  ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
  EXPECT_EQ(program.screen().cursor(), (Cursor{4, 0}));
}

// Through the welcome screen, ended by `welcome_key`, and Input with one
// entry to the first name prompt, on row 2.
void to_first_name_prompt(PtyProgram& program, const char* welcome_key) {
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program, welcome_key));
  ASSERT_NO_FATAL_FAILURE(to_name_prompt(program));
  ASSERT_TRUE(program.wait_for_row(2, name_prompt)) << program.screen().dump();
}

// Keys typed at the first name prompt, before Enter; each gives the name Alfa.
struct KeyCase {
  const char* what;
  const char* keys;
};

void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.what; }

class LineEditor : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LineEditor, NameIsWhatTheScreenShows) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(to_first_name_prompt(program, "x"));

  program.type(GetParam().keys);
  ASSERT_TRUE(program.wait_for_row(2, name_prompt + "Alfa")) << program.screen().dump();
  EXPECT_EQ(program.screen().cursor(), (Cursor{2, 27})) << program.screen().dump();
  EXPECT_EQ(program.screen().row(1), "") << program.screen().dump();

  program.type("\r");
  ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n");
}

const KeyCase keys_cases[] = {
    {.what = "Delete",
     .keys = "Alfxx\x7f\x7f"
             "a"},
    {.what = "BackspaceByte", .keys = "Alfx\ba"},
    {.what = "BackspaceOnEmptyLine",
     .keys = "\x7f"
             "Alfa"},
    {.what = "CursorUp", .keys = "Al\x1b[Afa"},
    {.what = "F1", .keys = "Al\x1bOPfa"},
    {.what = "F5", .keys = "Al\x1b[15~fa"},
    {.what = "Tab", .keys = "Al\tfa"},
    // a key like any other control, not the
    // terminal's hold on the output
    {.what = "CtrlS",
     .keys = "Al\x13"
             "fa"},
    // rxvt's Shift+Delete, Shift+End and Ctrl+Shift+F11
    {.what = "RxvtShiftDelete", .keys = "Al\x1b[3$fa"},
    {.what = "RxvtShiftEnd", .keys = "Al\x1b[8$fa"},
    {.what = "RxvtCtrlShiftF11", .keys = "Al\x1b[23@fa"},
    {.what = "ShiftF1WithParameters", .keys = "Al\x1bO1;2Pfa"},
    // right-to-left override, zero width space, BOM
    {.what = "HiddenCharacters",
     .keys = "\xE2\x80\xAE"
             "Al\xE2\x80\x8B"
             "fa\xEF\xBB\xBF"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LineEditor, ::testing::ValuesIn(keys_cases), testing::ByWhat());

// A key that gives no character, then a letter, at the welcome screen. Only
// the letter may end the wait: were it taken by the start menu's line
// instead, the 2 typed after it would read as "x2", a mismatch, not Exit.
class KeyWait : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyWait, EndsOnTheLetterNotOnTheSequenceBeforeIt) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  program.type(GetParam().keys);
  program.type("x");
  ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
  program.type("2\r");
  ASSERT_TRUE(program.wait_for_screen({"Thank you."})) << program.screen().dump();
  EXPECT_EQ(program.wait_exit(), 0);
  EXPECT_EQ(program.screen().cursor(), (Cursor{1, 0})) << program.screen().dump();
}

const KeyCase key_wait_cases[] = {
    {.what = "CursorUp", .keys = "\x1b[A"},
    {.what = "F1", .keys = "\x1bOP"},
    {.what = "F5", .keys = "\x1b[15~"},
    {.what = "RxvtShiftEnd", .keys = "\x1b[8$"},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyWait, ::testing::ValuesIn(key_wait_cases), testing::ByWhat());

// The keypad in application mode: its 0 ends the welcome's wait, its 2 and
// Enter choose Exit.
TEST(Keypad, ApplicationModeKeysGiveTheirCharacters) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program, "\x1bOp"));
  program.type("\x1bOr\x1bOM");
  ASSERT_TRUE(program.wait_for_screen({"Thank you."})) << program.screen().dump();
  EXPECT_EQ(program.wait_exit(), 0);
}

// A Latin-1 keyboard sends é as the one byte 0xE9, which begins no UTF-8
// character that follows. With nothing after it, it is a key once the short
// wait is over: it ends a key wait alone, and in a name it is echoed and
// stored as é.
TEST(Latin1Keyboard, AByteThatIsNoUtf8IsOneKeyAtOnce) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(to_first_name_prompt(program, "\xE9"));

  program.type("Ren\xE9");
  ASSERT_TRUE(program.wait_for_row(2, name_prompt + "Ren\xC3\xA9")) << program.screen().dump();
  EXPECT_EQ(program.screen().cursor(), (Cursor{2, 27})) << program.screen().dump();
  program.type("\r");
  ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tRen\xC3\xA9\r\nIn[1]\t2:7\r\n\r\n");
}

// Keys from a pipe, the screen a terminal: each screen still starts on a
// cleared terminal, not below the one before.
TEST(Welcome, WithTheKeysPipedTheStartMenuStillStandsAlone) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::alone, {}, {}, PtyProgram::Streams::keys_piped);
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program, "\n"));
  program.type("2\n");
  ASSERT_TRUE(program.wait_for_screen({"Thank you."})) << program.screen().dump();
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
}

// The run date and the start time are of the one reading taken before the
// welcome screen: a key pressed after midnight changes neither.
TEST(Welcome, AKeyPressedAfterMidnightKeepsTheStartsDate) {
  Workspace workspace("1995-03-05 23:59:58");
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  workspace.set_clock("1995-03-06 00:00:01");
  program.type("x1\r1\rAlfa\r");
  ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(11:59)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t12:0\r\n\r\n");
}

// Keys typed before the program has set its mode wait in the terminal's
// input queue; switching to raw mode must keep them, and they answer the
// first prompts: the welcome key, Input, one entry and its name.
TEST(TypeAhead, KeysTypedBeforeTheStartAnswerTheFirstPrompts) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::alone, "x1\r1\rAlfa\r");
  ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n");
}

// An operator's own output setting, as stty would leave it, under which
// every screen would stand askew: the program's screens stand straight all
// the same, and the setting is the operator's again at the end.
struct OutputSetting {
  const char* what;
  tcflag_t cleared;
  tcflag_t set;
};

void PrintTo(const OutputSetting& row, std::ostream* out) { *out << row.what; }

class OperatorsOutputSetting : public ::testing::TestWithParam<OutputSetting> {};

TEST_P(OperatorsOutputSetting, ScreensStandStraightAndTheSettingComesBack) {
  Workspace workspace("1995-03-05 14:07:00");
  const OutputSetting setting = GetParam();
  PtyProgram program(workspace, PtyProgram::Start::alone, {}, [setting](termios& mode) {
    mode.c_oflag &= ~setting.cleared;
    mode.c_oflag |= setting.set;
  });
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  EXPECT_EQ(program.screen().row(2),
            "This program was designed to simplify the job of calculating usage of")
      << program.screen().dump();
  program.type("x");
  ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
  program.type("2\r");
  ASSERT_TRUE(program.wait_for_screen({"Thank you."})) << program.screen().dump();
  EXPECT_EQ(program.wait_exit(), 0);
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
}

const OutputSetting settings_cases[] = {
    {.what = "NoReturnBeforeLineFeed", .cleared = ONLCR, .set = 0},
    {.what = "NoOutputProcessing", .cleared = OPOST, .set = 0},
    {.what = "LettersShownUpperCase", .cleared = 0, .set = OLCUC},
};

INSTANTIATE_TEST_SUITE_P(Settings, OperatorsOutputSetting, ::testing::ValuesIn(settings_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel::terminal_test
