// The guard of the terminal: raw mode for the dialogue's own line editor,
// and the terminal left exactly as it was found at Exit, at the end of
// input, and at every signal that ends the program: Ctrl+C, Ctrl+\,
// SIGTERM, SIGHUP, a crash, std::terminate, and every other signal whose
// default action ends it. Each of them also ends the line the cursor stands
// on, so what comes next starts on its own line. Ctrl+Z, and the stops the
// terminal sends a job that reaches for it from the background, stop with
// the terminal restored. Once continued (after any stop), and when the
// window changes size, the reader is told, and takes the notices with
// take_notices.
//
// guard_console (console/guard.h) installs the handlers and, when the
// standard input is a terminal, saves its state and enters raw mode: keys
// then come one by one.
#pragma once

#include "console/exit_status.h"
#include "console/guard.h"
#include "console/line_input/open_line.h"

namespace noxel {

// Becomes readable when the program has been continued after a stop or its
// window has changed size; -1 when raw mode is off.
int notice_fd();

// Takes the notices. After a continuation it takes raw mode up again: in
// the background the program stays stopped until it is continued in the
// foreground, touching nothing meanwhile. True when the screen is then to
// be drawn again: back in the foreground with raw mode on, or resized.
bool take_notices();

}  // namespace noxel
