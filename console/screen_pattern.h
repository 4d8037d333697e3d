// A screen's text split into its pieces, each knowing what it does to the
// cursor's column, so that showing it walks none of its bytes: a run of plain
// bytes moves the column by its length, a line end sets it, a tab widens to
// the next stop (as spaces already made, where a line end earlier in the
// text tells the column). The dialogue's texts are split when the program is
// compiled; a text held in a string is split by the same steps where it is
// shown.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/format.h"
#include "console/line_input/utf8.h"

namespace noxel {

// Tabs stop every 8 columns.
inline constexpr std::size_t tab_width = 8;

struct ScreenPattern {
  enum class Does : std::uint8_t {
    run_by,     // plain bytes: the column moves by `column`, their count
    run_to,     // plain bytes after a line end: the column is then `column`
    spaces_to,  // a tab whose stop is known: `length` spaces, to `column`
    tab,        // a tab whose stop the column decides when shown
    scanned,    // bytes past ASCII, counted as a value's are: a character a column
    integer,    // %d, %s and %.1f: the next value if it is of that kind, or
    text,       // else the conversion stands as written
    real,
  };
  struct Piece {
    Does does = Does::run_by;
    std::uint16_t begin = 0;  // where its bytes start in the text
    std::uint16_t length = 0;
    std::uint16_t column = 0;
  };
  // Enough for the dialogue's longest text, an entry's two lines of 13.
  static constexpr std::size_t most_pieces = 16;
  // The longest screen text: its columns, tabs widened, fit a piece.
  static constexpr std::size_t most_bytes = 4096;

  const char* bytes = nullptr;
  std::size_t widest = 0;  // bytes when shown, at most, %s values aside
  std::size_t count = 0;
  std::array<Piece, most_pieces> pieces{};

  template <std::size_t size>
  consteval ScreenPattern(const char (&text)[size]) {
    split(std::string_view(text, size - 1));
  }
  // A text made when the program runs; the split points into it, so it
  // must outlive the split.
  ScreenPattern(const std::string& text) { split(text); }

 private:
  static constexpr bool is_plain_ascii(char c) {
    return static_cast<unsigned char>(c) < first_non_ascii && c != '\t';
  }

  constexpr void split(std::string_view text) {
    if (text.size() > most_bytes) {
      throw std::length_error("a screen text longer than a split holds");
    }
    bytes = text.data();
    // The column, known since a line end in the text.
    bool column_known = false;
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      const std::string_view rest = text.substr(i);
      if (const std::optional<Conversion> conversion = conversion_at(rest)) {
        // A number's text is at most a ConversionRoom; a name's is known
        // only when shown.
        add({kind_of(conversion->kind), i, conversion->text.size(), 0},
            conversion->kind == FormatValue::Kind::text ? conversion->text.size()
                                                        : conversion_room_bytes);
        column_known = false;
        i += conversion->text.size();
      } else if (rest[0] == '\t' && column_known) {
        const std::size_t stop = (column / tab_width + 1) * tab_width;
        add({Does::spaces_to, i, stop - column, stop}, tab_width);
        column = stop;
        ++i;
      } else if (rest[0] == '\t') {
        add({Does::tab, i, 1, 0}, tab_width);
        ++i;
      } else if (!is_plain_ascii(rest[0])) {
        std::size_t end = i;
        while (end < text.size() && !is_plain_ascii(text[end]) && text[end] != '\t') {
          ++end;
        }
        add({Does::scanned, i, end - i, 0}, end - i);
        column_known = false;
        i = end;
      } else {
        std::size_t end = i;
        while (end < text.size() && is_plain_ascii(text[end]) && !conversion_at(text.substr(end))) {
          if (text[end] == '\n') {
            column_known = true;
            column = 0;
          } else {
            ++column;
          }
          ++end;
        }
        add({column_known ? Does::run_to : Does::run_by, i, end - i,
             column_known ? column : end - i},
            end - i);
        i = end;
      }
    }
  }

  struct Step {
    Does does;
    std::size_t begin;
    std::size_t length;
    std::size_t column;
  };

  constexpr void add(Step step, std::size_t shown_bytes) {
    if (count == most_pieces) {
      throw std::length_error("a screen text of more pieces than a split holds");
    }
    pieces[count++] = {step.does, static_cast<std::uint16_t>(step.begin),
                       static_cast<std::uint16_t>(step.length),
                       static_cast<std::uint16_t>(step.column)};
    widest += shown_bytes;
  }

  static constexpr Does kind_of(FormatValue::Kind kind) {
    switch (kind) {
      case FormatValue::Kind::integer:
        return Does::integer;
      case FormatValue::Kind::text:
        return Does::text;
      case FormatValue::Kind::real:
        return Does::real;
    }
    return Does::integer;
  }
};

// A screen text as a template argument, split when the program is compiled.
template <std::size_t size>
struct ScreenText {
  char bytes[size]{};
  consteval ScreenText(const char (&text)[size]) { std::copy_n(text, size, bytes); }
};

// The split of `text`; it points into the text, which lasts as long.
template <ScreenText text>
inline constexpr ScreenPattern split_of{text.bytes};

}  // namespace noxel
