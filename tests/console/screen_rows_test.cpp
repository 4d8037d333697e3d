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
    ::testing::Values(
        RowsCase{.name = "nothing", .shown = "", .size = {3, 4}, .kept = ""},
        RowsCase{.name = "fits_whole", .shown = "ab\ncd", .size = {3, 4}, .kept = "ab\ncd"},
        RowsCase{
            .name = "top_lines_dropped", .shown = "a\nb\nc\nd", .size = {3, 4}, .kept = "b\nc\nd"},
        // The cursor's empty row after a line end counts as a row.
        RowsCase{
            .name = "cursor_row_counts", .shown = "a\nb\nc\n", .size = {3, 4}, .kept = "b\nc\n"},
        RowsCase{.name = "empty_lines_count", .shown = "a\n\n\nb", .size = {3, 4}, .kept = "\n\nb"},
        // "abcdefghij" wraps onto three rows: abcd, efgh, ij.
        RowsCase{.name = "long_line_cut_at_a_row",
                 .shown = "x\nabcdefghij",
                 .size = {2, 4},
                 .kept = "efghij"},
        RowsCase{.name = "long_line_fits",
                 .shown = "x\nabcdefghij",
                 .size = {3, 4},
                 .kept = "abcdefghij"},
        // A full row leaves the cursor at its end, not on a row below.
        RowsCase{.name = "full_row_is_one_row",
                 .shown = "a\nb\nabcd",
                 .size = {2, 4},
                 .kept = "b\nabcd"},
        RowsCase{.name = "full_row_then_line_end",
                 .shown = "a\nabcd\nb",
                 .size = {2, 4},
                 .kept = "abcd\nb"},
        // Each character is one column, however many bytes it takes.
        RowsCase{.name = "utf8_counted_by_character",
                 .shown = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                 .size = {1, 4},
                 .kept = "\xC3\xA9"},
        // A wide character takes two columns, and one that does
        // not fit in what is left of a row starts the next.
        RowsCase{.name = "wide_characters_by_columns",
                 .shown = "\xE7\x8E\x8B\xE7\x8E\x8B\xE7\x8E\x8B",
                 .size = {1, 4},
                 .kept = "\xE7\x8E\x8B"},
        RowsCase{.name = "wide_character_wraps_early",
                 .shown = "ab\xE7\x8E\x8B"
                          "c",
                 .size = {1, 3},
                 .kept = "\xE7\x8E\x8B"
                         "c"},
        RowsCase{
            .name = "one_row", .shown = "prompt:\nName:Al", .size = {1, 80}, .kept = "Name:Al"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
