// Character boundaries in UTF-8 text. A byte that does not start a valid
// sequence counts as one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace noxel {

// Bytes below it are ASCII, each a character of its own.
inline constexpr unsigned char first_non_ascii = 0x80;
// The two top bits of a byte that continues a character: 10xxxxxx.
inline constexpr unsigned char continuation_kind_mask = 0xC0;
inline constexpr unsigned char continuation_mark = 0x80;

inline bool is_ascii(unsigned char byte) { return byte < first_non_ascii; }
inline bool is_continuation_byte(unsigned char byte) {
  return (byte & continuation_kind_mask) == continuation_mark;
}

// Length in bytes of the character that starts at `pos` (1 for an invalid byte).
std::size_t utf8_char_length(std::string_view text, std::size_t pos);

// Bytes a complete sequence would have, judged from its lead byte alone
// (1 for ASCII and for bytes that cannot lead a sequence).
std::size_t utf8_expected_length(unsigned char lead);

// Whether `byte` can come next in the character that `prefix` begins (its
// lead byte and the bytes after it so far). Overlong forms, surrogates and
// values past U+10FFFF are told from their second byte, so a byte that
// cannot lead anywhere is known as soon as it arrives.
bool utf8_continues(std::string_view prefix, unsigned char byte);

// The code point of the whole, valid character `character`.
char32_t utf8_code_point(std::string_view character);

// Appends the UTF-8 bytes of one character.
void append_utf8(char32_t character, std::string& out);

// A byte that is part of no UTF-8 character, read as the Latin-1 character
// of that value (what a Latin-1 keyboard or file means by it), in UTF-8.
std::string latin1_character(unsigned char byte);

// True when the character at `pos` is a C1 control: one of U+0080 to U+009F,
// or a byte 0x80 to 0x9F that is part of no character (an 8-bit control to a
// terminal that honours them, 0x9B being CSI). Neither is typed text, any
// more than the ASCII controls are.
bool utf8_is_c1_control(std::string_view text, std::size_t pos);

}  // namespace noxel
