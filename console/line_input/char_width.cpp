/*
 * Finds a character's width by binary search in a table of code point ranges, with one column for
 * whatever no range holds.
 */
#include "console/line_input/char_width.h"

#include <algorithm>
#include <iterator>

#include "console/line_input/char_width_table.h"
#include "console/line_input/utf8.h"

namespace noxel {

std::size_t char_columns(std::string_view text) {
  if (is_ascii(static_cast<unsigned char>(text[0]))) {
    return 1;
  }
  const std::size_t length = utf8_char_length(text, 0);
  if (length == 1) {
    return 1;
  }
  const char32_t c = utf8_code_point(text.substr(0, length));
  // This is the first range starting past `c`, so only the range before it can hold `c`.
  const auto* const after =
      std::upper_bound(std::begin(width_ranges), std::end(width_ranges), c,
                       [](char32_t point, const WidthRange& range) { return point < range.first; });
  if (after == std::begin(width_ranges) || c > std::prev(after)->last) {
    return 1;
  }
  return std::prev(after)->columns;
}

}  // namespace noxel
