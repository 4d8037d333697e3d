// Ctrl+Z at a prompt on a terminal: the program stops with the terminal
// mode it found, and once continued in the foreground it is back in its own
// mode and the dialogue goes on where it stood.
#include <gtest/gtest.h>

#include <string>

#include "pty_program.h"
#include "screens.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

#define ASSERT_SHOWN(condition) ASSERT_TRUE(condition) << program.screen().dump()

TEST(Suspend, CtrlZStopsWithTheModeRestoredAndFgGoesOnWithTheHalfTypedName) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace, PtyProgram::Start::as_a_job);
  ASSERT_SHOWN(program.wait_for_text(welcome_last_line));
  program.type("x");
  ASSERT_SHOWN(program.wait_for_screen(start_menu));
  program.type("1\r");
  ASSERT_SHOWN(program.wait_for_text("Enter number of entry ('0' to cancel):"));
  program.type("1\r");
  const std::string prompt = "Name (One string only):";
  ASSERT_SHOWN(program.wait_for_row(2, prompt));
  program.type("Al");
  ASSERT_SHOWN(program.wait_for_row(2, prompt + "Al"));
  const termios own_mode = program.mode();
  // Otherwise "restored" would prove nothing.
  ASSERT_NE(describe(own_mode), describe(program.mode_at_start()));

  program.type("\x1a");
  ASSERT_TRUE(program.wait_stopped()) << program.screen().dump();
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));

  program.continue_in_foreground();
  ASSERT_TRUE(program.wait_for_mode(own_mode))
      << describe(program.mode()) << " instead of " << describe(own_mode);
  program.type("fa");
  ASSERT_SHOWN(program.wait_for_row(2, prompt + "Alfa"));
  program.type("\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t2:7\r\n\r\n");

  program.type("7\r");
  ASSERT_SHOWN(program.wait_for_screen({"Thank you."}));
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
}

}  // namespace
}  // namespace noxel::terminal_test
