/*
 * Waits after each answer for the screen it brings; a missing one ends the walk with a dump.
 */
#include "walks.h"

#include <gtest/gtest.h>

#include <string>

#include "screens.h"

namespace noxel::terminal_test {

void past_the_welcome(PtyProgram& program, std::string_view key) {
  ASSERT_TRUE(program.wait_for_text(welcome_last_line)) << program.screen().dump();
  program.type(key);
  ASSERT_TRUE(program.wait_for_screen(start_menu)) << program.screen().dump();
}

void to_name_prompt(PtyProgram& program, int entries) {
  // Typed without waiting first, so the start menu must already stand, as past_the_welcome leaves
  // it.
  program.type("1\r");
  ASSERT_TRUE(program.wait_for_text("cancel):")) << program.screen().dump();
  program.type(std::to_string(entries) + "\r");
  ASSERT_TRUE(program.wait_for_text(name_prompt)) << program.screen().dump();
}

}  // namespace noxel::terminal_test
