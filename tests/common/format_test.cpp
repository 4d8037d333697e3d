#include "common/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace noxel {
namespace {

struct TenthsCase {
  const char* name;
  float value;
  const char* want;
};
void PrintTo(const TenthsCase& row, std::ostream* out) { *out << row.name; }

class Tenths : public ::testing::TestWithParam<TenthsCase> {};

TEST_P(Tenths, RoundsTheExactValue) { EXPECT_EQ(format_tenths(GetParam().value), GetParam().want); }

// The comments give each float's exact binary value, which decides the rounding.
INSTANTIATE_TEST_SUITE_P(
    Values, Tenths,
    ::testing::Values(
        TenthsCase{"zero", 0.0f, "0.0"}, TenthsCase{"negative_zero", -0.0f, "0.0"},
        TenthsCase{"whole", 3.0f, "3.0"}, TenthsCase{"minus_one", -1.0f, "-1.0"},
        TenthsCase{"exact_tie_to_even_down", 0.25f, "0.2"},    // 0.25
        TenthsCase{"exact_tie_to_even_up", 0.75f, "0.8"},      // 0.75
        TenthsCase{"exact_tie_above_one", 1.25f, "1.2"},       // 1.25
        TenthsCase{"negative_exact_tie", -0.25f, "-0.2"},      // -0.25
        TenthsCase{"below_the_tie", 0.35f, "0.3"},             // 0.34999999403953552...
        TenthsCase{"below_the_tie_again", 0.45f, "0.4"},       // 0.44999998807907104...
        TenthsCase{"above_the_tie", 0.15f, "0.2"},             // 0.15000000596046447...
        TenthsCase{"above_the_tie_small", 0.05f, "0.1"},       // 0.05000000074505805...
        TenthsCase{"below_the_tie_carry_kept", 9.95f, "9.9"},  // 9.94999980926513671875
        TenthsCase{"carry_into_the_units", 9.96f, "10.0"},
        TenthsCase{"negative_rounding_to_zero", -0.04f, "0.0"},    // -0.03999999910593032...
        TenthsCase{"negative_just_past_the_tie", -0.05f, "-0.1"},  // -0.05000000074505805...
        TenthsCase{"many_digits", 123456.789f, "123456.8"},        // 123456.7890625
        TenthsCase{"ten_billion", 1e10f, "10000000000.0"},         // exact
        TenthsCase{"largest_float", FLT_MAX, "340282346638528859811704183484516925440.0"},
        TenthsCase{"lowest_float", -FLT_MAX, "-340282346638528859811704183484516925440.0"}),
    [](const auto& row) { return std::string(row.param.name); });

// Ten times a float needs at most 28 bits, so it is exact in a double, and
// nearbyint then rounds that exact value half to even: an oracle that shares
// nothing with the conversion under test.
std::string tenths_oracle(float value) {
  const double tenths = std::nearbyint(static_cast<double>(value) * 10.0);
  const long n = static_cast<long>(tenths);
  const long whole = std::labs(n) / 10;
  const long tenth = std::labs(n) % 10;
  return (n < 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(tenth);
}

TEST(Tenths, AgreesWithTheExactValueNearEveryTie) {
  // Every twentieth from -200 to 200 is a tie or next to one; so are its neighbours.
  for (int k = -4000; k <= 4000; ++k) {
    const float near_tie = static_cast<float>(k) / 20.0f;
    for (const float value :
         {std::nextafter(near_tie, -1e9f), near_tie, std::nextafter(near_tie, 1e9f)}) {
      ASSERT_EQ(format_tenths(value), tenths_oracle(value)) << "value " << value;
    }
  }
}

}  // namespace
}  // namespace noxel
