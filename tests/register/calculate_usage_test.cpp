// Calculate, driven through the whole dialogue with the fake clock: the
// usage on the dial, the charge and balance screens, the amounts the prompts
// take, the ways out that write nothing, and the billing log written after
// the balance is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/format.h"
#include "tests/support/first_file_touch.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

const std::string entry_prompt = "Entry to calculate ('0' to cancel):";

// One entry, Alfa, whose name is entered at `hour`:`minute`; then choice 6
// and entry 1 typed at `out_hour`:`out_minute`, then `lines` at the amount
// prompts and the key that ends the screen.
void calculate_alfa(ScriptedConsole& port, int hour, int minute, int out_hour, int out_minute,
                    const std::vector<std::string>& lines) {
  port.key().type("1").type("1").type("Alfa").at(hour, minute);
  port.type("6").type("1").at(out_hour, out_minute);
  for (const std::string& line : lines) {
    port.type(line);
  }
  port.key();
}

std::string usage_line(int minutes) {
  return "Usage: " + std::to_string(minutes / 60) + " hour[s] " + std::to_string(minutes % 60) +
         " minute[s].";
}

TEST(CalculateUsage, ExampleScreenNeverShowsTheOutTime) {
  TempDir dir;
  Session s;
  calculate_alfa(s.port, 9, 5, 10, 25, {"3", "5"});
  const auto screens = run_to_exit(s);
  const std::vector<std::string> expected = {
      entry_prompt + "1\n",
      "Name[1] Alfa\nIn[1]   9:5\nOut <hour><minute>:",
      "Usage: 1 hour[s] 20 minute[s].\n"
      "Enter charge per hour: RM3\n"
      "Total charge: RM4.00\n"
      "Payment: RM5\n"
      "Balance: RM1.00",
  };
  EXPECT_EQ(screens, expected);
  for (const std::string& screen : s.screens()) {
    EXPECT_EQ(screen.find("10:25"), std::string::npos) << screen;
  }
  EXPECT_EQ(s.desk.table[1].out_hour, 10);
  EXPECT_EQ(s.desk.table[1].out_minute, 25);
}

TEST(CalculateUsage, UsageReadForwardOnTheDial) {
  struct Case {
    int in_hour, in_minute, out_hour, out_minute;  // clock times of the day
    int hours, minutes;
  };
  const Case cases[] = {
      {9, 5, 10, 25, 1, 20},
      {11, 40, 13, 15, 1, 35},
      {12, 50, 13, 10, 0, 20},
      {15, 5, 15, 59, 0, 54},
      {16, 0, 3, 59, 11, 59},
      {7, 15, 7, 15, 0, 0},
      {9, 0, 21, 5, 0, 5},
      {0, 30, 1, 10, 0, 40},
      // Equal hours, an earlier minute: nearly twelve hours, never negative.
      {15, 40, 3, 20, 11, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.in_hour << ":" << c.in_minute << " to " << c.out_hour << ":" << c.out_minute);
    TempDir dir;
    Session s;
    // At 60 per hour the charge is the total minutes.
    calculate_alfa(s.port, c.in_hour, c.in_minute, c.out_hour, c.out_minute, {"60", "0"});
    const auto screens = run_to_exit(s);
    ASSERT_EQ(screens.size(), 3u);
    const int total = 60 * c.hours + c.minutes;
    EXPECT_EQ(screens[2], usage_line(total) + "\nEnter charge per hour: RM60\nTotal charge: RM" +
                              std::to_string(total) + ".00\nPayment: RM0\nBalance: RM" +
                              (total == 0 ? "" : "-") + std::to_string(total) + ".00");
    EXPECT_EQ(s.desk.table[1].usage_hours, c.hours);
    EXPECT_EQ(s.desk.table[1].usage_minutes, c.minutes);
  }
}

TEST(CalculateUsage, ChargeAndBalance) {
  struct Case {
    int minutes;
    const char* rate;
    const char* charge;
    const char* payment;
    const char* balance;
  };
  const Case cases[] = {
      {80, "3", "4.00", "5", "1.00"},
      {95, "2.5", "4.00", "10", "6.00"},
      {25, "3", "1.20", "5", "3.80"},
      {30, "1.5", "0.80", "1", "0.20"},
      {719, "2", "24.00", "30", "6.00"},
      {80, "3", "4.00", "3", "-1.00"},
      {0, "3", "0.00", "1", "1.00"},
      // Single precision throughout: kept in double, or with the balance fused
      // into the charge, these two show other amounts.
      {57, "1", "1.00", "5", "4.10"},
      {210, "0.7", "2.50", "1.5", "-1.00"},
      // Just above halfway between two floats: read in double and narrowed,
      // it would round to the even one below.
      {80, "0", "0.00", "16777217.0000000001", "16777218.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minutes << " minutes at " << c.rate);
    TempDir dir;
    Session s;
    const int out = 14 * 60 + c.minutes;
    calculate_alfa(s.port, 14, 0, out / 60 % 24, out % 60, {c.rate, c.payment});
    const auto screens = run_to_exit(s);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[2], usage_line(c.minutes) + "\nEnter charge per hour: RM" + c.rate +
                              "\nTotal charge: RM" + c.charge + "\nPayment: RM" + c.payment +
                              "\nBalance: RM" + c.balance);
  }
}

const std::string not_a_number = "Please type an amount, for example 2.50.\n";
const std::string too_large = "That amount is too large.\n";

