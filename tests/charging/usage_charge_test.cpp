// The usage on the 12-hour dial and the single-precision charge chain.
#include "charging/usage_charge.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "console/format.h"

namespace noxel {
namespace {

TEST(UsageBetween, HoursForwardOnTheDialThenTheMinutes) {
  struct Case {
    int in_hour, in_minute, out_hour, out_minute;
    int hours, minutes, total;
  };
  const Case cases[] = {
      {9, 0, 10, 0, 1, 0, 60},
      {11, 0, 12, 0, 1, 0, 60},
      {11, 0, 1, 0, 2, 0, 120},
      {12, 0, 3, 0, 3, 0, 180},
      {3, 0, 12, 0, 9, 0, 540},
      {1, 0, 12, 0, 11, 0, 660},
      {5, 0, 4, 0, 11, 0, 660},
      {12, 0, 12, 0, 0, 0, 0},
      {12, 10, 1, 5, 0, 55, 55},
      {9, 50, 11, 10, 1, 20, 80},
      {4, 0, 3, 59, 11, 59, 719},
      {11, 40, 1, 15, 1, 35, 95},
      // Equal hours and an earlier minute wrap round the dial, never below 0.
      {3, 40, 3, 20, 11, 40, 700},
      {12, 59, 12, 0, 11, 1, 661},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.in_hour << ":" << c.in_minute << " to " << c.out_hour << ":" << c.out_minute);
    const Usage usage = usage_between(c.in_hour, c.in_minute, c.out_hour, c.out_minute);
    EXPECT_EQ(usage.hours, c.hours);
    EXPECT_EQ(usage.minutes, c.minutes);
    EXPECT_EQ(total_minutes(usage), c.total);
  }
}

TEST(ChargeChain, TheRateIsRoundedBeforeItIsMultiplied) {
  const float rate = rate_per_minute(3.0f);
  EXPECT_EQ(static_cast<double>(rate), 0.0500000007450580596923828125);
  EXPECT_EQ(total_charge(25, rate), 1.25f);
  EXPECT_EQ(balance(5.0f, 1.25f), 3.75f);
}

// "%.1f" of a double, for the amounts the chain would give if kept wider.
std::string tenths_of(double value) {
  char digits[400];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  std::string text(digits, end.ptr);
  return text == "-0.0" ? "0.0" : text;
}

float typed(const char* text) {
  float value = 0.0f;
  std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return value;
}

// Each row shows other amounts if the chain is carried out in double, and
// another balance if the charge and the balance are fused into one rounding.
TEST(ChargeChain, EveryStepIsRoundedToSinglePrecision) {
  struct Case {
    std::int16_t minutes;
    const char* rate;
    const char* payment;
    const char* charge;
    const char* balance;
  };
  const Case cases[] = {
      {57, "1", "5", "1.0", "4.1"},       {111, "1", "6", "1.9", "4.1"},
      {18, "0.5", "1", "0.2", "0.9"},     {210, "0.7", "1.5", "2.5", "-1.0"},
      {690, "0.1", "0.5", "1.1", "-0.6"}, {300, "2.01", "26.2", "10.1", "16.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.minutes << " minutes at " << c.rate << ", paid " << c.payment);
    const float rate = rate_per_minute(typed(c.rate));
    const float charge = total_charge(c.minutes, rate);
    EXPECT_EQ(format_tenths(charge), c.charge);
    EXPECT_EQ(format_tenths(balance(typed(c.payment), charge)), c.balance);

    const double wide_charge = c.minutes * (std::strtod(c.rate, nullptr) / 60.0);
    const double wide_balance = std::strtod(c.payment, nullptr) - wide_charge;
    const float fused = std::fma(-static_cast<float>(c.minutes), rate, typed(c.payment));
    EXPECT_NE(tenths_of(wide_charge), c.charge) << "the row no longer tells double apart";
    EXPECT_NE(tenths_of(wide_balance), c.balance) << "the row no longer tells double apart";
    EXPECT_NE(format_tenths(fused), c.balance) << "the row no longer tells a fused step apart";
  }
}

}  // namespace
}  // namespace noxel
