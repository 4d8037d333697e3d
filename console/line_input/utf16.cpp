#include "console/line_input/utf16.h"

#include "console/line_input/utf8.h"

namespace noxel {

char32_t join_surrogates(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
         (static_cast<char32_t>(low) - 0xDC00);
}

void append_utf8(char32_t character, std::string& out) {
  const auto byte = [&out](char32_t value) {
    out += static_cast<char>(static_cast<unsigned char>(value));
  };
  if (character < 0x80) {
    byte(character);
  } else if (character < 0x800) {
    byte(0xC0 | (character >> 6));
    byte(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    byte(0xE0 | (character >> 12));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  } else {
    byte(0xF0 | (character >> 18));
    byte(0x80 | ((character >> 12) & 0x3F));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  }
}

void append_utf16(std::string_view text, std::u16string& out) {
  out.reserve(out.size() + text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80 ? 1 : utf8_char_length(text, pos);
    char32_t character = 0;
    if (lead < 0x80) {
      character = lead;
    } else if (length == 1) {
      character = replacement_character;
    } else {
      character = lead & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) {
        character = (character << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
      }
    }
    if (character < 0x10000) {
      out += static_cast<char16_t>(character);
    } else {
      const char32_t offset = character - 0x10000;
      out += static_cast<char16_t>(0xD800 + (offset >> 10));
      out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
    pos += length;
  }
}

void append_utf8(std::u16string_view text, std::string& out) {
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char16_t unit = text[pos];
    if (is_high_surrogate(unit) && pos + 1 < text.size() && is_low_surrogate(text[pos + 1])) {
      append_utf8(join_surrogates(unit, text[pos + 1]), out);
      ++pos;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      append_utf8(replacement_character, out);
    } else {
      append_utf8(static_cast<char32_t>(unit), out);
    }
  }
}

}  // namespace noxel