TEST(CalculateUsage, AmountsTheOperatorTypes) {
  struct Case {
    const char* typed;
    std::string refusal;  // empty when the amount is taken
    const char* balance;
  };
  const Case cases[] = {
      {"3", "", "3.00"},         {"+3", "", "3.00"},         {"-1", "", "-1.00"},
      {"2.5", "", "2.50"},       {".5", "", "0.50"},         {"5.", "", "5.00"},
      {"1e1", "", "10.00"},      {"2.5E-1", "", "0.20"},     {"-0.04", "", "0.00"},
      {"1e-50", "", "0.00"},     {"abc", not_a_number, ""},  {"inf", not_a_number, ""},
      {"nan", not_a_number, ""}, {"0x10", not_a_number, ""}, {".", not_a_number, ""},
      {"-", not_a_number, ""},   {"+e5", not_a_number, ""},  {"1e400", too_large, ""},
      {"-1e400", too_large, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    Session s;
    // No charge, so the balance is the payment as taken.
    std::vector<std::string> lines = {"0", c.typed};
    if (!c.refusal.empty()) {
      lines.push_back("1");
    }
    calculate_alfa(s.port, 14, 0, 15, 20, lines);
    const auto screens = run_to_exit(s);
    ASSERT_EQ(screens.size(), 3u);
    const std::string after = c.refusal.empty() ? std::string("Balance: RM") + c.balance
                                                : c.refusal + "\nPayment: RM1\nBalance: RM1.00";
    EXPECT_EQ(screens[2], usage_line(80) + "\nEnter charge per hour: RM0\nTotal charge: RM0.00" +
                              "\nPayment: RM" + c.typed + "\n" + after);
  }
}

TEST(CalculateUsage, AmountsAreAskedAgainUntilTheResultIsFinite) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string screen;
  };
  const std::string usage = usage_line(80);
  const Case cases[] = {
      {"a word at the charge prompt",
       {"abc", "3", "5"},
       usage + "\nEnter charge per hour: RMabc\n" + not_a_number +
           "\nEnter charge per hour: RM3\nTotal charge: RM4.00\nPayment: RM5\nBalance: RM1.00"},
      {"a rate whose charge is too large",
       {"3e38", "-3e38", "3", "5"},
       usage + "\nEnter charge per hour: RM3e38\n" + too_large +
           "\nEnter charge per hour: RM-3e38\n" + too_large +
           "\nEnter charge per hour: RM3\nTotal charge: RM4.00\nPayment: RM5\nBalance: RM1.00"},
      {"a payment whose balance is too large",
       {"2e38", "-2e38", "1"},
       usage + "\nEnter charge per hour: RM2e38\nTotal charge: RM" +
           format_tenths(80.0f * (2e38f / 60.0f)) + "0\nPayment: RM-2e38\n" + too_large +
           "\nPayment: RM1\nBalance: RM" + format_tenths(1.0f - 80.0f * (2e38f / 60.0f)) + "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    calculate_alfa(s.port, 14, 0, 15, 20, c.lines);
    const auto screens = run_to_exit(s);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[2], c.screen);
  }
}

TEST(CalculateUsage, CancelAndNotFoundChangeAndWriteNothing) {
  TempDir dir;
  Session s;
  s.port.key().type("1").type("1").type("Alfa").at(14, 10);
  s.port.type("6").type("2").key().type("-1").key().type("x 0").key();
  const auto screens = run_to_exit(s);
  const std::string not_found = "\nEntry not found.\nPress any key to continue........";
  const std::vector<std::string> expected = {entry_prompt + "2\n" + not_found,
                                             entry_prompt + "-1\n" + not_found,
                                             entry_prompt + "x 0\n" + not_found, entry_prompt};
  EXPECT_EQ(screens, expected);
  EXPECT_EQ(s.clock.time_reads, 2);  // the start and the In time only
  EXPECT_EQ(s.desk.table[1].out_hour, 0);
  EXPECT_EQ(file_bytes("data2.txt"), "<missing>");
}

// Another desk may hold the billing log's lock for a while: the operator
// sees the balance before the write can wait on it.
TEST(CalculateUsage, TheBalanceIsOutBeforeTheBillingLogIsTouched) {
  TempDir dir;
  Session s;
  // Alfa in at 14:00, out at 15:20; RM3.00 an hour, RM5 paid.
  calculate_alfa(s.port, 14, 0, 15, 20, {"3", "5"});
  std::string shown_at_open;
  const FirstFileTouch watch("data2.txt", [&] { shown_at_open = s.last_screen(); });
  run_to_exit(s);
  EXPECT_TRUE(shown_at_open.ends_with("\nBalance: RM1.00")) << shown_at_open;
}

TEST(CalculateUsage, AFailedBillingWriteIsReportedAndTheDialogueGoesOn) {
  TempDir dir;
  std::filesystem::create_directory("data2.txt");
  Session s;
  calculate_alfa(s.port, 14, 10, 16, 20, {"3", "5"});
  s.port.key();
  const auto screens = run_to_exit(s);
  ASSERT_EQ(screens.size(), 4u);
  const std::string& report = screens[3];
  EXPECT_EQ(report.rfind("Could not write data2.txt: ", 0), 0u) << report;
  EXPECT_NE(
      report.find("\nThe entries are still kept in memory.\n\nPress any key to continue....."),
      std::string::npos)
      << report;
  EXPECT_EQ(s.desk.table[1].out_hour, 4);
  EXPECT_EQ(s.desk.table[1].out_minute, 20);
}

}  // namespace
}  // namespace noxel::testing
