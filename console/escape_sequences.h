// Every escape sequence the program writes to a terminal.
#pragma once

namespace noxel::escape {

// CSI H homes the cursor, CSI 2 J erases the whole screen (ECMA-48).
inline constexpr const char clear_screen[] = "\x1b[H\x1b[2J";
// Backspace, blank, backspace: takes the last echoed character off the line.
inline constexpr const char rub_out[] = "\b \b";
// Where the output is no terminal, a form feed marks each new screen.
inline constexpr const char form_feed[] = "\f";

}  // namespace noxel::escape
