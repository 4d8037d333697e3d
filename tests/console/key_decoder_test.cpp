/*
 * Feeds terminal input to a KeyDecoder byte by byte and compares the keys that come out:
 * characters, Enter, Backspace, Escape, control keys and whole escape sequences. The decoder keeps
 * the start of an unfinished character or sequence between calls, and awaiting_rest() tells
 * whether such a start is pending. settle() stands for a wait that ended with no more input, and
 * it turns a lone Esc or an unfinished character into keys. The table covers input that completes
 * by itself; the single tests after it cover input in pieces and the effect of settle().
 */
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
      // Bytes outside printable ASCII are written in hexadecimal, so a failure shows the exact
      // encoding and doesn't send control characters to the terminal.
      for (const char c : key.text) {
        // Where char is signed, a byte such as 0xC3 is negative. Without this cast it would fail
        // the range test for the wrong reason and print as ffffffc3.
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

// Makes the expected key for one character, given as its complete UTF-8 bytes.
Key ch(std::string text) { return {Key::Kind::character, std::move(text)}; }
// Kinds other than character are compared with an empty text, so a decoder that left bytes in one
// of these keys would fail the comparison.
const Key enter{Key::Kind::enter};
const Key backspace{Key::Kind::backspace};
const Key escape{Key::Kind::escape};
const Key control{Key::Kind::control};
const Key sequence{Key::Kind::sequence};

// Returns only the keys that these bytes complete. It never settles, so a lone Esc or half a
// character stays pending in the decoder, and a caller can go on with the same decoder.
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
  // Each row must end with nothing half read. This holds after a final CR too, although an LF
  // right behind it would still be swallowed.
  EXPECT_FALSE(decoder.awaiting_rest());
}

// Split over several feeds in one of the tests below, where the first three bytes must give no
// key.
const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes

// Characters of Latin-1 in UTF-8: what a byte that is part of no character gives.
const std::string e_acute = "\xC3\xA9";    // from 0xE9
const std::string e_grave = "\xC3\xA8";    // from 0xE8
const std::string copyright = "\xC2\xA9";  // from 0xA9

