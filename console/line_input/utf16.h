// UTF-16, as the Windows console takes and gives text, and the UTF-8 the
// program holds. Pure, so both builds test it.
#pragma once

#include <string>
#include <string_view>

#include "console/line_input/utf8.h"

namespace noxel {

// The replacement character, for what is not a character in either form.
inline constexpr char32_t replacement_character = 0xFFFD;

// A character past the basic plane is a pair of units: a high surrogate,
// then a low one.
struct SurrogateRange {
  char16_t first;
  char16_t last;
};
inline constexpr SurrogateRange high_surrogates{0xD800, 0xDBFF};
inline constexpr SurrogateRange low_surrogates{0xDC00, 0xDFFF};

inline bool is_high_surrogate(char16_t unit) {
  return unit >= high_surrogates.first && unit <= high_surrogates.last;
}
inline bool is_low_surrogate(char16_t unit) {
  return unit >= low_surrogates.first && unit <= low_surrogates.last;
}

// The character a surrogate pair stands for.
char32_t join_surrogates(char16_t high, char16_t low);

// Appends `text` in UTF-16; a byte that starts no valid UTF-8 sequence
// becomes one replacement character.
void append_utf16(std::string_view text, std::u16string& out);

// Appends `text` in UTF-8; a surrogate without its other half becomes one
// replacement character.
void append_utf8(std::u16string_view text, std::string& out);

}  // namespace noxel
