// What the dialogue shows, gathered until one write.
#include <cstring>

#include "console/console.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

using Does = ScreenPattern::Does;

// A byte that stands for one column by itself: ASCII but a line end or tab.
bool is_plain(char c) { return is_ascii(static_cast<unsigned char>(c)) && c != '\n' && c != '\t'; }

constexpr std::string_view tab_of_spaces = "        ";
static_assert(tab_of_spaces.size() == tab_width);

// Puts text into the room made for it at `at`, counting the column as the
// reads count it: a character each, an invalid byte one.
struct ScreenCursor {
  TextInPlace& out;
  char* at;
  std::size_t column;

  void copy(std::string_view run) {
    std::memcpy(at, run.data(), run.size());
    at += run.size();
  }
  // At most a tab's width: the room made counts that much for each tab.
  void spaces(std::size_t count) {
    std::memcpy(at, tab_of_spaces.data(), tab_width);
    at += count;
  }
  void tab() {
    const std::size_t stop = (column / tab_width + 1) * tab_width;
    spaces(stop - column);
    column = stop;
  }

  // Text that may hold any byte: its runs of plain bytes go in at once.
  void scan(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t end = i;
      while (end < text.size() && is_plain(text[end])) {
        ++end;
      }
      copy(text.substr(i, end - i));
      column += end - i;
      if (end == text.size()) {
        return;
      }
      if (text[end] == '\n') {
        copy("\n");
        column = 0;
        i = end + 1;
      } else if (text[end] == '\t') {
        tab();
        i = end + 1;
      } else {
        const std::size_t length = utf8_char_length(text, end);
        copy(text.substr(end, length));
        ++column;
        i = end + length;
      }
    }
  }

  // A %s value, with room made for it and the rest of `pattern` at their
  // widest: each tab in it widened, at most tab_width bytes a byte.
  void value_text(std::string_view text, const ScreenPattern& pattern) {
    at = out.make_room_at(at, tab_width * text.size() + pattern.widest);
    scan(text);
  }

  // A number's text, plain ASCII, made where it stays.
  void number(char* end) {
    column += static_cast<std::size_t>(end - at);
    at = end;
  }

  // A conversion with no value of its kind: it stands as written, plain
  // ASCII.
  void stands(std::string_view conversion) {
    copy(conversion);
    column += conversion.size();
  }
};

}  // namespace

void show(Console& console, const ScreenPattern& pattern,
          std::initializer_list<FormatValue> values) {
  console.out.make_room(pattern.widest);
  ScreenCursor cursor{console.out, console.out.end(), console.column};
  // The next value, when it is of `kind`: a value waits for a conversion of
  // its own kind.
  const FormatValue* next = values.begin();
  const auto take = [&next, &values](FormatValue::Kind kind) -> const FormatValue* {
    if (next == values.end() || next->kind != kind) {
      return nullptr;
    }
    return next++;
  };
  for (std::size_t p = 0; p < pattern.count; ++p) {
    const ScreenPattern::Piece& piece = pattern.pieces[p];
    const std::string_view bytes(pattern.bytes + piece.begin, piece.length);
    switch (piece.does) {
      case Does::run_by:
        cursor.copy(bytes);
        cursor.column += piece.column;
        break;
      case Does::run_to:
        cursor.copy(bytes);
        cursor.column = piece.column;
        break;
      case Does::spaces_to:
        cursor.spaces(piece.length);
        cursor.column = piece.column;
        break;
      case Does::tab:
        cursor.tab();
        break;
      case Does::scanned:
        cursor.scan(bytes);
        break;
      case Does::integer:
        if (const FormatValue* value = take(FormatValue::Kind::integer)) {
          cursor.number(put_integer(cursor.at, value->integer));
        } else {
          cursor.stands(bytes);
        }
        break;
      case Does::text:
        if (const FormatValue* value = take(FormatValue::Kind::text)) {
          cursor.value_text(value->text, pattern);
        } else {
          cursor.stands(bytes);
        }
        break;
      case Does::real:
        if (const FormatValue* value = take(FormatValue::Kind::real)) {
          cursor.number(put_tenths(cursor.at, value->real));
        } else {
          cursor.stands(bytes);
        }
        break;
    }
  }
  console.out.end_at(cursor.at);
  console.column = cursor.column;
}

void flush(Console& console) {
  if (!console.out.empty()) {
    console.port.write(console.out.text());
    console.out.used = 0;
  }
}

}  // namespace noxel
