// Fixed texts split into their runs and conversions when the program is
// compiled, and filled into a text formed in place: the record files'
// listings, whose lines are the same texts thousands of times a session.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "common/format.h"
#include "common/put_small_integer.h"

namespace noxel {

struct SplitPattern {
  struct Piece {
    std::string_view text;                          // the run, or the conversion as written
    std::optional<FormatValue::Kind> conversion{};  // the value it takes
  };
  static constexpr std::size_t most_pieces = 24;

  std::array<Piece, most_pieces> pieces{};
  std::size_t count = 0;
  std::size_t bytes = 0;  // of the pattern as written
  // Filled, at most, its values' texts aside: a number's is at most a
  // ConversionRoom.
  std::size_t widest = 0;

  consteval explicit SplitPattern(std::string_view pattern)
      : bytes(pattern.size()), widest(pattern.size()) {
    std::size_t run = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
      const std::optional<Conversion> conversion = conversion_at(pattern.substr(i));
      if (i == pattern.size() || conversion) {
        if (i > run) {
          add({pattern.substr(run, i - run)});
        }
        if (conversion) {
          add({conversion->text, conversion->kind});
          if (conversion->kind != FormatValue::Kind::text) {
            widest += conversion_room_bytes;
          }
          i += conversion->text.size() - 1;
        }
        run = i + 1;
      }
    }
  }

 private:
  consteval void add(Piece piece) {
    if (count == most_pieces) {
      throw std::length_error("a pattern of more pieces than a split holds");
    }
    pieces[count++] = piece;
  }
};

// A text formed in place: room is made ahead in `room` past the `used`
// bytes, so that each piece is copied once, straight to where it stays. The
// room is not cleared when made, as each byte of it is written before it is
// read.
struct TextInPlace {
  std::unique_ptr<char[]> room;
  std::size_t room_bytes = 0;
  std::size_t used = 0;

  // Makes room for `bytes` more, at least.
  void make_room(std::size_t bytes) {
    if (room_bytes - used < bytes) {
      const std::size_t larger = std::max(2 * room_bytes, used + bytes);
      auto more = std::make_unique_for_overwrite<char[]>(larger);
      std::copy_n(room.get(), used, more.get());
      room = std::move(more);
      room_bytes = larger;
    }
  }
  // Where the next byte goes; past it, the room made.
  char* end() { return room.get() + used; }
  // The text now ends at `at`, which is within the room made.
  void end_at(const char* at) { used = static_cast<std::size_t>(at - room.get()); }
  // Makes room for `bytes` more past `at`, where the text now ends; returns
  // where it ends in that room.
  char* make_room_at(const char* at, std::size_t bytes) {
    end_at(at);
    make_room(bytes);
    return end();
  }

  std::string_view text() const { return {room.get(), used}; }
  bool empty() const { return used == 0; }
  operator std::string_view() const { return text(); }
  // A copy, where a string of its own is wanted.
  operator std::string() const { return std::string(text()); }
  friend bool operator==(const TextInPlace& formed, std::string_view text) {
    return formed.text() == text;
  }

  // The text formed, as a value of its own; this one is left empty.
  TextInPlace finish() {
    TextInPlace formed;
    formed.room = std::move(room);
    formed.room_bytes = std::exchange(room_bytes, 0);
    formed.used = std::exchange(used, 0);
    return formed;
  }
};

// Appends the split `pattern` to `out`, each conversion replaced by the next
// value; a conversion without a value, or of another kind, stands as it is
// written. Laid out piece by piece when compiled: each run is copied by its
// known length, with no scan and no call.
template <const SplitPattern& pattern>
void append_format(TextInPlace& out, std::initializer_list<FormatValue> values) {
  // Room for the text at its widest is made first, and again for each name
  // with the rest at its widest, so that the pieces go in through a cursor
  // checked only there.
  out.make_room(pattern.widest);
  char* at = out.end();
  const FormatValue* next = values.begin();
  const auto put = [&](auto index) {
    constexpr const SplitPattern::Piece& piece = pattern.pieces[decltype(index)::value];
    if constexpr (piece.conversion.has_value()) {
      if (next != values.end() && next->kind == *piece.conversion) {
        if constexpr (*piece.conversion == FormatValue::Kind::integer) {
          at = put_small_integer(at, next->integer);
        } else if constexpr (*piece.conversion == FormatValue::Kind::text) {
          at = out.make_room_at(at, next->text.size() + pattern.widest);
          at = std::copy(next->text.begin(), next->text.end(), at);
        } else {
          at = put_tenths(at, next->real);
        }
        ++next;
        return;
      }
    }
    at = std::copy(piece.text.begin(), piece.text.end(), at);
  };
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (put(std::integral_constant<std::size_t, i>{}), ...);
  }
  (std::make_index_sequence<pattern.count>{});
  out.end_at(at);
}

}  // namespace noxel
