// When Calculate touches the billing log, seen through the file layer's
// calls.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/first_file_touch.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

// Another desk may hold the billing log's lock for a while: the operator
// sees the balance before the write can wait on it.
TEST(CalculateUsage, TheBalanceIsOutBeforeTheBillingLogIsTouched) {
  TempDir dir;
  Session s;
  // Alfa in at 14:00, out at 15:20; RM3.00 an hour, RM5 paid.
  s.port.key().type("1").type("1").type("Alfa").at(14, 0);
  s.port.type("6").type("1").at(15, 20).type("3").type("5").key();
  std::string shown_at_open;
  const FirstFileTouch watch("data2.txt", [&] { shown_at_open = s.last_screen(); });
  run_to_exit(s);
  EXPECT_TRUE(shown_at_open.ends_with("\nBalance: RM1.00")) << shown_at_open;
}

}  // namespace
}  // namespace noxel::testing