// A byte that fits no valid UTF-8 character is read as Latin-1, and the bytes after it are looked
// at afresh: E0 80 80 gives à and two controls, since 80 to 9F are controls there. CR LF is one
// Enter, but LF CR is two. Keypad keys become their characters unless a modifier is present. A
// sequence takes at most 34 bytes, so after Esc, [ and 32 digits the next letter is text. Some
// literals are split because a hex escape would swallow a following letter, and the one with a
// zero byte needs its length.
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
        DecodeCase{"bytes_that_lead_nothing_are_latin1",
                   "\xFF\xC0\xC1\xF5"
                   "a",
                   {ch("\xC3\xBF"), ch("\xC3\x80"), ch("\xC3\x81"), ch("\xC3\xB5"), ch("a")}},
        DecodeCase{"lone_continuation_byte",
                   "\xA0"
                   "a",
                   {ch("\xC2\xA0"), ch("a")}},
        DecodeCase{"unfinished_character",
                   "\xC3"
                   "a",
                   {ch("\xC3\x83"), ch("a")}},
        DecodeCase{"latin1_word", "Ren\xE9\r", {ch("R"), ch("e"), ch("n"), ch(e_acute), enter}},
        DecodeCase{"latin1_lead_before_lead", "\xE9\xE8x", {ch(e_acute), ch(e_grave), ch("x")}},
        DecodeCase{
            "latin1_lead_then_continuation", "\xE9\xA9x", {ch(e_acute), ch(copyright), ch("x")}},
        DecodeCase{"unfinished_before_enter", "\xE2\x82\r", {ch("\xC3\xA2"), control, enter}},
        DecodeCase{"overlong_form", "\xE0\x80\x80", {ch("\xC3\xA0"), control, control}},
        DecodeCase{"overlong_four_bytes",
                   "\xF0\x8F\xBF\xBF",
                   {ch("\xC3\xB0"), control, ch("\xC2\xBF"), ch("\xC2\xBF")}},
        DecodeCase{"surrogate", "\xED\xA0\x80", {ch("\xC3\xAD"), ch("\xC2\xA0"), control}},
        DecodeCase{"past_the_last_code_point",
                   "\xF4\x90\x80\x80",
                   {ch("\xC3\xB4"), control, control, control}},
        DecodeCase{"last_code_point", "\xF4\x8F\xBF\xBF", {ch("\xF4\x8F\xBF\xBF")}},
        // Where a lead byte's second byte is narrower: the longest overlong
        // form of three bytes, then U+0800, U+D7FF and U+10000, which are
        // characters.
        DecodeCase{"overlong_three_bytes_at_the_edge",
                   "\xE0\x9F\xBF",
                   {ch("\xC3\xA0"), control, ch("\xC2\xBF")}},
        DecodeCase{"characters_at_the_edges",
                   "\xE0\xA0\x80\xED\x9F\xBF\xF0\x90\x80\x80",
                   {ch("\xE0\xA0\x80"), ch("\xED\x9F\xBF"), ch("\xF0\x90\x80\x80")}},
        // Bidirectional controls, zero-width characters and the line and
        // paragraph separators, the first and last of each run; then their
        // neighbours, which are text.
        DecodeCase{"hidden_characters_ignored",
                   "\xE2\x80\x8B\xE2\x80\x8F\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAE"
                   "\xE2\x81\xA0\xE2\x81\xA6\xE2\x81\xA9\xEF\xBB\xBF",
                   std::vector<Key>(10, control)},
        DecodeCase{"next_to_hidden_characters",
                   "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\x9F\xE2\x81\xA1"
                   "\xE2\x81\xA5\xE2\x81\xAA\xEF\xBB\xBE\xEF\xBC\x80",
                   {ch("\xE2\x80\x8A"), ch("\xE2\x80\x90"), ch("\xE2\x80\xA7"), ch("\xE2\x80\xAF"),
                    ch("\xE2\x81\x9F"), ch("\xE2\x81\xA1"), ch("\xE2\x81\xA5"), ch("\xE2\x81\xAA"),
                    ch("\xEF\xBB\xBE"), ch("\xEF\xBC\x80")}},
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
        // rxvt: Shift+Home, Shift+End, Shift+Delete, Shift+F11, Shift+F12;
        // then Ctrl+Home and Ctrl+Shift+F11.
        DecodeCase{"rxvt_shift_keys_end_in_dollar",
                   "\x1b[7$1\x1b[8$2\x1b[3$3\x1b[23$4\x1b[24$5",
                   {sequence, ch("1"), sequence, ch("2"), sequence, ch("3"), sequence, ch("4"),
                    sequence, ch("5")}},
        DecodeCase{"rxvt_ctrl_keys_end_in_caret_and_at",
                   "\x1b[7^1\x1b[23@2",
                   {sequence, ch("1"), sequence, ch("2")}},
        DecodeCase{"rxvt_shift_arrow", "\x1b[aB", {sequence, ch("B")}},
        DecodeCase{"private_parameters", "\x1b[?1;2c\x1b[<0;5;9Mx", {sequence, sequence, ch("x")}},
        DecodeCase{"intermediate_then_final", "\x1b[1 q\x1b[!px", {sequence, sequence, ch("x")}},
        DecodeCase{"ss3_with_parameters", "\x1bO1;2P\x1bO5Rx", {sequence, sequence, ch("x")}},
        DecodeCase{"ss3_broken_by_enter", "\x1bO\r", {sequence, enter}},
        DecodeCase{"keypad_digits",
                   "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
                   {ch("0"), ch("1"), ch("2"), ch("3"), ch("4"), ch("5"), ch("6"), ch("7"), ch("8"),
                    ch("9")}},
        DecodeCase{"keypad_signs",
                   "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOl\x1bOX",
                   {ch("+"), ch("-"), ch("*"), ch("/"), ch("."), ch(","), ch("=")}},
        DecodeCase{"keypad_enter", "\x1bOM", {enter}},
        DecodeCase{"modified_keypad_key_gives_nothing", "\x1bO2p", {sequence}},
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

