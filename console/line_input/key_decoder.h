// Turns the bytes a terminal sends into keys. Pure: it never touches a
// terminal, and a key left unfinished (a lone Esc, or the lead byte of a
// character with nothing after it) is settled by an explicit call, so the
// caller (and a test) decides when the wait for the rest of it ends.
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
    control,   // Tab, the other control keys and the characters never typed
    sequence,  // arrows, function keys, Home, End and the like
  };
  Kind kind;
  std::string text{};

  bool operator==(const Key&) const = default;
};

class KeyDecoder {
 public:
  void feed(char raw, std::vector<Key>& keys);
  // True while an Esc, or the start of a character, has come without
  // anything after it yet: a short wait tells whether more is on its way.
  bool awaiting_rest() const { return state_ == State::escape || state_ == State::utf8; }
  // The wait is over: what has come stands alone (an Esc is a key of its
  // own, the bytes of an unfinished character one Latin-1 key each).
  void settle(std::vector<Key>& keys);

 private:
  enum class State { ground, escape, csi, csi_linux, ss3, utf8 };
  void ground(unsigned char byte, std::vector<Key>& keys);
  void control_sequence(unsigned char byte, std::vector<Key>& keys);
  void single_shift(unsigned char byte, std::vector<Key>& keys);
  void character(unsigned char byte, std::vector<Key>& keys);
  void give_up_character(std::vector<Key>& keys);
  void end_sequence(std::vector<Key>& keys);

  State state_ = State::ground;
  bool after_cr_ = false;
  std::size_t sequence_length_ = 0;
  std::string utf8_;
};

}  // namespace noxel
