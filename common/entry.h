// The fixed table of customer entries the dialogue keeps and the record
// files list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace noxel {

// Longest name, in characters.
inline constexpr std::size_t name_chars = 20;
// The most bytes one character takes in UTF-8.
inline constexpr std::size_t utf8_char_bytes = 4;
// Up to 20 characters of UTF-8, and the end mark after them.
inline constexpr std::size_t name_bytes = name_chars * utf8_char_bytes;
static_assert(name_bytes <= UINT8_MAX, "a name's length is kept in a byte");

// The name's bytes are followed by an end mark; its length is kept beside
// it, so that the listings and screens take the name without a scan.
struct Entry {
  std::array<char, name_bytes + 1> name{};
  std::uint8_t name_length = 0;  // bytes of `name` before its end mark
  std::int16_t usage_hours = 0;
  std::int16_t usage_minutes = 0;
  std::int16_t in_hour = 0;
  std::int16_t in_minute = 0;
  std::int16_t out_hour = 0;
  std::int16_t out_minute = 0;
};

// Slot 0 is never used: entry k lives in slot k, for k from 1 to 36.
inline constexpr int table_slots = 37;
inline constexpr int max_entries = table_slots - 1;
using EntryTable = std::array<Entry, table_slots>;

inline std::string_view name_of(const Entry& entry) {
  return {entry.name.data(), entry.name_length};
}
// Stores a name of up to 20 characters, up to its end mark if it holds one;
// nothing else of the entry changes.
void set_name(Entry& entry, std::string_view name);

}  // namespace noxel