// Input may arrive in several reads, so a pause inside a sequence must not break it up. If it did,
// the rest of Ctrl+Up would show up as typed text.
TEST(KeyDecoder, SequenceInPiecesGivesOneKeyAtItsEnd) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // There is no settle() right after this byte, because a lone Esc would then become a key of its
  // own.
  decoder.feed('\x1b', keys);
  // A string_view leaves out the literal's closing zero byte, which a loop over the array itself
  // would feed as well.
  for (const char b : std::string_view("[1;5")) {
    decoder.feed(b, keys);
    decoder.settle(keys);  // a wait that ends mid-sequence changes nothing
  }
  // No key may come out before the final byte, even after four settles.
  EXPECT_TRUE(keys.empty());
  decoder.feed('A', keys);
  EXPECT_EQ(keys, std::vector<Key>{sequence});
}

TEST(KeyDecoder, CharacterInPiecesGivesOneKey) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // Stops one byte short of the end, so three of the four bytes are fed. The last one then has to
  // complete the character.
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
  // Esc may be a key or the start of a sequence, and only the next byte or the end of the wait can
  // tell. This is how a caller knows that it has to wait and then settle.
  EXPECT_TRUE(decoder.awaiting_rest());

  decoder.settle(keys);
  EXPECT_EQ(keys, std::vector<Key>{escape});
  EXPECT_FALSE(decoder.awaiting_rest());

  // Settled: what follows is typed text, not the rest of a sequence.
  decoder.settle(keys);
  // If the Esc were still remembered, these two bytes would complete an arrow key and give a
  // single sequence.
  EXPECT_EQ(decode(decoder, "[A"), (std::vector<Key>{ch("["), ch("A")}));
  // decode() collects into a vector of its own, so this checks the second settle(), which must not
  // give the same Esc again.
  EXPECT_EQ(keys, std::vector<Key>{escape});
}

// A Latin-1 keyboard sends one byte for é; with nothing after it, it is
// a key once the wait is over, and what comes next is read afresh.
TEST(KeyDecoder, UnfinishedCharacterIsLatin1KeysOnceSettled) {
  struct Row {
    std::string bytes;
    // Keys that come out while the bytes are fed. Bytes that could still become a character give
    // none yet.
    std::vector<Key> before_the_wait;
    // Keys that settle() gives for the pending bytes, one for each byte. F0 9F 98 becomes ð and
    // two controls.
    std::vector<Key> settled;
  };
  const Row rows[] = {
      {"\xE9", {}, {ch(e_acute)}},
      {"\xE9\xA9", {}, {ch(e_acute), ch(copyright)}},
      {"a\xF0\x9F\x98", {ch("a")}, {ch("\xC3\xB0"), control, control}},
  };
  for (const Row& row : rows) {
    // A new decoder for each row, so that bytes left pending by a failing row can't change the
    // next one.
    KeyDecoder decoder;
    EXPECT_EQ(decode(decoder, row.bytes), row.before_the_wait) << row.bytes;
    EXPECT_TRUE(decoder.awaiting_rest()) << row.bytes;
    std::vector<Key> keys;
    decoder.settle(keys);
    EXPECT_EQ(keys, row.settled) << row.bytes;
    EXPECT_FALSE(decoder.awaiting_rest()) << row.bytes;
    // A9 could continue the character begun by each row's bytes. It must come out as © on its own,
    // which shows that settle() cleared what was pending.
    EXPECT_EQ(decode(decoder, "\xA9"), std::vector<Key>{ch(copyright)}) << row.bytes;
  }
}

// settle() can be called after any wait, so it must add nothing on a new decoder or right after a
// complete key.
TEST(KeyDecoder, SettleWithNothingPendingGivesNothing) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.settle(keys);
  // The returned key is dropped on purpose: keys holds only what settle() adds, so it must stay
  // empty.
  decode(decoder, "a");
  decoder.settle(keys);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace noxel
