#include "common/format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace noxel {

namespace {

// A float is a whole number of at most 24 bits times a power of two, so ten
// times it is at most 28 bits shifted: for a magnitude below 2^31 that is
// worked out exactly in integers, and rounded to a whole, half to even, as
// the exact value is. A larger or non-finite value is left to printf.
constexpr int mantissa_bits = 23;
constexpr int sign_shift = 31;
constexpr std::uint64_t decimal_base = 10;
constexpr std::uint32_t exponent_mask = 0xff;
constexpr int exponent_bias = 150;  // of the whole-number mantissa
constexpr int largest_shift_left = 30;
// Past this shift right, ten times the value is below a half: it rounds to 0.
constexpr int largest_shift_right = 40;

std::optional<std::uint64_t> tenfold_rounded(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> mantissa_bits) & exponent_mask;
  const std::uint32_t fraction = bits & ((1U << mantissa_bits) - 1);
  if (biased == exponent_mask) {
    return std::nullopt;  // infinite, or not a number
  }
  // Subnormals have no hidden bit and the smallest exponent.
  const std::uint64_t whole = biased == 0 ? fraction : fraction | (1U << mantissa_bits);
  const int exponent = (biased == 0 ? 1 : static_cast<int>(biased)) - exponent_bias;
  const std::uint64_t tenfold = whole * decimal_base;
  if (exponent >= 0) {
    if (exponent > largest_shift_left) {
      return std::nullopt;
    }
    return tenfold << exponent;
  }
  const int shift = -exponent;
  if (shift > largest_shift_right) {
    return 0;
  }
  const std::uint64_t rounded = tenfold >> shift;
  const std::uint64_t rest = tenfold & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return rest > half || (rest == half && (rounded & 1) != 0) ? rounded + 1 : rounded;
}

// The float widens to double exactly; glibc's printf rounds that exact value
// to the nearest tenth, ties to even. (std::to_chars would do the same for
// the float but drags libm into the link, about a seventh of the start-up
// time.)
std::string_view printf_tenths(float value, ConversionRoom& room) {
  const int length = std::snprintf(room.data(), room.size(), "%.1f", static_cast<double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= room.size()) {
    return "?";
  }
  std::string_view text(room.data(), static_cast<std::size_t>(length));
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::string_view tenths_text(float value, ConversionRoom& room) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::optional<std::uint64_t> tenfold = tenfold_rounded(bits);
  if (!tenfold) {
    return printf_tenths(value, room);
  }
  // Made from the end: the tenth, the point, the whole part, a sign unless
  // it rounds to zero.
  char* end = room.data() + room.size();
  char* at = end;
  *--at = static_cast<char>('0' + *tenfold % decimal_base);
  *--at = '.';
  std::uint64_t units = *tenfold / decimal_base;
  do {
    *--at = static_cast<char>('0' + units % decimal_base);
    units /= decimal_base;
  } while (units != 0);
  if ((bits >> sign_shift) != 0 && *tenfold != 0) {
    *--at = '-';
  }
  return {at, static_cast<std::size_t>(end - at)};
}

std::string format_tenths(float value) {
  ConversionRoom room;
  return std::string(tenths_text(value, room));
}

char* put_tenths(char* at, float value) {
  ConversionRoom room;
  const std::string_view text = tenths_text(value, room);
  return std::copy(text.begin(), text.end(), at);
}

}  // namespace noxel
