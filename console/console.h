// The console services the dialogue speaks through: show, the reads over the
// pending input line, the key wait and the clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "common/format.h"
#include "common/split_format.h"
#include "console/console_port.h"
#include "console/screen_cursor.h"
#include "console/screen_pattern.h"
#include "console/screen_values.h"

namespace noxel {

// Room for the longest screen shown before one write: the Output of a full
// table, 36 entries with names of 80 bytes, just under 4 KB.
inline constexpr std::size_t screen_room = 4096;

struct Console {
  explicit Console(ConsolePort& bound) : port(bound) { out.make_room(screen_room); }

  ConsolePort& port;
  TextInPlace out;         // shown but not yet written
  std::size_t column = 0;  // cursor column, for tab stops
  // The current input line with its line end, where the port holds it or
  // in `pending_room`.
  std::string_view pending;
  std::size_t pending_pos = 0;  // next unread byte of `pending`
  std::string pending_room;
};

// Shows `text`, each conversion filled by the next value if it is of the
// conversion's kind: a number for %d, text for %s, a float for %.1f. Laid
// out piece by piece when compiled; every value fills a conversion.
template <ScreenText text, typename... Values>
void show(Console& console, const Values&... values) {
  static constexpr const ScreenPattern& pattern = split_of<text>;
  static constexpr ValuesFilling filling = values_filling<Values...>(pattern);
  static_assert(filling.taken == sizeof...(Values), "a value that no conversion takes");
  console.out.make_room(pattern.widest);
  ScreenCursor cursor{console.out, console.out.end(), console.column};
  const std::tuple<const Values&...> held(values...);
  [&]<std::size_t... p>(std::index_sequence<p...>) {
    (put_piece<pattern.pieces[p].does>(cursor, pattern, pattern.pieces[p],
                                       filled_by<filling.value_of[p]>(held)),
     ...);
  }
  (std::make_index_sequence<pattern.count>{});
  console.out.end_at(cursor.at);
  console.column = cursor.column;
}

// The same for a text split where it is shown, or passed on split, the
// values' kinds told as each is reached.
void show(Console& console, const ScreenPattern& pattern,
          std::initializer_list<FormatValue> values = {});

// A 16-bit number, or nothing when what was typed does not begin one (its
// word is then dropped). Numbers outside the 16-bit range are not numbers.
std::optional<std::int16_t> read_number(Console& console);

// One word; with a bound, at most that many characters of it.
std::string read_word(Console& console, std::optional<std::size_t> bound = std::nullopt);

// A decimal amount, or nothing when what was typed does not begin one.
// Returns a non-finite value when the typed number is too large for a float.
std::optional<float> read_amount(Console& console);

// Drops what is left of the current line, its line end included.
void discard_line(Console& console);

void wait_key(Console& console);
void clear_screen(Console& console);

// Writes what has been shown so far.
void flush(Console& console);

}  // namespace noxel
