// The line editor's echo turned into writes and erasures at the editor's
// spots, for a console that shows escape sequences as text.
#include "console/line_input/echo_steps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace noxel {
namespace {

// The spot is where the text begins, not where the cursor stands after it.
EchoStep write(ScreenSpot at, std::string text) {
  return {EchoStep::Kind::write, at, std::move(text)};
}
EchoStep erase(ScreenSpot at) { return {EchoStep::Kind::erase_below, at}; }

// Both spots are the cursor's, before and after the echo. A column equal to the width, as in {0,
// 10}, is the wrap held at the margin.
struct StepsCase {
  const char* what;
  std::string echo;
  ScreenSpot from;
  // Cursor moves give no step of their own, so an echo of moves alone has an empty list here and
  // shows only in the last spot.
  std::vector<EchoStep> steps;
  ScreenSpot to;
};

void PrintTo(const StepsCase& row, std::ostream* out) { *out << row.what; }

class EchoSteps : public ::testing::TestWithParam<StepsCase> {};

// A screen 10 columns wide.
TEST_P(EchoSteps, FollowTheEditorsPlaces) {
  // A copy, because the call below moves the spot along as it reads the echo, and the row is
  // const.
  ScreenSpot at = GetParam().from;
  EXPECT_EQ(echo_steps(GetParam().echo, at, 10), GetParam().steps);
  // {0, 10} and {1, 0} are different spots here, so a held wrap can't pass for the start of the
  // next row.
  EXPECT_EQ(at, GetParam().to);
}

// Rubbing out from column 5 goes back to 4, writes the blank there and comes back to 4, hence one
// write at 4. From a held wrap the cursor counts as on column 9, so one step back gives 8. A move
// right stops at 9 and never reaches the held wrap: 2 + 40 ends at 9. Text that wraps stays one
// write, but a line feed is a write of its own.
const StepsCase echoes_cases[] = {
    {.what = "text", .echo = "ab", .from = {0, 3}, .steps = {write({0, 3}, "ab")}, .to = {0, 5}},
    {.what = "text up to the margin holds the wrap",
     .echo = "abc",
     .from = {0, 7},
     .steps = {write({0, 7}, "abc")},
     .to = {0, 10}},
    {.what = "text past the margin goes on below",
     .echo = "abcd",
     .from = {0, 7},
     .steps = {write({0, 7}, "abcd")},
     .to = {1, 1}},
    {.what = "wide characters count two",
     .echo = "\xE4\xB8\xAD\xE6\x96\x87",
     .from = {0, 0},
     .steps = {write({0, 0}, "\xE4\xB8\xAD\xE6\x96\x87")},
     .to = {0, 4}},
    {.what = "rub out one column",
     .echo = "\b \b",
     .from = {0, 5},
     .steps = {write({0, 4}, " ")},
     .to = {0, 4}},
    {.what = "rub out a wide character",
     .echo = "\b\b  \b\b",
     .from = {0, 6},
     .steps = {write({0, 4}, "  ")},
     .to = {0, 4}},
    {.what = "backspace at the row's start stays",
     .echo = "\b",
     .from = {1, 0},
     .steps = {},
     .to = {1, 0}},
    {.what = "back from a held wrap starts at the last column",
     .echo = "\b",
     .from = {0, 10},
     .steps = {},
     .to = {0, 8}},
    {.what = "back over a row break, then erase",
     .echo = "\r\x1b[1A\x1b[9C\x1b[J",
     .from = {1, 0},
     .steps = {erase({0, 9})},
     .to = {0, 9}},
    {.what = "a move without a count is one",
     .echo = "\r\x1b[A\x1b[C",
     .from = {2, 4},
     .steps = {},
     .to = {1, 1}},
    {.what = "no move past the margin",
     .echo = "\x1b[40C",
     .from = {0, 2},
     .steps = {},
     .to = {0, 9}},
    {.what = "erase, then a mark written with its character",
     .echo = "\x1b[Je\xCC\x81",
     .from = {0, 3},
     .steps = {erase({0, 3}), write({0, 3}, "e\xCC\x81")},
     .to = {0, 4}},
    {.what = "Enter",
     .echo = "x\n",
     .from = {0, 1},
     .steps = {write({0, 1}, "x"), write({0, 2}, "\n")},
     .to = {1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Echoes, EchoSteps, ::testing::ValuesIn(echoes_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel
