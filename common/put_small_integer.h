// The %d values of the record files' listings: entry numbers, hours,
// minutes, days and months, nearly all of one or two digits.
#pragma once

#include <array>
#include <cstddef>

namespace noxel {

inline constexpr std::size_t digit_base = 10;
// The numbers below this have at most two digits.
inline constexpr std::size_t below_three_digits = digit_base * digit_base;

// "00" to "99", each number's two digits at twice its value.
inline constexpr std::array<char, 2 * below_three_digits> two_digits = [] {
  std::array<char, 2 * below_three_digits> digits{};
  for (std::size_t n = 0; n < below_three_digits; ++n) {
    digits[2 * n] = static_cast<char>('0' + n / digit_base);
    digits[2 * n + 1] = static_cast<char>('0' + n % digit_base);
  }
  return digits;
}();

// Any other number's digits, as put_integer writes them; kept out of line,
// so that the short path is small enough to be laid in where it is used.
char* put_other_integer(char* at, long value);

// Writes a %d value's digits at `at`, which has room for them, as
// put_integer does; returns their end. One or two digits are put straight,
// without the general conversion.
inline char* put_small_integer(char* at, long value) {
  const auto magnitude = static_cast<std::size_t>(value);
  if (magnitude < digit_base) {
    *at = static_cast<char>('0' + magnitude);
    return at + 1;
  }
  if (magnitude < below_three_digits) {
    at[0] = two_digits[2 * magnitude];
    at[1] = two_digits[2 * magnitude + 1];
    return at + 2;
  }
  return put_other_integer(at, value);
}

}  // namespace noxel
