/*
 * Feeds raw terminal bytes one at a time to a KeyDecoder and compares the keys it appends with the
 * expected ones. One table holds input whose keys come out from feeding alone; a second holds
 * input that stops inside a character, which gives its last keys only when settle() says the wait
 * for more is over. The remaining tests cut a sequence or a character into pieces and check when
 * awaiting_rest() changes. A decoder keeps unfinished bytes between calls, so the order of feed()
 * and settle() on one decoder is part of what is tested.
 */
#include "console/line_input/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/console/line_input/test_keys.h"
#include "tests/support/case_name.h"

namespace noxel {
namespace {

using namespace test_keys;

// Returns only the keys these bytes gave. The decoder is the caller's, so bytes it still holds are
// neither settled nor lost here: a later call goes on from them, which the tests below use to look
// for leftovers.
std::vector<Key> decode(KeyDecoder& decoder, std::string_view bytes) {
  std::vector<Key> keys;
  for (const char b : bytes) {
    decoder.feed(b, keys);
  }
  return keys;
}

struct DecodeCase {
  const char* what;
  // A std::string, not a C string, because input may hold a NUL byte: the row for ctrl keys passes
  // its length, 3, so that the final \0 is fed too.
  std::string bytes;
  std::vector<Key> keys;
};
// GoogleTest finds this by the type's namespace and prints a row by its name in a failure, rather
// than by its raw contents.
void PrintTo(const DecodeCase& row, std::ostream* out) { *out << row.what; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

// Rows here must end on a finished key, as settle() is never called. That is why many of them
// close with a plain letter such as x: it also shows that the decoder went back to reading text
// after what came before.
TEST_P(Decoding, GivesTheKeys) {
  const DecodeCase& c = GetParam();
  KeyDecoder decoder;
  EXPECT_EQ(decode(decoder, c.bytes), c.keys);
  // Must follow the decode above, which does the feeding. A row ending in a lone ESC or a lead
  // byte would fail here. A CR does not count as waiting: it gives its enter at once, and the
  // decoder only has to remember it, so that an LF straight after gives no second enter while the
  // LF in "\ra\n" does.
  EXPECT_FALSE(decoder.awaiting_rest());
}

// These strings are copied into the tables below while those are initialised. Within one source
// file that happens in order of definition, so they have to stay above the tables.
const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, four bytes

// Characters of Latin-1 in UTF-8: what a byte that is part of no character gives.
const std::string e_acute = "\xC3\xA9";    // from 0xE9
const std::string e_grave = "\xC3\xA8";    // from 0xE8
// The two byte form comes from splitting the bits: 0xA9 is 10 101001, so the top two bits give
// 0xC0 + 2 = 0xC2 and the low six give 0x80 + 0x29 = 0xA9. The 0xE8 above has 11 on top, hence
// 0xC3 0xA8.
const std::string copyright = "\xC2\xA9";  // from 0xA9

// When a character breaks off, its bytes are read again singly. In E2 82 CR the CR cannot continue
// the character, so E2 becomes U+00E2, 82 falls in 80 to 9F and is a control, and the CR still
// gives enter. A sequence is bounded: ESC [ with 31 digits and A is 34 bytes and one key, but
// after 32 digits the 34 bytes are used up, so the next a is text. Literals are split after some
// hex escapes because a following a or A would be read as another hex digit.
const DecodeCase keys_cases[] = {
    {.what = "letters", .bytes = "aZ", .keys = {ch("a"), ch("Z")}},
    {.what = "space and digit", .bytes = " 7", .keys = {ch(" "), ch("7")}},
    {.what = "two byte character", .bytes = "\xC3\xA9x", .keys = {ch("\xC3\xA9"), ch("x")}},
    {.what = "c1 controls are no characters",
     .bytes = "\xC2\x80\xC2\x9F\xC2\xA0x",
     .keys = {control, control, ch("\xC2\xA0"), ch("x")}},
    {.what = "raw c1 bytes are no characters",
     .bytes = "\x80\x9B"
              "A\x9F",
     .keys = {control, control, ch("A"), control}},
    {.what = "four byte character", .bytes = emoji + "x", .keys = {ch(emoji), ch("x")}},
    {.what = "bytes that lead nothing are latin1",
     .bytes = "\xFF\xC0\xC1\xF5"
              "a",
     .keys = {ch("\xC3\xBF"), ch("\xC3\x80"), ch("\xC3\x81"), ch("\xC3\xB5"), ch("a")}},
    {.what = "lone continuation byte",
     .bytes = "\xA0"
              "a",
     .keys = {ch("\xC2\xA0"), ch("a")}},
    {.what = "unfinished character",
     .bytes = "\xC3"
              "a",
     .keys = {ch("\xC3\x83"), ch("a")}},
    {.what = "latin1 word",
     .bytes = "Ren\xE9\r",
     .keys = {ch("R"), ch("e"), ch("n"), ch(e_acute), enter}},
    {.what = "latin1 lead before lead",
     .bytes = "\xE9\xE8x",
     .keys = {ch(e_acute), ch(e_grave), ch("x")}},
    {.what = "latin1 lead then continuation",
     .bytes = "\xE9\xA9x",
     .keys = {ch(e_acute), ch(copyright), ch("x")}},
    {.what = "unfinished before enter",
     .bytes = "\xE2\x82\r",
     .keys = {ch("\xC3\xA2"), control, enter}},
    {.what = "overlong form", .bytes = "\xE0\x80\x80", .keys = {ch("\xC3\xA0"), control, control}},
    {.what = "overlong four bytes",
     .bytes = "\xF0\x8F\xBF\xBF",
     .keys = {ch("\xC3\xB0"), control, ch("\xC2\xBF"), ch("\xC2\xBF")}},
    {.what = "surrogate",
     .bytes = "\xED\xA0\x80",
     .keys = {ch("\xC3\xAD"), ch("\xC2\xA0"), control}},
    {.what = "past the last code point",
     .bytes = "\xF4\x90\x80\x80",
     .keys = {ch("\xC3\xB4"), control, control, control}},
    {.what = "last code point", .bytes = "\xF4\x8F\xBF\xBF", .keys = {ch("\xF4\x8F\xBF\xBF")}},
    // Where a lead byte's second byte is narrower: the longest overlong
    // form of three bytes, then U+0800, U+D7FF and U+10000, which are
    // characters.
    {.what = "overlong three bytes at the edge",
     .bytes = "\xE0\x9F\xBF",
     .keys = {ch("\xC3\xA0"), control, ch("\xC2\xBF")}},
    {.what = "characters at the edges",
     .bytes = "\xE0\xA0\x80\xED\x9F\xBF\xF0\x90\x80\x80",
     .keys = {ch("\xE0\xA0\x80"), ch("\xED\x9F\xBF"), ch("\xF0\x90\x80\x80")}},
    // Bidirectional controls, zero-width characters and the line and
    // paragraph separators, the first and last of each run; then their
    // neighbours, which are text.
    {.what = "hidden characters ignored",
     .bytes = "\xE2\x80\x8B\xE2\x80\x8F\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAE"
              "\xE2\x81\xA0\xE2\x81\xA6\xE2\x81\xA9\xEF\xBB\xBF",
     .keys = std::vector<Key>(10, control)},
    {.what = "next to hidden characters",
     .bytes = "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\x9F\xE2\x81\xA1"
              "\xE2\x81\xA5\xE2\x81\xAA\xEF\xBB\xBE\xEF\xBC\x80",
     .keys = {ch("\xE2\x80\x8A"), ch("\xE2\x80\x90"), ch("\xE2\x80\xA7"), ch("\xE2\x80\xAF"),
              ch("\xE2\x81\x9F"), ch("\xE2\x81\xA1"), ch("\xE2\x81\xA5"), ch("\xE2\x81\xAA"),
              ch("\xEF\xBB\xBE"), ch("\xEF\xBC\x80")}},
    {.what = "cr", .bytes = "\r", .keys = {enter}},
    {.what = "lf", .bytes = "\n", .keys = {enter}},
    {.what = "cr lf is one enter", .bytes = "\r\n", .keys = {enter}},
    {.what = "lf lf is two", .bytes = "\n\n", .keys = {enter, enter}},
    {.what = "cr cr is two", .bytes = "\r\r", .keys = {enter, enter}},
    {.what = "lf cr is two", .bytes = "\n\r", .keys = {enter, enter}},
    {.what = "lf after cr and a key", .bytes = "\ra\n", .keys = {enter, ch("a"), enter}},
    {.what = "del", .bytes = "\x7F", .keys = {backspace}},
    {.what = "bs", .bytes = "\b", .keys = {backspace}},
    {.what = "tab", .bytes = "\t", .keys = {control}},
    {.what = "ctrl keys",
     .bytes = std::string("\x01\x15\0", 3),
     .keys = {control, control, control}},
    {.what = "arrow", .bytes = "\x1b[A", .keys = {sequence}},
    {.what = "ss3 f1", .bytes = "\x1bOP", .keys = {sequence}},
    {.what = "f5 with tilde", .bytes = "\x1b[15~", .keys = {sequence}},
    {.what = "ctrl up with parameters", .bytes = "\x1b[1;5A", .keys = {sequence}},
    {.what = "linux console f1", .bytes = "\x1b[[A", .keys = {sequence}},
    // rxvt: Shift+Home, Shift+End, Shift+Delete, Shift+F11, Shift+F12;
    // then Ctrl+Home and Ctrl+Shift+F11.
    {.what = "rxvt shift keys end in dollar",
     .bytes = "\x1b[7$1\x1b[8$2\x1b[3$3\x1b[23$4\x1b[24$5",
     .keys = {sequence, ch("1"), sequence, ch("2"), sequence, ch("3"), sequence, ch("4"), sequence,
              ch("5")}},
    {.what = "rxvt ctrl keys end in caret and at",
     .bytes = "\x1b[7^1\x1b[23@2",
     .keys = {sequence, ch("1"), sequence, ch("2")}},
    {.what = "rxvt shift arrow", .bytes = "\x1b[aB", .keys = {sequence, ch("B")}},
    {.what = "private parameters",
     .bytes = "\x1b[?1;2c\x1b[<0;5;9Mx",
     .keys = {sequence, sequence, ch("x")}},
    {.what = "intermediate then final",
     .bytes = "\x1b[1 q\x1b[!px",
     .keys = {sequence, sequence, ch("x")}},
    {.what = "ss3 with parameters",
     .bytes = "\x1bO1;2P\x1bO5Rx",
     .keys = {sequence, sequence, ch("x")}},
    {.what = "ss3 broken by enter", .bytes = "\x1bO\r", .keys = {sequence, enter}},
    {.what = "keypad digits",
     .bytes = "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
     .keys = {ch("0"), ch("1"), ch("2"), ch("3"), ch("4"), ch("5"), ch("6"), ch("7"), ch("8"),
              ch("9")}},
    {.what = "keypad signs",
     .bytes = "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOn\x1bOl\x1bOX",
     .keys = {ch("+"), ch("-"), ch("*"), ch("/"), ch("."), ch(","), ch("=")}},
    {.what = "keypad enter", .bytes = "\x1bOM", .keys = {enter}},
    {.what = "modified keypad key gives nothing", .bytes = "\x1bO2p", .keys = {sequence}},
    {.what = "sequences leave no bytes",
     .bytes = "\x1b[15~a\x1b[1;5Ab\x1b[[Ec",
     .keys = {sequence, ch("a"), sequence, ch("b"), sequence, ch("c")}},
    {.what = "esc then letter", .bytes = "\x1bx", .keys = {escape, ch("x")}},
    {.what = "esc then enter", .bytes = "\x1b\r", .keys = {escape, enter}},
    {.what = "esc then sequence", .bytes = "\x1b\x1b[B", .keys = {escape, sequence}},
    {.what = "sequence broken by enter", .bytes = "\x1b[1\r", .keys = {sequence, enter}},
    {.what = "longest sequence",
     .bytes = "\x1b[" + std::string(31, '1') + "Ax",
     .keys = {sequence, ch("x")}},
    {.what = "over long sequence capped",
     .bytes = "\x1b[" + std::string(32, '1') + "ab",
     .keys = {sequence, ch("a"), ch("b")}},
};

INSTANTIATE_TEST_SUITE_P(Keys, Decoding, ::testing::ValuesIn(keys_cases), testing::ByWhat());

TEST(KeyDecoder, SequenceInPiecesGivesOneKeyAtItsEnd) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // Not settled at this point, unlike the bytes in the loop: a settle straight after ESC would
  // make it an escape key, and "[1;5A" would then be typed text.
  decoder.feed('\x1b', keys);
  for (const char b : std::string_view("[1;5")) {
    decoder.feed(b, keys);
    decoder.settle(keys);  // a wait that ends mid-sequence changes nothing
  }
  // Checked before the final byte, since a key given too early would otherwise be seen only as a
  // wrong total at the end.
  EXPECT_TRUE(keys.empty());
  decoder.feed('A', keys);
  EXPECT_EQ(keys, std::vector<Key>{sequence});
}

TEST(KeyDecoder, CharacterInPiecesGivesOneKey) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  // Stops one short of the end: of the four bytes, F0 9F 98 go in here and 80 is kept back to
  // complete the character.
  for (std::size_t i = 0; i + 1 < emoji.size(); ++i) {
    decoder.feed(emoji[i], keys);
  }
  EXPECT_TRUE(keys.empty());
  decoder.feed(emoji.back(), keys);
  EXPECT_EQ(keys, std::vector<Key>{ch(emoji)});
}

// ESC is both a key and the first byte of sequences such as ESC [ A, so the bytes alone cannot
// tell which it is. The decoder holds it until more bytes come or settle() is called.
TEST(KeyDecoder, LoneEscIsAKeyOnlyOnceSettled) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed('\x1b', keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.awaiting_rest());

