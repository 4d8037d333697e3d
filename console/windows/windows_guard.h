// The guard of the Windows console: the console is left as it was found at
// Exit, at the end of input, and at every event that ends the program:
// Ctrl+C, Ctrl+Break, the window closed, log-off, shut-down, a crash and
// std::terminate. Its input and output modes and both code pages are put
// back, and the line the cursor stands on is ended. Keys come as key events,
// one by one, with line input and echo off; escape sequences are on where
// the console has them.
//
// The console's events come on a thread of their own. A listing being
// written is finished first: the dialogue holds the console while it runs
// and lets go only while it waits for input or for the screen (ConsoleWait),
// and an event ends the program once it holds the console itself.
#pragma once

#include "console/exit_status.h"
#include "console/guard.h"
#include "console/line_input/open_line.h"

namespace noxel {

// Ctrl+C and Ctrl+Break end the program as they end other console programs.
inline constexpr unsigned long status_control_c_exit = 0xC000013AUL;
// The window closed, log-off or shut-down.
inline constexpr int status_console_closed = 1;

// What the guard found and set at the standard output.
struct GuardedScreen {
  bool console = false;           // it is a console
  bool virtual_terminal = false;  // and it takes escape sequences
};
GuardedScreen guarded_screen();

// What the console's events do, on the thread the console calls it on:
// Ctrl+C, Ctrl+Break, close, log-off and shut-down end the program once the
// dialogue lets go, and return no more. False for any other event.
bool on_console_event(unsigned long event);

// Lets the events that end the program in for as long as it lives: the
// dialogue is waiting for input or for the screen, and no listing is being
// written.
class ConsoleWait {
 public:
  enum class For { input, screen };
  explicit ConsoleWait(For what);
  ~ConsoleWait();
  ConsoleWait(const ConsoleWait&) = delete;
  ConsoleWait& operator=(const ConsoleWait&) = delete;

 private:
  bool screen_;
};

}  // namespace noxel
