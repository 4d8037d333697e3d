// The main menu and its own actions: the mismatch path, Add Entry with its
// refusals and the full table, Output, and Exit.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "register/dialogue.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

const std::string add_prompt = "Entry number ('0' to cancel):";
// Both refusals name 4 because the desk here holds three entries: the one number Add Entry accepts
// is the count plus one.
const std::string in_use = "File already exist.\nPlease enter number 4.\n\n";
const std::string not_allowed = "Not allowed.\nPlease enter number 4.\n\n";

// crlf turns "\n" into "\r\n", the line ending the roster has on disk, so the literals can be
// written with plain newlines.
const std::string three_entries = crlf(
    "5/3/1995(2:7)\n*****************   \n"
    "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
    "Name[2]\tBravo\nIn[2]\t2:15\n\n"
    "Name[3]\tCharlie\nIn[3]\t2:20\n\n");

// A desk as the initial input leaves it: started at 14:07 on 5/3/1995, with
// `count` entries; the first three are Alfa, Bravo and Charlie at 2:10, 2:15
// and 2:20. No roster file is on disk yet.
void fill_desk(Desk& desk, int count) {
  desk.run_date = {5, 3, 1995};
  desk.start_time = {2, 7};
  desk.last_reading = {2, 20};
  desk.entry_count = static_cast<std::int16_t>(count);
  const char* const names[] = {"Alfa", "Bravo", "Charlie"};
  for (int k = 1; k <= count; ++k) {
    // Entries are numbered from 1. The minutes 5 + 5 * k give 10, 15 and 20 for entries 1 to 3;
    // the later ones are named N4, N5 and so on, at 2:30.
    put_entry(desk.table, k, k <= 3 ? names[k - 1] : "N" + std::to_string(k), 2,
              k <= 3 ? 5 + 5 * k : 30);
  }
}

// Runs the main menu over the script; screens()[0] is the menu itself.
void run_menu(Session& s) {
  // A script that runs dry ends the menu with EndOfInput. Catching it lets the screens still be
  // flushed and turns it into a failed expectation below, so a test has to type "7" to leave the
  // menu.
  try {
    run_main_menu(s.desk);
    flush(s.console);
  } catch (const EndOfInput&) {
    flush(s.console);
    s.input_ended = true;
  }
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_FALSE(s.input_ended);
}

TEST(MainMenu, ShowsItsChoicesAfterTheInitialInputAndExitEndsWithThankYou) {
  TempDir dir;
  Session s;
  // Screens 0 to 2 are the welcome, the start menu and the names; the main menu is screen 3 and
  // the farewell screen 4, hence five.
  s.port.enter_entries({{"Alfa", 14, 10}, {"Bravo", 14, 15}, {"Charlie", 14, 20}}).type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  ASSERT_EQ(s.screens().size(), 5u);
  EXPECT_EQ(s.screens()[3], main_menu + "7\n");
  EXPECT_EQ(s.screens()[4], "Thank you.");
  // Nothing is written at Exit.
  EXPECT_EQ(file_bytes("data1.txt"), three_entries);
}

class UnlistedSelection : public ::testing::TestWithParam<const char*> {};

TEST_P(UnlistedSelection, IsAMismatch) {
  const std::string answer = GetParam();
  TempDir dir;
  Session s;
  fill_desk(s.desk, 3);
  s.port.type(answer).key().type("7");
  run_menu(s);
  const std::vector<std::string> expected = {main_menu + answer + "\n", mismatch, main_menu + "7\n",
                                             "Thank you."};
  EXPECT_EQ(s.screens(), expected);
  EXPECT_EQ(s.desk.entry_count, 3);
  EXPECT_EQ(file_bytes("data1.txt"), "<missing>");
}

