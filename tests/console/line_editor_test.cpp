#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace noxel {
namespace {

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

std::string repeat(std::size_t n, const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += text;
  }
  return out;
}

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
        EditCase{"backspace_over_four_byte_character",
                 {ch(emoji), ch(emoji), backspace},
                 emoji,
                 emoji + emoji + rub_out},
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

}  // namespace
}  // namespace noxel
