// Start-up through the whole dialogue: the welcome screen, the start menu,
// the number of entries, the names and the In times they are stamped with,
// and the roster the initial input leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/repeat.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

const std::string start_menu = "Enter selection number:\n\n1. Input\n2. Exit\n";
const std::string count_prompt = "Enter number of entry ('0' to cancel):";
const std::string out_of_range = "Please enter a number from 0 to 36.\n";
// Seven tab stops of eight columns make 56. The parentheses matter: with braces the string would
// hold two characters, the one with code 56 and a space.
const std::string seven_tabs(56, ' ');

TEST(Welcome, ShowsItsLinesWithTheCreditBetweenTwoRulesAtColumn56) {
  Session s;
  s.port.key().type("2");
  s.run();
  ASSERT_EQ(s.screens().size(), 3u);
  const std::string& welcome = s.screens()[0];
  const std::string head =
      "WELCOME to Noxel.\n\n"
      "This program was designed to simplify the job of calculating usage of\n"
      "INTERNET at your premises.\n\n\n\n" +
      seven_tabs + "---------------\n" + seven_tabs;
  const std::string tail = "\n" + seven_tabs + "---------------\n\nPress any key to continue.....";
  // This has to stop the test, not just report: the sizes are unsigned, so the subtractions below
  // would wrap to huge values on a shorter screen. Being strictly greater, it also leaves at least
  // one character for the credit.
  ASSERT_GT(welcome.size(), head.size() + tail.size());
  EXPECT_EQ(welcome.substr(0, head.size()), head);
  EXPECT_EQ(welcome.substr(welcome.size() - tail.size()), tail);
  const std::string credit =
      welcome.substr(head.size(), welcome.size() - head.size() - tail.size());
  // It has to fit after the seven tabs on an 80-column console.
  EXPECT_FALSE(credit.empty());
  // 80 columns less 56 leave 24; the limit of 23 keeps the last column free.
  EXPECT_LE(credit.size(), 23u) << credit;
  EXPECT_EQ(credit.find('\n'), std::string::npos) << credit;
  EXPECT_NE(credit.find_first_not_of(' '), std::string::npos);
}

// The expected screens leave out the welcome, which has its own test; the script starts once its
// key is pressed.
struct StartMenuCase {
  const char* what;
  std::function<void(ScriptedConsole&)> script;  // after the welcome key
  std::vector<std::string> screens;              // from the first clear on
  std::string data1;
};

void PrintTo(const StartMenuCase& row, std::ostream* out) { *out << row.what; }

class StartMenu : public ::testing::TestWithParam<StartMenuCase> {};

TEST_P(StartMenu, SelectionsAndTheNumberOfEntries) {
  const StartMenuCase& c = GetParam();
  TempDir dir;
  Session s;
  s.port.key();
  c.script(s.port);
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  // Taking begin() + 1 of an empty vector is undefined, so the test stops here if no screen was
  // captured.
  ASSERT_GE(s.screens().size(), 1u);
  EXPECT_EQ(std::vector<std::string>(s.screens().begin() + 1, s.screens().end()), c.screens);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
}

const std::string none = "<missing>";
// The clock is not moved in the rows that use this, so the In time equals the start time, 2:7.
const std::string alfa_at_start =
    crlf("5/3/1995(2:7)\n*****************   \nName[1]\tAlfa\nIn[1]\t2:7\n\n");

