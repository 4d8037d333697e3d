// The usage on the 12-hour dial and the single-precision charge chain.
#include "charging/usage_charge.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "common/calendar.h"
#include "common/format.h"
#include "tests/support/case_name.h"

namespace noxel {
namespace {

// One stay and what it must come to. The times carry no morning or afternoon, so a row can only
// state the way forward from in to out on the dial, which is less than twelve hours.
struct UsageCase {
  const char* what;
  TimeOfDay in, out;  // on the dial
  Usage usage;
  int total;  // minutes
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.what; }

class UsageBetween : public ::testing::TestWithParam<UsageCase> {};

// Hours and minutes are checked apart from the total, so a wrong split such as 0 hours 80 minutes
// fails even though it adds up to the same 80.
TEST_P(UsageBetween, HoursForwardOnTheDialThenTheMinutes) {
  const UsageCase& c = GetParam();
  const Usage usage = usage_between(c.in.hour, c.in.minute, c.out.hour, c.out.minute);
  EXPECT_EQ(usage.hours, c.usage.hours);
  EXPECT_EQ(usage.minutes, c.usage.minutes);
  EXPECT_EQ(total_minutes(usage), c.total);
}

// In 9:50 to 11:10 the hand moves 2 hours on and the minutes give 10 - 50 = -40, so one hour is
// borrowed: 1 hour 20 minutes, or 80. Twelve counts as the hour before 1, which makes 12:10 to
// 1:05 one hour less 5 minutes. Equal times give 0, not a full turn, and 4:00 to 3:59 gives the
// longest stay, 719 minutes.
const UsageCase usage_cases[] = {
    {.what = "9:00 to 10:00", .in = {9, 0}, .out = {10, 0}, .usage = {1, 0}, .total = 60},
    {.what = "11:00 to 12:00", .in = {11, 0}, .out = {12, 0}, .usage = {1, 0}, .total = 60},
    {.what = "11:00 to 1:00", .in = {11, 0}, .out = {1, 0}, .usage = {2, 0}, .total = 120},
    {.what = "12:00 to 3:00", .in = {12, 0}, .out = {3, 0}, .usage = {3, 0}, .total = 180},
    {.what = "3:00 to 12:00", .in = {3, 0}, .out = {12, 0}, .usage = {9, 0}, .total = 540},
    {.what = "1:00 to 12:00", .in = {1, 0}, .out = {12, 0}, .usage = {11, 0}, .total = 660},
    {.what = "5:00 to 4:00", .in = {5, 0}, .out = {4, 0}, .usage = {11, 0}, .total = 660},
    {.what = "12:00 to 12:00", .in = {12, 0}, .out = {12, 0}, .usage = {0, 0}, .total = 0},
    {.what = "12:10 to 1:05", .in = {12, 10}, .out = {1, 5}, .usage = {0, 55}, .total = 55},
    {.what = "9:50 to 11:10", .in = {9, 50}, .out = {11, 10}, .usage = {1, 20}, .total = 80},
    {.what = "4:00 to 3:59", .in = {4, 0}, .out = {3, 59}, .usage = {11, 59}, .total = 719},
    {.what = "11:40 to 1:15", .in = {11, 40}, .out = {1, 15}, .usage = {1, 35}, .total = 95},
    // Equal hours and an earlier minute wrap round the dial, never below 0.
    {.what = "3:40 to 3:20", .in = {3, 40}, .out = {3, 20}, .usage = {11, 40}, .total = 700},
    {.what = "12:59 to 12:00", .in = {12, 59}, .out = {12, 0}, .usage = {11, 1}, .total = 661},
};

INSTANTIATE_TEST_SUITE_P(Stays, UsageBetween, ::testing::ValuesIn(usage_cases), testing::ByWhat());

// 3 / 60 is not exact in binary, so the rate is the float nearest to 0.05, slightly above it.
// Times 25 that is about 1.25000002, which rounds back to exactly 1.25.
TEST(ChargeChain, TheRateIsRoundedBeforeItIsMultiplied) {
  const float rate = rate_per_minute(3.0f);
  // Widening a float to double is exact, so this compares every digit of the rounded rate.
  EXPECT_EQ(static_cast<double>(rate), 0.0500000007450580596923828125);
  EXPECT_EQ(total_charge(25, rate), 1.25f);
  EXPECT_EQ(balance(5.0f, 1.25f), 3.75f);
}

// "%.1f" of a double, for the amounts the chain would give if kept wider.
std::string tenths_of(double value) {
  // The largest double has 309 digits before the point; with a sign, the point and one decimal it
  // takes 312 characters, so the conversion cannot run out of room.
  char digits[400];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  std::string text(digits, end.ptr);
  // A small negative amount such as -0.04 would come out as "-0.0". Dropping the sign matches
  // format_tenths, so that a row cannot differ from the double chain by the sign of a zero alone.
  return text == "-0.0" ? "0.0" : text;
}

// Goes from the text straight to the nearest float, without a first rounding to double; text that
// is no number leaves 0.
float typed(const char* text) {
  float value = 0.0f;
  std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return value;
}

// Rate and payment are kept as text so that the same digits can be read once as float and once as
// double; charge and balance are the amounts as shown, with one decimal.
struct ChainCase {
  const char* what;
  std::int16_t minutes;
  const char* rate;
  const char* payment;
  const char* charge;
  const char* balance;
};

void PrintTo(const ChainCase& row, std::ostream* out) { *out << row.what; }

class ChargeChainSteps : public ::testing::TestWithParam<ChainCase> {};

// Each row shows other amounts if the chain is carried out in double, and
// another balance if the charge and the balance are fused into one rounding.
TEST_P(ChargeChainSteps, EachIsRoundedToSinglePrecision) {
  const ChainCase& c = GetParam();
  const float rate = rate_per_minute(typed(c.rate));
  const float charge = total_charge(c.minutes, rate);
  EXPECT_EQ(format_tenths(charge), c.charge);
  EXPECT_EQ(format_tenths(balance(typed(c.payment), charge)), c.balance);

  // The same chain in double. These values are not the wanted ones: each must show another amount
  // than the row does, or the row would prove nothing about single precision.
  const double wide_charge = c.minutes * (std::strtod(c.rate, nullptr) / 60.0);
  const double wide_balance = std::strtod(c.payment, nullptr) - wide_charge;
  // fma forms payment - minutes * rate with a single rounding at the end, as happens when
  // multiplication and subtraction are contracted into one instruction.
  const float fused = std::fma(-static_cast<float>(c.minutes), rate, typed(c.payment));
  EXPECT_NE(tenths_of(wide_charge), c.charge) << "the row no longer tells double apart";
  EXPECT_NE(tenths_of(wide_balance), c.balance) << "the row no longer tells double apart";
  EXPECT_NE(format_tenths(fused), c.balance) << "the row no longer tells a fused step apart";
}

// For 57 minutes at 1 the float rate is about 0.0166666675 and the charge about 0.95000005, shown
// as 1.0, while double stays just below 0.95 and shows 0.9. Then 5 less that charge lies halfway
// between two floats and goes to the even one, about 4.0500002, shown as 4.1; a fused step falls
// just below the halfway point and shows 4.0. A new row has to be found by such near ties, not
// picked freely.
const ChainCase chain_cases[] = {
    {.what = "57 minutes at 1, paid 5",
     .minutes = 57,
     .rate = "1",
     .payment = "5",
     .charge = "1.0",
     .balance = "4.1"},
    {.what = "111 minutes at 1, paid 6",
     .minutes = 111,
     .rate = "1",
     .payment = "6",
     .charge = "1.9",
     .balance = "4.1"},
    {.what = "18 minutes at 0.5, paid 1",
     .minutes = 18,
     .rate = "0.5",
     .payment = "1",
     .charge = "0.2",
     .balance = "0.9"},
    {.what = "210 minutes at 0.7, paid 1.5",
     .minutes = 210,
     .rate = "0.7",
     .payment = "1.5",
     .charge = "2.5",
     .balance = "-1.0"},
    {.what = "690 minutes at 0.1, paid 0.5",
     .minutes = 690,
     .rate = "0.1",
     .payment = "0.5",
     .charge = "1.1",
     .balance = "-0.6"},
    {.what = "300 minutes at 2.01, paid 26.2",
     .minutes = 300,
     .rate = "2.01",
     .payment = "26.2",
     .charge = "10.1",
     .balance = "16.2"},
};

INSTANTIATE_TEST_SUITE_P(Amounts, ChargeChainSteps, ::testing::ValuesIn(chain_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel
