// The guard of the console the program runs on, the same on every platform:
// how the console at the standard input and output was found is saved, and
// every signal or event that would end the program first ends the line the
// cursor stands on and puts the console back as it was found, as the end of
// the program does. Keys then come one by one, unechoed, where the input is
// a terminal or a console. Each platform implements it in its own folder
// (posix/posix_guard.cpp, windows/windows_guard.cpp), and declares there
// what only that platform has.
#pragma once

namespace noxel {

// Saves the console's state, installs the handlers, and where the standard
// input is a terminal or a console has keys come one by one. True when they
// do.
bool guard_console();

// Puts the console back as it was found; safe to call more than once.
void restore_console();

}  // namespace noxel
