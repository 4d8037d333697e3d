// noxel.exe on a console of its own: the keys are key events, the screen is
// read back cell by cell, and however the program ends the console's modes
// and code pages are those it was started with.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "desk_run.h"
#include "tests/support/case_name.h"

namespace noxel::windows_test {
namespace {

// As a shell might leave the console: line input and echo on, no escape
// sequences, a code page that is not the program's concern.
const ConsoleState operators_console{
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT |
        ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
    ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, 850, 850};

// As a program may leave it: Ctrl+C a key, not an event.
const ConsoleState console_without_processed_input{
    operators_console.input_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT),
    operators_console.output_mode, operators_console.input_code_page,
    operators_console.output_code_page};

constexpr DWORD status_control_c_exit = 0xC000013A;

void expect_restored(ConsoleRun& run) {
  ASSERT_TRUE(run.state_at_end().has_value()) << "the console host gave no state at the end";
  EXPECT_EQ(describe(*run.state_at_end()), describe(run.state_at_start()));
}

std::string screen_text(const ConsoleRun& run, Seen where = Seen::in_buffer) {
  std::string text;
  for (const std::wstring& row : run.rows(where)) {
    for (const wchar_t c : row) {
      text += c < 0x80 ? static_cast<char>(c) : '?';
    }
    text += '\n';
  }
  return text;
}

std::string terminal_text(const ConsoleRun& run) { return screen_text(run, Seen::on_terminal); }

const std::wstring name_prompt = L"Name (One string only):";
const std::wstring entry_prompt = L"Enter number of entry ('0' to cancel):";

// Past the welcome screen's key and on with `keys`, until the console shows
// `shown`.
void walk_to(ConsoleRun& run, std::wstring_view keys, std::wstring_view shown) {
  ASSERT_TRUE(run.wait_for_text(L"Press any key")) << screen_text(run);
  run.type(L"\r" + std::wstring(keys));
  ASSERT_TRUE(run.wait_for_text(shown)) << screen_text(run);
}

TEST(Console, KeysWithoutCharactersDoNotEndTheWaitAndExitRestoresTheConsole) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_TRUE(run.wait_for_text(L"WELCOME to Noxel.")) << screen_text(run);
  // Were an arrow, F1 or Shift a key, the x would be typed at the start
  // menu, and "x2" would be no answer there.
  run.press({{VK_LEFT, 0, 0}, {VK_F1, 0, 0}, {VK_SHIFT, 0, SHIFT_PRESSED}, {'X', L'x', 0}});
  ASSERT_TRUE(run.wait_for_text(L"2. Exit")) << screen_text(run);
  // The clear left nothing of the welcome screen; the menu is at the top.
  EXPECT_EQ(run.rows()[0], L"Enter selection number:") << screen_text(run);
  run.type(L"2\r");
  ASSERT_TRUE(run.wait_for_text(L"Thank you.")) << screen_text(run);
  EXPECT_EQ(run.wait_exit(), 0u);
  expect_restored(run);
  EXPECT_EQ(folder.file("data1.txt"), "<missing>");
}

TEST(Console, ANameTypedAsKeyEventsIsEchoedEditedAndWrittenInUtf8) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r1\r", name_prompt));
  // é from AltGr-free Latin-1, @ with AltGr (Ctrl and right Alt held), a
  // character beyond the basic plane in two events, then a typo rubbed out.
  run.type(L"A\u00e9");
  run.press({{'Q', L'@', LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED}});
  run.type(L"\U0001F600zz");
  run.press({{VK_BACK, L'\b', 0}, {VK_BACK, L'\b', 0}, {VK_LEFT, 0, 0}});
  // Shown as typed, whatever the console's code page (850 here).
  ASSERT_TRUE(run.wait_for_text(L"Name (One string only):A\u00e9@")) << screen_text(run);
  run.type(L"\r");
  ASSERT_TRUE(run.wait_for_text(L"7. Exit")) << screen_text(run);
  const std::string roster = folder.file("data1.txt");
  EXPECT_NE(roster.find("\r\nName[1]\tA\xC3\xA9@\xF0\x9F\x98\x80\r\nIn[1]\t"), std::string::npos)
      << roster;
  run.type(L"7\r");
  EXPECT_EQ(run.wait_exit(), 0u);
  expect_restored(run);
}

