#include "console/line_input/hidden_characters.h"

#include <algorithm>

#include "console/line_input/utf8.h"

namespace noxel {

namespace {

// Every one of them takes three bytes in UTF-8.
constexpr std::size_t hidden_character_bytes = 3;

struct CodePointRange {
  char32_t first;
  char32_t last;
};

constexpr CodePointRange hidden_ranges[] = {
    {0x200B, 0x200F},  // zero width space, non-joiner, joiner; the two direction marks
    {0x2028, 0x2029},  // line and paragraph separators
    {0x202A, 0x202E},  // bidirectional embeddings, pop and overrides
    {0x2060, 0x2060},  // word joiner
    {0x2066, 0x2069},  // bidirectional isolates and their pop
    {0xFEFF, 0xFEFF},  // zero width no-break space (byte order mark)
};

}  // namespace

bool is_hidden_character(std::string_view character) {
  // Nothing shorter or longer needs decoding.
  if (character.size() != hidden_character_bytes) {
    return false;
  }
  const char32_t code = utf8_code_point(character);
  return std::ranges::any_of(hidden_ranges, [code](const CodePointRange& range) {
    return code >= range.first && code <= range.last;
  });
}

}  // namespace noxel
