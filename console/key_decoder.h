// Turns the bytes a terminal sends into keys. Pure: it never touches a
// terminal, and a lone Esc is settled by an explicit timeout call, so the
// caller (and a test) decides when the wait for the rest of a sequence ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace noxel {

struct Key {
  enum class Kind {
    character,  // a printable character; `text` holds its UTF-8 bytes
    enter,
    backspace,
    escape,    // a lone Esc
    control,   // Tab and the other control keys
    sequence,  // arrows, function keys, Home, End and the like
  };
  Kind kind;
  std::string text{};

  bool operator==(const Key&) const = default;
};

class KeyDecoder {
 public:
  void feed(char raw, std::vector<Key>& keys);
  // True while an Esc has come without anything after it yet.
  bool awaiting_escape() const { return state_ == State::escape; }
  // The wait after a lone Esc is over: it is a key of its own.
  void settle_escape(std::vector<Key>& keys);

 private:
  enum class State { ground, escape, csi, csi_linux, ss3, utf8 };
  void ground(unsigned char byte, std::vector<Key>& keys);
  void end_sequence(std::vector<Key>& keys);

  State state_ = State::ground;
  bool after_cr_ = false;
  std::size_t sequence_length_ = 0;
  std::string utf8_;
  std::size_t utf8_expected_ = 0;
};

}  // namespace noxel
