// Modify, driven through the whole dialogue: its screens, its two ways out,
// the new name and In time, and the roster file it appends to.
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

// Start at 14:07 on 5/3/1995 (the fake clock's default), Alfa entered at
// 14:10 and Bravo at 14:15; the main menu then stands on screens()[3].
void open_desk(ScriptedConsole& port) { port.enter_entries({{"Alfa", 14, 10}, {"Bravo", 14, 15}}); }

const std::string roster_of_two = crlf(
    "5/3/1995(2:7)\n*****************   \n"
    "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
    "Name[2]\tBravo\nIn[2]\t2:15\n\n");

// The listing appended when entry 2 becomes `name` at `time`.
std::string entry_2_modified(const std::string& name, const std::string& time) {
  // The appended form differs from the first roster in small ways that the byte comparison depends
  // on: one space after the asterisks instead of three, and a space before the newline of the In
  // line and on the blank line. The header carries the time of the modification, not the start
  // time, so `time` appears twice. Entry 1 is fixed as Alfa at 2:10.
  return crlf("5/3/1995(" + time + ")\n***************** \nModified data.\n" +
              "Name[1]\tAlfa\nIn[1]\t2:10 \n \n" + "Name[2]\t" + name + "\nIn[2]\t" + time +
              " \n \n");
}

const std::string prompt = "Entry to modify ('0' to cancel):";
// The leading newline leaves a blank line after the echoed answer. The number of dots differs from
// message to message and is compared exactly.
const std::string not_found = "\nEntry not found.\nPress any key to continue.....";
const std::string bravo_shown =
    "Name[2] Bravo\nIn[2]   2:15\n\nStill want to modify?\n1.Yes\n2.No\n";
const std::string modified = "Entry modified.\n\nPress any key to continue.......";

// The script begins after "5" is typed at the main menu. The expected screens hold neither the
// main menu nor the farewell, and no row types "7": run_to_exit takes care of leaving.
struct ModifyCase {
  const char* what;
  std::function<void(ScriptedConsole&)> script;
  std::vector<std::string> screens;
  std::string name_2;  // entry 2's name afterwards
  std::string data1;   // "data1.txt" afterwards
  int time_reads;      // start, two In times, and one per modification
};

void PrintTo(const ModifyCase& row, std::ostream* out) { *out << row.what; }

class ModifyEntryOfTwo : public ::testing::TestWithParam<ModifyCase> {};

TEST_P(ModifyEntryOfTwo, ScreensEntryAndRosterFile) {
  const ModifyCase& c = GetParam();
  TempDir dir;
  Session s;
  open_desk(s.port);
  s.port.type("5");
  c.script(s.port);
  EXPECT_EQ(run_to_exit(s), c.screens);
  EXPECT_EQ(name_of(s.desk.table[2]), c.name_2);
  EXPECT_EQ(name_of(s.desk.table[1]), "Alfa");
  EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  EXPECT_EQ(s.clock.time_reads, c.time_reads);
}

