// The billing log: the Out-time rule, the listing's bytes, and data2.txt as
// the dialogue leaves it after calculations.
#include "records/billing_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

// The time set before the call and the time expected after it.
struct OutTimeCase {
  const char* what;
  std::int16_t hour, minute;
  std::int16_t kept_hour, kept_minute;
};

void PrintTo(const OutTimeCase& row, std::ostream* out) { *out << row.what; }

class ZeroOutTimeOffDial : public ::testing::TestWithParam<OutTimeCase> {};

// Hour and minute stand or fall together: 13:05 becomes 0:0 and not 0:5, and 5:60 becomes 0:0 and
// not 5:0. The In time and the usage are looked at as well, since the rule may touch nothing but
// the Out time.
TEST_P(ZeroOutTimeOffDial, LeavesOnlyAnOutTimeOnTheDial) {
  const OutTimeCase& c = GetParam();
  Entry entry;
  set_name(entry, "Alfa");
  entry.in_hour = 2;
  entry.in_minute = 10;
  entry.usage_hours = 1;
  entry.out_hour = c.hour;
  entry.out_minute = c.minute;
  zero_out_time_off_dial(entry);
  EXPECT_EQ(entry.out_hour, c.kept_hour);
  EXPECT_EQ(entry.out_minute, c.kept_minute);
  EXPECT_EQ(entry.in_hour, 2);
  EXPECT_EQ(entry.usage_hours, 1);
}

// The last two rows have both halves off the dial in opposite directions, so a check that added or
// packed them into one number could be misled.
const OutTimeCase out_time_cases[] = {
    {.what = "12:59, the last on the dial",
     .hour = 12,
     .minute = 59,
     .kept_hour = 12,
     .kept_minute = 59},
    {.what = "1:00", .hour = 1, .minute = 0, .kept_hour = 1, .kept_minute = 0},
    {.what = "0:00, as an unset Out time stands",
     .hour = 0,
     .minute = 0,
     .kept_hour = 0,
     .kept_minute = 0},
    {.what = "13:05, past the dial", .hour = 13, .minute = 5, .kept_hour = 0, .kept_minute = 0},
    {.what = "5:60, a minute past the hour",
     .hour = 5,
     .minute = 60,
     .kept_hour = 0,
     .kept_minute = 0},
    {.what = "a negative hour", .hour = -1, .minute = 5, .kept_hour = 0, .kept_minute = 0},
    {.what = "a negative minute", .hour = 5, .minute = -1, .kept_hour = 0, .kept_minute = 0},
    {.what = "past the dial and a negative minute",
     .hour = 13,
     .minute = -1,
     .kept_hour = 0,
     .kept_minute = 0},
    {.what = "a negative hour and a minute past the hour",
     .hour = -3,
     .minute = 70,
     .kept_hour = 0,
     .kept_minute = 0},
};

INSTANTIATE_TEST_SUITE_P(OutTimes, ZeroOutTimeOffDial, ::testing::ValuesIn(out_time_cases),
                         ByWhat());

// Entry 1 leaves at 12:00, which is on the dial and stays. 13:05 and 4:-1 are listed as 0:0, and
// the checks after the listing show that the table itself was changed, not a copy. Entries 0 and 4
// hold hours off the dial on purpose: the count is 3 and entries start at 1, so a loop one step
// too wide would zero one of them or list it.
TEST(AppendBillingLog, ZeroesTheTableItselfAndListsEveryEntry) {
  TempDir dir;
  EntryTable table{};
  table[0].out_hour = 20;  // never listed, never zeroed
  put_entry(table, 1, "ABCDEFGHIJKLMNOPQRST", 9, 5);
  table[1].out_hour = 12;
  table[1].out_minute = 0;
  put_entry(table, 2, "Bravo", 2, 15);
  table[2].out_hour = 13;
  table[2].out_minute = 5;
  put_entry(table, 3, "Charlie", 3, 0);
  table[3].out_hour = 4;
  table[3].out_minute = -1;
  table[4].out_hour = 13;  // beyond the count
  const WriteResult written = append_billing_log(table, 3, {5, 3, 1995}, {12, 0});
  EXPECT_EQ(written.outcome, WriteOutcome::written) << written.reason;
  EXPECT_EQ(file_bytes("data2.txt"),
            crlf("User information(5/3/1995)(12:0)\n***********************************\n"
                 "Name[1]\tABCDEFGHIJKLMNOPQRST\nIn[1]\t9:5\nOut[1]\t12:0\n \n"
                 "Name[2]\tBravo\nIn[2]\t2:15\nOut[2]\t0:0\n \n"
                 "Name[3]\tCharlie\nIn[3]\t3:0\nOut[3]\t0:0\n \n"));
  EXPECT_EQ(table[2].out_hour, 0);
  EXPECT_EQ(table[2].out_minute, 0);
  EXPECT_EQ(table[3].out_hour, 0);
  EXPECT_EQ(table[3].out_minute, 0);
  EXPECT_EQ(table[0].out_hour, 20);
  EXPECT_EQ(table[4].out_hour, 13);
}

