/*
 * Runs the shortest dialogue, the welcome key and then Exit, and checks its status, its last
 * screen and that no roster file appears.
 */
#include <gtest/gtest.h>

#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

TEST(Dialogue, ExitFromTheStartMenuShowsThankYouAndWritesNothing) {
  TempDir dir;
  Session s;
  s.port.key().type("2");
  s.run();
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.last_screen(), "Thank you.");
  EXPECT_FALSE(file_exists("data1.txt"));
}

}  // namespace
}  // namespace noxel::testing
