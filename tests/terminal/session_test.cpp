// One whole session on a terminal, the clock moved between prompts as the
// day goes on: two customers of the same name, a search that finds both, a
// Modify, a Calculate, Exit.
#include <gtest/gtest.h>

#include <string>

#include "pty_program.h"
#include "screens.h"
#include "walks.h"
#include "workspace.h"

namespace noxel::terminal_test {
namespace {

#define ASSERT_SHOWN(condition) ASSERT_TRUE(condition) << program.screen().dump()

TEST(Session, SearchModifyAndCalculateWithTheClockMoving) {
  Workspace workspace("1995-03-05 14:07:00");
  PtyProgram program(workspace);
  ASSERT_NO_FATAL_FAILURE(past_the_welcome(program));
  ASSERT_NO_FATAL_FAILURE(to_name_prompt(program, 2));

  // Each prompt is up before the clock moves: the In time is when the name
  // was typed, not when it was asked for.
  ASSERT_SHOWN(program.wait_for_row(2, name_prompt));
  workspace.set_clock("1995-03-05 14:10:00");
  program.type("Alfa\r");
  ASSERT_SHOWN(program.wait_for_row(4, name_prompt));
  workspace.set_clock("1995-03-05 14:15:00");
  program.type("Alfa\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));

  program.type("4\r");
  ASSERT_SHOWN(program.wait_for_text("Search for Name (Case Sensitive):"));
  program.type("Alfa\r");
  ASSERT_SHOWN(program.wait_for_screen({
      "Search for Name (Case Sensitive):Alfa",
      "Name[1] Alfa",
      "In[1]   2:10",
      "",
      "Name[2] Alfa",
      "In[2]   2:15",
      "",
      "Press any key to continue....",
  }));
  program.type("x");
  ASSERT_SHOWN(program.wait_for_row(8, "Search again? (1=yes 2=no)"));
  program.type("2\r");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));

  program.type("5\r");
  ASSERT_SHOWN(program.wait_for_text("Entry to modify ('0' to cancel):"));
  program.type("2\r");
  ASSERT_SHOWN(program.wait_for_screen({
      "Name[2] Alfa",
      "In[2]   2:15",
      "",
      "Still want to modify?",
      "1.Yes",
      "2.No",
  }));
  program.type("1\r");
  ASSERT_SHOWN(program.wait_for_row(8, name_prompt));
  workspace.set_clock("1995-03-05 15:42:00");
  program.type("Delta\r");
  ASSERT_SHOWN(program.wait_for_row(11, "Press any key to continue......."));
  EXPECT_EQ(program.screen().row(9), "Entry modified.");
  program.type("x");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  EXPECT_EQ(workspace.file("data1.txt"),
            "5/3/1995(2:7)\r\n"
            "*****************   \r\n"
            "Name[1]\tAlfa\r\nIn[1]\t2:10\r\n\r\n"
            "Name[2]\tAlfa\r\nIn[2]\t2:15\r\n\r\n"
            "5/3/1995(3:42)\r\n"
            "***************** \r\n"
            "Modified data.\r\n"
            "Name[1]\tAlfa\r\nIn[1]\t2:10 \r\n \r\n"
            "Name[2]\tDelta\r\nIn[2]\t3:42 \r\n \r\n");

  // In 2:10, Out 4:20: 130 minutes at 2.5 an hour is 5.4166..., shown to
  // the tenth; 10 paid leaves 4.5833....
  program.type("6\r");
  ASSERT_SHOWN(program.wait_for_text("Entry to calculate ('0' to cancel):"));
  workspace.set_clock("1995-03-05 16:20:00");
  program.type("1\r");
  ASSERT_SHOWN(
      program.wait_for_screen({"Usage: 2 hour[s] 10 minute[s].", "Enter charge per hour: RM"}));
  program.type("2.5\r");
  ASSERT_SHOWN(program.wait_for_row(3, "Payment: RM"));
  program.type("10\r");
  ASSERT_SHOWN(program.wait_for_screen({
      "Usage: 2 hour[s] 10 minute[s].",
      "Enter charge per hour: RM2.5",
      "Total charge: RM5.40",
      "Payment: RM10",
      "Balance: RM4.60",
  }));
  program.type("x");
  ASSERT_SHOWN(program.wait_for_screen(main_menu));
  EXPECT_EQ(workspace.file("data2.txt"),
            "User information(5/3/1995)(4:20)\r\n"
            "***********************************\r\n"
            "Name[1]\tAlfa\r\nIn[1]\t2:10\r\nOut[1]\t4:20\r\n \r\n"
            "Name[2]\tDelta\r\nIn[2]\t3:42\r\nOut[2]\t0:0\r\n \r\n");

  program.type("7\r");
  ASSERT_SHOWN(program.wait_for_screen({"Thank you."}));
  EXPECT_EQ(program.wait_exit(), 0) << program.error_output();
  EXPECT_EQ(describe(program.mode()), describe(program.mode_at_start()));
  // The shell's prompt comes on the line under it.
  EXPECT_EQ(program.screen().cursor(), (Cursor{1, 0})) << program.screen().dump();
}

}  // namespace
}  // namespace noxel::terminal_test