// 40000 does not fit a signed 16-bit integer, whose largest value is 32767. GoogleTest wants
// letters, digits and underscores in a test name, so case_name has to make one out of a value such
// as "-1".
INSTANTIATE_TEST_SUITE_P(MainMenu, UnlistedSelection,
                         ::testing::Values("0", "8", "-1", "Output", "40000"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                           return case_name(row.param);
                         });

const std::string four_entries = three_entries + crlf("Name[4]\tDelta\nIn[4]\t3:0\n\n");

// In the rows that add nothing, data1 is "<missing>", which file_bytes gives for an absent file.
// The test derives the entry count and the checks on entry 4 from that.
struct AddCase {
  const char* what;
  std::vector<std::string> lines;  // from the menu selection on
  std::string screen;              // between the menu's clear and the next
  std::string data1;
};

// GoogleTest finds PrintTo through the namespace of AddCase and shows a failing row by its
// description instead of its bytes.
void PrintTo(const AddCase& row, std::ostream* out) { *out << row.what; }

class AddEntryWithThree : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddEntryWithThree, AddsOnlyNumberFour) {
  const AddCase& c = GetParam();
  TempDir dir;
  Session s;
  fill_desk(s.desk, 3);
  for (const std::string& line : c.lines) {
    s.port.type(line);
  }
  // The clock moves on once the last line is in: an In time read at the
  // prompt would be 2:7.
  s.port.at(15, 0).type("7");
  run_menu(s);
  const bool added = c.data1 != "<missing>";
  // lines[0] answers the menu itself, so it is echoed on the first screen even when it carries the
  // entry number too, as in "1 4".
  const std::vector<std::string> expected = {main_menu + c.lines[0] + "\n", c.screen,
                                             main_menu + "7\n", "Thank you."};
  EXPECT_EQ(s.screens(), expected);
  EXPECT_EQ(s.desk.entry_count, added ? 4 : 3);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  if (added) {
    EXPECT_EQ(name_of(s.desk.table[4]), "Delta");
    EXPECT_EQ(s.desk.table[4].in_hour, 3);
    EXPECT_EQ(s.desk.table[4].in_minute, 0);
  }
}

// A refusal stays on the same screen and asks again without a key wait. With three entries, 1 to 3
// are in use, while 5, 9, -1 and a word are not allowed, so numbering cannot leave a gap. In the
// "1 4" row the menu takes 1 and leaves 4 pending: the name prompt follows the number prompt with
// no echo between them, and the first word of "Delta Echo" becomes the name.
const AddCase add_cases[] = {
    {.what = "0 cancels", .lines = {"1", "0"}, .screen = add_prompt + "0\n", .data1 = "<missing>"},
    {.what = "a number in use",
     .lines = {"1", "2", "0"},
     .screen = add_prompt + "2\n" + in_use + add_prompt + "0\n",
     .data1 = "<missing>"},
    {.what = "a number in use, then 1 and 3",
     .lines = {"1", "1", "3", "0"},
     .screen = add_prompt + "1\n" + in_use + add_prompt + "3\n" + in_use + add_prompt + "0\n",
     .data1 = "<missing>"},
    {.what = "beyond the next one, negative, not a number",
     .lines = {"1", "9", "-1", "four", "5", "0"},
     .screen = add_prompt + "9\n" + not_allowed + add_prompt + "-1\n" + not_allowed + add_prompt +
               "four\n" + not_allowed + add_prompt + "5\n" + not_allowed + add_prompt + "0\n",
     .data1 = "<missing>"},
    {.what = "4 is added and the roster rewritten",
     .lines = {"1", "4", "Delta"},
     .screen = add_prompt + "4\n" + name_prompt + "Delta\n",
     .data1 = four_entries},
    {.what = "1 and 4 on one line answer the prompt at once",
     .lines = {"1 4", "Delta Echo"},
     .screen = add_prompt + name_prompt + "Delta Echo\n",
     .data1 = four_entries},
    {.what = "refused numbers, then 4",
     .lines = {"1", "2", "9", "4", "Delta"},
     .screen = add_prompt + "2\n" + in_use + add_prompt + "9\n" + not_allowed + add_prompt + "4\n" +
               name_prompt + "Delta\n",
     .data1 = four_entries},
};

