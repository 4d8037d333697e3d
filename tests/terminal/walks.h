// The walks through the program the terminal tests take to the screen each
// tests. Each fails the test where a screen does not come; call them in
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <string_view>

#include "pty_program.h"

namespace noxel::terminal_test {

// From the welcome screen, ended by `key`, until the start menu stands.
void past_the_welcome(PtyProgram& program, std::string_view key = "x");

// From the start menu, Input with `entries` entries, until the first name
// prompt stands.
void to_name_prompt(PtyProgram& program, int entries = 1);

}  // namespace noxel::terminal_test