TEST(Console, TheEchoShowsWhatIsTypedAndBackspaceTakesItBackUpToThePrompt) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r", entry_prompt));
  run.type(L"1\u00e9");
  ASSERT_TRUE(run.wait_for_text(entry_prompt + L"1\u00e9")) << screen_text(run);
  run.press({{VK_BACK, L'\b', 0}, {VK_BACK, L'\b', 0}, {VK_BACK, L'\b', 0}});
  run.type(L"x");
  ASSERT_TRUE(run.wait_for_text(L"x")) << screen_text(run);
  // Both characters are off the line and the screen; the extra Backspace
  // left the prompt alone.
  EXPECT_EQ(run.rows()[0], entry_prompt + L"x") << screen_text(run);
  run.type(L"\r");
  ASSERT_TRUE(run.wait_for_text(L"Please enter a number from 0 to 36.")) << screen_text(run);
}

// On a console that shows escape sequences as text (Wine's), the editor's
// moves over a row's end are made with the console's own calls.
TEST(Console, BackspaceTakesAWrappedLineBackOverTheRowsEnd) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"", L"2. Exit"));
  run.type(std::wstring(85, L'x'));
  ASSERT_TRUE(run.wait_for_text(L"xxxxx")) << screen_text(run);
  ASSERT_TRUE(run.wait_until_row(5, L"xxxxx")) << screen_text(run);
  run.press(std::vector<KeyPress>(10, KeyPress{VK_BACK, L'\b', 0}));
  run.type(L"y");
  ASSERT_TRUE(run.wait_until_row(4, std::wstring(75, L'x') + L"y")) << screen_text(run);
  EXPECT_EQ(run.rows()[5], L"") << screen_text(run);
  run.type(L"\r");
  ASSERT_TRUE(run.wait_for_text(L"Type mismatch.")) << screen_text(run);
}

// The same at the console's last row, where the wrap scrolls the screen up.
TEST(Console, BackspaceTakesAWrappedLineBackAtTheBottomOfTheConsole) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r12\r", name_prompt));
  // Name k's prompt stands on row 2k: the twelfth on the last, row 24.
  for (int name = 1; name < 12; ++name) {
    ASSERT_TRUE(run.wait_until_row(2 * static_cast<std::size_t>(name), name_prompt))
        << screen_text(run);
    run.type(L"n\r");
  }
  ASSERT_TRUE(run.wait_until_row(24, name_prompt)) << screen_text(run);
  run.type(std::wstring(60, L'x'));
  ASSERT_TRUE(run.wait_until_row(24, L"xxx")) << screen_text(run);
  run.press(std::vector<KeyPress>(5, KeyPress{VK_BACK, L'\b', 0}));
  run.type(L"y");
  ASSERT_TRUE(run.wait_until_row(23, name_prompt + std::wstring(55, L'x') + L"y"))
      << screen_text(run);
  EXPECT_EQ(run.rows()[24], L"") << screen_text(run);
}

// Wine's console writes to its terminal again only what it takes a fill to
// have changed: the character rubbed out at a row's start must be gone
// there too, not only from the console's buffer.
TEST(Console, BackspaceOverARowsFirstCharacterErasesItOnTheTerminal) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r1\r", name_prompt));
  ASSERT_TRUE(run.wait_until_row(2, name_prompt)) << screen_text(run);
  // The prompt and 57 characters fill the row; the 58th starts the next.
  run.type(std::wstring(57, L'x') + L"Z");
  ASSERT_TRUE(run.wait_until_row(3, L"Z", Seen::on_terminal)) << terminal_text(run);
  run.press({{VK_BACK, L'\b', 0}});
  EXPECT_TRUE(run.wait_until_row(3, L"", Seen::on_terminal)) << terminal_text(run);
  EXPECT_EQ(run.rows(Seen::on_terminal)[2], name_prompt + std::wstring(57, L'x'))
      << terminal_text(run);
}

