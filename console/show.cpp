// What the dialogue shows, gathered until one write.
#include "console/console.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

constexpr std::size_t tab_width = 8;

// A byte that stands for one column by itself: ASCII but a line end or tab.
bool is_plain(char c) { return is_ascii(static_cast<unsigned char>(c)) && c != '\n' && c != '\t'; }

// What is shown, as the formatting's sink: each tab widened to the next
// stop, the column counted as the reads count it (a character each, an
// invalid byte one).
struct ScreenText {
  Console& console;

  static bool stops_at(char c) { return c == '%' || !is_plain(c); }

  void text(std::string_view run) {
    console.out.append(run);
    console.column += run.size();
  }

  // A value may hold any byte: its runs of plain bytes go in at once.
  void value(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
      std::size_t end = i;
      while (end < value.size() && is_plain(value[end])) {
        ++end;
      }
      text(value.substr(i, end - i));
      i = end == value.size() ? end : end + stop(value.substr(end));
    }
  }

  std::size_t stop(std::string_view rest) {
    switch (rest[0]) {
      case '\n':
        console.out += '\n';
        console.column = 0;
        return 1;
      case '\t': {
        const std::size_t tab_stop = (console.column / tab_width + 1) * tab_width;
        console.out.append(tab_stop - console.column, ' ');
        console.column = tab_stop;
        return 1;
      }
      default: {
        // A '%' that stands, or a character past ASCII.
        const std::size_t length = utf8_char_length(rest, 0);
        console.out.append(rest.substr(0, length));
        ++console.column;
        return length;
      }
    }
  }
};

}  // namespace

void show(Console& console, std::string_view pattern, std::initializer_list<FormatValue> values) {
  ScreenText screen{console};
  format_into(screen, pattern, values);
}

void flush(Console& console) {
  if (!console.out.empty()) {
    console.port.write(console.out);
    console.out.clear();
  }
}

}  // namespace noxel
