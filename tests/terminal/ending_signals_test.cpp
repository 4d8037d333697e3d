// Every way the program can be stopped at a prompt on a terminal: the
// status it ends with, the terminal mode it leaves behind (the tester, unlike
// a shell, puts back no mode of its own), and the cursor on a line of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "pty_program.h"
#include "screens.h"
#include "tests/support/case_name.h"
#include "walks.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

struct StopCase {
  const char* what;
  std::function<void(PtyProgram&)> stop;
  int status;
  // Killed by the signal itself, rather than exiting with the status.
  bool killed_by_signal;
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.what; }

class StoppedAtAPrompt : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedAtAPrompt, EndsWithItsStatusAndTheTerminalModeRestored) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program));
  program.type("1");
  ASSERT_TRUE(program.wait_for_row(4, "1")) << program.screen().dump();
  // Otherwise "restored" would prove nothing.
  ASSERT_NE(describe(program.mode()), describe(program.mode_at_start()));

  GetParam().stop(program);
  EXPECT_EQ(program.wait_exit(), GetParam().status) << program.error_output();
  EXPECT_EQ(program.killed_by_signal(), GetParam().killed_by_signal);
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
  // The half-typed answer's line is ended.
  EXPECT_EQ(program.screen().cursor(), (Cursor{5, 0})) << program.screen().dump();
}

const StopCase ways_cases[] = {
    {.what = "CtrlC",
     .stop = [](PtyProgram& p) { p.type("\x03"); },
     .status = 130,
     .killed_by_signal = false},
    {.what = "CtrlBackslash",
     .stop = [](PtyProgram& p) { p.type("\x1c"); },
     .status = 131,
     .killed_by_signal = false},
    {.what = "Terminate",
     .stop = [](PtyProgram& p) { p.send_signal(SIGTERM); },
     .status = 143,
     .killed_by_signal = false},
    {.what = "HangUpSignal",
     .stop = [](PtyProgram& p) { p.send_signal(SIGHUP); },
     .status = 1,
     .killed_by_signal = false},
    // Signals with no meaning here end it by their own default action:
    // one of each kind.
    {.what = "CrashSignal",
     .stop = [](PtyProgram& p) { p.send_signal(SIGSEGV); },
     .status = 128 + SIGSEGV,
     .killed_by_signal = true},
    {.what = "UserSignal",
     .stop = [](PtyProgram& p) { p.send_signal(SIGUSR1); },
     .status = 128 + SIGUSR1,
     .killed_by_signal = true},
    {.what = "PollSignal",
     .stop = [](PtyProgram& p) { p.send_signal(SIGIO); },
     .status = 128 + SIGIO,
     .killed_by_signal = true},
    {.what = "Alarm",
     .stop = [](PtyProgram& p) { p.send_signal(SIGALRM); },
     .status = 128 + SIGALRM,
     .killed_by_signal = true},
    {.what = "CpuTimeLimit",
     .stop = [](PtyProgram& p) { p.send_signal(SIGXCPU); },
     .status = 128 + SIGXCPU,
     .killed_by_signal = true},
    {.what = "PowerFailure",
     .stop = [](PtyProgram& p) { p.send_signal(SIGPWR); },
     .status = 128 + SIGPWR,
     .killed_by_signal = true},
    {.what = "LastRealTimeSignal",
     .stop = [](PtyProgram& p) { p.send_signal(SIGRTMAX); },
     .status = 128 + SIGRTMAX,
     .killed_by_signal = true},
};

INSTANTIATE_TEST_SUITE_P(Ways, StoppedAtAPrompt, ::testing::ValuesIn(ways_cases),
                         testing::ByWhat());

// The terminal going away is the end of input, at a key wait as at a line.
struct HangUpCase {
  const char* what;
  bool at_line_input;  // else at the welcome screen's key wait
};

void PrintTo(const HangUpCase& row, std::ostream* out) { *out << row.what; }

class TerminalHangsUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(TerminalHangsUp, EndsTheProgramWithStatus1AndOneLineOfExplanation) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  if (GetParam().at_line_input) {
    program.type("x");
    ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
  }
  program.hang_up();
  EXPECT_EQ(program.wait_exit(), 1);
  const std::string errors = program.error_output();
  EXPECT_EQ(errors.rfind("noxel: ", 0), 0u) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

const HangUpCase where_cases[] = {
    {.what = "AtKeyWait", .at_line_input = false},
    {.what = "AtLineInput", .at_line_input = true},
};

INSTANTIATE_TEST_SUITE_P(Where, TerminalHangsUp, ::testing::ValuesIn(where_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel::terminal_test
