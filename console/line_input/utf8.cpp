#include "console/line_input/utf8.h"

#include <iterator>

#include "console/line_input/control_characters.h"

namespace noxel {

namespace {

// Each continuation byte carries six bits of the code point.
constexpr std::size_t continuation_bits = 6;
constexpr unsigned char continuation_payload = 0x3F;

// The lead bytes of each length of character (RFC 3629): 0xC0 and 0xC1 lead
// only overlong forms, and a lead past 0xF4 only values past U+10FFFF.
struct LeadBytes {
  unsigned char first;
  unsigned char last;
  std::size_t length;
};

constexpr LeadBytes lead_bytes[] = {
    {0xC2, 0xDF, 2},
    {0xE0, 0xEF, 3},
    {0xF0, 0xF4, 4},
};

// The last code point each length of character holds, and the mark of its
// lead byte; one length a row, from one byte on.
struct EncodedLength {
  char32_t last;
  unsigned char lead_mark;
};

constexpr EncodedLength encoded_lengths[] = {
    {0x7F, 0x00},
    {0x7FF, 0xC0},
    {0xFFFF, 0xE0},
    {0x10FFFF, 0xF0},
};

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

std::size_t utf8_expected_length(unsigned char lead) {
  for (const LeadBytes& leads : lead_bytes) {
    if (lead >= leads.first && lead <= leads.last) {
      return leads.length;
    }
  }
  return 1;
}

bool utf8_continues(std::string_view prefix, unsigned char byte) {
  const auto lead = static_cast<unsigned char>(prefix[0]);
  if (!is_continuation_byte(byte) || prefix.size() >= utf8_expected_length(lead)) {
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
  // The bits of the code point a lead byte holds, by its character's length.
  constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  auto value =
      static_cast<char32_t>(static_cast<unsigned char>(character[0]) & lead_bits[character.size()]);
  for (std::size_t k = 1; k < character.size(); ++k) {
    value = (value << continuation_bits) |
            static_cast<char32_t>(static_cast<unsigned char>(character[k]) & continuation_payload);
  }
  return value;
}

void append_utf8(char32_t character, std::string& out) {
  std::size_t continuations = 0;
  while (continuations + 1 < std::size(encoded_lengths) &&
         character > encoded_lengths[continuations].last) {
    ++continuations;
  }
  const auto byte = [&out](char32_t value) {
    out += static_cast<char>(static_cast<unsigned char>(value));
  };
  byte(encoded_lengths[continuations].lead_mark |
       (character >> (continuation_bits * continuations)));
  while (continuations > 0) {
    --continuations;
    byte(continuation_mark |
         ((character >> (continuation_bits * continuations)) & continuation_payload));
  }
}

std::string latin1_character(unsigned char byte) {
  std::string character;
  append_utf8(byte, character);
  return character;
}

bool utf8_is_c1_control(std::string_view text, std::size_t pos) {
  const std::size_t length = utf8_char_length(text, pos);
  // A byte of its own counts by its value, as an 8-bit control does.
  return length <= 2 && is_c1_control(length == 1 ? static_cast<unsigned char>(text[pos])
                                                  : utf8_code_point(text.substr(pos, length)));
}

}  // namespace noxel