// A wrong selection gets a mismatch screen and a key wait before the menu returns, while a wrong
// count is asked again on the same screen at once. In "Input 2" just the word is dropped; the 2
// stays pending and answers the menu that comes back, which therefore shows no echo and leads
// straight to the farewell. The rows that end from the start menu expect no roster.
const StartMenuCase start_menu_cases[] = {
    {.what = "2 ends at once",
     .script = [](ScriptedConsole& p) { p.type("2"); },
     .screens = {start_menu + "2\n", "Thank you."},
     .data1 = none},
    {.what = "5 is a mismatch",
     .script = [](ScriptedConsole& p) { p.type("5").key().type("2"); },
     .screens = {start_menu + "5\n", mismatch, start_menu + "2\n", "Thank you."},
     .data1 = none},
    {.what = "0 is a mismatch",
     .script = [](ScriptedConsole& p) { p.type("0").key().type("2"); },
     .screens = {start_menu + "0\n", mismatch, start_menu + "2\n", "Thank you."},
     .data1 = none},
    {.what = "-1 is a mismatch",
     .script = [](ScriptedConsole& p) { p.type("-1").key().type("2"); },
     .screens = {start_menu + "-1\n", mismatch, start_menu + "2\n", "Thank you."},
     .data1 = none},
    {.what = "a word is a mismatch; what follows it stays pending",
     .script = [](ScriptedConsole& p) { p.type("Input 2").key(); },
     .screens = {start_menu + "Input 2\n", mismatch, start_menu, "Thank you."},
     .data1 = none},
    {.what = "0 entries brings the start menu back with no key wait",
     .script = [](ScriptedConsole& p) { p.type("1").type("0").type("2"); },
     .screens = {start_menu + "1\n", count_prompt + "0\n", start_menu + "2\n", "Thank you."},
     .data1 = none},
    {.what = "the start menu and the count can be passed again",
     .script =
         [](ScriptedConsole& p) {
           // The first pass is cancelled with 0, then 9 is a mismatch. The line "1 1" selects
           // Input and gives a count of one together, so the count prompt is followed directly by
           // the name prompt.
           p.type("1").type("0").type("9").key().type("1 1").type("Alfa").type("7");
         },
     .screens = {start_menu + "1\n", count_prompt + "0\n", start_menu + "9\n", mismatch,
                 start_menu + "1 1\n", count_prompt + name_prompt + "Alfa\n", main_menu + "7\n",
                 "Thank you."},
     .data1 = alfa_at_start},
    {.what = "a count out of range or not a number is asked again",
     .script =
         [](ScriptedConsole& p) {
           // 37 is the first count above the table's 36 entries, and 99999 does not fit a 16-bit
           // integer; both get the same message as -1 and a word.
           p.type("1").type("37").type("-1").type("many").type("99999").type("1").type("Alfa").type(
               "7");
         },
     .screens = {start_menu + "1\n",
                 count_prompt + "37\n" + out_of_range + count_prompt + "-1\n" + out_of_range +
                     count_prompt + "many\n" + out_of_range + count_prompt + "99999\n" +
                     out_of_range + count_prompt + "1\n" + name_prompt + "Alfa\n",
                 main_menu + "7\n", "Thank you."},
     .data1 = alfa_at_start},
};

INSTANTIATE_TEST_SUITE_P(Answers, StartMenu, ::testing::ValuesIn(start_menu_cases), ByWhat());

// The lines include the start menu's answer; the welcome key and the final "7" are added by the
// test.
struct NameCase {
  const char* what;
  std::vector<std::string> lines;  // typed from the start menu on
  std::string screen;              // the screen of the count and the names
  std::vector<std::string> names;
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.what; }

class InitialInputNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(InitialInputNames, TakeTheFirstWordOfTheirLine) {
  const NameCase& c = GetParam();
  TempDir dir;
  Session s;
  s.port.key();
  for (const std::string& line : c.lines) {
    s.port.type(line);
  }
  s.port.type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  // The screens are the welcome, the start menu, the count with the names, the main menu and the
  // farewell. The two indexed below need this many to exist.
  ASSERT_EQ(s.screens().size(), 5u);
  EXPECT_EQ(s.screens()[2], c.screen);
  EXPECT_EQ(s.screens()[3], main_menu + "7\n");
  // The loop below indexes the table by the expected names, so a wrong count stops the test first.
  ASSERT_EQ(s.desk.entry_count, static_cast<int>(c.names.size()));
  for (std::size_t k = 1; k <= c.names.size(); ++k) {
    EXPECT_EQ(name_of(s.desk.table[k]), c.names[k - 1]) << "entry " << k;
  }
  // Entries start at 1; slot 0 must stay empty after the input.
  EXPECT_EQ(name_of(s.desk.table[0]), "");
}

