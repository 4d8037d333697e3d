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
    ::testing::Values(
        WidthCase{.name = "ascii", .character = "a", .columns = 1},
        WidthCase{.name = "ascii_before_a_wide_one", .character = "a\xE7\x8E\x8B", .columns = 1},
        WidthCase{.name = "latin_small_e_acute", .character = "\xC3\xA9", .columns = 1},
        WidthCase{.name = "tamil_letter_ka", .character = "\xE0\xAE\x95", .columns = 1},
        // East Asian Wide and Fullwidth: two columns.
        WidthCase{.name = "cjk_ideograph", .character = "\xE7\x8E\x8B", .columns = 2},    // U+738B
        WidthCase{.name = "fullwidth_a", .character = "\xEF\xBC\xA1", .columns = 2},      // U+FF21
        WidthCase{.name = "hangul_syllable", .character = "\xEA\xB0\x80", .columns = 2},  // U+AC00
        WidthCase{.name = "emoji", .character = "\xF0\x9F\x98\x80", .columns = 2},        // U+1F600
        WidthCase{
            .name = "cjk_extension_b", .character = "\xF0\xA0\x80\x80", .columns = 2},  // U+20000
        WidthCase{.name = "hangul_jamo_first",
                  .character = "\xE1\x84\x80",
                  .columns = 2},  // U+1100, a range's first
        WidthCase{.name = "hangul_jamo_last",
                  .character = "\xE1\x85\x9F",
                  .columns = 2},  // U+115F, its last
        // The vowels and final consonants join the syllable begun before.
        WidthCase{.name = "hangul_vowel_filler",
                  .character = "\xE1\x85\xA0",
                  .columns = 0},  // U+1160, after it
        WidthCase{
            .name = "hangul_final_last", .character = "\xE1\x87\xBF", .columns = 0},  // U+11FF
        WidthCase{.name = "after_the_final_consonants",
                  .character = "\xE1\x88\x80",
                  .columns = 1},  // U+1200
        WidthCase{
            .name = "hangul_final_extended", .character = "\xED\x9F\x8B", .columns = 0},  // U+D7CB
        WidthCase{
            .name = "halfwidth_katakana", .character = "\xEF\xBD\xB1", .columns = 1},  // U+FF71
        // Combining marks (Mn, Me) and format characters (Cf): none.
        WidthCase{.name = "combining_acute", .character = "\xCC\x81", .columns = 0},  // U+0301, Mn
        WidthCase{
            .name = "tamil_vowel_sign_i", .character = "\xE0\xAF\x80", .columns = 0},  // U+0BC0, Mn
        WidthCase{
            .name = "enclosing_circle", .character = "\xE2\x83\x9D", .columns = 0},  // U+20DD, Me
        WidthCase{
            .name = "zero_width_joiner", .character = "\xE2\x80\x8D", .columns = 0},  // U+200D, Cf
        WidthCase{.name = "ideographic_tone_mark",
                  .character = "\xE3\x80\xAA",
                  .columns = 0},  // U+302A, Mn and Wide
        WidthCase{.name = "variation_selector_supplement",
                  .character = "\xF3\xA0\x84\x80",
                  .columns = 0},  // U+E0100
        // Cf, but drawn as a hyphen.
        WidthCase{.name = "soft_hyphen", .character = "\xC2\xAD", .columns = 1},  // U+00AD
        WidthCase{.name = "spacing_mark_takes_a_column",
                  .character = "\xE0\xAE\xBE",
                  .columns = 1},  // U+0BBE, Mc
        // A byte that starts no character: the terminal's replacement glyph.
        WidthCase{.name = "stray_byte", .character = "\xFF", .columns = 1},
        WidthCase{.name = "cut_short_wide", .character = "\xE7\x8E", .columns = 1}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
