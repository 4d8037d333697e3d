// Fills the dialogue's fixed texts with their values: %d, %s and %.1f, the
// only conversions the screens and record files use. A conversion without a
// value, or of another kind than its value, stands as it is written.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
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

// The value's text: its own for %s, else made in `room`.
inline std::string_view value_text(const FormatValue& value, ConversionRoom& room) {
  switch (value.kind) {
    case FormatValue::Kind::integer: {
      // A long always fits: to_chars cannot fail here.
      const char* end = std::to_chars(room.data(), room.data() + room.size(), value.integer).ptr;
      return {room.data(), static_cast<std::size_t>(end - room.data())};
    }
    case FormatValue::Kind::text:
      return value.text;
    case FormatValue::Kind::real:
      return tenths_text(value.real, room);
  }
  return {};
}

// Writes a %d value's digits at `at`, which has room for them; returns
// their end. The digits are made where they stay; a long always fits.
inline char* put_integer(char* at, long value) {
  return std::to_chars(at, at + ConversionRoom{}.size(), value).ptr;
}

// Writes a %.1f value's text at `at`, which has room for it; returns its end.
char* put_tenths(char* at, float value);

// Walks `pattern` once, handing `sink` the filled text in order:
// sink.text(run) for each run of bytes none of which Sink::stops_at, and
// for each number's text (plain ASCII: digits, sign and point);
// sink.value(text) for each %s value's text, which may hold any byte;
// sink.stop(rest) where `rest` begins with a byte that stops a run and no
// value fills there (a '%' then stands as it is): the sink puts what that
// byte stands for and returns how many bytes of `rest` it took. Nothing is
// copied on the way but by the sink, straight to where the text stays.
template <typename Sink>
void format_into(Sink& sink, std::string_view pattern, std::initializer_list<FormatValue> values) {
  const FormatValue* next = values.begin();
  std::size_t i = 0;
  while (i < pattern.size()) {
    std::size_t end = i;
    while (end < pattern.size() && !Sink::stops_at(pattern[end])) {
      ++end;
    }
    if (end > i) {
      sink.text(pattern.substr(i, end - i));
    }
    if (end == pattern.size()) {
      return;
    }
    const std::string_view rest = pattern.substr(end);
    const std::optional<Conversion> conversion =
        next == values.end() ? std::nullopt : conversion_at(rest);
    if (conversion && conversion->kind == next->kind) {
      if (next->kind == FormatValue::Kind::text) {
        sink.value(next->text);
      } else {
        ConversionRoom room;
        sink.text(value_text(*next, room));
      }
      ++next;
      i = end + conversion->text.size();
    } else {
      i = end + sink.stop(rest);
    }
  }
}

// `pattern` filled with `values`.
std::string format_text(std::string_view pattern, std::initializer_list<FormatValue> values);

// The exact value rounded to the nearest tenth, an exact half to the even
// tenth; no minus sign when the rounded value is zero. Locale-free.
std::string format_tenths(float value);

}  // namespace noxel
