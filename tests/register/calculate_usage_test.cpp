// Calculate, driven through the whole dialogue with the fake clock: the
// usage on the dial, the charge and balance screens, the amounts the prompts
// take, the ways out that write nothing, and the billing log written after
// the balance is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "charging/usage_charge.h"
#include "common/format.h"
#include "tests/support/case_name.h"
#include "tests/support/first_file_touch.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

// Each test queues a whole operator session on the scripted console, runs the program to its end
// and compares the screens character by character, looking at the entry and the billing log where
// they matter. Queue order counts: a clock change takes effect after the line it follows, so the
// time set after the entry number becomes the Out time. Both times are folded onto a twelve-hour
// dial, and usage is the distance forward from In to Out. Those minutes and the typed rate give
// the charge, and the payment less the charge gives the balance.
const std::string entry_prompt = "Entry to calculate ('0' to cancel):";

// One entry, Alfa, whose name is entered at `hour`:`minute`; then choice 6
// and entry 1 typed at `out_hour`:`out_minute`, then `lines` at the amount
// prompts and the key that ends the screen.
void calculate_alfa(ScriptedConsole& port, int hour, int minute, int out_hour, int out_minute,
                    const std::vector<std::string>& lines) {
  port.enter_entries({{"Alfa", hour, minute}});
  port.type("6").type("1").at(out_hour, out_minute);
  for (const std::string& line : lines) {
    port.type(line);
  }
  port.key();
}

// Splits total minutes the way the screen does, without padding: 95 gives 1 hour and 35 minutes,
// and 5 gives 0 hours and 5 minutes.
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
  // The expected screens cover only the Calculate dialogue; this loop searches the whole session,
  // menus included, for the Out time.
  for (const std::string& screen : s.screens()) {
    EXPECT_EQ(screen.find("10:25"), std::string::npos) << screen;
  }
  // The Out time is kept in the entry even though no screen shows it.
  EXPECT_EQ(s.desk.table[1].out_hour, 10);
  EXPECT_EQ(s.desk.table[1].out_minute, 25);
}

struct DialCase {
  const char* what;
  TimeOfDay in, out;  // clock times of the day
  Usage usage;
};

void PrintTo(const DialCase& row, std::ostream* out) { *out << row.what; }

class UsageOnTheDial : public ::testing::TestWithParam<DialCase> {};

TEST_P(UsageOnTheDial, IsReadForward) {
  const DialCase& c = GetParam();
  TempDir dir;
  Session s;
  // At 60 per hour the charge is the total minutes.
  calculate_alfa(s.port, c.in.hour, c.in.minute, c.out.hour, c.out.minute, {"60", "0"});
  const auto screens = run_to_exit(s);
  ASSERT_EQ(screens.size(), 3u);
  const int total = 60 * c.usage.hours + c.usage.minutes;
  EXPECT_EQ(screens[2], usage_line(total) + "\nEnter charge per hour: RM60\nTotal charge: RM" +
                            std::to_string(total) + ".00\nPayment: RM0\nBalance: RM" +
                            (total == 0 ? "" : "-") + std::to_string(total) + ".00");
  EXPECT_EQ(s.desk.table[1].usage_hours, c.usage.hours);
  EXPECT_EQ(s.desk.table[1].usage_minutes, c.usage.minutes);
}

const DialCase dial_cases[] = {
    {.what = "9:05 to 10:25", .in = {9, 5}, .out = {10, 25}, .usage = {1, 20}},
    {.what = "11:40 to 13:15", .in = {11, 40}, .out = {13, 15}, .usage = {1, 35}},
    {.what = "12:50 to 13:10", .in = {12, 50}, .out = {13, 10}, .usage = {0, 20}},
    {.what = "15:05 to 15:59", .in = {15, 5}, .out = {15, 59}, .usage = {0, 54}},
    {.what = "16:00 to 3:59", .in = {16, 0}, .out = {3, 59}, .usage = {11, 59}},
    {.what = "7:15 to 7:15", .in = {7, 15}, .out = {7, 15}, .usage = {0, 0}},
    {.what = "9:00 to 21:05", .in = {9, 0}, .out = {21, 5}, .usage = {0, 5}},
    {.what = "0:30 to 1:10", .in = {0, 30}, .out = {1, 10}, .usage = {0, 40}},
    // Equal hours, an earlier minute: nearly twelve hours, never negative.
    {.what = "15:40 to 3:20", .in = {15, 40}, .out = {3, 20}, .usage = {11, 40}},
};

INSTANTIATE_TEST_SUITE_P(Stays, UsageOnTheDial, ::testing::ValuesIn(dial_cases), ByWhat());

