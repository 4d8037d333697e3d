// An entry's name as it is stored: whole characters, the rest of the entry
// untouched.
#include "common/entry.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/repeat.h"

namespace noxel {
namespace {

TEST(SetName, StoresTwentyCharactersOfFourBytesWholeAndLeavesTheRestOfTheEntry) {
  const std::string longest = testing::repeat(20, "\xF0\x9F\x98\x80");  // U+1F600, four bytes
  Entry entry;
  entry.usage_hours = 3;
  entry.in_hour = 2;
  entry.out_minute = 59;
  set_name(entry, longest);
  EXPECT_EQ(name_of(entry), longest);
  set_name(entry, "Bo");
  EXPECT_EQ(name_of(entry), "Bo");
  EXPECT_EQ(entry.usage_hours, 3);
  EXPECT_EQ(entry.in_hour, 2);
  EXPECT_EQ(entry.out_minute, 59);
}

}  // namespace
}  // namespace noxel
