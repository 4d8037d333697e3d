#include "console/key_decoder.h"

#include "console/utf8.h"

namespace noxel {

namespace {

// A sequence longer than this is garbage: it is given up there, and what
// follows is read as keys again.
constexpr std::size_t max_sequence_length = 32;

constexpr unsigned char esc = 0x1B;

// A byte that is part of no character: an 8-bit control is a control key,
// like the 7-bit ones; any other stray byte stands for itself.
Key stray_byte_key(char raw) {
  std::string text(1, raw);
  if (utf8_is_c1_control(text, 0)) {
    return {Key::Kind::control};
  }
  return {Key::Kind::character, std::move(text)};
}

}  // namespace

void KeyDecoder::end_sequence(std::vector<Key>& keys) {
  keys.push_back({Key::Kind::sequence});
  state_ = State::ground;
  sequence_length_ = 0;
}

void KeyDecoder::settle_escape(std::vector<Key>& keys) {
  if (state_ == State::escape) {
    keys.push_back({Key::Kind::escape});
    state_ = State::ground;
  }
}

void KeyDecoder::ground(unsigned char byte, std::vector<Key>& keys) {
  const bool follows_cr = after_cr_;
  after_cr_ = false;
  if (byte == esc) {
    state_ = State::escape;
  } else if (byte == '\r') {
    keys.push_back({Key::Kind::enter});
    after_cr_ = true;
  } else if (byte == '\n') {
    if (!follows_cr) {  // CR LF is one Enter
      keys.push_back({Key::Kind::enter});
    }
  } else if (byte == 0x7F || byte == 0x08) {
    keys.push_back({Key::Kind::backspace});
  } else if (byte < 0x20) {
    keys.push_back({Key::Kind::control});
  } else if (byte < 0x80) {
    keys.push_back({Key::Kind::character, std::string(1, static_cast<char>(byte))});
  } else {
    const std::size_t expected = utf8_expected_length(byte);
    if (expected == 1) {
      keys.push_back(stray_byte_key(static_cast<char>(byte)));
    } else {
      utf8_.assign(1, static_cast<char>(byte));
      utf8_expected_ = expected;
      state_ = State::utf8;
    }
  }
}

void KeyDecoder::feed(char raw, std::vector<Key>& keys) {
  const auto byte = static_cast<unsigned char>(raw);
  switch (state_) {
    case State::ground:
      ground(byte, keys);
      return;
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        sequence_length_ = 0;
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
      if (sequence_length_ == 0 && byte == '[') {
        state_ = State::csi_linux;  // the Linux console's F1 to F5
        return;
      }
      ++sequence_length_;
      if (byte >= 0x40 && byte <= 0x7E) {
        end_sequence(keys);
      } else if (byte < 0x20 || byte > 0x7E) {
        // Not part of a sequence: drop the broken sequence, keep the byte.
        end_sequence(keys);
        ground(byte, keys);
      } else if (sequence_length_ >= max_sequence_length) {
        end_sequence(keys);
      }
      return;
    case State::csi_linux:
    case State::ss3:
      end_sequence(keys);
      return;
    case State::utf8:
      if ((byte & 0xC0) != 0x80) {
        for (const char b : utf8_) {  // an unfinished sequence: bytes of their own
          keys.push_back(stray_byte_key(b));
        }
        state_ = State::ground;
        ground(byte, keys);
        return;
      }
      utf8_ += static_cast<char>(byte);
      if (utf8_.size() == utf8_expected_) {
        state_ = State::ground;
        if (utf8_is_c1_control(utf8_, 0)) {
          keys.push_back({Key::Kind::control});
        } else if (utf8_char_length(utf8_, 0) == utf8_.size()) {
          keys.push_back({Key::Kind::character, utf8_});
        } else {
          for (const char b : utf8_) {
            keys.push_back(stray_byte_key(b));
          }
        }
      }
      return;
  }
}

}  // namespace noxel
