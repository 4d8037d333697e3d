// Raw mode for the dialogue's own line editor, and the promise that the
// terminal is left exactly as it was found on every way out: normal exit,
// end of input, Ctrl+C, SIGTERM, SIGHUP, a crash signal or std::terminate.
// Ctrl+Z suspends with the terminal restored; on resumption raw mode returns.
#pragma once

namespace noxel {

// Installs the signal handlers (in every mode, so the exit statuses hold for
// pipes too) and, when `fd` is a terminal, saves its state and enters raw
// mode. Returns true when raw mode is on.
bool guard_terminal(int fd);

// Puts the terminal back as it was found; safe to call more than once.
void restore_terminal();

// Exit statuses of the ways out that are not Exit.
inline constexpr int status_end_of_input = 1;

}  // namespace noxel
