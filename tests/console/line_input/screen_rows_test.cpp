#include "console/line_input/screen_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace noxel {
namespace {

struct RowsCase {
  const char* what;
  std::string shown;
  ScreenSize size;
  std::string kept;
};
void PrintTo(const RowsCase& row, std::ostream* out) { *out << row.what; }

class LastScreenRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(LastScreenRows, KeepsWhatTheScreenStillShows) {
  EXPECT_EQ(last_screen_rows(GetParam().shown, GetParam().size), GetParam().kept);
}

// A screen 3 rows high and 4 columns wide unless the row says otherwise.
const RowsCase texts_cases[] = {
    {.what = "nothing", .shown = "", .size = {3, 4}, .kept = ""},
    {.what = "fits whole", .shown = "ab\ncd", .size = {3, 4}, .kept = "ab\ncd"},
    {.what = "top lines dropped", .shown = "a\nb\nc\nd", .size = {3, 4}, .kept = "b\nc\nd"},
    // The cursor's empty row after a line end counts as a row.
    {.what = "cursor row counts", .shown = "a\nb\nc\n", .size = {3, 4}, .kept = "b\nc\n"},
    {.what = "empty lines count", .shown = "a\n\n\nb", .size = {3, 4}, .kept = "\n\nb"},
    // "abcdefghij" wraps onto three rows: abcd, efgh, ij.
    {.what = "long line cut at a row", .shown = "x\nabcdefghij", .size = {2, 4}, .kept = "efghij"},
    {.what = "long line fits", .shown = "x\nabcdefghij", .size = {3, 4}, .kept = "abcdefghij"},
    // A full row leaves the cursor at its end, not on a row below.
    {.what = "full row is one row", .shown = "a\nb\nabcd", .size = {2, 4}, .kept = "b\nabcd"},
    {.what = "full row then line end", .shown = "a\nabcd\nb", .size = {2, 4}, .kept = "abcd\nb"},
    // Each character is one column, however many bytes it takes.
    {.what = "utf8 counted by character",
     .shown = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     .size = {1, 4},
     .kept = "\xC3\xA9"},
    // A wide character takes two columns, and one that does
    // not fit in what is left of a row starts the next.
    {.what = "wide characters by columns",
     .shown = "\xE7\x8E\x8B\xE7\x8E\x8B\xE7\x8E\x8B",
     .size = {1, 4},
     .kept = "\xE7\x8E\x8B"},
    {.what = "wide character wraps early",
     .shown = "ab\xE7\x8E\x8B"
              "c",
     .size = {1, 3},
     .kept = "\xE7\x8E\x8B"
             "c"},
    {.what = "one row", .shown = "prompt:\nName:Al", .size = {1, 80}, .kept = "Name:Al"},
};

INSTANTIATE_TEST_SUITE_P(Texts, LastScreenRows, ::testing::ValuesIn(texts_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel
