// The control characters, as keys and streams bring them: C0 (U+0000 to
// U+001F), DEL (U+007F) and C1 (U+0080 to U+009F), after ECMA-48 and
// Unicode. None of them is typed text.
#pragma once

namespace noxel {

inline constexpr char32_t backspace_character = 0x08;
inline constexpr char32_t escape_character = 0x1B;
inline constexpr char32_t delete_character = 0x7F;
// The space: the C0 controls lie below it.
inline constexpr char32_t first_printable = 0x20;
inline constexpr char32_t c1_first = 0x80;
inline constexpr char32_t c1_last = 0x9F;

inline bool is_c0_control(char32_t c) { return c < first_printable; }
inline bool is_c1_control(char32_t c) { return c >= c1_first && c <= c1_last; }

}  // namespace noxel
