// Which value fills which conversion of a screen text split when compiled,
// decided from the values' types: a value waits for a conversion of its own
// kind, and a conversion no value of its kind reaches stands as written.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "common/format.h"
#include "console/screen_cursor.h"
#include "console/screen_pattern.h"

namespace noxel {

// The kind of conversion a value of type T fills: %.1f a float, %d any
// other number, %s text.
template <typename T>
consteval FormatValue::Kind kind_filled_by() {
  if constexpr (std::is_same_v<T, float>) {
    return FormatValue::Kind::real;
  } else if constexpr (std::is_integral_v<T>) {
    static_assert(!std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                  "a truth or a character is no screen value");
    return FormatValue::Kind::integer;
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>,
                  "a screen value is a number, a float or text");
    return FormatValue::Kind::text;
  }
}

// The kind of value a piece takes, if it is a conversion.
constexpr std::optional<FormatValue::Kind> kind_taken_by(ScreenPattern::Does does) {
  switch (does) {
    case ScreenPattern::Does::integer:
      return FormatValue::Kind::integer;
    case ScreenPattern::Does::text:
      return FormatValue::Kind::text;
    case ScreenPattern::Does::real:
      return FormatValue::Kind::real;
    default:
      return std::nullopt;
  }
}

inline constexpr std::size_t no_value = std::numeric_limits<std::size_t>::max();

struct ValuesFilling {
  // For each piece, the place among the values of the one that fills it, or
  // no_value.
  std::array<std::size_t, ScreenPattern::most_pieces> value_of{};
  std::size_t taken = 0;
};

template <typename... Values>
consteval ValuesFilling values_filling(const ScreenPattern& pattern) {
  constexpr std::array<FormatValue::Kind, sizeof...(Values)> kinds{kind_filled_by<Values>()...};
  ValuesFilling filling;
  for (std::size_t p = 0; p < pattern.count; ++p) {
    const std::optional<FormatValue::Kind> kind = kind_taken_by(pattern.pieces[p].does);
    if (kind && filling.taken < kinds.size() && kinds[filling.taken] == *kind) {
      filling.value_of[p] = filling.taken++;
    } else {
      filling.value_of[p] = no_value;
    }
  }
  return filling;
}

// Value `index` of `held` as its conversion puts it, or Stands.
template <std::size_t index, typename Held>
auto filled_by(const Held& held) {
  if constexpr (index == no_value) {
    return Stands{};
  } else {
    using Value = std::remove_cvref_t<std::tuple_element_t<index, Held>>;
    const auto& value = std::get<index>(held);
    if constexpr (kind_filled_by<Value>() == FormatValue::Kind::integer) {
      return static_cast<long>(value);
    } else if constexpr (kind_filled_by<Value>() == FormatValue::Kind::text) {
      return std::string_view(value);
    } else {
      return value;
    }
  }
}

}  // namespace noxel
