#include "console/line_input/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/line_input/test_keys.h"
#include "tests/support/case_name.h"
#include "tests/support/repeat.h"

namespace noxel {
namespace {

using namespace test_keys;

using testing::repeat;

const std::string e_acute = "\xC3\xA9";
const std::string emoji = "\xF0\x9F\x98\x80";
const std::string rub_out = "\b \b";

std::vector<Key> keys_of(std::initializer_list<std::vector<Key>> parts) {
  std::vector<Key> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<Key> times(std::size_t n, const Key& key) { return std::vector<Key>(n, key); }

struct EditCase {
  const char* what;
  std::vector<Key> keys;
  std::string line;
  std::string echo;
};
void PrintTo(const EditCase& row, std::ostream* out) { *out << row.what; }

class Editing : public ::testing::TestWithParam<EditCase> {};

TEST_P(Editing, GivesTheLineAndItsEcho) {
  const EditCase& c = GetParam();
  LineEditor editor;
  std::string echo;
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    const bool ended = edit_line(editor, c.keys[i], echo);
    EXPECT_EQ(ended, c.keys[i].kind == Key::Kind::enter) << "key " << i;
  }
  EXPECT_EQ(editor.line, c.line);
  EXPECT_EQ(echo, c.echo);
}

const EditCase lines_cases[] = {
    {.what = "typed text", .keys = {ch("a"), ch(" "), ch("b")}, .line = "a b", .echo = "a b"},
    {.what = "enter moves to the next line", .keys = {ch("a"), enter}, .line = "a", .echo = "a\n"},
    {.what = "backspace on empty line",
     .keys = {backspace, backspace, ch("a")},
     .line = "a",
     .echo = "a"},
    {.what = "backspace past the start",
     .keys = {ch("a"), backspace, backspace},
     .line = "",
     .echo = "a" + rub_out},
    {.what = "backspace over two byte character",
     .keys = {ch("a"), ch(e_acute), backspace},
     .line = "a",
     .echo = "a" + e_acute + rub_out},
    // The emoji is a wide character: two columns.
    {.what = "backspace over four byte character",
     .keys = {ch(emoji), ch(emoji), backspace},
     .line = emoji,
     .echo = emoji + emoji + "\b\b  \b\b"},
    {.what = "backspace over invalid byte",
     .keys = {ch("a"), ch("\xFF"), backspace},
     .line = "a",
     .echo = "a\xFF" + rub_out},
    {.what = "controls escape and sequences ignored",
     .keys = {ch("a"), {Key::Kind::control}, {Key::Kind::escape}, {Key::Kind::sequence}, ch("b")},
     .line = "ab",
     .echo = "ab"},
    {.what = "controls take no room",
     .keys = keys_of({times(3000, {Key::Kind::control}), {ch("Z"), ch("e"), ch("d")}}),
     .line = "Zed",
     .echo = "Zed"},
    {.what = "cap at 1024 characters",
     .keys = times(1025, ch("a")),
     .line = std::string(1024, 'a'),
     .echo = std::string(1024, 'a')},
    {.what = "cap counts characters not bytes",
     .keys = times(1025, ch(e_acute)),
     .line = repeat(1024, e_acute),
     .echo = repeat(1024, e_acute)},
    {.what = "room again after backspace at the cap",
     .keys = keys_of({times(1024, ch("a")), {backspace, ch("b"), ch("c")}}),
     .line = std::string(1023, 'a') + "b",
     .echo = std::string(1024, 'a') + rub_out + "b"},
};

INSTANTIATE_TEST_SUITE_P(Lines, Editing, ::testing::ValuesIn(lines_cases), testing::ByWhat());

const std::string wang = "\xE7\x8E\x8B";  // a wide character
const std::string acute = "\xCC\x81";     // a combining mark

// The moves of the echo on a screen `width` columns wide, the line begun at
// `start_col`, and where the editor then has the cursor (a column equal to
// the width: the wrap held at the margin).
struct MoveCase {
  const char* what;
  std::size_t width;
  std::size_t start_col;
  std::vector<Key> keys;
  std::string line;
  std::string echo;
  ScreenSpot end;
  std::string joined{};  // the prompt's last character
};

void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.what; }

class ScreenMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ScreenMoves, FollowTheColumnsEachCharacterTook) {
  const MoveCase& c = GetParam();
  LineEditor editor = begin_line(c.start_col, c.width, c.joined);
  std::string echo;
  for (const Key& key : c.keys) {
    edit_line(editor, key, echo);
  }
  EXPECT_EQ(editor.line, c.line);
  EXPECT_EQ(echo, c.echo);
  EXPECT_EQ(editor.end, c.end) << "row " << editor.end.row << ", column " << editor.end.col;
}

