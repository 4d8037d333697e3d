// The register the dialogue works on: the fixed table of customer entries and
// the clock readings that stamp them, all on the 12-hour dial.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace noxel {

// A time of day on the 12-hour dial, with no morning or afternoon mark.
struct ClockReading {
  std::uint8_t hour = 12;   // 1 to 12
  std::uint8_t minute = 0;  // 0 to 59
};

// Longest name, in characters.
inline constexpr std::size_t name_chars = 20;
// Up to 20 characters of UTF-8, four bytes at most each, and the end mark.
inline constexpr std::size_t name_bytes = name_chars * 4;

struct Entry {
  std::array<char, name_bytes + 1> name{};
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

std::uint8_t to_twelve_hour(std::uint8_t hour_of_day);

std::string_view name_of(const Entry& entry);
// Stores a name of up to 20 characters; nothing else of the entry changes.
void set_name(Entry& entry, std::string_view name);

}  // namespace noxel
