// A stop at a prompt on a terminal, and the continuation: the program stops
// (after Ctrl+Z, or a stop the terminal sends a job in the background, with
// the terminal mode it found), and once continued in the foreground it is
// back in its own mode and, with no key pressed, shows its screen again over
// whatever the shell wrote meanwhile; the dialogue goes on where it stood.
// Continued in the background it touches nothing. With no job control the
// stop never happens, and the keys are read as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "pty_program.h"
#include "screens.h"
#include "tests/support/case_name.h"
#include "walks.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

#define ASSERT_SHOWN(condition) ASSERT_TRUE(condition) << program.screen().dump()

struct StopCase {
  const char* what;
  PtyProgram::Start start;
  std::function<void(PtyProgram&)> stop;
  // A stop the program sees (Ctrl+Z) puts the mode back first; SIGSTOP
  // cannot be seen.
  bool mode_restored_while_stopped;
  // Continued first in the background (`bg`), then in the foreground.
  bool background_first = false;
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.what; }

const std::vector<std::string> typed_so_far = {
    "Enter number of entry ('0' to cancel):1",
    "",
    name_prompt + "Al",
};

// Takes the program to the first name prompt and types "Al" there.
void type_half_a_name(PtyProgram& program) {
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program));
  ASSERT_NO_FATAL_FAILURE(to_name_prompt(program));
  ASSERT_SHOWN(program.wait_for_row(2, name_prompt));
  program.type("Al");
  ASSERT_SHOWN(program.wait_for_screen(typed_so_far));
}

// A first Ctrl+Z and fg, back in the program's own mode: the stop that
// follows is the second.
void stopped_once_before(PtyProgram& program) {
  const termios own_mode = program.mode();
  program.type("\x1a");
  ASSERT_TRUE(program.wait_stopped()) << program.screen().dump();
  program.continue_in_foreground();
  ASSERT_TRUE(program.wait_for_mode(own_mode)) << describe(program.mode());
}

class StoppedInAName : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedInAName, ContinuesWithTheScreenShownAgainAndTheNameWhole) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, GetParam().start);
  ASSERT_NO_FATAL_FAILURE(type_half_a_name(program));
  const termios own_mode = program.mode();
  // Otherwise "restored" would prove nothing.
  ASSERT_NE(describe(own_mode), describe(program.mode_at_start()));

  GetParam().stop(program);
  ASSERT_TRUE(program.wait_stopped()) << program.screen().dump();
  if (GetParam().mode_restored_while_stopped) {
    EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
  }
  program.shown_by_others("\r\n[1]+  Stopped                 noxel\r\n$ ");
  if (GetParam().background_first) {
    program.shown_by_others("bg\r\n[1]+ noxel &\r\n$ ");
    const std::vector<std::string> shells_screen = program.screen().all_rows();
    // The shell reads its next command in a mode of its own.
    termios shells_mode = program.mode_at_start();
    shells_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    program.set_mode(shells_mode);
    program.continue_in_background();
    // It needs the terminal for its keys, so it is stopped again at once,
    // having drawn nothing and set no mode.
    ASSERT_TRUE(program.wait_stopped()) << program.screen().dump();
    EXPECT_EQ(program.screen().all_rows(), shells_screen) << program.screen().dump();
    EXPECT_EQ(describe(program.mode()), describe(shells_mode));
    program.shown_by_others("\r\n[1]+  Stopped (tty output)    noxel\r\n$ ");
  }
  program.shown_by_others("fg\r\nnoxel\r\n");

  program.continue_in_foreground();
  ASSERT_TRUE(program.wait_for_mode(own_mode))
      << describe(program.mode()) << " instead of " << describe(own_mode);
  ASSERT_SHOWN(program.wait_for_screen(typed_so_far));
  EXPECT_EQ(program.screen().cursor(), (Cursor{2, 25})) << program.screen().dump();
  program.type("fa");
  ASSERT_SHOWN(program.wait_for_row(2, name_prompt + "Alfa"));
  program.type("\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n");

  program.type("7\r");
  ASSERT_SHOWN(program.wait_for_screen({"Thank you."}));
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
}