  decoder.settle(keys);
  EXPECT_EQ(keys, std::vector<Key>{escape});
  EXPECT_FALSE(decoder.awaiting_rest());

  // Settled: what follows is typed text, not the rest of a sequence.
  decoder.settle(keys);
  // Had the ESC still been held, these two bytes would complete an arrow sequence and give one key
  // instead of two.
  EXPECT_EQ(decode(decoder, "[A"), (std::vector<Key>{ch("["), ch("A")}));
  // decode() collects into a vector of its own, so this one shows that the second settle() added
  // no further escape.
  EXPECT_EQ(keys, std::vector<Key>{escape});
}

// A Latin-1 keyboard sends one byte for é; with nothing after it, it is
// a key once the wait is over, and what comes next is read afresh.
struct SettleCase {
  const char* what;
  std::string bytes;
  // Keys given while the bytes are fed, before settle() is called.
  std::vector<Key> before_the_wait;
  // Keys that settle() alone appends, in the order of the held bytes.
  std::vector<Key> settled;
};
void PrintTo(const SettleCase& row, std::ostream* out) { *out << row.what; }

class UnfinishedCharacter : public ::testing::TestWithParam<SettleCase> {};

// The counterpart of Decoding: rows here must end inside a character, so the decoder is waiting
// after the feed and no longer waiting after settle().
TEST_P(UnfinishedCharacter, IsLatin1KeysOnceSettled) {
  const SettleCase& c = GetParam();
  KeyDecoder decoder;
  EXPECT_EQ(decode(decoder, c.bytes), c.before_the_wait);
  EXPECT_TRUE(decoder.awaiting_rest());
  std::vector<Key> keys;
  decoder.settle(keys);
  EXPECT_EQ(keys, c.settled);
  EXPECT_FALSE(decoder.awaiting_rest());
  EXPECT_EQ(decode(decoder, "\xA9"), std::vector<Key>{ch(copyright)});
}

