/*
 * Walks UTF-8 text a character at a time: the lead byte proposes a length, the bytes after it must
 * bear it out, and the loops that count and search step by the result. A broken sequence yields 1,
 * so those loops keep moving.
 */
#include "console/utf8.h"

namespace noxel {

// Continuation bytes, C0, C1 and F5 upwards begin no valid sequence and give 1, like ASCII.
std::size_t utf8_expected_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 1;
}

std::size_t utf8_char_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = utf8_expected_length(lead);
  if (length == 1 || pos + length > text.size()) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[pos + k]);
    if ((byte & 0xC0) != 0x80) {
      return 1;
    }
  }
  // Overlong forms and surrogates are not characters.
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  // E0 80 80 would be an overlong NUL: its second byte is below A0, so E0 counts alone.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return 1;
  }
  return length;
}

bool utf8_is_c1_control(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  switch (utf8_char_length(text, pos)) {
    case 1:
      // A lone byte in this range, part of no valid sequence, counts as a control too.
      return lead >= 0x80 && lead <= 0x9F;
    case 2:
      return lead == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
    default:
      return false;
  }
}

std::size_t utf8_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos)) {
    ++count;
  }
  return count;
}

// Empty text gives 0, the same as text of a single character.
std::size_t utf8_last_char_start(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += utf8_char_length(text, pos)) {
    last = pos;
  }
  return last;
}

}  // namespace noxel
