// data1.txt as the two roster writers leave it: the full listing replacing
// whatever was there, and the modification listing added after it.
#include "records/roster_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/scripted_console.h"
#include "tests/support/write_outcome.h"

namespace noxel::testing {
namespace {

// Fills entry tables by hand, has the roster writers put them into data1.txt, and compares the
// whole file byte for byte. Entries count from 1, so index k of the table shows up as Name[k] and
// In[k]. Dates are day first.
constexpr CalendarDate march_5_1995{5, 3, 1995};

// Started 14:07 on 5 March 1995, Alfa at 14:10 and Bravo at 14:15; at 15:42
// entry 2 becomes Delta.
TEST(RosterFile, TheRunOfTwoEntriesAndOneModify) {
  const std::string full = crlf(
      "5/3/1995(2:7)\n*****************   \n"
      "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
      "Name[2]\tBravo\nIn[2]\t2:15\n\n");
  const std::string modified = crlf(
      "5/3/1995(3:42)\n***************** \nModified data.\n"
      "Name[1]\tAlfa\nIn[1]\t2:10 \n \n"
      "Name[2]\tDelta\nIn[2]\t3:42 \n \n");
  ASSERT_EQ(full.size(), 94u);
  ASSERT_EQ(full.size() + modified.size(), 207u);

  TempDir dir;
  write_file("data1.txt", "what an earlier run left, longer than the new listing.............");
  EntryTable table{};
  set_name(table[0], "Slot0");  // never written
  put_entry(table, 1, "Alfa", 2, 10);
  put_entry(table, 2, "Bravo", 2, 15);
  put_entry(table, 3, "Beyond", 4, 0);  // beyond the count
  EXPECT_EQ(rewrite_roster(march_5_1995, {2, 7}, table, 2).outcome, WriteOutcome::written);
  EXPECT_EQ(file_bytes("data1.txt"), full);

  put_entry(table, 2, "Delta", 3, 42);
  EXPECT_EQ(append_modification_listing(march_5_1995, {3, 42}, table, 2).outcome,
            WriteOutcome::written);
  EXPECT_EQ(file_bytes("data1.txt"), full + modified);
}

struct FullListingCase {
  const char* what;
  CalendarDate date;
  ClockReading start;
  const char* name;
  int hour, minute;
  std::string listing;
};

void PrintTo(const FullListingCase& row, std::ostream* out) { *out << row.what; }

class FullListing : public ::testing::TestWithParam<FullListingCase> {};

TEST_P(FullListing, WritesEachField) {
  const FullListingCase& c = GetParam();
  TempDir dir;
  EntryTable table{};
  put_entry(table, 1, c.name, c.hour, c.minute);
  EXPECT_EQ(rewrite_roster(c.date, c.start, table, 1).outcome, WriteOutcome::written);
  EXPECT_EQ(file_bytes("data1.txt"), c.listing);
}

const FullListingCase full_listing_cases[] = {
    {.what = "a start at 00:05, a time of 9:05",
     .date = {1, 12, 2024},
     .start = {12, 5},
     .name = "Alfa",
     .hour = 9,
     .minute = 5,
     .listing = crlf("1/12/2024(12:5)\n*****************   \nName[1]\tAlfa\nIn[1]\t9:5\n\n")},
    {.what = "a name of 20 characters is written whole",
     .date = {31, 1, 1995},
     .start = {11, 59},
     .name = "ABCDEFGHIJKLMNOPQRST",
     .hour = 12,
     .minute = 0,
     .listing = crlf("31/1/1995(11:59)\n*****************   \n"
                     "Name[1]\tABCDEFGHIJKLMNOPQRST\nIn[1]\t12:0\n\n")},
};

INSTANTIATE_TEST_SUITE_P(Fields, FullListing, ::testing::ValuesIn(full_listing_cases), ByWhat());

}  // namespace
}  // namespace noxel::testing
