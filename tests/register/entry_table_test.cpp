// The 12-hour dial every reading is folded onto, and the clock reading that
// stamps entries.
#include "register/entry_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "register/desk.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

struct FoldCase {
  int hour_of_day;
  int dial;
};

void PrintTo(const FoldCase& row, std::ostream* out) { *out << row.hour_of_day; }

class ToTwelveHour : public ::testing::TestWithParam<FoldCase> {};

TEST_P(ToTwelveHour, FoldsEachHourOfTheDayOnceAndLeavesOthersAlone) {
  EXPECT_EQ(to_twelve_hour(static_cast<std::uint8_t>(GetParam().hour_of_day)), GetParam().dial);
}

const FoldCase fold_cases[] = {
    {.hour_of_day = 0, .dial = 12},
    {.hour_of_day = 1, .dial = 1},
    {.hour_of_day = 2, .dial = 2},
    {.hour_of_day = 3, .dial = 3},
    {.hour_of_day = 4, .dial = 4},
    {.hour_of_day = 5, .dial = 5},
    {.hour_of_day = 6, .dial = 6},
    {.hour_of_day = 7, .dial = 7},
    {.hour_of_day = 8, .dial = 8},
    {.hour_of_day = 9, .dial = 9},
    {.hour_of_day = 10, .dial = 10},
    {.hour_of_day = 11, .dial = 11},
    {.hour_of_day = 12, .dial = 12},
    {.hour_of_day = 13, .dial = 1},
    {.hour_of_day = 14, .dial = 2},
    {.hour_of_day = 15, .dial = 3},
    {.hour_of_day = 16, .dial = 4},
    {.hour_of_day = 17, .dial = 5},
    {.hour_of_day = 18, .dial = 6},
    {.hour_of_day = 19, .dial = 7},
    {.hour_of_day = 20, .dial = 8},
    {.hour_of_day = 21, .dial = 9},
    {.hour_of_day = 22, .dial = 10},
    {.hour_of_day = 23, .dial = 11},
    {.hour_of_day = 24, .dial = 12},
    // The clock gives none of these; they are not folded.
    {.hour_of_day = 25, .dial = 25},
    {.hour_of_day = 36, .dial = 36},
    {.hour_of_day = 255, .dial = 255},
};

INSTANTIATE_TEST_SUITE_P(Hours, ToTwelveHour, ::testing::ValuesIn(fold_cases),
                         [](const ::testing::TestParamInfo<FoldCase>& row) {
                           return "Hour" + std::to_string(row.param.hour_of_day);
                         });

struct ReadingCase {
  const char* what;
  TimeOfDay time;
  int dial_hour, dial_minute;
};

void PrintTo(const ReadingCase& row, std::ostream* out) { *out << row.what; }

class ReadClock : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadClock, GivesOneReadingFoldedAndKeptAsTheLastReading) {
  const ReadingCase& c = GetParam();
  Session s;
  s.clock.now = c.time;
  const ClockReading reading = read_clock(s.desk);
  EXPECT_EQ(reading.hour, c.dial_hour);
  EXPECT_EQ(reading.minute, c.dial_minute);
  EXPECT_EQ(s.desk.last_reading.hour, c.dial_hour);
  EXPECT_EQ(s.desk.last_reading.minute, c.dial_minute);
  EXPECT_EQ(s.clock.time_reads, 1);
}

const ReadingCase reading_cases[] = {
    {.what = "0:00", .time = {0, 0}, .dial_hour = 12, .dial_minute = 0},
    {.what = "12:30", .time = {12, 30}, .dial_hour = 12, .dial_minute = 30},
    {.what = "13:05", .time = {13, 5}, .dial_hour = 1, .dial_minute = 5},
    {.what = "23:59", .time = {23, 59}, .dial_hour = 11, .dial_minute = 59},
    {.what = "8:45", .time = {8, 45}, .dial_hour = 8, .dial_minute = 45},
    {.what = "20:45", .time = {20, 45}, .dial_hour = 8, .dial_minute = 45},
};

INSTANTIATE_TEST_SUITE_P(Times, ReadClock, ::testing::ValuesIn(reading_cases), ByWhat());

}  // namespace
}  // namespace noxel::testing
