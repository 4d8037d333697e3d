#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

Key ch(std::string text) { return {Key::Kind::character, std::move(text)}; }
const Key enter{Key::Kind::enter};
const Key backspace{Key::Kind::backspace};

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
  const char* name;
  std::vector<Key> keys;
  std::string line;
  std::string echo;
};
void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }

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

INSTANTIATE_TEST_SUITE_P(
    Lines, Editing,
    ::testing::Values(
        EditCase{"typed_text", {ch("a"), ch(" "), ch("b")}, "a b", "a b"},
        EditCase{"enter_moves_to_the_next_line", {ch("a"), enter}, "a", "a\n"},
        EditCase{"backspace_on_empty_line", {backspace, backspace, ch("a")}, "a", "a"},
        EditCase{"backspace_past_the_start", {ch("a"), backspace, backspace}, "", "a" + rub_out},
        EditCase{"backspace_over_two_byte_character",
                 {ch("a"), ch(e_acute), backspace},
                 "a",
                 "a" + e_acute + rub_out},
        // The emoji is a wide character: two columns.
        EditCase{"backspace_over_four_byte_character",
                 {ch(emoji), ch(emoji), backspace},
                 emoji,
                 emoji + emoji + "\b\b  \b\b"},
        EditCase{"backspace_over_invalid_byte",
                 {ch("a"), ch("\xFF"), backspace},
                 "a",
                 "a\xFF" + rub_out},
        EditCase{
            "controls_escape_and_sequences_ignored",
            {ch("a"), {Key::Kind::control}, {Key::Kind::escape}, {Key::Kind::sequence}, ch("b")},
            "ab",
            "ab"},
        EditCase{"controls_take_no_room",
                 keys_of({times(3000, {Key::Kind::control}), {ch("Z"), ch("e"), ch("d")}}), "Zed",
                 "Zed"},
        EditCase{"cap_at_1024_characters", times(1025, ch("a")), std::string(1024, 'a'),
                 std::string(1024, 'a')},
        EditCase{"cap_counts_characters_not_bytes", times(1025, ch(e_acute)), repeat(1024, e_acute),
                 repeat(1024, e_acute)},
        EditCase{"room_again_after_backspace_at_the_cap",
                 keys_of({times(1024, ch("a")), {backspace, ch("b"), ch("c")}}),
                 std::string(1023, 'a') + "b", std::string(1024, 'a') + rub_out + "b"}),
    [](const auto& row) { return std::string(row.param.name); });

const std::string wang = "\xE7\x8E\x8B";  // a wide character
const std::string acute = "\xCC\x81";     // a combining mark

// The moves of the echo on a screen `width` columns wide, the line begun at
// `start_col`, and where the editor then has the cursor (a column equal to
// the width: the wrap held at the margin).
struct MoveCase {
  const char* name;
  std::size_t width;
  std::size_t start_col;
  std::vector<Key> keys;
  std::string line;
  std::string echo;
  ScreenSpot end;
  std::string joined{};  // the prompt's last character
};

void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.name; }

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

INSTANTIATE_TEST_SUITE_P(
    Moves, ScreenMoves,
    ::testing::Values(
        MoveCase{"wide_character_takes_two_columns",
                 80,
                 5,
                 {ch(wang), ch(wang), backspace},
                 wang,
                 wang + wang + "\b\b  \b\b",
                 {0, 7}},
        // A combining mark is drawn over its letter: the letter is written
        // again, which takes the mark off.
        MoveCase{"combining_mark_takes_none",
                 80,
                 0,
                 {ch("a"), ch("e"), ch(acute), backspace},
                 "ae",
                 "ae" + acute + "\b\x1b[Je",
                 {0, 2}},
        // From the held wrap a carriage return comes first: terminals
        // disagree on the column a backspace starts from there.
        MoveCase{"at_the_margin",
                 4,
                 1,
                 {ch("a"), ch("b"), ch("c"), backspace},
                 "ab",
                 "abc\r\x1b[3C\x1b[J",
                 {0, 3}},
        MoveCase{"wide_character_at_the_margin",
                 4,
                 0,
                 {ch("a"), ch("b"), ch(wang), backspace},
                 "ab",
                 "ab" + wang + "\r\x1b[2C\x1b[J",
                 {0, 2}},
        // Back over the line break: up a row, and the last character of
        // the row above written again so that the cursor holds the wrap as
        // typing the line left it.
        MoveCase{"over_the_line_break",
                 4,
                 0,
                 {ch("a"), ch("b"), ch("c"), ch("d"), ch("e"), backspace},
                 "abcd",
                 "abcde\r\x1b[1A\x1b[3C\x1b[Jd",
                 {0, 4}},
        // A wide character that did not fit left the last column blank.
        MoveCase{"wide_character_wrapped_early",
                 4,
                 0,
                 {ch("a"), ch("b"), ch("c"), ch(wang), backspace},
                 "abc",
                 "abc" + wang + "\r\x1b[1A\x1b[2C\x1b[Jc",
                 {0, 3}},
        MoveCase{"within_a_wrapped_row",
                 4,
                 0,
                 {ch("a"), ch("b"), ch("c"), ch("d"), ch("e"), ch("f"), backspace},
                 "abcde",
                 "abcdef\b \b",
                 {1, 1}},
        // The prompt filled its row: its last character is
        // written again, so the emptied line leaves the cursor
        // in the wrap held after it.
        MoveCase{"prompt_filled_its_row",
                 4,
                 4,
                 {ch("a"), backspace, backspace},
                 "",
                 "a\r\x1b[1A\x1b[3C\x1b[J:",
                 {0, 4},
                 ":"},
        // Not knowing the prompt's last character, the cursor
        // waits at the next row's start, where the line goes on.
        MoveCase{
            "prompt_filled_its_row_unknown", 4, 4, {ch("a"), backspace}, "", "a\b\x1b[J", {1, 0}},
        // A mark that begins the line is drawn over the
        // prompt's last character, which is written again.
        MoveCase{"mark_begins_the_line",
                 80,
                 2,
                 {ch(acute), backspace},
                 "",
                 acute + "\b\x1b[J:",
                 {0, 2},
                 ":"},
        // After a Backspace the terminal wrote a blank last: the mark is
        // written with its letter.
        MoveCase{"mark_after_backspace",
                 80,
                 0,
                 {ch("e"), ch("x"), backspace, ch(acute)},
                 "e" + acute,
                 "ex\b \b\b\x1b[Je" + acute,
                 {0, 1}},
        MoveCase{"mark_at_the_margin",
                 4,
                 0,
                 {ch("a"), ch("b"), ch("c"), ch("e"), ch(acute), backspace},
                 "abce",
                 "abce\r\x1b[3C\x1b[Je" + acute + "\r\x1b[3C\x1b[Je",
                 {0, 4}},
        MoveCase{"narrower_than_a_wide_character",
                 1,
                 0,
                 {ch(wang), ch("a"), backspace},
                 wang,
                 wang + "a\r\x1b[1A\x1b[J" + wang,
                 {0, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

// After a redraw at another width the moves count from the new places.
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
