// How many columns of a terminal a character takes: 0, 1 or 2, from the
// program's own table rather than the C library's, whose answer depends on
// the locale it runs in.
#pragma once

#include <cstddef>
#include <string_view>

namespace noxel {

// Columns of the character that starts `text` (non-empty). A byte that
// starts no valid UTF-8 character takes one, as the terminal's replacement
// glyph does.
std::size_t char_columns(std::string_view text);

}  // namespace noxel
