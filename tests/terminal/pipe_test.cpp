// noxel driven by a script through pipes, with no terminal: one line per
// answer and one line per key press.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "piped_run.h"
#include "tests/support/case_name.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

// Nothing to read yet on a non-blocking input is no end of input.
TEST(Piped, ANonBlockingInputIsWaitedOn) {
  Workspace workspace("1995-03-05 14:07:00");
  const PipedRun run = run_piped(workspace, "\n2\n", {.non_blocking_input = true});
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

// The clock is read in local time: half past seven in a zone eight hours
// ahead is still the evening before in UTC.
TEST(Piped, TheRosterIsStampedInLocalTime) {
  Workspace workspace("1995-03-05 07:30:00", "XYZ-8");
  const PipedRun run = run_piped(workspace, "\n1\n1\nAlfa\n7\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(7:30)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t7:30\r\n\r\n");
}

// With no terminal there is no mode to put back, but the open line is
// still ended.
TEST(Piped, ASignalAtAPromptEndsItsLine) {
  Workspace workspace("1995-03-05 14:07:00");
  const char* prompt = "Enter number of entry ('0' to cancel):";
  const PipedRun run = run_piped(workspace, "\n1\n", {.signal_at = prompt, .signal = SIGTERM});
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.errors;
  EXPECT_TRUE(run.output.ends_with(std::string("\f") + prompt + "\n")) << run.output;
}

// A byte that is part of no UTF-8 character is its Latin-1 character, and
// the characters that change how a line reads (here a right-to-left
// override and a zero width space) are dropped before a name's 20
// characters are counted.
TEST(Piped, ANameKeepsLatin1BytesAndDropsHiddenCharactersBeforeItsBound) {
  Workspace workspace("1995-03-05 14:07:00");
  const PipedRun run = run_piped(workspace,
                                 "\n1\n1\n"
                                 "\xE2\x80\xAERen\xE9\xE2\x80\x8B"
                                 "abcdefghijklmnopZ\n"
                                 "7\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\n"
            "Name[1]\tRen\xC3\xA9"
            "abcdefghijklmnop\r\nIn[1]\t2:7\r\n\r\n");
}

struct EarlyEnd {
  const char* what;
  const char* input;
  // The transcript's last line, which the end leaves ended, and only once.
  const char* last_line;
  // Standard error joined to the output, as with 2>&1: the message follows
  // that line.
  bool errors_joined = false;
};

void PrintTo(const EarlyEnd& row, std::ostream* out) { *out << row.what; }

class PipedEndsEarly : public ::testing::TestWithParam<EarlyEnd> {};

TEST_P(PipedEndsEarly, EndsWithStatus1AndSaysSo) {
  Workspace workspace("1995-03-05 14:07:00");
  const EarlyEnd& c = GetParam();
  const PipedRun run = run_piped(workspace, c.input, {.errors_joined = c.errors_joined});
  ASSERT_TRUE(run.status.has_value()) << "still running at the end of input";
  EXPECT_EQ(*run.status, 1);
  const std::string message = "noxel: end of input\n";
  EXPECT_EQ(run.errors, c.errors_joined ? "" : message);
  EXPECT_TRUE(run.output.ends_with(std::string("\n") + c.last_line + "\n" +
                                   (c.errors_joined ? message : "")))
      << run.output;
}

const EarlyEnd where_cases[] = {
    {.what = "NoInputAtAll", .input = "", .last_line = "Press any key to continue....."},
    {.what = "AtTheStartMenu", .input = "\n", .last_line = "2. Exit"},
    {.what = "AtAName", .input = "\n1\n2\nAlfa\n", .last_line = "Name (One string only):"},
    {.what = "AtANameWithErrorsJoined",
     .input = "\n1\n2\nAlfa\n",
     .last_line = "Name (One string only):",
     .errors_joined = true},
    {.what = "AtAnAmount",
     .input = "\n1\n1\nAlfa\n6\n1\n",
     .last_line = "Enter charge per hour: RM"},
    {.what = "AtAKeyWait",
     .input = "\n1\n1\nAlfa\n2\n",
     .last_line = "Press any key to continue........"},
};

INSTANTIATE_TEST_SUITE_P(Where, PipedEndsEarly, ::testing::ValuesIn(where_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel::terminal_test
