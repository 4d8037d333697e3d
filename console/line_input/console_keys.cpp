#include "console/line_input/console_keys.h"

#include <string>

#include "console/line_input/control_characters.h"
#include "console/line_input/hidden_characters.h"
#include "console/line_input/utf16.h"

namespace noxel {

namespace {

// The key one character gives, with the terminal's names for the controls.
Key key_for(char32_t character) {
  switch (character) {
    case U'\r':
    case U'\n':  // Ctrl+Enter
      return {Key::Kind::enter};
    case backspace_character:
    case delete_character:  // Ctrl+Backspace
      return {Key::Kind::backspace};
    case escape_character:
      return {Key::Kind::escape};
    default:
      break;
  }
  if (is_c0_control(character) || is_c1_control(character)) {
    return {Key::Kind::control};
  }
  std::string text;
  append_utf8(character, text);
  // Never typed text, like the controls, though pasted as readily.
  if (is_hidden_character(text)) {
    return {Key::Kind::control};
  }
  return {Key::Kind::character, std::move(text)};
}

}  // namespace

void ConsoleKeys::feed(const ConsoleKeyEvent& event, std::vector<Key>& keys) {
  const bool gives_character =
      event.unit != 0 && (event.key_down || event.virtual_key == virtual_key_alt);
  if (!gives_character) {
    return;
  }
  char32_t character = event.unit;
  if (is_high_surrogate(event.unit)) {
    high_surrogate_ = event.unit;
    return;
  }
  if (is_low_surrogate(event.unit)) {
    if (high_surrogate_ == 0) {
      return;  // half a character is none
    }
    character = join_surrogates(high_surrogate_, event.unit);
  }
  high_surrogate_ = 0;
  const Key key = key_for(character);
  // A count of 0 is still the one press reported.
  const std::uint16_t times = event.repeat == 0 ? 1 : event.repeat;
  for (std::uint16_t i = 0; i < times; ++i) {
    keys.push_back(key);
  }
}

}  // namespace noxel
