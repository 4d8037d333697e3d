// The values of the dialogue's fixed texts and their conversions: %d, %s
// and %.1f, the only ones the screens and record files use, and the
// numbers' texts made where they stay. The texts are split into runs and
// conversions by common/split_format.h (the record files) and
// console/screen_pattern.h (the screens); there, a conversion without a
// value, or of another kind than its value, stands as it is written.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace noxel {

// One value for a conversion; built implicitly from the argument's type.
struct FormatValue {
  enum class Kind { integer, text, real };
  Kind kind;
  long integer = 0;
  std::string_view text{};
  float real = 0.0f;

  FormatValue(int value) : kind(Kind::integer), integer(value) {}
  FormatValue(long value) : kind(Kind::integer), integer(value) {}
  FormatValue(std::string_view value) : kind(Kind::text), text(value) {}
  FormatValue(const char* value) : kind(Kind::text), text(value) {}
  FormatValue(float value) : kind(Kind::real), real(value) {}
};

struct Conversion {
  std::string_view text;
  FormatValue::Kind kind;
};

inline constexpr Conversion conversions[] = {
    {"%d", FormatValue::Kind::integer},
    {"%s", FormatValue::Kind::text},
    {"%.1f", FormatValue::Kind::real},
};

// The conversion `rest` begins with, if any.
constexpr std::optional<Conversion> conversion_at(std::string_view rest) {
  if (rest.size() < 2 || rest[0] != '%') {
    return std::nullopt;
  }
  for (const Conversion& conversion : conversions) {
    // Told apart by the byte after the '%'; the rest compared a byte at a
    // time, as a call to compare so few would cost more.
    if (rest[1] != conversion.text[1]) {
      continue;
    }
    std::size_t same = 2;
    while (same < conversion.text.size() && same < rest.size() &&
           rest[same] == conversion.text[same]) {
      ++same;
    }
    if (same == conversion.text.size()) {
      return conversion;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Where a number's text is made: a long's digits and sign, or the largest
// float's 39 digits, its point and tenth, with room to spare.
inline constexpr std::size_t conversion_room_bytes = 64;
using ConversionRoom = std::array<char, conversion_room_bytes>;

// The tenths of a value's %.1f, made in `room`.
std::string_view tenths_text(float value, ConversionRoom& room);

// Writes a %d value's digits at `at`, which has room for them; returns
// their end. The digits are made where they stay; a long always fits.
inline char* put_integer(char* at, long value) {
  return std::to_chars(at, at + ConversionRoom{}.size(), value).ptr;
}

// Writes a %.1f value's text at `at`, which has room for it; returns its end.
char* put_tenths(char* at, float value);

// The exact value rounded to the nearest tenth, an exact half to the even
// tenth; no minus sign when the rounded value is zero. Locale-free.
std::string format_tenths(float value);

}  // namespace noxel
