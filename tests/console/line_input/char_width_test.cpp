#include "console/line_input/char_width.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace noxel {
namespace {

struct WidthCase {
  const char* name;
  std::string character;  // UTF-8, followed by more text the width ignores
  std::size_t columns;
};

void PrintTo(const WidthCase& row, std::ostream* out) { *out << row.name; }

class CharColumns : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CharColumns, AreTheTerminalsColumns) {
  EXPECT_EQ(char_columns(GetParam().character), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharColumns,
    ::testing::Values(WidthCase{"ascii", "a", 1},
                      WidthCase{"ascii_before_a_wide_one", "a\xE7\x8E\x8B", 1},
                      WidthCase{"latin_small_e_acute", "\xC3\xA9", 1},
                      WidthCase{"tamil_letter_ka", "\xE0\xAE\x95", 1},
                      // East Asian Wide and Fullwidth: two columns.
                      WidthCase{"cjk_ideograph", "\xE7\x8E\x8B", 2},        // U+738B
                      WidthCase{"fullwidth_a", "\xEF\xBC\xA1", 2},          // U+FF21
                      WidthCase{"hangul_syllable", "\xEA\xB0\x80", 2},      // U+AC00
                      WidthCase{"emoji", "\xF0\x9F\x98\x80", 2},            // U+1F600
                      WidthCase{"cjk_extension_b", "\xF0\xA0\x80\x80", 2},  // U+20000
                      WidthCase{"hangul_jamo_first", "\xE1\x84\x80", 2},  // U+1100, a range's first
                      WidthCase{"hangul_jamo_last", "\xE1\x85\x9F", 2},   // U+115F, its last
                      // The vowels and final consonants join the syllable begun before.
                      WidthCase{"hangul_vowel_filler", "\xE1\x85\xA0", 0},  // U+1160, after it
                      WidthCase{"hangul_final_last", "\xE1\x87\xBF", 0},    // U+11FF
                      WidthCase{"after_the_final_consonants", "\xE1\x88\x80", 1},  // U+1200
                      WidthCase{"hangul_final_extended", "\xED\x9F\x8B", 0},       // U+D7CB
                      WidthCase{"halfwidth_katakana", "\xEF\xBD\xB1", 1},          // U+FF71
                      // Combining marks (Mn, Me) and format characters (Cf): none.
                      WidthCase{"combining_acute", "\xCC\x81", 0},            // U+0301, Mn
                      WidthCase{"tamil_vowel_sign_i", "\xE0\xAF\x80", 0},     // U+0BC0, Mn
                      WidthCase{"enclosing_circle", "\xE2\x83\x9D", 0},       // U+20DD, Me
                      WidthCase{"zero_width_joiner", "\xE2\x80\x8D", 0},      // U+200D, Cf
                      WidthCase{"ideographic_tone_mark", "\xE3\x80\xAA", 0},  // U+302A, Mn and Wide
                      WidthCase{"variation_selector_supplement", "\xF3\xA0\x84\x80", 0},  // U+E0100
                      // Cf, but drawn as a hyphen.
                      WidthCase{"soft_hyphen", "\xC2\xAD", 1},                      // U+00AD
                      WidthCase{"spacing_mark_takes_a_column", "\xE0\xAE\xBE", 1},  // U+0BBE, Mc
                      // A byte that starts no character: the terminal's replacement glyph.
                      WidthCase{"stray_byte", "\xFF", 1},
                      WidthCase{"cut_short_wide", "\xE7\x8E", 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