// On a console as wide as the prompt, the prompt fills its row. A console
// without escape sequences (Windows before 10 refuses them) then moves the
// cursor on to the next row, where the typed line begins. Wine's takes them
// and holds the wrap instead, so the test turns them off once noxel has
// turned them on.
TEST(Console, ALineAfterAPromptThatFillsItsRowStartsOnTheNextRow) {
  const Folder folder;
  ConsoleRun run(folder, operators_console, {}, static_cast<SHORT>(entry_prompt.size()));
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"", L"2. Exit"));
  run.turn_off_output_mode(ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  run.type(L"1\r");
  ASSERT_TRUE(run.wait_until_row(0, entry_prompt)) << screen_text(run);
  run.type(L"2");
  ASSERT_TRUE(run.wait_until_row(1, L"2")) << screen_text(run);
  EXPECT_EQ(run.rows()[2], L"") << screen_text(run);
}

// A prompt after a key wait's screen: the line starts after the prompt, not
// after what the cleared screen showed last.
TEST(Console, ALineAfterAClearedKeyWaitStartsAfterItsPrompt) {
  const Folder folder;
  ConsoleRun run(folder, operators_console);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r1\rAlfa\r3\r5\r", L"Entry not found."));
  run.type(L"\r");
  const std::wstring prompt = L"Search for entry number ('0' to cancel):";
  ASSERT_TRUE(run.wait_until_row(0, prompt)) << screen_text(run);
  run.type(std::wstring(45, L'x'));
  ASSERT_TRUE(run.wait_until_row(1, L"xxxxx")) << screen_text(run);
  run.press(std::vector<KeyPress>(10, KeyPress{VK_BACK, L'\b', 0}));
  run.type(L"y");
  ASSERT_TRUE(run.wait_until_row(0, prompt + std::wstring(35, L'x') + L"y")) << screen_text(run);
  EXPECT_EQ(run.rows()[1], L"") << screen_text(run);
}

struct ControlCase {
  const char* what;
  DWORD event;
  bool as_key;  // pressed on the keyboard, not sent by a program
  const ConsoleState* console_at_start = &operators_console;
};

void PrintTo(const ControlCase& row, std::ostream* out) { *out << row.what; }

class ControlEvents : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlEvents, EndWithStatusControlCExitAndRestoreTheConsole) {
  const Folder folder;
  ConsoleRun run(folder, *GetParam().console_at_start);
  ASSERT_NO_FATAL_FAILURE(walk_to(run, L"1\r", entry_prompt));
  run.type(L"3");
  ASSERT_TRUE(run.wait_for_text(L"cancel):3")) << screen_text(run);
  if (GetParam().as_key) {
    run.press({{'C', 0x03, LEFT_CTRL_PRESSED}});
  } else {
    run.send(GetParam().event);
  }
  EXPECT_EQ(run.wait_exit(), status_control_c_exit);
  expect_restored(run);
  // The line it stood on is ended: what comes next starts on a line of its own.
  EXPECT_EQ(run.cursor().X, 0);
  EXPECT_EQ(run.cursor().Y, 1);
  EXPECT_EQ(folder.file("data1.txt"), "<missing>");
}

const ControlCase ends_cases[] = {
    {.what = "CtrlCPressed", .event = CTRL_C_EVENT, .as_key = true},
    {.what = "CtrlCSent", .event = CTRL_C_EVENT, .as_key = false},
    {.what = "CtrlCPressedWhereProcessedInputWasOff",
     .event = CTRL_C_EVENT,
     .as_key = true,
     .console_at_start = &console_without_processed_input},
};

INSTANTIATE_TEST_SUITE_P(Ends, ControlEvents, ::testing::ValuesIn(ends_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel::windows_test
