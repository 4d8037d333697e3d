// Turns the Windows console's key events into keys. Pure: the binding
// copies each KEY_EVENT_RECORD into a ConsoleKeyEvent, so both builds test
// the rules.
#pragma once

#include <cstdint>
#include <vector>

#include "console/line_input/key_decoder.h"

namespace noxel {

struct ConsoleKeyEvent {
  bool key_down = true;
  std::uint16_t repeat = 1;       // the key held down gives it this many times
  std::uint16_t virtual_key = 0;  // VK_ code
  char16_t unit = 0;              // the UTF-16 unit it gives; 0 for none
};

// The virtual key of Alt: its release carries a character typed as Alt and
// digits on the keypad (and a pasted character the keyboard lacks).
inline constexpr std::uint16_t virtual_key_alt = 0x12;

class ConsoleKeys {
 public:
  // Appends the keys `event` gives: none for a release, for a key that gives
  // no character (arrows, function keys, Shift, Ctrl, Alt alone) and for the
  // first half of a surrogate pair, which waits for its second.
  void feed(const ConsoleKeyEvent& event, std::vector<Key>& keys);

 private:
  char16_t high_surrogate_ = 0;
};

}  // namespace noxel