const StopCase stops_cases[] = {
    {.what = "CtrlZThenFg",
     .start = PtyProgram::Start::as_a_job,
     .stop = [](PtyProgram& p) { p.type("\x1a"); },
     .mode_restored_while_stopped = true},
    {.what = "CtrlZThenBgThenFg",
     .start = PtyProgram::Start::as_a_job,
     .stop = [](PtyProgram& p) { p.type("\x1a"); },
     .mode_restored_while_stopped = true,
     .background_first = true},
    {.what = "SecondCtrlZThenFg",
     .start = PtyProgram::Start::as_a_job,
     .stop =
         [](PtyProgram& p) {
           stopped_once_before(p);
           p.type("\x1a");
         },
     .mode_restored_while_stopped = true},
    // The stops a job meets when it reads or sets the terminal from the
    // background, sent here while it is in the foreground.
    {.what = "TerminalReadStopThenFg",
     .start = PtyProgram::Start::as_a_job,
     .stop = [](PtyProgram& p) { p.signal_foreground(SIGTTIN); },
     .mode_restored_while_stopped = true},
    {.what = "TerminalWriteStopThenFg",
     .start = PtyProgram::Start::as_a_job,
     .stop = [](PtyProgram& p) { p.signal_foreground(SIGTTOU); },
     .mode_restored_while_stopped = true},
    {.what = "StopSignalThenContinue",
     .start = PtyProgram::Start::alone,
     .stop = [](PtyProgram& p) { p.send_signal(SIGSTOP); },
     .mode_restored_while_stopped = false},
};

INSTANTIATE_TEST_SUITE_P(Stops, StoppedInAName, ::testing::ValuesIn(stops_cases),
                         testing::ByWhat());

// Ctrl+Z with `fg` and Enter right behind it in one write, as a fast
// typist, a paste or tmux's send-keys give them: the keys after the stop are
// the shell's, and bash runs `fg` with them. The terminal said it had keys
// for the program before it stopped; continued, it finds them gone, and is
// back in its own mode with its screen drawn again all the same.
TEST(StoppedWithFgTypedBehind, ComesBackInItsOwnModeWithTheScreenDrawnAgain) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::typed_at_bash);
  ASSERT_NO_FATAL_FAILURE(type_half_a_name(program));
  const termios own_mode = program.mode();

  const std::size_t before = program.output().size();
  program.type(
      "\x1a"
      "fg\r");
  // The shell's echo of `fg` is soon drawn over by the program's screen.
  ASSERT_SHOWN(program.wait_for_written("$ fg", before));
  ASSERT_TRUE(program.wait_for_mode(own_mode))
      << describe(program.mode()) << " instead of " << describe(own_mode);
  ASSERT_SHOWN(program.wait_for_screen(typed_so_far));
  EXPECT_EQ(program.screen().cursor(), (Cursor{2, 25})) << program.screen().dump();
  program.type("fa");
  ASSERT_SHOWN(program.wait_for_row(2, name_prompt + "Alfa"));
  program.type("\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n");

  program.type("7\r");
  ASSERT_SHOWN(program.wait_for_text("Thank you."));
  program.type("exit\r");
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
}

// Run by a script that does not exec it, the program takes Ctrl+Z with the
// script's shell, which stops at once: the shell above sees the script
// stopped and takes the terminal back, maybe while the program is still
// putting the mode back, and fg, a moment later, continues the job whatever
// the program did meanwhile. The stop is sent here as the terminal sends
// it, member by member, the program a few microseconds after the script's
// shell, the gap moving round by round across the program's restore of the
// mode. Every round, the program comes back in its own mode with its screen
// drawn again, not stopped for good with the shell waiting on the script.
TEST(StoppedInAScript, EveryCtrlZAndFgComesBack) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::in_a_script_job);
  ASSERT_NO_FATAL_FAILURE(type_half_a_name(program));
  const termios own_mode = program.mode();

  constexpr int rounds = 300;
  constexpr int widest_gap_us = 20;
  // As long as a shell takes at the least to read `fg`.
  constexpr std::chrono::milliseconds before_fg{2};
  for (int round = 0; round < rounds; ++round) {
    const std::size_t before = program.output().size();
    program.stop_script_then_program(std::chrono::microseconds(round % widest_gap_us));
    ASSERT_TRUE(program.wait_stopped()) << "round " << round;
    std::this_thread::sleep_for(before_fg);
    program.continue_in_foreground();
    ASSERT_TRUE(program.wait_for_written(typed_so_far[0], before))
        << "round " << round << " left stopped";
    ASSERT_TRUE(program.wait_for_mode(own_mode)) << "round " << round;
  }
  ASSERT_SHOWN(program.wait_for_screen(typed_so_far));
  program.type("fa\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  program.type("7\r");
  // The script's own line follows, once the program has ended.
  ASSERT_SHOWN(program.wait_for_screen({"Thank you.", "0"}));
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
}

