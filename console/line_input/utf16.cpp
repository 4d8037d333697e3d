/*
 * Converts text between UTF-8 and UTF-16, appending to the caller's string and putting U+FFFD
 * where input is malformed; code points from 0x10000 up are split into two ten-bit halves and
 * rejoined by join_surrogates.
 */
#include "console/line_input/utf16.h"

namespace noxel {

namespace {

// The first code point past the basic plane, which takes a surrogate pair;
// each surrogate carries ten bits of what lies past it.
constexpr char32_t first_past_basic_plane = 0x10000;
constexpr char32_t surrogate_bits = 10;
constexpr char32_t surrogate_payload = 0x3FF;

}  // namespace

// The caller must have checked that the units are a high and a low surrogate: 0xD83D and 0xDE00
// give 0x10000 + 0xF400 + 0x200 = 0x1F600.
char32_t join_surrogates(char16_t high, char16_t low) {
  return first_past_basic_plane +
         ((static_cast<char32_t>(high) - high_surrogates.first) << surrogate_bits) +
         (static_cast<char32_t>(low) - low_surrogates.first);
}

void append_utf16(std::string_view text, std::u16string& out) {
  out.reserve(out.size() + text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = is_ascii(lead) ? 1 : utf8_char_length(text, pos);
    char32_t character = replacement_character;
    // A non-ASCII byte of length 1 is part of no valid sequence, so it keeps the replacement and
    // is not decoded.
    if (is_ascii(lead) || length > 1) {
      character = utf8_code_point(text.substr(pos, length));
    }
    if (character < first_past_basic_plane) {
      out += static_cast<char16_t>(character);
    } else {
      const char32_t offset = character - first_past_basic_plane;
      out += static_cast<char16_t>(high_surrogates.first + (offset >> surrogate_bits));
      out += static_cast<char16_t>(low_surrogates.first + (offset & surrogate_payload));
    }
    pos += length;
  }
}

void append_utf8(std::u16string_view text, std::string& out) {
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char16_t unit = text[pos];
    if (is_high_surrogate(unit) && pos + 1 < text.size() && is_low_surrogate(text[pos + 1])) {
      append_utf8(join_surrogates(unit, text[pos + 1]), out);
      // Skips the low half, which would otherwise be read again as a lone surrogate.
      ++pos;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(replacement_character, out);
    } else {
      append_utf8(static_cast<char32_t>(unit), out);
    }
  }
}

}  // namespace noxel