// 1-, 2-, 3- and 4-byte characters, five of each.
const std::string twenty = repeat(5, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
// One character of three bytes in UTF-8, used to place the limit inside a multi-byte character.
const std::string euro = "\xE2\x82\xAC";
// A to S are 19 bytes, so a following euro sign is the 20th character and ends at byte 22. A cut
// at 20 bytes would keep one of its three bytes.
const std::string nineteen = "ABCDEFGHIJKLMNOPQRS";

// The limit of 20 counts characters, not bytes: the mixed name has five each of 1, 2, 3 and 4
// bytes, 50 bytes in all, and is kept whole. A name takes one word and drops the rest of its line,
// unlike the numeric answers, whose rest stays pending as in "1 3". A blank line is passed over
// without a second prompt, so Alfa still becomes entry 1.
const NameCase name_cases[] = {
    {.what = "1 and 3 on one line: the count is answered at once",
     .lines = {"1 3", "Alfa", "Bravo", "Charlie"},
     .screen = count_prompt + name_prompt + "Alfa\n" + name_prompt + "Bravo\n" + name_prompt +
               "Charlie\n",
     .names = {"Alfa", "Bravo", "Charlie"}},
    {.what = "the second word is dropped, the next name waits for a new line",
     .lines = {"1", "2", "Red Kite", "Bravo"},
     .screen = count_prompt + "2\n" + name_prompt + "Red Kite\n" + name_prompt + "Bravo\n",
     .names = {"Red", "Bravo"}},
    {.what = "a 25-character word keeps its first 20",
     .lines = {"1", "2", "ABCDEFGHIJKLMNOPQRSTUVWXY", "Bravo"},
     .screen = count_prompt + "2\n" + name_prompt + "ABCDEFGHIJKLMNOPQRSTUVWXY\n" + name_prompt +
               "Bravo\n",
     .names = {"ABCDEFGHIJKLMNOPQRST", "Bravo"}},
    {.what = "20 characters of up to four bytes are kept whole",
     .lines = {"1", "1", twenty + " x"},
     .screen = count_prompt + "1\n" + name_prompt + twenty + " x\n",
     .names = {twenty}},
    {.what = "the 20th character is kept whole, not cut at a byte count",
     .lines = {"1", "1", nineteen + euro + euro + euro},
     .screen = count_prompt + "1\n" + name_prompt + nineteen + euro + euro + euro + "\n",
     .names = {nineteen + euro}},
    {.what = "a blank line gives no name",
     .lines = {"1", "1", "   ", "Alfa"},
     .screen = count_prompt + "1\n" + name_prompt + "   \nAlfa\n",
     .names = {"Alfa"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, InitialInputNames, ::testing::ValuesIn(name_cases), ByWhat());

TEST(InitialInput, ThirtySixEntriesAreTheMost) {
  TempDir dir;
  Session s;
  // This leads up to the first name prompt with a count of 36. The clock stays at 14:07, which
  // gives 2:7 for each entry.
  s.port.to_name_prompt(36);
  std::string blocks;
  for (int k = 1; k <= 36; ++k) {
    const std::string n = std::to_string(k);
    s.port.type("N" + n);
    blocks += "Name[" + n + "]\tN" + n + "\nIn[" + n + "]\t2:7\n\n";
  }
  s.port.type("7");
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.desk.entry_count, 36);
  EXPECT_EQ(file_bytes("data1.txt"), crlf("5/3/1995(2:7)\n*****************   \n" + blocks));
}

// The clock is moved right after each typed name: a reading taken at the
// prompt, before the name, would give the time before the move.
struct ReadingsCase {
  const char* what;
  TimeOfDay start;
  std::vector<FakeMoment> ticks;  // where the first readings move the clock
  std::function<void(ScriptedConsole&)> script;
  std::string data1;
  // One reading for the start and one for each entry made, whether in the initial input or by Add
  // Entry.
  std::size_t readings;
};

void PrintTo(const ReadingsCase& row, std::ostream* out) { *out << row.what; }

class RunReadings : public ::testing::TestWithParam<ReadingsCase> {};

TEST_P(RunReadings, InTimesAreTakenAfterTheNameAndTheRunDateAndStartTimeFromOneReading) {
  const ReadingsCase& c = GetParam();
  TempDir dir;
  Session s;
  // The clock has to be set before the run, because the start reading comes first, ahead of the
  // welcome key.
  s.clock.now = c.start;
  s.clock.ticks.assign(c.ticks.begin(), c.ticks.end());
  c.script(s.port);
  s.run();
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  // The number of readings and the number turned into a time must agree, so no reading is taken in
  // vain. The date is used once, for the header, although entries may be stamped on the next day.
  EXPECT_EQ(s.clock.readings.size(), c.readings);
  EXPECT_EQ(s.clock.time_reads, static_cast<int>(c.readings));
  EXPECT_EQ(s.clock.date_reads, 1);
}

// In the 12-hour form, the hours 0 and 12 are both written 12: 0:05 becomes 12:5 and 12:01 becomes
// 12:1. In the last row the first reading finds 23:59 and the second 0:00, giving 11:59 in the
// header and 12:0 for Alfa. Separate start readings for date and time would use up another tick
// and put a time from 6/3/1995 beside a date of 5/3/1995, or the reverse.
const ReadingsCase readings_cases[] = {
    {.what = "three entries around noon; the start time is read before the welcome key",
     .start = {14, 7},
     .ticks = {},
     .script =
         [](ScriptedConsole& p) {
           // The clock moves to 9:30 before the welcome key is pressed. A header of 2:7 therefore
           // shows that the start was read earlier; otherwise it would say 9:30.
           p.at(9, 30).enter_entries({{"Alfa", 11, 58}, {"Bravo", 11, 59}, {"Charlie", 12, 1}});
           p.type("7");
         },
     .data1 = crlf("5/3/1995(2:7)\n*****************   \n"
                   "Name[1]\tAlfa\nIn[1]\t11:58\n\n"
                   "Name[2]\tBravo\nIn[2]\t11:59\n\n"
                   "Name[3]\tCharlie\nIn[3]\t12:1\n\n"),
     .readings = 4},
    {.what = "a run started just after midnight",
     .start = {0, 5},
     .ticks = {},
     .script =
         [](ScriptedConsole& p) {
           p.enter_entries({{"Alfa", 0, 40}}).type("7");
         },
     .data1 = crlf("5/3/1995(12:5)\n*****************   \nName[1]\tAlfa\nIn[1]\t12:40\n\n"),
     .readings = 2},
    {.what = "an Add Entry after midnight keeps the run date and start time",
     .start = {23, 50},
     .ticks = {},
     .script =
         [](ScriptedConsole& p) {
           p.enter_entries({{"Alfa", 23, 58}});
           // The date changes after the entry number is typed and the time after the name. The
           // roster is rewritten on the new day, yet its header must still say 5/3/1995(11:50).
           p.type("1").type("2").on(6, 3, 1995).type("Bravo").at(0, 40).type("7");
         },
     .data1 = crlf("5/3/1995(11:50)\n*****************   \n"
                   "Name[1]\tAlfa\nIn[1]\t11:58\n\n"
                   "Name[2]\tBravo\nIn[2]\t12:40\n\n"),
     .readings = 3},
    // Midnight passes between any two readings: a date and a time of two
    // readings would not be of one day.
    {.what = "a start a minute before midnight: date and time of the same instant",
     .start = {14, 7},
     .ticks = {{{5, 3, 1995}, {23, 59}}, {{6, 3, 1995}, {0, 0}}, {{6, 3, 1995}, {0, 1}}},
     .script = [](ScriptedConsole& p) { p.to_name_prompt(1).type("Alfa").type("7"); },
     .data1 = crlf("5/3/1995(11:59)\n*****************   \nName[1]\tAlfa\nIn[1]\t12:0\n\n"),
     .readings = 2},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunReadings, ::testing::ValuesIn(readings_cases), ByWhat());

// The time zone is loaded on the first turn into local time; the welcome
// screen must not wait for it. With the welcome key pressed, or the input
// ending at the welcome screen.
class StartReading : public ::testing::TestWithParam<bool> {};

// Both runs end for want of input, at the start menu or at the welcome screen, so input_ended is
// expected here. The instant itself is read once in either case; the counts of date and time tell
// whether it has been turned into local time.
TEST_P(StartReading, IsTurnedIntoLocalTimeOnlyAfterTheWelcomeScreen) {
  const bool key_pressed = GetParam();
  Session s;
  if (key_pressed) {
    s.port.key();
  }
  s.run();
  EXPECT_TRUE(s.input_ended);
  EXPECT_EQ(s.clock.readings.size(), 1u);
  EXPECT_EQ(s.clock.date_reads, key_pressed ? 1 : 0);
  EXPECT_EQ(s.clock.time_reads, key_pressed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(ClockReadings, StartReading, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "TheWelcomeKeyIsPressed" : "TheInputEndsAtTheWelcome";
                         });

const std::string roster_of_two = crlf(
    "5/3/1995(2:7)\n*****************   \n"
    "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
    "Name[2]\tBravo\nIn[2]\t2:15\n\n");

// With both names in and the main menu shown, or only the first name in.
class RosterOfTheInitialInput : public ::testing::TestWithParam<bool> {};

TEST_P(RosterOfTheInitialInput, IsWrittenOnceAfterTheLastName) {
  const bool both_names = GetParam();
  // 86 characters counting each newline once, plus 8 carriage returns, make 94 bytes. The check
  // guards the expected text itself before it is used.
  ASSERT_EQ(roster_of_two.size(), 94u);
  TempDir dir;
  Session s;
  s.port.to_name_prompt(2).type("Alfa").at(14, 10);
  if (both_names) {
    s.port.type("Bravo").at(14, 15);
  }
  s.run();  // the script ends at the next prompt
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_TRUE(s.input_ended);
  // With one name of two entered, no file may exist yet: an input that breaks off leaves no
  // partial roster behind.
  EXPECT_EQ(file_bytes("data1.txt"), both_names ? roster_of_two : "<missing>");
  if (both_names) {
    ASSERT_EQ(s.screens().size(), 4u);
    EXPECT_EQ(s.screens()[3], main_menu);
  }
}

// Boolean parameters would give the tests the bare names 0 and 1, so the rows are named by how far
// the input got.
INSTANTIATE_TEST_SUITE_P(InitialInput, RosterOfTheInitialInput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "TheMainMenuIsShown" : "OnlyTheFirstNameIsIn";
                         });

}  // namespace
}  // namespace noxel::testing
