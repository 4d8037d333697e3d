// The line editor's echo as a terminal emulator shows it, at narrow widths
// and at the right margin: after any keys, the screen must be the one that
// writing the prompt and the line as it now stands gives, the cursor where
// that leaves it; and one more character must land where it would there.
//
// libvterm is not xterm at the margin. Both hold the wrap when a row is
// filled, and a backspace from there moves from the last column on both
// after a narrow character; after a wide character libvterm keeps the
// cursor on that character's first column, xterm on the last. So the
// editor never starts a relative move from a held wrap: it returns to the
// row's start (CR) and moves from there, and these rows test only moves
// that work the same on both. And libvterm puts a mark that comes in a
// write of its own while a wrap is held on the next row, where xterm
// draws it over the last cell: the editor writes such a mark together with
// the character it marks. libvterm also joins a mark only to the character
// it wrote last, so after a Backspace (which writes a blank) the editor
// writes the mark again with its letter; a terminal that joins a mark to the
// cell before the cursor shows the same.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/line_input/key_decoder.h"
#include "console/line_input/line_editor.h"
#include "screen.h"
#include "screens.h"
#include "tests/support/case_name.h"
#include "tests/support/repeat.h"

namespace noxel::terminal_test {
namespace {

using testing::repeat;

const std::string wang = "\xE7\x8E\x8B";  // 王, a wide character
const std::string xiao = "\xE5\xB0\x8F";  // 小
const std::string ming = "\xE6\x98\x8E";  // 明
const std::string acute = "\xCC\x81";     // a combining mark
const std::string soft_hyphen = "\xC2\xAD";
const std::string tamil_ka = "\xE0\xAE\x95";     // க
const std::string tamil_aa = "\xE0\xAE\xBE";     // ா, a vowel sign of its own column
const std::string tamil_pulli = "\xE0\xAF\x8D";  // ், a mark
const std::string hangul_g = "\xE1\x84\x80";     // U+1100, a leading consonant: wide
const std::string hangul_a = "\xE1\x85\xA1";     // U+1161, a vowel that joins it
const char backspace = '\x7f';

struct EchoCase {
  const char* what;
  int width;
  std::string prompt;
  std::string typed;  // as the terminal sends it
};

void PrintTo(const EchoCase& row, std::ostream* out) { *out << row.what; }

class EditedLine : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EditedLine, ShowsWhatTheLineHolds) {
  const EchoCase& c = GetParam();
  const int height = 8;
  Screen edited(height, c.width);
  edited.feed(c.prompt);
  const auto width = static_cast<std::size_t>(c.width);
  LineEditor editor = begin_line_after(c.prompt, width);
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const char byte : c.typed) {
    decoder.feed(byte, keys);
  }
  // Each key's echo in a write of its own, as typing gives it.
  for (const Key& key : keys) {
    std::string echo;
    edit_line(editor, key, echo);
    edited.feed(echo);
  }

  Screen fresh(height, c.width);
  fresh.feed(c.prompt + editor.line);
  EXPECT_EQ(edited.all_rows(), fresh.all_rows()) << edited.dump() << fresh.dump();
  EXPECT_EQ(edited.cursor(), fresh.cursor()) << edited.dump() << fresh.dump();
  std::string next;
  edit_line(editor, {Key::Kind::character, "Z"}, next);
  edited.feed(next);
  fresh.feed("Z");
  EXPECT_EQ(edited.all_rows(), fresh.all_rows()) << edited.dump() << fresh.dump();
  EXPECT_EQ(edited.cursor(), fresh.cursor()) << edited.dump() << fresh.dump();
}

const EchoCase widths_cases[] = {
    // The name typed daily: a wide character rubbed out and typed again.
    {.what = "WideCharacter",
     .width = 80,
     .prompt = name_prompt,
     .typed = wang + xiao + ming + backspace + ming},
    {.what = "WideCharactersWrapping",
     .width = 5,
     .prompt = "N:",
     .typed = wang + xiao + ming + backspace + backspace},
    {.what = "WideCharacterWrappedEarly",
     .width = 5,
     .prompt = "N:",
     .typed = "ab" + wang + backspace},
    {.what = "WideCharacterAtTheMargin",
     .width = 5,
     .prompt = "N:",
     .typed = "a" + wang + backspace},
    {.what = "WideCharactersOneARow",
     .width = 2,
     .prompt = "",
     .typed = wang + wang + wang + backspace + backspace},
    {.what = "CombiningMark", .width = 10, .prompt = "N:", .typed = "e" + acute + backspace + "x"},
    {.what = "CombiningMarkAtTheMargin",
     .width = 3,
     .prompt = "N:",
     .typed = "e" + acute + backspace},
    // A mark typed after a Backspace joins the letter left before it.
    {.what = "MarkAfterBackspace",
     .width = 10,
     .prompt = "N:",
     .typed = tamil_ka + tamil_aa + backspace + tamil_pulli},
    // A mark typed first is drawn over the prompt's last character.
    {.what = "CombiningMarkFirst", .width = 10, .prompt = "N:", .typed = acute + backspace + "x"},
    {.what = "CombiningMarkFirstAtTheMargin",
     .width = 3,
     .prompt = "N" + wang,
     .typed = acute + acute + backspace},
    // An 80-column name prompt filled to the last column, Backspace;
    // then ten B's and thirty Backspaces: 36 A's are left.
    {.what = "FilledToTheMargin",
     .width = 80,
     .prompt = name_prompt,
     .typed = std::string(57, 'A') + backspace},
    {.what = "BackOverTheLineBreak",
     .width = 80,
     .prompt = name_prompt,
     .typed = std::string(57, 'A') + backspace + std::string(10, 'B') + std::string(30, backspace)},
    {.what = "BackOverSeveralRows",
     .width = 4,
     .prompt = "N:",
     .typed = "abcdefghijk" + std::string(10, backspace) + "xy"},
    {.what = "EmptiedOverRows",
     .width = 3,
     .prompt = "",
     .typed = "abcdefg" + std::string(9, backspace)},
    {.what = "PromptFillsItsRow",
     .width = 5,
     .prompt = "Name:",
     .typed = std::string("ab") + backspace + backspace},
    {.what = "PromptFillsItsRowAndStays",
     .width = 5,
     .prompt = "Name:",
     .typed = std::string("ab") + backspace},
    // A format character that terminals draw in a column of its own.
    {.what = "SoftHyphen",
     .width = 10,
     .prompt = "N:",
     .typed = "a" + soft_hyphen + backspace + "x"},
    // A Hangul syllable typed as its letters: the vowel joins the wide
    // consonant before it.
    {.what = "HangulLetters",
     .width = 10,
     .prompt = "N:",
     .typed = hangul_g + hangul_a + backspace + "x"},
    // The prompt itself takes more than one row.
    {.what = "PromptWraps",
     .width = 10,
     .prompt = name_prompt,
     .typed = "abcdefgh" + std::string(3, backspace)},
    {.what = "MixedAtThreeColumns",
     .width = 3,
     .prompt = "N:",
     .typed = "a" + wang + "b" + acute + "c" + repeat(3, std::string(1, backspace)) + wang},
};

INSTANTIATE_TEST_SUITE_P(Widths, EditedLine, ::testing::ValuesIn(widths_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel::terminal_test
