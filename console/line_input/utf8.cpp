#include "console/line_input/utf8.h"

namespace noxel {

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

namespace {

// Lead bytes whose second byte has a narrower range than 0x80 to 0xBF.
struct SecondByteRange {
  unsigned char lead;
  unsigned char low;
  unsigned char high;
};

constexpr SecondByteRange second_byte_ranges[] = {
    {0xE0, 0xA0, 0xBF},  // below: overlong forms
    {0xED, 0x80, 0x9F},  // above: surrogates
    {0xF0, 0x90, 0xBF},  // below: overlong forms
    {0xF4, 0x80, 0x8F},  // above: past U+10FFFF
};

}  // namespace

bool utf8_continues(std::string_view prefix, unsigned char byte) {
  const auto lead = static_cast<unsigned char>(prefix[0]);
  if ((byte & 0xC0) != 0x80 || prefix.size() >= utf8_expected_length(lead)) {
    return false;
  }
  if (prefix.size() == 1) {
    for (const SecondByteRange& range : second_byte_ranges) {
      if (range.lead == lead) {
        return byte >= range.low && byte <= range.high;
      }
    }
  }
  return true;
}

std::size_t utf8_char_length(std::string_view text, std::size_t pos) {
  const std::size_t length = utf8_expected_length(static_cast<unsigned char>(text[pos]));
  if (length == 1 || pos + length > text.size()) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!utf8_continues(text.substr(pos, k), static_cast<unsigned char>(text[pos + k]))) {
      return 1;
    }
  }
  return length;
}

char32_t utf8_code_point(std::string_view character) {
  constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  auto value =
      static_cast<char32_t>(static_cast<unsigned char>(character[0]) & lead_bits[character.size()]);
  for (std::size_t k = 1; k < character.size(); ++k) {
    value = (value << 6) | static_cast<char32_t>(static_cast<unsigned char>(character[k]) & 0x3F);
  }
  return value;
}

std::string latin1_character(unsigned char byte) {
  if (byte < 0x80) {
    return std::string(1, static_cast<char>(byte));
  }
  return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

bool utf8_is_c1_control(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  switch (utf8_char_length(text, pos)) {
    case 1:
      return lead >= 0x80 && lead <= 0x9F;
    case 2:
      return lead == 0xC2 && static_cast<unsigned char>(text[pos + 1]) <= 0x9F;
    default:
      return false;
  }
}

}  // namespace noxel