// Both cancels return to the menu without a key wait. A number that names no entry waits for a key
// and brings back the number prompt, whereas a mismatch at the confirmation brings back the entry
// already chosen. The rows that change nothing expect three time readings, so a cancelled Modify
// must not touch the clock.
const ModifyCase modify_cases[] = {
    {.what = "0 cancels",
     .script = [](ScriptedConsole& p) { p.type("0"); },
     .screens = {prompt + "0\n"},
     .name_2 = "Bravo",
     .data1 = roster_of_two,
     .time_reads = 3},
    {.what = "2 at the confirmation cancels",
     .script = [](ScriptedConsole& p) { p.type("2").type("2"); },
     .screens = {prompt + "2\n", bravo_shown + "2\n"},
     .name_2 = "Bravo",
     .data1 = roster_of_two,
     .time_reads = 3},
    {.what = "numbers naming no entry, and a word",
     .script =
         [](ScriptedConsole& p) { p.type("3").key().type("-1").key().type("x").key().type("0"); },
     .screens = {prompt + "3\n" + not_found, prompt + "-1\n" + not_found,
                 prompt + "x\n" + not_found, prompt + "0\n"},
     .name_2 = "Bravo",
     .data1 = roster_of_two,
     .time_reads = 3},
    {.what = "a mismatch shows the same entry again on a cleared screen",
     .script = [](ScriptedConsole& p) { p.type("2").type("3").key().type("two").key().type("2"); },
     .screens = {prompt + "2\n", bravo_shown + "3\n\nType mismatch.\nPress any key to continue",
                 bravo_shown + "two\n\nType mismatch.\nPress any key to continue",
                 bravo_shown + "2\n"},
     .name_2 = "Bravo",
     .data1 = roster_of_two,
     .time_reads = 3},
    // The clock moves while the name is typed: the In time is read after it.
    {.what = "the last entry becomes Delta at 15:42",
     .script =
         [](ScriptedConsole& p) {
           // Each move of the clock takes effect after the line typed before it. A reading taken
           // before the name would give 3:40; the expected 3:42 comes from the one after it.
           p.type("2").type("1").at(15, 40).type("Delta").at(15, 42).key();
         },
     .screens = {prompt + "2\n", bravo_shown + "1\n" + name_prompt + "Delta\n" + modified},
     .name_2 = "Delta",
     .data1 = roster_of_two + entry_2_modified("Delta", "3:42"),
     .time_reads = 4},
    {.what = "a word after 1 on the same line is the new name",
     .script = [](ScriptedConsole& p) { p.type("2").type("1 Zulu").at(16, 5).key(); },
     .screens = {prompt + "2\n", bravo_shown + "1 Zulu\n" + name_prompt + modified},
     .name_2 = "Zulu",
     .data1 = roster_of_two + entry_2_modified("Zulu", "4:5"),
     .time_reads = 4},
    {.what = "a 25-character name keeps 20, the rest of its line is lost",
     .script =
         [](ScriptedConsole& p) {
           // The word is A to Y; its first 20 letters, A to T, are kept. Neither "UVWXY" nor
           // "Kite" may stay pending and answer a later prompt.
           p.type("2").type("1").type("ABCDEFGHIJKLMNOPQRSTUVWXY Kite").at(21, 5).key();
         },
     .screens = {prompt + "2\n",
                 bravo_shown + "1\n" + name_prompt + "ABCDEFGHIJKLMNOPQRSTUVWXY Kite\n" + modified},
     .name_2 = "ABCDEFGHIJKLMNOPQRST",
     .data1 = roster_of_two + entry_2_modified("ABCDEFGHIJKLMNOPQRST", "9:5"),
     .time_reads = 4},
};

INSTANTIATE_TEST_SUITE_P(Answers, ModifyEntryOfTwo, ::testing::ValuesIn(modify_cases), ByWhat());

TEST(ModifyEntry, RosterExampleIs207Bytes) {
  TempDir dir;
  Session s;
  open_desk(s.port);
  s.port.type("5").type("2").type("1").type("Delta").at(15, 42).key();
  run_to_exit(s);
  const std::string expected = crlf(
      "5/3/1995(2:7)\n*****************   \n"
      "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
      "Name[2]\tBravo\nIn[2]\t2:15\n\n"
      "5/3/1995(3:42)\n***************** \nModified data.\n"
      "Name[1]\tAlfa\nIn[1]\t2:10 \n \n"
      "Name[2]\tDelta\nIn[2]\t3:42 \n \n");
  // With two bytes per line ending, the first roster is 94 bytes and the appended listing 113: 104
  // characters counting each newline once, plus 9 for the carriage returns.
  EXPECT_EQ(expected.size(), 207u);
  EXPECT_EQ(file_bytes("data1.txt"), expected);
  EXPECT_EQ(s.desk.table[2].in_hour, 3);
  EXPECT_EQ(s.desk.table[2].in_minute, 42);
  // The reading that stamps the entry is also kept as the desk's last one, in the same 12-hour
  // form.
  EXPECT_EQ(s.desk.last_reading.hour, 3);
  EXPECT_EQ(s.desk.last_reading.minute, 42);
}

