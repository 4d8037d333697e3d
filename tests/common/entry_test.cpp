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

// The length kept with the name is what the listings and screens take: it
// must end where the stored name does.
TEST(SetName, NameEndsAtItsEndMarkAndAtItsRoom) {
  const std::string longer = testing::repeat(21, "\xF0\x9F\x98\x80");
  const struct {
    std::string_view given;
    std::string_view stored;
  } cases[] = {
      {std::string_view("Al\0fa", 5), "Al"},
      {longer, std::string_view(longer).substr(0, name_bytes)},
      {"", ""},
  };
  for (const auto& c : cases) {
    Entry entry;
    set_name(entry, "Previous");
    set_name(entry, c.given);
    EXPECT_EQ(name_of(entry), c.stored);
    EXPECT_EQ(std::string_view(entry.name.data()), c.stored);
  }
}

}  // namespace
}  // namespace noxel
