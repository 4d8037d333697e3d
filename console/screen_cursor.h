// How each piece of a split screen text is put into the room made for it,
// the column counted as the reads count it: a character each, an invalid
// byte one. A text split when compiled and one split where it is shown go
// through the same steps, one piece at a time.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/format.h"
#include "common/put_small_integer.h"
#include "common/split_format.h"
#include "console/line_input/utf8.h"
#include "console/screen_pattern.h"

namespace noxel {

// A conversion that no value fills: it stands as written.
struct Stands {};

// A byte that stands for one column by itself: ASCII but a line end or tab.
constexpr bool is_plain(char c) {
  return static_cast<unsigned char>(c) < first_non_ascii && c != '\n' && c != '\t';
}

struct ScreenCursor {
  TextInPlace& out;
  char* at;
  std::size_t column;

  void copy(const char* bytes, std::size_t length) {
    std::memcpy(at, bytes, length);
    at += length;
  }
  // At most a tab's width: the room made counts that much for each tab.
  void spaces(std::size_t count) {
    static constexpr std::string_view tab_of_spaces = "        ";
    static_assert(tab_of_spaces.size() == tab_width);
    std::memcpy(at, tab_of_spaces.data(), tab_width);
    at += count;
  }
  void tab() {
    const std::size_t stop = (column / tab_width + 1) * tab_width;
    spaces(stop - column);
    column = stop;
  }

  // Text that may hold any byte. The cursor is handed over by value, so
  // that where it is inlined it can stay in registers.
  void scan(std::string_view text) {
    const ScreenCursor end = scanned(*this, text);
    at = end.at;
    column = end.column;
  }
  // `cursor` moved past `text`, put where it was: tabs widened, line ends,
  // a character a column.
  static ScreenCursor scanned(ScreenCursor cursor, std::string_view text);

  // A %s value, with room made for it and the rest of `pattern` at their
  // widest: each tab in it widened, at most tab_width bytes a byte. A name
  // is most often plain bytes alone, copied as they are checked; the rest,
  // from the first other byte, is scanned.
  void value_text(std::string_view text, const ScreenPattern& pattern) {
    at = out.make_room_at(at, tab_width * text.size() + pattern.widest);
    std::size_t plain = 0;
    while (plain < text.size() && is_plain(text[plain])) {
      *at++ = text[plain++];
    }
    column += plain;
    if (plain < text.size()) {
      scan(text.substr(plain));
    }
  }

  // A number's text, plain ASCII, made where it stays.
  void number(char* end) {
    column += static_cast<std::size_t>(end - at);
    at = end;
  }

  // A conversion as written, plain ASCII.
  void stands(std::string_view conversion) {
    copy(conversion.data(), conversion.size());
    column += conversion.size();
  }
};

// Puts `piece` of `pattern` as it does; `value` fills a conversion (a long,
// a string_view or a float, of the conversion's kind) or is Stands. Always
// inlined, so that the cursor stays in registers; where the piece is known
// when compiled, each run is copied by its known length and the column moved
// by a known amount.
template <ScreenPattern::Does does, typename Value>
[[gnu::always_inline]] inline void put_piece(ScreenCursor& cursor, const ScreenPattern& pattern,
                                             const ScreenPattern::Piece& piece,
                                             const Value& value) {
  using Does = ScreenPattern::Does;
  const char* bytes = pattern.bytes + piece.begin;
  if constexpr (does == Does::run_by) {
    cursor.copy(bytes, piece.length);
    cursor.column += piece.column;
  } else if constexpr (does == Does::run_to) {
    cursor.copy(bytes, piece.length);
    cursor.column = piece.column;
  } else if constexpr (does == Does::spaces_to) {
    cursor.spaces(piece.length);
    cursor.column = piece.column;
  } else if constexpr (does == Does::tab) {
    cursor.tab();
  } else if constexpr (does == Does::scanned) {
    cursor.scan({bytes, piece.length});
  } else if constexpr (std::is_same_v<Value, Stands>) {
    cursor.stands({bytes, piece.length});
  } else if constexpr (does == Does::integer) {
    cursor.number(put_small_integer(cursor.at, value));
  } else if constexpr (does == Does::text) {
    cursor.value_text(value, pattern);
  } else {
    static_assert(does == Does::real);
    cursor.number(put_tenths(cursor.at, value));
  }
}

}  // namespace noxel