struct ChargeCase {
  const char* what;
  int minutes;
  const char* rate;
  const char* charge;
  const char* payment;
  const char* balance;
};

void PrintTo(const ChargeCase& row, std::ostream* out) { *out << row.what; }

class ChargeAndBalance : public ::testing::TestWithParam<ChargeCase> {};

TEST_P(ChargeAndBalance, AreShownToTheCent) {
  const ChargeCase& c = GetParam();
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

const ChargeCase charge_cases[] = {
    {.what = "80 minutes at 3",
     .minutes = 80,
     .rate = "3",
     .charge = "4.00",
     .payment = "5",
     .balance = "1.00"},
    {.what = "95 minutes at 2.5",
     .minutes = 95,
     .rate = "2.5",
     .charge = "4.00",
     .payment = "10",
     .balance = "6.00"},
    {.what = "25 minutes at 3",
     .minutes = 25,
     .rate = "3",
     .charge = "1.20",
     .payment = "5",
     .balance = "3.80"},
    {.what = "30 minutes at 1.5",
     .minutes = 30,
     .rate = "1.5",
     .charge = "0.80",
     .payment = "1",
     .balance = "0.20"},
    {.what = "719 minutes at 2",
     .minutes = 719,
     .rate = "2",
     .charge = "24.00",
     .payment = "30",
     .balance = "6.00"},
    {.what = "a payment short of the charge",
     .minutes = 80,
     .rate = "3",
     .charge = "4.00",
     .payment = "3",
     .balance = "-1.00"},
    {.what = "no usage",
     .minutes = 0,
     .rate = "3",
     .charge = "0.00",
     .payment = "1",
     .balance = "1.00"},
    // Single precision throughout: kept in double, or with the balance fused
    // into the charge, these two show other amounts.
    {.what = "57 minutes at 1",
     .minutes = 57,
     .rate = "1",
     .charge = "1.00",
     .payment = "5",
     .balance = "4.10"},
    {.what = "210 minutes at 0.7",
     .minutes = 210,
     .rate = "0.7",
     .charge = "2.50",
     .payment = "1.5",
     .balance = "-1.00"},
    // Just above halfway between two floats: read in double and narrowed,
    // it would round to the even one below.
    {.what = "a payment just above halfway between two floats",
     .minutes = 80,
     .rate = "0",
     .charge = "0.00",
     .payment = "16777217.0000000001",
     .balance = "16777218.00"},
};

INSTANTIATE_TEST_SUITE_P(Amounts, ChargeAndBalance, ::testing::ValuesIn(charge_cases), ByWhat());

// Both refusals end in a newline and the repeated prompt starts with one, which leaves a blank
// line between them on the screen.
const std::string not_a_number = "Please type an amount, for example 2.50.\n";
const std::string too_large = "That amount is too large.\n";

struct TypedAmountCase {
  const char* what;
  const char* typed;
  std::string refusal;  // empty when the amount is taken
  const char* balance;
};

void PrintTo(const TypedAmountCase& row, std::ostream* out) { *out << row.what; }

class TypedAmount : public ::testing::TestWithParam<TypedAmountCase> {};

TEST_P(TypedAmount, IsTakenOrRefused) {
  const TypedAmountCase& c = GetParam();
  TempDir dir;
  Session s;
  // No charge, so the balance is the payment as taken.
  std::vector<std::string> lines = {"0", c.typed};
  if (!c.refusal.empty()) {
    lines.emplace_back("1");
  }
  calculate_alfa(s.port, 14, 0, 15, 20, lines);
  const auto screens = run_to_exit(s);
  ASSERT_EQ(screens.size(), 3u);
  const std::string after = c.refusal.empty() ? std::string("Balance: RM") + c.balance
                                              : c.refusal + "\nPayment: RM1\nBalance: RM1.00";
  EXPECT_EQ(screens[2], usage_line(80) + "\nEnter charge per hour: RM0\nTotal charge: RM0.00" +
                            "\nPayment: RM" + c.typed + "\n" + after);
}

const TypedAmountCase typed_amount_cases[] = {
    {.what = "whole", .typed = "3", .refusal = "", .balance = "3.00"},
    {.what = "plus sign", .typed = "+3", .refusal = "", .balance = "3.00"},
    {.what = "minus sign", .typed = "-1", .refusal = "", .balance = "-1.00"},
    {.what = "decimal", .typed = "2.5", .refusal = "", .balance = "2.50"},
    {.what = "no whole part", .typed = ".5", .refusal = "", .balance = "0.50"},
    {.what = "no fraction after the point", .typed = "5.", .refusal = "", .balance = "5.00"},
    {.what = "exponent", .typed = "1e1", .refusal = "", .balance = "10.00"},
    {.what = "capital negative exponent", .typed = "2.5E-1", .refusal = "", .balance = "0.20"},
    {.what = "negative that rounds to zero", .typed = "-0.04", .refusal = "", .balance = "0.00"},
    {.what = "below the smallest float", .typed = "1e-50", .refusal = "", .balance = "0.00"},
    {.what = "a word", .typed = "abc", .refusal = not_a_number, .balance = ""},
    {.what = "inf", .typed = "inf", .refusal = not_a_number, .balance = ""},
    {.what = "nan", .typed = "nan", .refusal = not_a_number, .balance = ""},
    {.what = "hexadecimal", .typed = "0x10", .refusal = not_a_number, .balance = ""},
    {.what = "a point alone", .typed = ".", .refusal = not_a_number, .balance = ""},
    {.what = "a sign alone", .typed = "-", .refusal = not_a_number, .balance = ""},
    {.what = "an exponent without digits", .typed = "+e5", .refusal = not_a_number, .balance = ""},
    {.what = "beyond the largest float", .typed = "1e400", .refusal = too_large, .balance = ""},
    {.what = "beyond the largest negative float",
     .typed = "-1e400",
     .refusal = too_large,
     .balance = ""},
};

INSTANTIATE_TEST_SUITE_P(Payments, TypedAmount, ::testing::ValuesIn(typed_amount_cases), ByWhat());

struct AskedAgainCase {
  const char* what;
  std::vector<std::string> lines;
  std::string screen;
};

void PrintTo(const AskedAgainCase& row, std::ostream* out) { *out << row.what; }

class AskedAgain : public ::testing::TestWithParam<AskedAgainCase> {};

TEST_P(AskedAgain, UntilTheResultIsFinite) {
  const AskedAgainCase& c = GetParam();
  TempDir dir;
  Session s;
  calculate_alfa(s.port, 14, 0, 15, 20, c.lines);
  const auto screens = run_to_exit(s);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[2], c.screen);
}

