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
#include "walks.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

struct StopCase {
  const char* label;
  std::function<void(PtyProgram&)> stop;
  int status;
  // Killed by the signal itself, rather than exiting with the status.
  bool killed_by_signal;
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.label; }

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

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppedAtAPrompt,
    ::testing::Values(
        StopCase{"CtrlC", [](PtyProgram& p) { p.type("\x03"); }, 130, false},
        StopCase{"CtrlBackslash", [](PtyProgram& p) { p.type("\x1c"); }, 131, false},
        StopCase{"Terminate", [](PtyProgram& p) { p.send_signal(SIGTERM); }, 143, false},
        StopCase{"HangUpSignal", [](PtyProgram& p) { p.send_signal(SIGHUP); }, 1, false},
        // Signals with no meaning here end it by their own default action:
        // one of each kind.
        StopCase{"CrashSignal", [](PtyProgram& p) { p.send_signal(SIGSEGV); }, 128 + SIGSEGV, true},
        StopCase{"UserSignal", [](PtyProgram& p) { p.send_signal(SIGUSR1); }, 128 + SIGUSR1, true},
        StopCase{"PollSignal", [](PtyProgram& p) { p.send_signal(SIGIO); }, 128 + SIGIO, true},
        StopCase{"Alarm", [](PtyProgram& p) { p.send_signal(SIGALRM); }, 128 + SIGALRM, true},
        StopCase{"CpuTimeLimit", [](PtyProgram& p) { p.send_signal(SIGXCPU); }, 128 + SIGXCPU,
                 true},
        StopCase{"PowerFailure", [](PtyProgram& p) { p.send_signal(SIGPWR); }, 128 + SIGPWR, true},
        StopCase{"LastRealTimeSignal", [](PtyProgram& p) { p.send_signal(SIGRTMAX); },
                 128 + SIGRTMAX, true}),
    [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.label); });

// The terminal going away is the end of input, at a key wait as at a line.
class TerminalHangsUp : public ::testing::TestWithParam<int> {};

TEST_P(TerminalHangsUp, EndsTheProgramWithStatus1AndOneLineOfExplanation) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  const bool at_line_input = GetParam() == 1;
  if (at_line_input) {
    program.type("x");
    ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
  }
  program.hang_up();
  EXPECT_EQ(program.wait_exit(), 1);
  const std::string errors = program.error_output();
  EXPECT_EQ(errors.rfind("noxel: ", 0), 0u) << errors;
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(Where, TerminalHangsUp, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(row.param == 0 ? "AtKeyWait" : "AtLineInput");
                         });

}  // namespace
}  // namespace noxel::terminal_test
