// What the dialogue shows, gathered until one write.
#include <cstring>

#include "console/console.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

using Does = ScreenPattern::Does;

// A byte that stands for one column by itself: ASCII but a line end or tab.
bool is_plain(char c) { return is_ascii(static_cast<unsigned char>(c)) && c != '\n' && c != '\t'; }

// The most bytes `pattern` takes shown with `values`: a value's text, each
// tab in it widened, is at most tab_width bytes a byte of it; a number's,
// a ConversionRoom.
std::size_t widest_shown(const ScreenPattern& pattern, std::initializer_list<FormatValue> values) {
  std::size_t widest = pattern.widest;
  for (const FormatValue& value : values) {
    widest += value.kind == FormatValue::Kind::text ? tab_width * value.text.size()
                                                    : ConversionRoom{}.size();
  }
  return widest;
}

// Puts text into the room made for it at `at`, counting the column as the
// reads count it: a character each, an invalid byte one.
struct ScreenCursor {
  char* at;
  std::size_t column;

  void copy(std::string_view run) {
    std::memcpy(at, run.data(), run.size());
    at += run.size();
  }
  void spaces(std::size_t count) {
    std::memset(at, ' ', count);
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

  // A number's text, plain ASCII, made where it stays.
  void number(const FormatValue& value) {
    char* const start = at;
    at = put_value(at, value);
    column += static_cast<std::size_t>(at - start);
  }
};

// The value kind a conversion takes.
constexpr FormatValue::Kind value_kind(Does does) {
  switch (does) {
    case Does::text:
      return FormatValue::Kind::text;
    case Does::real:
      return FormatValue::Kind::real;
    default:
      return FormatValue::Kind::integer;
  }
}

}  // namespace

void show(Console& console, const ScreenPattern& pattern,
          std::initializer_list<FormatValue> values) {
  console.out.make_room(widest_shown(pattern, values));
  ScreenCursor cursor{console.out.end(), console.column};
  const FormatValue* next = values.begin();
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
      case Does::text:
      case Does::real:
        if (next != values.end() && next->kind == value_kind(piece.does)) {
          if (next->kind == FormatValue::Kind::text) {
            cursor.scan(next->text);
          } else {
            cursor.number(*next);
          }
          ++next;
        } else {
          // Stands as written: plain ASCII.
          cursor.copy(bytes);
          cursor.column += bytes.size();
        }
        break;
    }
  }
  console.out.end_at(cursor.at);
  console.column = cursor.column;
}

void flush(Console& console) {
  if (console.out.used != 0) {
    console.port.write(console.out.text());
    console.out.used = 0;
  }
}

}  // namespace noxel