// A listing shows the whole table as it stands at that moment, so the second one still has Delta
// at 3:42 beside the new Echo at 4:0.
const std::string two_modifications = roster_of_two + entry_2_modified("Delta", "3:42") +
                                      crlf(
                                          "5/3/1995(4:0)\n***************** \nModified data.\n"
                                          "Name[1]\tEcho\nIn[1]\t4:0 \n \n"
                                          "Name[2]\tDelta\nIn[2]\t3:42 \n \n");
// The rewritten roster goes back to the start time 2:7 in its header and to the first layout. The
// modified names and times survive because they come from the table, not from the old file.
const std::string rewritten_after_add = crlf(
    "5/3/1995(2:7)\n*****************   \n"
    "Name[1]\tEcho\nIn[1]\t4:0\n\n"
    "Name[2]\tDelta\nIn[2]\t3:42\n\n"
    "Name[3]\tFoxtrot\nIn[3]\t4:30\n\n");

// With an Add Entry after the two modifications, or without.
class ModificationListings : public ::testing::TestWithParam<bool> {};

TEST_P(ModificationListings, PileUpUntilAnAddEntryRewritesTheRoster) {
  const bool add_after = GetParam();
  TempDir dir;
  Session s;
  open_desk(s.port);
  s.port.type("5").type("2").type("1").type("Delta").at(15, 42).key();
  s.port.type("5").type("1").type("1").type("Echo").at(16, 0).key();
  // Two entries exist, so 3 is the number to give. Unlike Modify, Add Entry ends without a key
  // wait.
  if (add_after) {
    s.port.type("1").type("3").type("Foxtrot").at(16, 30);
  }
  run_to_exit(s);
  EXPECT_EQ(file_bytes("data1.txt"), add_after ? rewritten_after_add : two_modifications);
}

INSTANTIATE_TEST_SUITE_P(Runs, ModificationListings, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "ThenAnAddEntry" : "TwoModifications";
                         });

TEST(ModifyEntry, CreatesAMissingRosterWithTheModificationListingAlone) {
  TempDir dir;
  Session s;
  // modify_entry is called directly, so no menu selection is typed and the desk is filled by hand.
  // The start time can stay unset, as the listing's header uses the new reading.
  s.desk.run_date = {5, 3, 1995};
  s.desk.entry_count = 2;
  put_entry(s.desk.table, 1, "Alfa", 2, 10);
  put_entry(s.desk.table, 2, "Bravo", 2, 15);
  s.port.type("2").type("1").type("Delta").at(15, 42).key();
  ASSERT_FALSE(file_exists("data1.txt"));
  modify_entry(s.desk);
  EXPECT_EQ(s.port.script_error, "");
  EXPECT_EQ(file_bytes("data1.txt"), entry_2_modified("Delta", "3:42"));
}

TEST(ModifyEntry, KeepsTheUsageAndOutTimeOfACalculatedEntry) {
  TempDir dir;
  Session s;
  open_desk(s.port);
  // The calculation for entry 1 finds the clock at 16:20: from 2:10 to 4:20 is a usage of 2 hours
  // and 10 minutes.
  s.port.type("6").type("1").at(16, 20).type("3").type("5").key();
  s.port.type("5").type("1").type("1").type("Echo").at(16, 30).key();
  run_to_exit(s);
  const Entry& entry = s.desk.table[1];
  EXPECT_EQ(name_of(entry), "Echo");
  EXPECT_EQ(entry.in_hour, 4);
  EXPECT_EQ(entry.in_minute, 30);
  // The new In time, 4:30, is now later than the Out time of 4:20. Modify does not recalculate, so
  // the earlier result stays until it is replaced.
  EXPECT_EQ(entry.out_hour, 4);
  EXPECT_EQ(entry.out_minute, 20);
  EXPECT_EQ(entry.usage_hours, 2);
  EXPECT_EQ(entry.usage_minutes, 10);
}

}  // namespace
}  // namespace noxel::testing
