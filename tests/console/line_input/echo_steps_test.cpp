// The line editor's echo turned into writes and erasures at the editor's
// places, for a console that shows escape sequences as text.
#include "console/line_input/echo_steps.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace noxel {
namespace {

EchoStep write(ScreenSpot at, std::string text) {
  return {EchoStep::Kind::write, at, std::move(text)};
}
EchoStep erase(ScreenSpot at) { return {EchoStep::Kind::erase_below, at}; }

struct StepsCase {
  const char* label;
  std::string echo;
  ScreenSpot from;
  std::vector<EchoStep> steps;
  ScreenSpot to;
};

void PrintTo(const StepsCase& row, std::ostream* out) { *out << row.label; }

class EchoSteps : public ::testing::TestWithParam<StepsCase> {};

// A screen 10 columns wide.
TEST_P(EchoSteps, FollowTheEditorsPlaces) {
  ScreenSpot at = GetParam().from;
  EXPECT_EQ(echo_steps(GetParam().echo, at, 10), GetParam().steps);
  EXPECT_EQ(at, GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, EchoSteps,
    ::testing::Values(
        StepsCase{"text", "ab", {0, 3}, {write({0, 3}, "ab")}, {0, 5}},
        StepsCase{
            "text up to the margin holds the wrap", "abc", {0, 7}, {write({0, 7}, "abc")}, {0, 10}},
        StepsCase{
            "text past the margin goes on below", "abcd", {0, 7}, {write({0, 7}, "abcd")}, {1, 1}},
        StepsCase{"wide characters count two",
                  "\xE4\xB8\xAD\xE6\x96\x87",
                  {0, 0},
                  {write({0, 0}, "\xE4\xB8\xAD\xE6\x96\x87")},
                  {0, 4}},
        StepsCase{"rub out one column", "\b \b", {0, 5}, {write({0, 4}, " ")}, {0, 4}},
        StepsCase{"rub out a wide character", "\b\b  \b\b", {0, 6}, {write({0, 4}, "  ")}, {0, 4}},
        StepsCase{"backspace at the row's start stays", "\b", {1, 0}, {}, {1, 0}},
        StepsCase{"back from a held wrap starts at the last column", "\b", {0, 10}, {}, {0, 8}},
        StepsCase{"back over a row break, then erase",
                  "\r\x1b[1A\x1b[9C\x1b[J",
                  {1, 0},
                  {erase({0, 9})},
                  {0, 9}},
        StepsCase{"a move without a count is one", "\r\x1b[A\x1b[C", {2, 4}, {}, {1, 1}},
        StepsCase{"no move past the margin", "\x1b[40C", {0, 2}, {}, {0, 9}},
        StepsCase{"erase, then a mark written with its character",
                  "\x1b[Je\xCC\x81",
                  {0, 3},
                  {erase({0, 3}), write({0, 3}, "e\xCC\x81")},
                  {0, 4}},
        StepsCase{"Enter", "x\n", {0, 1}, {write({0, 1}, "x"), write({0, 2}, "\n")}, {1, 0}}),
    [](const ::testing::TestParamInfo<StepsCase>& row) {
      return testing::case_name(row.param.label);
    });

}  // namespace
}  // namespace noxel
