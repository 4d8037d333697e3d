// What the dialogue shows, gathered until one write.
#include <cstring>

#include "console/console.h"
#include "console/line_input/utf8.h"

namespace noxel {

// Counts columns while copying, for text whose length does not tell them. "ab", a line end and "é"
// leave the column at 1: 2 after "ab", 0 after the line end, then 1 for the two bytes of "é". The
// cursor comes in by value, so the caller goes on from the returned one.
ScreenCursor ScreenCursor::scanned(ScreenCursor cursor, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && is_plain(text[end])) {
      ++end;
    }
    cursor.copy(text.data() + i, end - i);
    cursor.column += end - i;
    // The text ended in a plain run; there is no byte at `end` to look at.
    if (end == text.size()) {
      break;
    }
    if (text[end] == '\n') {
      cursor.copy("\n", 1);
      cursor.column = 0;
      i = end + 1;
    } else if (text[end] == '\t') {
      cursor.tab();
      i = end + 1;
    } else {
      // All the character's bytes go out together but move the column by one.
      const std::size_t length = utf8_char_length(text, end);
      cursor.copy(text.data() + end, length);
      ++cursor.column;
      i = end + length;
    }
  }
  return cursor;
}

void show(Console& console, const ScreenPattern& pattern,
          std::initializer_list<FormatValue> values) {
  using Does = ScreenPattern::Does;
  // `widest` counts a %s as its own two bytes, not as the text that fills it, so this room does
  // not cover long text values.
  console.out.make_room(pattern.widest);
  ScreenCursor cursor{console.out, console.out.end(), console.column};
  // The next value, when it is of `kind`: a value waits for a conversion of
  // its own kind.
  const FormatValue* next = values.begin();
  // With "%s %d" and the one value 5, %s finds an integer, gets null and stands as written; %d
  // then takes the 5. A value that no conversion matches holds back those after it.
  const auto take = [&next, &values](FormatValue::Kind kind) -> const FormatValue* {
    if (next == values.end() || next->kind != kind) {
      return nullptr;
    }
    return next++;
  };
  // Each piece put by the same steps as in a text split when compiled.
  for (std::size_t p = 0; p < pattern.count; ++p) {
    const ScreenPattern::Piece& piece = pattern.pieces[p];
    switch (piece.does) {
      case Does::run_by:
        put_piece<Does::run_by>(cursor, pattern, piece, Stands{});
        break;
      case Does::run_to:
        put_piece<Does::run_to>(cursor, pattern, piece, Stands{});
        break;
      case Does::spaces_to:
        put_piece<Does::spaces_to>(cursor, pattern, piece, Stands{});
        break;
      case Does::tab:
        put_piece<Does::tab>(cursor, pattern, piece, Stands{});
        break;
      case Does::scanned:
        put_piece<Does::scanned>(cursor, pattern, piece, Stands{});
        break;
      case Does::integer:
        if (const FormatValue* value = take(FormatValue::Kind::integer)) {
          put_piece<Does::integer>(cursor, pattern, piece, value->integer);
        } else {
          put_piece<Does::integer>(cursor, pattern, piece, Stands{});
        }
        break;
      case Does::text:
        if (const FormatValue* value = take(FormatValue::Kind::text)) {
          put_piece<Does::text>(cursor, pattern, piece, value->text);
        } else {
          put_piece<Does::text>(cursor, pattern, piece, Stands{});
        }
        break;
      case Does::real:
        if (const FormatValue* value = take(FormatValue::Kind::real)) {
          put_piece<Does::real>(cursor, pattern, piece, value->real);
        } else {
          put_piece<Does::real>(cursor, pattern, piece, Stands{});
        }
        break;
    }
  }
  // The pieces moved only the local cursor; the next show starts from the end and column stored
  // here.
  console.out.end_at(cursor.at);
  console.column = cursor.column;
}

// Empties the buffer once it is written, so no text goes out twice. The column stays, as the
// screen's cursor has not moved back.
void flush(Console& console) {
  if (!console.out.empty()) {
    console.port.write(console.out.text());
    console.out.used = 0;
  }
}

}  // namespace noxel
