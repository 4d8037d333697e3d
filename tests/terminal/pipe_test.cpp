// noxel driven by a script through pipes, with no terminal: one line per
// answer and one line per key press.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "piped_run.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

// Nothing to read yet on a non-blocking input is no end of input.
TEST(Piped, ANonBlockingInputIsWaitedOn) {
  Workspace workspace("1995-03-05 14:07:00");
  const PipedRun run = run_piped(workspace, "\n2\n", true);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.output.ends_with("\fThank you.\n")) << run.output;
}

TEST(Piped, WholeSessionEndingWithExitWritesTheRoster) {
  // Five past midnight is 12:5 on the dial.
  Workspace workspace("1995-03-05 00:05:00");
  const PipedRun run = run_piped(workspace,
                                 "\n"           // welcome key
                                 "1\n2\n"       // Input, two entries
                                 "Alfa Zulu\n"  // the rest of a name's line is dropped
                                 "Bravo\n"
                                 "1\n3\nCharlie\n"     // Add Entry
                                 "5\n2\n1\nDelta\n\n"  // Modify entry 2, then the key
                                 "7\n");               // Exit
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(run.output.ends_with("\fThank you.\n")) << run.output;
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(12:5)\r\n"
            "*****************   \r\n"
            "Name[1]\tAlfa\r\nIn[1]\t12:5\r\n\r\n"
            "Name[2]\tBravo\r\nIn[2]\t12:5\r\n\r\n"
            "Name[3]\tCharlie\r\nIn[3]\t12:5\r\n\r\n"
            "5/3/1995(12:5)\r\n"
            "***************** \r\n"
            "Modified data.\r\n"
            "Name[1]\tAlfa\r\nIn[1]\t12:5 \r\n \r\n"
            "Name[2]\tDelta\r\nIn[2]\t12:5 \r\n \r\n"
            "Name[3]\tCharlie\r\nIn[3]\t12:5 \r\n \r\n");
  EXPECT_EQ(workspace.file("data2.txt"), "<missing>");
}

struct EarlyEnd {
  const char* label;
  const char* input;
  // The transcript's last line, which the end leaves ended, and only once.
  const char* last_line;
};

void PrintTo(const EarlyEnd& row, std::ostream* out) { *out << row.label; }

class PipedEndsEarly : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(PipedEndsEarly, EndsWithStatus1AndSaysSo) {
  Workspace workspace("1995-03-05 14:07:00");
  const PipedRun run = run_piped(workspace, GetParam().input);
  ASSERT_TRUE(run.status.has_value()) << "still running at the end of input";
  EXPECT_EQ(*run.status, 1);
  EXPECT_EQ(run.errors, "noxel: end of input\n");
  EXPECT_TRUE(run.output.ends_with(std::string("\n") + GetParam().last_line + "\n")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Where, PipedEndsEarly,
    ::testing::Values(EarlyEnd{"NoInputAtAll", "", "Press any key to continue....."},
                      EarlyEnd{"AtTheStartMenu", "\n", "2. Exit"},
                      EarlyEnd{"AtAName", "\n1\n2\nAlfa\n", "Name (One string only):"},
                      EarlyEnd{"AtAnAmount", "\n1\n1\nAlfa\n6\n1\n", "Enter charge per hour: RM"},
                      EarlyEnd{"AtAKeyWait", "\n1\n1\nAlfa\n2\n",
                               "Press any key to continue........"}),
    [](const ::testing::TestParamInfo<EarlyEnd>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace noxel::terminal_test
