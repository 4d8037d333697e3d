#include "console/screen_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace noxel {
namespace {

struct RowsCase {
  const char* name;
  std::string shown;
  ScreenSize size;
  std::string kept;
};
void PrintTo(const RowsCase& row, std::ostream* out) { *out << row.name; }

class LastScreenRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(LastScreenRows, KeepsWhatTheScreenStillShows) {
  EXPECT_EQ(last_screen_rows(GetParam().shown, GetParam().size), GetParam().kept);
}

// A screen 3 rows high and 4 columns wide unless the row says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Texts, LastScreenRows,
    ::testing::Values(RowsCase{"nothing", "", {3, 4}, ""},
                      RowsCase{"fits_whole", "ab\ncd", {3, 4}, "ab\ncd"},
                      RowsCase{"top_lines_dropped", "a\nb\nc\nd", {3, 4}, "b\nc\nd"},
                      // The cursor's empty row after a line end counts as a row.
                      RowsCase{"cursor_row_counts", "a\nb\nc\n", {3, 4}, "b\nc\n"},
                      RowsCase{"empty_lines_count", "a\n\n\nb", {3, 4}, "\n\nb"},
                      // "abcdefghij" wraps onto three rows: abcd, efgh, ij.
                      RowsCase{"long_line_cut_at_a_row", "x\nabcdefghij", {2, 4}, "efghij"},
                      RowsCase{"long_line_fits", "x\nabcdefghij", {3, 4}, "abcdefghij"},
                      // A full row leaves the cursor at its end, not on a row below.
                      RowsCase{"full_row_is_one_row", "a\nb\nabcd", {2, 4}, "b\nabcd"},
                      RowsCase{"full_row_then_line_end", "a\nabcd\nb", {2, 4}, "abcd\nb"},
                      // Each character is one column, however many bytes it takes.
                      RowsCase{"utf8_counted_by_character",
                               "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                               {1, 4},
                               "\xC3\xA9"},
                      // A wide character takes two columns, and one that does
                      // not fit in what is left of a row starts the next.
                      RowsCase{"wide_characters_by_columns",
                               "\xE7\x8E\x8B\xE7\x8E\x8B\xE7\x8E\x8B",
                               {1, 4},
                               "\xE7\x8E\x8B"},
                      RowsCase{"wide_character_wraps_early",
                               "ab\xE7\x8E\x8B"
                               "c",
                               {1, 3},
                               "\xE7\x8E\x8B"
                               "c"},
                      RowsCase{"one_row", "prompt:\nName:Al", {1, 80}, "Name:Al"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
