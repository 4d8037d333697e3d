#include "console/line_input/key_decoder.h"

#include "console/line_input/control_characters.h"
#include "console/line_input/hidden_characters.h"
#include "console/line_input/utf8.h"

namespace noxel {

namespace {

// A sequence longer than this is garbage: it is given up there, and what
// follows is read as keys again.
constexpr std::size_t max_sequence_length = 32;

// A control sequence (ECMA-48 5.4) is parameter bytes, then intermediate
// bytes, then one final byte.
struct ByteRange {
  unsigned char first;
  unsigned char last;
  bool holds(unsigned char byte) const { return byte >= first && byte <= last; }
};
constexpr ByteRange parameter_bytes{0x30, 0x3F};
constexpr ByteRange intermediate_bytes{0x20, 0x2F};
constexpr ByteRange final_bytes{0x40, 0x7E};

bool is_parameter(unsigned char byte) { return parameter_bytes.holds(byte); }
bool is_intermediate(unsigned char byte) { return intermediate_bytes.holds(byte); }
bool is_final(unsigned char byte) { return final_bytes.holds(byte); }

// rxvt ends its Shift keys (Shift+Home: CSI 7 $) with what would otherwise
// be an intermediate byte; no terminal's keys carry it as one, so it ends a
// key. Its Ctrl and Ctrl+Shift keys end in ^ and @, final bytes anyway.
constexpr unsigned char rxvt_shift_end = '$';

// The keypad in application mode sends SS3 and one letter per key; its keys
// give what they are labelled with. Enter is given as CR.
struct KeypadKey {
  unsigned char letter;
  char gives;
};

constexpr KeypadKey keypad_keys[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'k', '+'}, {'m', '-'},
    {'j', '*'}, {'o', '/'}, {'n', '.'}, {'l', ','}, {'X', '='}, {'M', '\r'},
};

// SS3 and `letter`: a keypad key, or a function key (F1 to F4 and the like).
Key single_shift_key(unsigned char letter) {
  for (const KeypadKey& key : keypad_keys) {
    if (key.letter == letter) {
      if (key.gives == '\r') {
        return {Key::Kind::enter};
      }
      return {Key::Kind::character, std::string(1, key.gives)};
    }
  }
  return {Key::Kind::sequence};
}

// A byte that is part of no character: an 8-bit control is a control key,
// like the 7-bit ones; any other byte is the Latin-1 character of its value.
Key stray_byte_key(char raw) {
  if (utf8_is_c1_control(std::string_view(&raw, 1), 0)) {
    return {Key::Kind::control};
  }
  return {Key::Kind::character, latin1_character(static_cast<unsigned char>(raw))};
}

// A whole character; one that is never typed text is ignored like a control.
Key character_key(const std::string& text) {
  if (utf8_is_c1_control(text, 0) || is_hidden_character(text)) {
    return {Key::Kind::control};
  }
  return {Key::Kind::character, text};
}

}  // namespace

void KeyDecoder::end_sequence(std::vector<Key>& keys) {
  keys.push_back({Key::Kind::sequence});
  state_ = State::ground;
  sequence_length_ = 0;
}

// The character begun in `utf8_` does not follow: each of its bytes is a
// key of its own.
void KeyDecoder::give_up_character(std::vector<Key>& keys) {
  for (const char b : utf8_) {
    keys.push_back(stray_byte_key(b));
  }
  utf8_.clear();
  state_ = State::ground;
}

void KeyDecoder::settle(std::vector<Key>& keys) {
  if (state_ == State::escape) {
    keys.push_back({Key::Kind::escape});
    state_ = State::ground;
  } else if (state_ == State::utf8) {
    give_up_character(keys);
  }
}

void KeyDecoder::ground(unsigned char byte, std::vector<Key>& keys) {
  const bool follows_cr = after_cr_;
  after_cr_ = false;
  if (byte == escape_character) {
    state_ = State::escape;
  } else if (byte == '\r') {
    keys.push_back({Key::Kind::enter});
    after_cr_ = true;
  } else if (byte == '\n') {
    if (!follows_cr) {  // CR LF is one Enter
      keys.push_back({Key::Kind::enter});
    }
  } else if (byte == delete_character || byte == backspace_character) {
    keys.push_back({Key::Kind::backspace});
  } else if (is_c0_control(byte)) {
    keys.push_back({Key::Kind::control});
  } else if (is_ascii(byte)) {
    keys.push_back({Key::Kind::character, std::string(1, static_cast<char>(byte))});
  } else if (utf8_expected_length(byte) == 1) {
    keys.push_back(stray_byte_key(static_cast<char>(byte)));
  } else {
    utf8_.assign(1, static_cast<char>(byte));
    state_ = State::utf8;
  }
}

void KeyDecoder::control_sequence(unsigned char byte, std::vector<Key>& keys) {
  if (sequence_length_ == 0 && byte == '[') {
    state_ = State::csi_linux;  // the Linux console's F1 to F5
    return;
  }
  ++sequence_length_;
  if (is_final(byte) || byte == rxvt_shift_end) {
    end_sequence(keys);
  } else if (!is_parameter(byte) && !is_intermediate(byte)) {
    // Not part of a sequence: drop the broken sequence, keep the byte.
    end_sequence(keys);
    ground(byte, keys);
  } else if (sequence_length_ >= max_sequence_length) {
    end_sequence(keys);
  }
}

// SS3 is followed by one byte; a modified function key puts parameters
// before it (SS3 1 ; 2 P for Shift+F1), and is no keypad key then.
void KeyDecoder::single_shift(unsigned char byte, std::vector<Key>& keys) {
  if (is_parameter(byte)) {
    if (++sequence_length_ >= max_sequence_length) {
      end_sequence(keys);
    }
  } else if (is_final(byte) || is_intermediate(byte)) {
    if (sequence_length_ == 0) {
      keys.push_back(single_shift_key(byte));
      state_ = State::ground;
    } else {
      end_sequence(keys);
    }
  } else {
    end_sequence(keys);
    ground(byte, keys);
  }
}

void KeyDecoder::character(unsigned char byte, std::vector<Key>& keys) {
  if (!utf8_continues(utf8_, byte)) {
    give_up_character(keys);
    ground(byte, keys);
    return;
  }
  utf8_ += static_cast<char>(byte);
  if (utf8_.size() == utf8_expected_length(static_cast<unsigned char>(utf8_[0]))) {
    keys.push_back(character_key(utf8_));
    utf8_.clear();
    state_ = State::ground;
  }
}

void KeyDecoder::feed(char raw, std::vector<Key>& keys) {
  const auto byte = static_cast<unsigned char>(raw);
  switch (state_) {
    case State::ground:
      ground(byte, keys);
      return;
    case State::escape:
      sequence_length_ = 0;
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else {
        // Esc followed by anything else: the Esc stands alone.
        keys.push_back({Key::Kind::escape});
        state_ = State::ground;
        ground(byte, keys);
      }
      return;
    case State::csi:
      control_sequence(byte, keys);
      return;
    case State::csi_linux:
      end_sequence(keys);
      return;
    case State::ss3:
      single_shift(byte, keys);
      return;
    case State::utf8:
      character(byte, keys);
      return;
  }
}

}  // namespace noxel
