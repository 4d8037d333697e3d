// Every escape sequence the program writes to a terminal.
#pragma once

namespace noxel::escape {

// CSI H homes the cursor, CSI 2 J erases the whole screen (ECMA-48).
inline constexpr const char clear_screen[] = "\x1b[H\x1b[2J";
// Where the output is no terminal, a form feed marks each new screen.
inline constexpr const char form_feed[] = "\f";
// CSI n A moves the cursor n rows up, CSI n C n columns right, both within
// the screen (ECMA-48 CUU, CUF); the count goes between CSI and the letter.
inline constexpr const char csi[] = "\x1b[";
inline constexpr char cursor_up = 'A';
inline constexpr char cursor_forward = 'C';
// CSI J erases from the cursor to the end of the screen (ECMA-48 ED).
inline constexpr const char erase_below[] = "\x1b[J";

}  // namespace noxel::escape
