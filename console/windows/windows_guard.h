// Key-by-key input on the Windows console, and the promise that the console
// is left as it was found on every way out: Exit, end of input, Ctrl+C,
// Ctrl+Break, the window closed, log-off, shut-down, a crash and
// std::terminate. Its input and output modes and both code pages are put
// back, and the line the cursor stands on is ended.
//
// The console's events come on a thread of their own. A listing being
// written is finished first: the dialogue holds the console while it runs
// and lets go only while it waits for input or for the screen (ConsoleWait),
// and an event ends the program once it holds the console itself.
#pragma once

#include "console/exit_status.h"
#include "console/open_line.h"

namespace noxel {

// Ctrl+C and Ctrl+Break end the program as they end other console programs.
inline constexpr unsigned long status_control_c_exit = 0xC000013AUL;
// The window closed, log-off or shut-down.
inline constexpr int status_console_closed = 1;

struct GuardedConsole {
  bool keys = false;              // input is a console giving keys one by one
  bool screen = false;            // output is a console
  bool virtual_terminal = false;  // and it takes escape sequences
};

// Saves the modes and code pages of the console at `in` and `out` (either
// may be no console), installs the handlers of the ways out, and on a
// console turns line input and echo off, so keys come one by one, and
// escape sequences on where the console has them.
GuardedConsole guard_console(void* in, void* out);

// What the console's events do, on the thread the console calls it on:
// Ctrl+C, Ctrl+Break, close, log-off and shut-down end the program once the
// dialogue lets go, and return no more. False for any other event.
bool on_console_event(unsigned long event);

// Puts the console back as it was found; safe to call more than once.
void restore_console();

// Lets the ways out in for as long as it lives: the dialogue is waiting for
// input or for the screen, and no listing is being written.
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
