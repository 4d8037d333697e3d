// Raw mode for the dialogue's own line editor, and the promise that the
// terminal is left exactly as it was found on every way out: normal exit,
// end of input, Ctrl+C, Ctrl+\, SIGTERM, SIGHUP, a crash, std::terminate,
// and every other signal that would end the program. A way out also ends
// the line the cursor stands on, so what comes next starts on its own line.
// Ctrl+Z, and the stops the terminal sends a job that reaches for it from
// the background, stop with the terminal restored. Once continued (after
// any stop), and when the window changes size, the reader is told, and
// takes the notices with take_notices.
#pragma once

#include "console/exit_status.h"
#include "console/line_input/open_line.h"

namespace noxel {

// Installs the signal handlers and, when `in_fd` is a terminal, saves its
// state and enters raw mode. Returns true when raw mode is on. A way out
// ends the open line on `out_fd`.
bool guard_terminal(int in_fd, int out_fd);

// Puts the terminal back as it was found; safe to call more than once.
void restore_terminal();

// Becomes readable when the program has been continued after a stop or its
// window has changed size; -1 when raw mode is off.
int notice_fd();

// Takes the notices. After a continuation it takes raw mode up again: in
// the background the program stays stopped until it is continued in the
// foreground, touching nothing meanwhile. True when the screen is then to
// be drawn again: back in the foreground with raw mode on, or resized.
bool take_notices();

}  // namespace noxel