// Started as a terminal window's own command, the program leads its session
// and no shell is there to continue it: the kernel drops the stop.
TEST(NoJobControl, CtrlZLeavesTheKeysReadAsBefore) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::alone);
  ASSERT_NO_FATAL_FAILURE(type_half_a_name(program));
  const termios own_mode = program.mode();
  // Ctrl+Z sends this signal. Sent by hand, it is known to be taken before
  // the resize notice sent after it, and the redraw that answers that (on
  // an emulator blanked meanwhile) shows the program back at its keys.
  program.send_signal(SIGTSTP);
  program.send_signal(SIGWINCH);
  program.shown_by_others("\x1b[H\x1b[2J");
  ASSERT_SHOWN(program.wait_for_screen(typed_so_far));
  EXPECT_EQ(describe(program.mode()), describe(own_mode));
  program.type("fa");
  ASSERT_SHOWN(program.wait_for_row(2, name_prompt + "Alfa"));
  program.type("\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
}

// A screen longer than the terminal is drawn again as the terminal shows
// it, by its last rows: were more rows written, they would push as many into
// the scroll-back.
TEST(StoppedAtALongScreen, DrawsOneScreenfulAgain) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_SHOWN(program.wait_for_text(welcome_last_line));
  std::string keys = "x1\r12\r";
  for (int k = 1; k <= 12; ++k) {
    keys += "Name" + std::to_string(k) + "\r";
  }
  program.type(keys);
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  // Three rows an entry, a blank one and the prompt: 38 rows.
  program.type("2\r");
  const std::string key_prompt = "Press any key to continue........";
  ASSERT_SHOWN(program.wait_for_text(key_prompt));
  const std::vector<std::string> shown = program.screen().all_rows();
  const std::size_t before = program.output().size();

  program.send_signal(SIGSTOP);
  ASSERT_TRUE(program.wait_stopped());
  program.continue_in_foreground();
  ASSERT_SHOWN(program.wait_until([&](const Screen&) {
    return program.output().find(key_prompt, before) != std::string::npos;
  }));
  const std::string redraw = program.output().substr(before);
  EXPECT_EQ(std::count(redraw.begin(), redraw.end(), '\n'), Screen::rows - 1) << redraw;
  EXPECT_EQ(program.screen().all_rows(), shown);
}

// With the screen a file there is nothing to draw again after a stop, nor
// when the keys' terminal changes size.
TEST(StoppedWithTheOutputInAFile, WritesNothingMoreOnAResizeOrOnContinuing) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::alone, {}, {},
                     PtyProgram::Streams::output_to_file);
  ASSERT_TRUE(program.wait_for_output_file(welcome_last_line)) << program.output_file();
  program.type("x");
  const std::string menu = "Enter selection number:\n\n1. Input\n2. Exit\n";
  ASSERT_TRUE(program.wait_for_output_file(menu)) << program.output_file();

  program.resize(Screen::rows, 40);
  program.send_signal(SIGSTOP);
  ASSERT_TRUE(program.wait_stopped());
  program.continue_in_foreground();
  program.type("2\r");
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
  const std::string written = program.output_file();
  EXPECT_EQ(written.find(menu), written.rfind(menu)) << written;
  EXPECT_TRUE(written.ends_with("Thank you.\n")) << written;
}

}  // namespace
}  // namespace noxel::terminal_test
