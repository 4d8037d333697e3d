#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace noxel {

// Readable failure messages; internal so other test files may have their own.
[[maybe_unused]] static void PrintTo(const Key& key, std::ostream* os) {
  switch (key.kind) {
    case Key::Kind::character: {
      *os << "char(";
      for (const char c : key.text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
          *os << c;
        } else {
          *os << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        }
      }
      *os << ")";
      return;
    }
    case Key::Kind::enter:
      *os << "enter";
      return;
    case Key::Kind::backspace:
      *os << "backspace";
      return;
    case Key::Kind::escape:
      *os << "escape";
      return;
    case Key::Kind::control:
      *os << "control";
      return;
    case Key::Kind::sequence:
      *os << "sequence";
      return;
  }
}

namespace {

Key ch(std::string text) { return {Key::Kind::character, std::move(text)}; }
const Key enter{Key::Kind::enter};
const Key backspace{Key::Kind::backspace};
const Key escape{Key::Kind::escape};
const Key control{Key::Kind::control};
const Key sequence{Key::Kind::sequence};

std::vector<Key> decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  for (const char b : bytes) {
    decoder.feed(b, keys);
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};
void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.name; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  KeyDecoder decoder;
  EXPECT_EQ(decode(decoder, c.bytes), c.keys);
  EXPECT_FALSE(decoder.awaiting_escape());
}

const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes

INSTANTIATE_TEST_SUITE_P(
    Keys, Decoding,
    ::testing::Values(
        DecodeCase{"letters", "aZ", {ch("a"), ch("Z")}},
        DecodeCase{"space_and_digit", " 7", {ch(" "), ch("7")}},
        DecodeCase{"two_byte_character", "\xC3\xA9x", {ch("\xC3\xA9"), ch("x")}},
        DecodeCase{"c1_controls_are_no_characters",
                   "\xC2\x80\xC2\x9F\xC2\xA0x",
                   {control, control, ch("\xC2\xA0"), ch("x")}},
        DecodeCase{"raw_c1_bytes_are_no_characters",
                   "\x80\x9B"
                   "A\x9F",
                   {control, control, ch("A"), control}},
        DecodeCase{"four_byte_character", emoji + "x", {ch(emoji), ch("x")}},
        DecodeCase{"byte_that_leads_nothing",
                   "\xFF"
                   "a",
                   {ch("\xFF"), ch("a")}},
        DecodeCase{"lone_continuation_byte",
                   "\xA0"
                   "a",
                   {ch("\xA0"), ch("a")}},
        DecodeCase{"unfinished_character",
                   "\xC3"
                   "a",
                   {ch("\xC3"), ch("a")}},
        DecodeCase{"unfinished_before_enter", "\xE2\x82\r", {ch("\xE2"), control, enter}},
        DecodeCase{"overlong_form", "\xE0\x80\x80", {ch("\xE0"), control, control}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {ch("\xED"), ch("\xA0"), control}},
        DecodeCase{"cr", "\r", {enter}}, DecodeCase{"lf", "\n", {enter}},
        DecodeCase{"cr_lf_is_one_enter", "\r\n", {enter}},
        DecodeCase{"lf_lf_is_two", "\n\n", {enter, enter}},
        DecodeCase{"cr_cr_is_two", "\r\r", {enter, enter}},
        DecodeCase{"lf_cr_is_two", "\n\r", {enter, enter}},
        DecodeCase{"lf_after_cr_and_a_key", "\ra\n", {enter, ch("a"), enter}},
        DecodeCase{"del", "\x7F", {backspace}}, DecodeCase{"bs", "\b", {backspace}},
        DecodeCase{"tab", "\t", {control}},
        DecodeCase{"ctrl_keys", std::string("\x01\x15\0", 3), {control, control, control}},
        DecodeCase{"arrow", "\x1b[A", {sequence}}, DecodeCase{"ss3_f1", "\x1bOP", {sequence}},
        DecodeCase{"f5_with_tilde", "\x1b[15~", {sequence}},
        DecodeCase{"ctrl_up_with_parameters", "\x1b[1;5A", {sequence}},
        DecodeCase{"linux_console_f1", "\x1b[[A", {sequence}},
        DecodeCase{"sequences_leave_no_bytes",
                   "\x1b[15~a\x1b[1;5Ab\x1b[[Ec",
                   {sequence, ch("a"), sequence, ch("b"), sequence, ch("c")}},
        DecodeCase{"esc_then_letter", "\x1bx", {escape, ch("x")}},
        DecodeCase{"esc_then_enter", "\x1b\r", {escape, enter}},
        DecodeCase{"esc_then_sequence", "\x1b\x1b[B", {escape, sequence}},
        DecodeCase{"sequence_broken_by_enter", "\x1b[1\r", {sequence, enter}},
        DecodeCase{"longest_sequence", "\x1b[" + std::string(31, '1') + "Ax", {sequence, ch("x")}},
        DecodeCase{"over_long_sequence_capped",
                   "\x1b[" + std::string(32, '1') + "ab",
                   {sequence, ch("a"), ch("b")}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeyDecoder, SequenceInPiecesGivesOneKeyAtItsEnd) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed('\x1b', keys);
  for (const char b : std::string_view("[1;5")) {
    decoder.feed(b, keys);
    decoder.settle_escape(keys);  // a wait that ends mid-sequence changes nothing
  }
  EXPECT_TRUE(keys.empty());
  decoder.feed('A', keys);
  EXPECT_EQ(keys, std::vector<Key>{sequence});
}

TEST(KeyDecoder, CharacterInPiecesGivesOneKey) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (std::size_t i = 0; i + 1 < emoji.size(); ++i) {
    decoder.feed(emoji[i], keys);
  }
  EXPECT_TRUE(keys.empty());
  decoder.feed(emoji.back(), keys);
  EXPECT_EQ(keys, std::vector<Key>{ch(emoji)});
}

TEST(KeyDecoder, LoneEscIsAKeyOnlyOnceSettled) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed('\x1b', keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.awaiting_escape());

  decoder.settle_escape(keys);
  EXPECT_EQ(keys, std::vector<Key>{escape});
  EXPECT_FALSE(decoder.awaiting_escape());

  // Settled: what follows is typed text, not the rest of a sequence.
  decoder.settle_escape(keys);
  EXPECT_EQ(decode(decoder, "[A"), (std::vector<Key>{ch("["), ch("A")}));
  EXPECT_EQ(keys, std::vector<Key>{escape});
}

TEST(KeyDecoder, SettleWithNothingPendingGivesNothing) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.settle_escape(keys);
  decode(decoder, "a");
  decoder.settle_escape(keys);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace noxel
