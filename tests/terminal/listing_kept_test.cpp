// The listings a Modify and a Calculate write are in their files while the
// key wait after them stands, and stay there whichever way the program ends
// at that key; a file-size limit is reported like any failed write, and the
// program goes on to Exit. A file another program holds locked is waited
// for, and the operator told which.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "piped_run.h"
#include "pty_program.h"
#include "screens.h"
#include "spawn.h"
#include "tests/support/case_name.h"
#include "tests/support/folder_names.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

// Started at 14:07 with one entry, Alfa, and the clock standing still.
const std::string roster =
    "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n";
const std::string modified = roster +
                             "5/3/1995(2:7)\r\n***************** \r\nModified data.\r\n"
                             "Name[1]\tDelta\r\nIn[1]\t2:7 \r\n \r\n";
const std::string billed =
    "User information(5/3/1995)(2:7)\r\n***********************************\r\n"
    "Name[1]\tAlfa\r\nIn[1]\t2:7\r\nOut[1]\t2:7\r\n \r\n";

struct Action {
  const char* file;
  std::string bytes;       // of the file at the key wait
  const char* piped;       // the input up to that key wait
  std::string keys;        // the same at the terminal, after the first entry
  const char* shown_last;  // on the screen when the key wait stands
};

const Action modify{"data1.txt", modified, "\n1\n1\nAlfa\n5\n1\n1\nDelta\n", "5\r1\r1\rDelta\r",
                    "Press any key to continue......."};
const Action calculate{"data2.txt", billed, "\n1\n1\nAlfa\n6\n1\n3\n5\n", "6\r1\r3\r5\r",
                       "Balance: RM5.00"};

enum class Ending { end_of_input, hang_up, terminate };

struct KeyWaitCase {
  const char* what;
  const Action* action;
  Ending ending;
  int status;
};

void PrintTo(const KeyWaitCase& row, std::ostream* out) { *out << row.what; }

// Waits until `name` holds `bytes`; false when `patience` runs out.
bool file_becomes(const Workspace& workspace, const char* name, const std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (workspace.file(name) != bytes) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    poll(nullptr, 0, 10);
  }
  return true;
}

class EndedAtTheKeyWait : public ::testing::TestWithParam<KeyWaitCase> {};

TEST_P(EndedAtTheKeyWait, LeavesTheListingInItsFile) {
  const KeyWaitCase& c = GetParam();
  Workspace workspace("1995-03-05 14:07:00");
  if (c.ending == Ending::end_of_input) {
    const PipedRun run = run_piped(workspace, c.action->piped);
    EXPECT_EQ(run.status, c.status) << run.errors;
    // The end of input ends the open line.
    EXPECT_TRUE(run.output.ends_with(std::string(c.action->shown_last) + "\n")) << run.output;
  } else {
    PtyProgram program(workspace);
    ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
    program.type("x1\r1\rAlfa\r");
    ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
    program.type(c.action->keys);
    ASSERT_TRUE(program.wait_for_text(c.action->shown_last)) << program.screen().dump();
    // The listing is there while the key is awaited...
    EXPECT_TRUE(file_becomes(workspace, c.action->file, c.action->bytes))
        << workspace.file(c.action->file);
    // ...and the end cuts nothing back.
    if (c.ending == Ending::hang_up) {
      program.hang_up();
    } else {
      program.send_signal(SIGTERM);
    }
    EXPECT_EQ(program.wait_exit(), c.status) << program.error_output();
  }
  EXPECT_EQ(workspace.file(c.action->file), c.action->bytes);
}

const KeyWaitCase ways_cases[] = {
    {.what = "ModifyEndOfInput", .action = &modify, .ending = Ending::end_of_input, .status = 1},
    {.what = "ModifyHangUp", .action = &modify, .ending = Ending::hang_up, .status = 1},
    {.what = "ModifyTerminate", .action = &modify, .ending = Ending::terminate, .status = 143},
    {.what = "CalculateEndOfInput",
     .action = &calculate,
     .ending = Ending::end_of_input,
     .status = 1},
    {.what = "CalculateHangUp", .action = &calculate, .ending = Ending::hang_up, .status = 1},
    {.what = "CalculateTerminate",
     .action = &calculate,
     .ending = Ending::terminate,
     .status = 143},
};

INSTANTIATE_TEST_SUITE_P(Ways, EndedAtTheKeyWait, ::testing::ValuesIn(ways_cases),
                         testing::ByWhat());

// Another program holds the billing log's lock, as `flock data2.txt sleep
// 60` would: the desk says which file it waits for, and the listing goes
// in once the other program lets go.
TEST(HeldLock, TheDeskSaysWhatItWaitsForAndWritesOnceLetGo) {
  Workspace workspace("1995-03-05 14:07:00");
  const std::string log = (workspace.run_dir() / calculate.file).string();
  const int holder = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  program.type("x1\r1\rAlfa\r");
  ASSERT_TRUE(program.wait_for_screen(main_menu)) << program.screen().dump();
  program.type(calculate.keys);
  EXPECT_TRUE(program.wait_for_text("Waiting for data2.txt: it is in use by another program..."))
      << program.screen().dump();
  EXPECT_EQ(workspace.file(calculate.file), "");
  ::close(holder);
  EXPECT_TRUE(file_becomes(workspace, calculate.file, calculate.bytes))
      << workspace.file(calculate.file);
  program.type("x7\r");
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
}

// Under a limit of 100 bytes the roster of two entries (92 bytes) fits; the
// roster of three, the modification listing and the billing listing do not.
TEST(FileSizeLimit, EachWriteBeyondItIsReportedAndTheProgramGoesOnToExit) {
  Workspace workspace("1995-03-05 14:07:00");
  const std::string two_entries =
      "5/3/1995(2:7)\r\n*****************   \r\n"
      "Name[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\nName[2]\tBravo\r\nIn[2]\t2:7\r\n\r\n";
  ASSERT_EQ(two_entries.size(), 92u);
  const PipedRun run = run_piped(workspace,
                                 "\n1\n2\nAlfa\nBravo\n"
                                 "1\n3\nCharlie\n\n"     // Add Entry, the report's key
                                 "5\n1\n1\nDelta\n\n\n"  // Modify, its key, the report's
                                 "6\n2\n3\n5\n\n\n"      // Calculate, its key, the report's
                                 "7\n",
                                 {.file_size_limit = 100});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string too_large = "Could not write data1.txt: File too large.";
  const std::size_t first = run.output.find(too_large);
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find(too_large, first + 1), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Could not write data2.txt: File too large."), std::string::npos)
      << run.output;
  EXPECT_TRUE(run.output.ends_with("\fThank you.\n")) << run.output;
  EXPECT_EQ(workspace.file("data1.txt"), two_entries);
  // The billing log that the failed first append created goes again.
  EXPECT_EQ(workspace.file("data2.txt"), "<missing>");
  EXPECT_EQ(noxel::testing::folder_names(workspace.run_dir()),
            (std::set<std::string>{"data1.txt"}));
}

}  // namespace
}  // namespace noxel::terminal_test
