// Keys as the line input's tests write them, and as a failure prints them.
#pragma once

#include <ostream>
#include <string>

#include "console/line_input/key_decoder.h"

namespace noxel {

// Sits in noxel beside Key, because GoogleTest finds PrintTo by argument-dependent lookup;
// elsewhere a failure would fall back to its default printing.
inline void PrintTo(const Key& key, std::ostream* os) {
  switch (key.kind) {
    case Key::Kind::character: {
      *os << "char(";
      for (const char c : key.text) {
        // Plain char may be signed: 0xC3 would then turn negative and print as ffffffc3.
        const auto byte = static_cast<unsigned char>(c);
        // The two bytes C3 A9 come out as \xc3\xa9. std::hex stays set on a stream, so std::dec
        // puts it back for whatever is printed next.
        if (byte >= ' ' && byte <= '~') {
          *os << c;
        } else {
          *os << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
        }
      }
      *os << ")";
      return;
    }
    case Key::Kind::enter:
      *os << "enter";
      return;
    case Key::Kind::backspace:
      *os << "backspace";
      return;
    case Key::Kind::escape:
      *os << "escape";
      return;
    case Key::Kind::control:
      *os << "control";
      return;
    case Key::Kind::sequence:
      *os << "sequence";
      return;
  }
}

namespace test_keys {

inline Key ch(std::string text) { return {Key::Kind::character, std::move(text)}; }
inline const Key enter{Key::Kind::enter};
inline const Key backspace{Key::Kind::backspace};
inline const Key escape{Key::Kind::escape};
inline const Key control{Key::Kind::control};
inline const Key sequence{Key::Kind::sequence};

}  // namespace test_keys

}  // namespace noxel
