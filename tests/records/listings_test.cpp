// The listings of a full table of names at their longest: each outgrows the
// room its buffer starts with, and keeps every byte on the way.
#include "records/listings.h"

#include <gtest/gtest.h>

#include <string>

namespace noxel {
namespace {

TEST(Listings, AFullTableOfTheLongestNamesKeepsEveryByte) {
  // 20 characters of four bytes each: the most a name holds.
  std::string longest;
  for (int i = 0; i < 20; ++i) {
    longest += "\xF0\x9F\x98\x80";
  }
  EntryTable table{};
  for (int k = 1; k <= max_entries; ++k) {
    Entry& entry = table[static_cast<std::size_t>(k)];
    set_name(entry, longest);
    entry.in_hour = 12;
    entry.in_minute = 59;
    entry.out_hour = 11;
    entry.out_minute = 58;
  }
  std::string full = "31/12/2024(12:5)\r\n*****************   \r\n";
  std::string billing =
      "User information(31/12/2024)(12:5)\r\n***********************************\r\n";
  for (int k = 1; k <= max_entries; ++k) {
    const std::string n = std::to_string(k);
    full += "Name[" + n + "]\t" + longest + "\r\nIn[" + n + "]\t12:59\r\n\r\n";
    billing += "Name[" + n + "]\t" + longest + "\r\nIn[" + n + "]\t12:59\r\nOut[" + n +
               "]\t11:58\r\n \r\n";
  }
  const CalendarDate date{31, 12, 2024};
  EXPECT_EQ(full_listing(date, {12, 5}, table, max_entries), full);
  EXPECT_EQ(billing_listing(date, {12, 5}, table, max_entries), billing);
}

}  // namespace
}  // namespace noxel