const MoveCase moves_cases[] = {
    {.what = "wide character takes two columns",
     .width = 80,
     .start_col = 5,
     .keys = {ch(wang), ch(wang), backspace},
     .line = wang,
     .echo = wang + wang + "\b\b  \b\b",
     .end = {0, 7}},
    // A combining mark is drawn over its letter: the letter is written
    // again, which takes the mark off.
    {.what = "combining mark takes none",
     .width = 80,
     .start_col = 0,
     .keys = {ch("a"), ch("e"), ch(acute), backspace},
     .line = "ae",
     .echo = "ae" + acute + "\b\x1b[Je",
     .end = {0, 2}},
    // From the held wrap a carriage return comes first: terminals
    // disagree on the column a backspace starts from there.
    {.what = "at the margin",
     .width = 4,
     .start_col = 1,
     .keys = {ch("a"), ch("b"), ch("c"), backspace},
     .line = "ab",
     .echo = "abc\r\x1b[3C\x1b[J",
     .end = {0, 3}},
    {.what = "wide character at the margin",
     .width = 4,
     .start_col = 0,
     .keys = {ch("a"), ch("b"), ch(wang), backspace},
     .line = "ab",
     .echo = "ab" + wang + "\r\x1b[2C\x1b[J",
     .end = {0, 2}},
    // Back over the line break: up a row, and the last character of
    // the row above written again so that the cursor holds the wrap as
    // typing the line left it.
    {.what = "over the line break",
     .width = 4,
     .start_col = 0,
     .keys = {ch("a"), ch("b"), ch("c"), ch("d"), ch("e"), backspace},
     .line = "abcd",
     .echo = "abcde\r\x1b[1A\x1b[3C\x1b[Jd",
     .end = {0, 4}},
    // A wide character that did not fit left the last column blank.
    {.what = "wide character wrapped early",
     .width = 4,
     .start_col = 0,
     .keys = {ch("a"), ch("b"), ch("c"), ch(wang), backspace},
     .line = "abc",
     .echo = "abc" + wang + "\r\x1b[1A\x1b[2C\x1b[Jc",
     .end = {0, 3}},
    {.what = "within a wrapped row",
     .width = 4,
     .start_col = 0,
     .keys = {ch("a"), ch("b"), ch("c"), ch("d"), ch("e"), ch("f"), backspace},
     .line = "abcde",
     .echo = "abcdef\b \b",
     .end = {1, 1}},
    // The prompt filled its row: its last character is
    // written again, so the emptied line leaves the cursor
    // in the wrap held after it.
    {.what = "prompt filled its row",
     .width = 4,
     .start_col = 4,
     .keys = {ch("a"), backspace, backspace},
     .line = "",
     .echo = "a\r\x1b[1A\x1b[3C\x1b[J:",
     .end = {0, 4},
     .joined = ":"},
    // Not knowing the prompt's last character, the cursor
    // waits at the next row's start, where the line goes on.
    {.what = "prompt filled its row unknown",
     .width = 4,
     .start_col = 4,
     .keys = {ch("a"), backspace},
     .line = "",
     .echo = "a\b\x1b[J",
     .end = {1, 0}},
    // A mark that begins the line is drawn over the
    // prompt's last character, which is written again.
    {.what = "mark begins the line",
     .width = 80,
     .start_col = 2,
     .keys = {ch(acute), backspace},
     .line = "",
     .echo = acute + "\b\x1b[J:",
     .end = {0, 2},
     .joined = ":"},
    // After a Backspace the terminal wrote a blank last: the mark is
    // written with its letter.
    {.what = "mark after backspace",
     .width = 80,
     .start_col = 0,
     .keys = {ch("e"), ch("x"), backspace, ch(acute)},
     .line = "e" + acute,
     .echo = "ex\b \b\b\x1b[Je" + acute,
     .end = {0, 1}},
    {.what = "mark at the margin",
     .width = 4,
     .start_col = 0,
     .keys = {ch("a"), ch("b"), ch("c"), ch("e"), ch(acute), backspace},
     .line = "abce",
     .echo = "abce\r\x1b[3C\x1b[Je" + acute + "\r\x1b[3C\x1b[Je",
     .end = {0, 4}},
    {.what = "narrower than a wide character",
     .width = 1,
     .start_col = 0,
     .keys = {ch(wang), ch("a"), backspace},
     .line = wang,
     .echo = wang + "a\r\x1b[1A\x1b[J" + wang,
     .end = {0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Moves, ScreenMoves, ::testing::ValuesIn(moves_cases), testing::ByWhat());

// After a redraw at another width the moves count from the new spots.
TEST(PlaceLine, CountsTheColumnsAgainAtTheNewWidth) {
  LineEditor editor = begin_line(0, 80);
  std::string echo;
  for (const char* text : {"a", "b", "c", "d", "e"}) {
    edit_line(editor, ch(text), echo);
  }
  place_line(editor, {0, 1}, 3);
  EXPECT_EQ(editor.end, (ScreenSpot{1, 3})) << editor.end.row << "," << editor.end.col;
  echo.clear();
  edit_line(editor, backspace, echo);
  EXPECT_EQ(echo, "\r\x1b[2C\x1b[J");
  EXPECT_EQ(editor.line, "abcd");
}

}  // namespace
}  // namespace noxel
