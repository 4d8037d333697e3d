// The 12-hour dial every reading is folded onto, and the clock reading that
// stamps entries.
#include "register/entry_table.h"

#include <gtest/gtest.h>

#include <string>

#include "register/desk.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

TEST(ToTwelveHour, FoldsEveryHourOfTheDayOnceAndLeavesOthersAlone) {
  struct Case {
    int hour_of_day;
    int dial;
  };
  const Case cases[] = {
      {0, 12},
      {1, 1},
      {2, 2},
      {3, 3},
      {4, 4},
      {5, 5},
      {6, 6},
      {7, 7},
      {8, 8},
      {9, 9},
      {10, 10},
      {11, 11},
      {12, 12},
      {13, 1},
      {14, 2},
      {15, 3},
      {16, 4},
      {17, 5},
      {18, 6},
      {19, 7},
      {20, 8},
      {21, 9},
      {22, 10},
      {23, 11},
      {24, 12},
      // The clock gives none of these; they are not folded.
      {25, 25},
      {36, 36},
      {255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour_of_day);
    EXPECT_EQ(to_twelve_hour(static_cast<std::uint8_t>(c.hour_of_day)), c.dial);
  }
}

TEST(ReadClock, OneReadingFoldedAndKeptAsTheLastReading) {
  struct Case {
    int hour, minute;
    int dial_hour, dial_minute;
  };
  const Case cases[] = {{0, 0, 12, 0},    {12, 30, 12, 30}, {13, 5, 1, 5},
                        {23, 59, 11, 59}, {8, 45, 8, 45},   {20, 45, 8, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute);
    Session s;
    s.clock.now = {c.hour, c.minute};
    const ClockReading reading = read_clock(s.desk);
    EXPECT_EQ(reading.hour, c.dial_hour);
    EXPECT_EQ(reading.minute, c.dial_minute);
    EXPECT_EQ(s.desk.last_reading.hour, c.dial_hour);
    EXPECT_EQ(s.desk.last_reading.minute, c.dial_minute);
    EXPECT_EQ(s.clock.time_reads, 1);
  }
}

}  // namespace
}  // namespace noxel::testing