// Times are on a twelve-hour dial without leading zeros, so 16:20 shows as 4:20 and 15:42 as 3:42.
// Delta has no Out time yet and shows 0:0.
const std::string first_calculation = crlf(
    "User information(5/3/1995)(4:20)\n***********************************\n"
    "Name[1]\tAlfa\nIn[1]\t2:10\nOut[1]\t4:20\n \n"
    "Name[2]\tDelta\nIn[2]\t3:42\nOut[2]\t0:0\n \n");
// A listing repeats the whole table, so entry 1 comes again with the Out time of its own
// calculation, 4:20, while the heading has moved on to 4:45.
const std::string second_calculation = crlf(
    "User information(5/3/1995)(4:45)\n***********************************\n"
    "Name[1]\tAlfa\nIn[1]\t2:10\nOut[1]\t4:20\n \n"
    "Name[2]\tDelta\nIn[2]\t3:42\nOut[2]\t4:45\n \n");
const std::string earlier_run = crlf(
    "User information(4/3/1995)(9:0)\n***********************************\n"
    "Name[1]\tOld\nIn[1]\t8:30\nOut[1]\t9:0\n \n");

// Alfa at 14:10 and Bravo at 14:15, Bravo becomes Delta at 15:42, then
// entry 1 is calculated at 16:20 and entry 2 at 16:45; the amounts for
// entry 1 take until 16:25, which its listing never shows. After an earlier
// run's listing, or with no file before.
class BillingLogOfARun : public ::testing::TestWithParam<bool> {};

TEST_P(BillingLogOfARun, TwoCalculationsAfterAModifyAppendTheirListings) {
  const bool file_before = GetParam();
  // Counts the expected bytes by themselves, so that a slip in the literals or in crlf is not
  // mistaken for one in the log. Ten lines with two-byte ends make 155; the second has one more,
  // as 4:45 is a character longer than 0:0.
  ASSERT_EQ(first_calculation.size(), 155u);
  ASSERT_EQ(second_calculation.size(), 156u);
  TempDir dir;
  if (file_before) {
    write_file("data2.txt", earlier_run);
  }
  Session s;
  s.port.enter_entries({{"Alfa", 14, 10}, {"Bravo", 14, 15}});
  // The modification gives entry 2 a new name and also a new In time, 15:42, which is why the
  // listings show 3:42 and not Bravo's 2:15.
  s.port.type("5").type("2").type("1").type("Delta").at(15, 42).key();
  // The clock moves to 16:25 between the charge and the payment. The listing must keep 4:20, the
  // time at which the calculation began, in its heading and in entry 1.
  s.port.type("6").type("1").at(16, 20).type("3").at(16, 25).type("5").key();
  s.port.type("6").type("2").at(16, 45).type("3").type("5").key();
  s.port.type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  // Appending must leave an earlier run's bytes in front as they were, and must work the same when
  // there was no file.
  EXPECT_EQ(file_bytes("data2.txt"),
            (file_before ? earlier_run : "") + first_calculation + second_calculation);
}

INSTANTIATE_TEST_SUITE_P(BillingLog, BillingLogOfARun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           // The suite's parameter is a bool, so the names are spelled out here;
                           // otherwise a failure would show only a number.
                           return row.param ? "AfterAnEarlierRunsListing" : "NoFileBefore";
                         });

}  // namespace
}  // namespace noxel::testing
