#include "console/line_input/char_width.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_name.h"

namespace noxel {
namespace {

struct WidthCase {
  const char* what;
  std::string character;  // UTF-8, followed by more text the width ignores
  std::size_t columns;
};

void PrintTo(const WidthCase& row, std::ostream* out) { *out << row.what; }

class CharColumns : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CharColumns, AreTheTerminalsColumns) {
  EXPECT_EQ(char_columns(GetParam().character), GetParam().columns);
}

const WidthCase characters_cases[] = {
    {.what = "ascii", .character = "a", .columns = 1},
    {.what = "ascii before a wide one", .character = "a\xE7\x8E\x8B", .columns = 1},
    {.what = "latin small e acute", .character = "\xC3\xA9", .columns = 1},
    {.what = "tamil letter ka", .character = "\xE0\xAE\x95", .columns = 1},
    // East Asian Wide and Fullwidth: two columns.
    {.what = "cjk ideograph", .character = "\xE7\x8E\x8B", .columns = 2},        // U+738B
    {.what = "fullwidth a", .character = "\xEF\xBC\xA1", .columns = 2},          // U+FF21
    {.what = "hangul syllable", .character = "\xEA\xB0\x80", .columns = 2},      // U+AC00
    {.what = "emoji", .character = "\xF0\x9F\x98\x80", .columns = 2},            // U+1F600
    {.what = "cjk extension b", .character = "\xF0\xA0\x80\x80", .columns = 2},  // U+20000
    {.what = "hangul jamo first",
     .character = "\xE1\x84\x80",
     .columns = 2},  // U+1100, a range's first
    {.what = "hangul jamo last", .character = "\xE1\x85\x9F", .columns = 2},  // U+115F, its last
    // The vowels and final consonants join the syllable begun before.
    {.what = "hangul vowel filler", .character = "\xE1\x85\xA0", .columns = 0},  // U+1160, after it
    {.what = "hangul final last", .character = "\xE1\x87\xBF", .columns = 0},    // U+11FF
    {.what = "after the final consonants", .character = "\xE1\x88\x80", .columns = 1},  // U+1200
    {.what = "hangul final extended", .character = "\xED\x9F\x8B", .columns = 0},       // U+D7CB
    {.what = "halfwidth katakana", .character = "\xEF\xBD\xB1", .columns = 1},          // U+FF71
    // Combining marks (Mn, Me) and format characters (Cf): none.
    {.what = "combining acute", .character = "\xCC\x81", .columns = 0},         // U+0301, Mn
    {.what = "tamil vowel sign i", .character = "\xE0\xAF\x80", .columns = 0},  // U+0BC0, Mn
    {.what = "enclosing circle", .character = "\xE2\x83\x9D", .columns = 0},    // U+20DD, Me
    {.what = "zero width joiner", .character = "\xE2\x80\x8D", .columns = 0},   // U+200D, Cf
    {.what = "ideographic tone mark",
     .character = "\xE3\x80\xAA",
     .columns = 0},  // U+302A, Mn and Wide
    {.what = "variation selector supplement",
     .character = "\xF3\xA0\x84\x80",
     .columns = 0},  // U+E0100
    // Cf, but drawn as a hyphen.
    {.what = "soft hyphen", .character = "\xC2\xAD", .columns = 1},  // U+00AD
    {.what = "spacing mark takes a column",
     .character = "\xE0\xAE\xBE",
     .columns = 1},  // U+0BBE, Mc
    // A byte that starts no character: the terminal's replacement glyph.
    {.what = "stray byte", .character = "\xFF", .columns = 1},
    {.what = "cut short wide", .character = "\xE7\x8E", .columns = 1},
};

INSTANTIATE_TEST_SUITE_P(Characters, CharColumns, ::testing::ValuesIn(characters_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel
