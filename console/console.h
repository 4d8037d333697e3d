// The console services the dialogue speaks through: show, the reads over the
// pending input line, the key wait and the clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/format.h"
#include "common/split_format.h"
#include "console/console_port.h"
#include "console/screen_pattern.h"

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