INSTANTIATE_TEST_SUITE_P(Answers, AddEntryWithThree, ::testing::ValuesIn(add_cases), ByWhat());

TEST(AddEntry, TheThirtySixthIsTheLast) {
  TempDir dir;
  Session s;
  // 35 entries leave one free number. The first "1" fills it; the second meets a full table and
  // gets a message and a key wait instead of the number prompt.
  fill_desk(s.desk, 35);
  s.port.type("1").type("36").type("Zulu").type("1").key().type("7");
  run_menu(s);
  const std::vector<std::string> expected = {
      main_menu + "1\n",
      add_prompt + "36\n" + name_prompt + "Zulu\n",
      main_menu + "1\n",
      "The table is full: it holds 36 entries.\nPress any key to continue.......",
      main_menu + "7\n",
      "Thank you."};
  EXPECT_EQ(s.screens(), expected);
  EXPECT_EQ(s.desk.entry_count, 36);
  EXPECT_EQ(name_of(s.desk.table[36]), "Zulu");
  std::string listing =
      "5/3/1995(2:7)\n*****************   \n"
      "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
      "Name[2]\tBravo\nIn[2]\t2:15\n\n"
      "Name[3]\tCharlie\nIn[3]\t2:20\n\n";
  for (int k = 4; k <= 35; ++k) {
    const std::string n = std::to_string(k);
    listing += "Name[" + n + "]\tN" + n + "\nIn[" + n + "]\t2:30\n\n";
  }
  // The clock still stands at 14:07 here, so the new entry is stamped 2:7.
  listing += "Name[36]\tZulu\nIn[36]\t2:7\n\n";
  EXPECT_EQ(file_bytes("data1.txt"), crlf(listing));
}

struct OutputCase {
  const char* what;
  std::function<void(Desk&)> desk;
  std::string screen;
};

void PrintTo(const OutputCase& row, std::ostream* out) { *out << row.what; }

class Output : public ::testing::TestWithParam<OutputCase> {};

TEST_P(Output, ListsEveryNameAndInTime) {
  const OutputCase& c = GetParam();
  Session s;
  c.desk(s.desk);
  s.port.type("2").key().type("7");
  run_menu(s);
  const std::vector<std::string> expected = {main_menu + "2\n", c.screen, main_menu + "7\n",
                                             "Thank you."};
  EXPECT_EQ(s.screens(), expected);
}

// The values line up at column 8: "Name[1]" is 7 characters and is followed by one space, "In[1]"
// is 5 and is followed by three. The last entry has one blank line more than the others before the
// key prompt.
const OutputCase output_cases[] = {
    {.what = "Echo at 14:07",
     .desk =
         [](Desk& d) {
           d.entry_count = 1;
           put_entry(d.table, 1, "Echo", 2, 7);
         },
     .screen = "Name[1] Echo\nIn[1]   2:7\n\n\nPress any key to continue........"},
    {.what = "three entries; a calculated one shows no usage or Out time",
     .desk =
         [](Desk& d) {
           fill_desk(d, 3);
           // These values must leave no trace: the expected screen gives entry 2 the same two
           // lines as its neighbours.
           d.table[2].usage_hours = 1;
           d.table[2].out_hour = 3;
           d.table[2].out_minute = 45;
         },
     .screen = "Name[1] Alfa\nIn[1]   2:10\n\nName[2] Bravo\nIn[2]   2:15\n\n"
               "Name[3] Charlie\nIn[3]   2:20\n\n\nPress any key to continue........"},
};

INSTANTIATE_TEST_SUITE_P(Desks, Output, ::testing::ValuesIn(output_cases), ByWhat());

}  // namespace
}  // namespace noxel::testing
