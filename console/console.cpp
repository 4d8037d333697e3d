#include "console/console.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "console/line_input/utf8.h"

namespace noxel {

namespace {

constexpr long decimal_base = 10;
// The largest magnitude of a 16-bit number, -32768's: digits past it cannot
// make one, and are not read into the value.
constexpr long largest_magnitude = -static_cast<long>(std::numeric_limits<std::int16_t>::min());

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Called once what has been shown is written: each read flushes first.
[[noreturn]] void input_ended(Console& console) {
  console.port.end_of_input();
  // Never reached: no port's end of input returns, but a call through the
  // port is not known to end the program.
  std::abort();
}

void collect(Console& console) {
  flush(console);
  // Taken where the port holds it, or into the pending line's room, which
  // serves every line after.
  if (!console.port.take_line(console.pending_room, console.pending)) {
    input_ended(console);
  }
  console.pending_pos = 0;
  console.column = 0;
}

// A key wait may take the next line where the port holds the pending one:
// what is left of it to read is kept in the console's own room first.
void keep_pending(Console& console) {
  if (console.pending.data() != console.pending_room.data()) {
    console.pending_room.assign(console.pending.substr(console.pending_pos));
    console.pending = console.pending_room;
    console.pending_pos = 0;
  }
}

// Skips blanks, tabs and line ends, collecting new lines as needed; returns
// with the next token's first byte at `pending_pos`.
void skip_to_token(Console& console) {
  for (;;) {
    const std::string_view text = console.pending;
    std::size_t pos = console.pending_pos;
    while (pos < text.size() && is_blank(text[pos])) {
      ++pos;
    }
    if (pos < text.size()) {
      console.pending_pos = pos;
      return;
    }
    collect(console);
  }
}

// Drops the refused word up to the blank or line end that ends it.
void drop_word(Console& console) {
  while (console.pending_pos < console.pending.size() &&
         !is_blank(console.pending[console.pending_pos])) {
    ++console.pending_pos;
  }
}

std::size_t digits_from(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && is_digit(text[end])) {
    ++end;
  }
  return end;
}

}  // namespace

// Digits of a number that fits 16 bits whatever they are.
constexpr std::size_t short_number_digits = 4;

std::optional<std::int16_t> read_number(Console& console) {
  skip_to_token(console);
  const std::string_view text = console.pending;
  std::size_t pos = console.pending_pos;
  // The usual answer, a menu's choice or an entry's number: a few digits
  // and the blank or line end after them, read with no sign or range to
  // weigh.
  {
    const std::size_t most = std::min(text.size(), pos + short_number_digits + 1);
    long value = 0;
    std::size_t end = pos;
    while (end < most && is_digit(text[end])) {
      value = value * decimal_base + (text[end] - '0');
      ++end;
    }
    if (end > pos && end < most && is_blank(text[end])) {
      console.pending_pos = end;
      return static_cast<std::int16_t>(value);
    }
  }
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t end = digits_from(text, pos);
  if (end == pos) {
    drop_word(console);
    return std::nullopt;
  }
  long value = 0;
  for (std::size_t i = pos; i < end; ++i) {
    value = value * decimal_base + (text[i] - '0');
    if (value > largest_magnitude) {
      break;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    drop_word(console);
    return std::nullopt;
  }
  console.pending_pos = end;
  return static_cast<std::int16_t>(value);
}

std::string read_word(Console& console, std::optional<std::size_t> bound) {
  skip_to_token(console);
  const std::string_view text = console.pending;
  const std::size_t start = console.pending_pos;
  std::size_t pos = start;
  std::size_t taken = 0;
  // The bound counts characters, not bytes, and what lies beyond it stays pending: abcdef with a
  // bound of 4 gives abcd, and the next read starts at ef.
  while (pos < text.size() && !is_blank(text[pos]) && (!bound || taken < *bound)) {
    pos += utf8_char_length(text, pos);
    ++taken;
  }
  console.pending_pos = pos;
  return std::string(text.substr(start, pos - start));
}

std::optional<float> read_amount(Console& console) {
  skip_to_token(console);
  const std::string_view text = console.pending;
  const std::size_t start = console.pending_pos;
  std::size_t pos = start;
  if (text[pos] == '+' || text[pos] == '-') {
    ++pos;
  }
  const std::size_t number_start = pos;
  const std::size_t whole_end = digits_from(text, pos);
  std::size_t end = whole_end;
  std::size_t digit_count = whole_end - pos;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction_end = digits_from(text, end + 1);
    // Digits on either side of the point will do, so 5. and .5 are amounts but a lone point is
    // not.
    digit_count += fraction_end - (end + 1);
    end = fraction_end;
  }
  // A lone 0 followed by x would be a hexadecimal form, which is no amount.
  const bool hexadecimal = whole_end == number_start + 1 && end == whole_end &&
                           text[number_start] == '0' && end < text.size() &&
                           (text[end] == 'x' || text[end] == 'X');
  if (digit_count == 0 || hexadecimal) {
    drop_word(console);
    return std::nullopt;
  }
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      ++exponent;
    }
    const std::size_t exponent_end = digits_from(text, exponent);
    // An exponent counts only with digits after it: 2e+ gives 2 and leaves e+ pending.
    if (exponent_end > exponent) {
      end = exponent_end;
    }
  }
  console.pending_pos = end;

  // strtof rounds correctly to nearest; too large gives infinity, too small
  // the nearest float or zero. (std::from_chars would drag libm into the
  // link, about a seventh of the start-up time.)
  const std::string copy(text.substr(start, end - start));
  char* parsed = nullptr;
  const float value = std::strtof(copy.c_str(), &parsed);
  // strtof takes its decimal point from the locale; a text it does not read to the end gives no
  // amount.
  if (parsed != copy.c_str() + copy.size()) {
    return std::nullopt;
  }
  return value;
}

// With nothing pending this does nothing; the next read then collects a fresh line.
void discard_line(Console& console) { console.pending_pos = console.pending.size(); }

void wait_key(Console& console) {
  flush(console);
  keep_pending(console);
  if (!console.port.wait_key()) {
    input_ended(console);
  }
}

void clear_screen(Console& console) {
  // Text still buffered must go out first, or it would appear on the cleared screen.
  flush(console);
  console.port.clear();
  console.column = 0;
}

}  // namespace noxel