// In the last row, a is complete and comes out during the feed. F0 9F 98 lacks its fourth byte, so
// settling reads the three singly: F0 becomes U+00F0, while 9F and 98 lie in 80 to 9F and give
// controls.
const SettleCase bytes_cases[] = {
    {.what = "LeadByteAlone", .bytes = "\xE9", .before_the_wait = {}, .settled = {ch(e_acute)}},
    {.what = "TwoLeadBytes",
     .bytes = "\xE9\xA9",
     .before_the_wait = {},
     .settled = {ch(e_acute), ch(copyright)}},
    {.what = "FourByteCharacterCutShort",
     .bytes = "a\xF0\x9F\x98",
     .before_the_wait = {ch("a")},
     .settled = {ch("\xC3\xB0"), control, control}},
};

INSTANTIATE_TEST_SUITE_P(Bytes, UnfinishedCharacter, ::testing::ValuesIn(bytes_cases),
                         testing::ByWhat());

// Covers a new decoder and one whose last byte completed a key. Both settle() calls append to the
// same vector, so the one check at the end serves for both; the key for a goes into decode()'s own
// result, which is dropped.
TEST(KeyDecoder, SettleWithNothingPendingGivesNothing) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.settle(keys);
  decode(decoder, "a");
  decoder.settle(keys);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace noxel