const std::string usage_80 = usage_line(80);

const AskedAgainCase asked_again_cases[] = {
    {.what = "a word at the charge prompt",
     .lines = {"abc", "3", "5"},
     .screen = usage_80 + "\nEnter charge per hour: RMabc\n" + not_a_number +
               "\nEnter charge per hour: RM3\nTotal charge: RM4.00\nPayment: RM5\nBalance: RM1.00"},
    {.what = "a rate whose charge is too large",
     .lines = {"3e38", "-3e38", "3", "5"},
     .screen = usage_80 + "\nEnter charge per hour: RM3e38\n" + too_large +
               "\nEnter charge per hour: RM-3e38\n" + too_large +
               "\nEnter charge per hour: RM3\nTotal charge: RM4.00\nPayment: RM5\nBalance: RM1.00"},
    {.what = "a payment whose balance is too large",
     .lines = {"2e38", "-2e38", "1"},
     .screen = usage_80 + "\nEnter charge per hour: RM2e38\nTotal charge: RM" +
               format_tenths(80.0f * (2e38f / 60.0f)) + "0\nPayment: RM-2e38\n" + too_large +
               "\nPayment: RM1\nBalance: RM" + format_tenths(1.0f - 80.0f * (2e38f / 60.0f)) + "0"},
};

INSTANTIATE_TEST_SUITE_P(Amounts, AskedAgain, ::testing::ValuesIn(asked_again_cases), ByWhat());

TEST(CalculateUsage, CancelAndNotFoundChangeAndWriteNothing) {
  TempDir dir;
  Session s;
  s.port.enter_entries({{"Alfa", 14, 10}});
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
  // A directory standing under the log's name makes opening it for writing fail.
  std::filesystem::create_directory("data2.txt");
  Session s;
  calculate_alfa(s.port, 14, 10, 16, 20, {"3", "5"});
  // One more key, for the error report that follows the balance screen.
  s.port.key();
  const auto screens = run_to_exit(s);
  ASSERT_EQ(screens.size(), 4u);
  const std::string& report = screens[3];
  // Only the start and the end of the report are fixed; the reason between them is left open, as
  // its wording can differ between systems.
  EXPECT_EQ(report.rfind("Could not write data2.txt: ", 0), 0u) << report;
  EXPECT_NE(
      report.find("\nThe entries are still kept in memory.\n\nPress any key to continue....."),
      std::string::npos)
      << report;
  // The failed write does not undo the calculation: 16:20 is in the entry as 4:20.
  EXPECT_EQ(s.desk.table[1].out_hour, 4);
  EXPECT_EQ(s.desk.table[1].out_minute, 20);
}

}  // namespace
}  // namespace noxel::testing
