// Start-up through the whole dialogue: the welcome screen, the start menu,
// the number of entries, the names and the In times they are stamped with,
// and the roster the initial input leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

// The expected texts are written out here in full, so that a changed word, space or line break in
// the dialogue fails a test.
const std::string start_menu = "Enter selection number:\n\n1. Input\n2. Exit\n";
const std::string count_prompt = "Enter number of entry ('0' to cancel):";
const std::string name_prompt = "\nName (One string only):";
const std::string mismatch = "Type mismatch.\nPress any key to continue.......";
const std::string out_of_range = "Please enter a number from 0 to 36.\n";
// Seven tab stops of eight columns, 7 * 8 = 56, as the spaces they come to on the recorded screen.
const std::string seven_tabs(56, ' ');

// The credit's wording is left open: the text before and after it is compared exactly, and what
// remains between them is held to its limits of width and form.
TEST(Welcome, ShowsItsLinesWithTheCreditBetweenTwoRulesAtColumn56) {
  Session s;
  s.port.key().type("2");
  s.run();
  // The welcome, the start menu and the closing screen.
  ASSERT_EQ(s.screens().size(), 3u);
  const std::string& welcome = s.screens()[0];
  const std::string head =
      "WELCOME to Noxel.\n\n"
      "This program was designed to simplify the job of calculating usage of\n"
      "INTERNET at your premises.\n\n\n\n" +
      seven_tabs + "---------------\n" + seven_tabs;
  const std::string tail = "\n" + seven_tabs + "---------------\n\nPress any key to continue.....";
  // Guards the subtractions below: on a shorter screen the unsigned sizes would wrap round, and
  // head and tail could match overlapping text.
  ASSERT_GT(welcome.size(), head.size() + tail.size());
  EXPECT_EQ(welcome.substr(0, head.size()), head);
  EXPECT_EQ(welcome.substr(welcome.size() - tail.size()), tail);
  const std::string credit =
      welcome.substr(head.size(), welcome.size() - head.size() - tail.size());
  // It has to fit after the seven tabs on an 80-column console.
  EXPECT_FALSE(credit.empty());
  // Columns 56 to 79 leave 24 places; a limit of 23 keeps the last one free.
  EXPECT_LE(credit.size(), 23u) << credit;
  EXPECT_EQ(credit.find('\n'), std::string::npos) << credit;
  // A credit made of spaces alone would pass the checks above.
  EXPECT_NE(credit.find_first_not_of(' '), std::string::npos);
}

// Each case is checked by its screens and by the roster file. A mismatch in the menu clears the
// screen and waits for a key, while a bad count is asked again on the same screen with no key, so
// the scripts press a key only after the former.
TEST(StartMenu, SelectionsAndTheNumberOfEntries) {
  struct Case {
    const char* what;
    std::function<void(ScriptedConsole&)> script;  // after the welcome key
    std::vector<std::string> screens;              // from the first clear on
    std::string data1;
  };
  // What file_bytes gives when there is no such file; the cases that end before a name is entered
  // expect it.
  const std::string none = "<missing>";
  // No script here moves the clock, so the start time and the In time are both 2:7.
  const std::string alfa_at_start =
      crlf("5/3/1995(2:7)\n*****************   \nName[1]\tAlfa\nIn[1]\t2:7\n\n");
  const Case cases[] = {
      {"2 ends at once",
       [](ScriptedConsole& p) { p.type("2"); },
       {start_menu + "2\n", "Thank you."},
       none},
      {"5 is a mismatch",
       [](ScriptedConsole& p) { p.type("5").key().type("2"); },
       {start_menu + "5\n", mismatch, start_menu + "2\n", "Thank you."},
       none},
      {"0 is a mismatch",
       [](ScriptedConsole& p) { p.type("0").key().type("2"); },
       {start_menu + "0\n", mismatch, start_menu + "2\n", "Thank you."},
       none},
      {"-1 is a mismatch",
       [](ScriptedConsole& p) { p.type("-1").key().type("2"); },
       {start_menu + "-1\n", mismatch, start_menu + "2\n", "Thank you."},
       none},
      {"a word is a mismatch; what follows it stays pending",
       [](ScriptedConsole& p) { p.type("Input 2").key(); },
       {start_menu + "Input 2\n", mismatch, start_menu, "Thank you."},
       none},
      {"0 entries brings the start menu back with no key wait",
       [](ScriptedConsole& p) { p.type("1").type("0").type("2"); },
       {start_menu + "1\n", count_prompt + "0\n", start_menu + "2\n", "Thank you."},
       none},
      {"the start menu and the count can be passed again",
       [](ScriptedConsole& p) {
         // In "1 1" the first 1 picks Input and the second stays pending for the count. The count
         // is therefore not echoed, and the name prompt follows its prompt directly.
         p.type("1").type("0").type("9").key().type("1 1").type("Alfa").type("7");
       },
       {start_menu + "1\n", count_prompt + "0\n", start_menu + "9\n", mismatch,
        start_menu + "1 1\n", count_prompt + name_prompt + "Alfa\n", main_menu + "7\n",
        "Thank you."},
       alfa_at_start},
      {"a count out of range or not a number is asked again",
       [](ScriptedConsole& p) {
         // 37 is one above the range and -1 one below it; 99999 checks a number far outside. The
         // four refusals and the accepted 1 all stand on one screen.
         p.type("1").type("37").type("-1").type("many").type("99999").type("1").type("Alfa").type(
             "7");
       },
       {start_menu + "1\n",
        count_prompt + "37\n" + out_of_range + count_prompt + "-1\n" + out_of_range + count_prompt +
            "many\n" + out_of_range + count_prompt + "99999\n" + out_of_range + count_prompt +
            "1\n" + name_prompt + "Alfa\n",
        main_menu + "7\n", "Thank you."},
       alfa_at_start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    s.port.key();
    c.script(s.port);
    s.run();
    EXPECT_EQ(s.port.script_error, "");
    EXPECT_EQ(s.status, 0);
    // The comparison below starts at begin() + 1, which needs at least the welcome screen.
    ASSERT_GE(s.screens().size(), 1u);
    // Leaves out the welcome screen, which has its own test.
    EXPECT_EQ(std::vector<std::string>(s.screens().begin() + 1, s.screens().end()), c.screens);
    EXPECT_EQ(file_bytes("data1.txt"), c.data1);
  }
}

std::string twenty_chars_of_every_width() {
  // 1-, 2-, 3- and 4-byte characters, five of each.
  std::string name;
  // Each round adds four characters in 1 + 2 + 3 + 4 = 10 bytes, so the name has 20 characters in
  // 50 bytes. A limit counted in bytes would cut it after the eighth character.
  for (int i = 0; i < 5; ++i) {
    name += "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  }
  return name;
}

// The echo shows the line as typed, while the roster holds what was kept of it, so each case
// states both. The rest of a name's line is dropped, unlike the rest of a menu's line, which stays
// pending for the count.
TEST(InitialInput, NamesTakeTheFirstWordOfTheirLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // typed from the start menu on
    std::string screen;              // the screen of the count and the names
    std::vector<std::string> names;
  };
  const std::string twenty = twenty_chars_of_every_width();
  const std::string euro = "\xE2\x82\xAC";
  // With one three-byte character after these 19, the kept name is 20 characters in 22 bytes. A
  // cut at 20 bytes would leave the first byte of that character alone.
  const std::string nineteen = "ABCDEFGHIJKLMNOPQRS";
  const Case cases[] = {
      {"1 and 3 on one line: the count is answered at once",
       {"1 3", "Alfa", "Bravo", "Charlie"},
       count_prompt + name_prompt + "Alfa\n" + name_prompt + "Bravo\n" + name_prompt + "Charlie\n",
       {"Alfa", "Bravo", "Charlie"}},
      {"the second word is dropped, the next name waits for a new line",
       {"1", "2", "Red Kite", "Bravo"},
       count_prompt + "2\n" + name_prompt + "Red Kite\n" + name_prompt + "Bravo\n",
       {"Red", "Bravo"}},
      {"a 25-character word keeps its first 20",
       {"1", "2", "ABCDEFGHIJKLMNOPQRSTUVWXY", "Bravo"},
       count_prompt + "2\n" + name_prompt + "ABCDEFGHIJKLMNOPQRSTUVWXY\n" + name_prompt + "Bravo\n",
       {"ABCDEFGHIJKLMNOPQRST", "Bravo"}},
      {"20 characters of up to four bytes are kept whole",
       {"1", "1", twenty + " x"},
       count_prompt + "1\n" + name_prompt + twenty + " x\n",
       {twenty}},
      {"the 20th character is kept whole, not cut at a byte count",
       {"1", "1", nineteen + euro + euro + euro},
       count_prompt + "1\n" + name_prompt + nineteen + euro + euro + euro + "\n",
       {nineteen + euro}},
      {"a blank line gives no name",
       {"1", "1", "   ", "Alfa"},
       count_prompt + "1\n" + name_prompt + "   \nAlfa\n",
       {"Alfa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    s.port.key();
    // A blank line is echoed but brings no second prompt, so in the last case "Alfa" is typed
    // straight below the blank line.
    for (const std::string& line : c.lines) {
      s.port.type(line);
    }
    // Leaves the main menu, which is reached only if the lines above gave exactly as many names as
    // the count asked for.
    s.port.type("7");
    s.run();
    EXPECT_EQ(s.port.script_error, "");
    EXPECT_EQ(s.status, 0);
    // Welcome, start menu, the count with its names, main menu and closing screen; the indexes
    // below rely on this order.
    ASSERT_EQ(s.screens().size(), 5u);
    EXPECT_EQ(s.screens()[2], c.screen);
    EXPECT_EQ(s.screens()[3], main_menu + "7\n");
    // Stops the test before the loop if the count is wrong, so that the loop compares filled
    // entries only.
    ASSERT_EQ(s.desk.entry_count, static_cast<int>(c.names.size()));
    // Entries are numbered from 1, as on the screens, so entry k is compared with names[k - 1].
    for (std::size_t k = 1; k <= c.names.size(); ++k) {
      EXPECT_EQ(name_of(s.desk.table[k]), c.names[k - 1]) << "entry " << k;
    }
    // Slot 0 holds no entry and must stay empty; a name there would mean the numbering had slipped
    // by one.
    EXPECT_EQ(name_of(s.desk.table[0]), "");
  }
}

// Fills the roster to the top of the accepted range and checks that the last entry reaches the
// file as well as the first.
TEST(InitialInput, ThirtySixEntriesAreTheMost) {
  TempDir dir;
  Session s;
  s.port.key().type("1").type("36");
  std::string blocks;
  for (int k = 1; k <= 36; ++k) {
    const std::string n = std::to_string(k);
    s.port.type("N" + n);
    // The clock stands still in this script, so every In time equals the start time.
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
TEST(ClockReadings, InTimesAreTakenAfterTheNameAndTheRunDateAndStartTimeFromOneReading) {
  // A case gives the clock's starting time, any moves made by the readings themselves, the script,
  // and the exact number of readings expected.
  struct Case {
    const char* what;
    TimeOfDay start;
    std::vector<FakeMoment> ticks;  // where the first readings move the clock
    std::function<void(ScriptedConsole&)> script;
    std::string data1;
    std::size_t readings;
  };
  const Case cases[] = {
      {"three entries around noon; the start time is read before the welcome key",
       {14, 7},
       {},
       [](ScriptedConsole& p) {
         // The clock is moved to 9:30 before the welcome key. The file still says 2:7, which
         // proves that the start was read before that key.
         p.at(9, 30).key().type("1").type("3");
         p.type("Alfa").at(11, 58).type("Bravo").at(11, 59).type("Charlie").at(12, 1).type("7");
       },
       crlf("5/3/1995(2:7)\n*****************   \n"
            "Name[1]\tAlfa\nIn[1]\t11:58\n\n"
            "Name[2]\tBravo\nIn[2]\t11:59\n\n"
            "Name[3]\tCharlie\nIn[3]\t12:1\n\n"),
       4},
      {"a run started just after midnight",
       {0, 5},
       {},
       [](ScriptedConsole& p) { p.key().type("1").type("1").type("Alfa").at(0, 40).type("7"); },
       crlf("5/3/1995(12:5)\n*****************   \nName[1]\tAlfa\nIn[1]\t12:40\n\n"),
       2},
      {"an Add Entry after midnight keeps the run date and start time",
       {23, 50},
       {},
       [](ScriptedConsole& p) {
         // Bravo is entered after the date has changed to 6/3. The file keeps 5/3/1995(11:50) in
         // its heading, and only Bravo's own time, 0:40 shown as 12:40, comes from the new day.
         p.key().type("1").type("1").type("Alfa").at(23, 58);
         p.type("1").type("2").on(6, 3, 1995).type("Bravo").at(0, 40).type("7");
       },
       crlf("5/3/1995(11:50)\n*****************   \n"
            "Name[1]\tAlfa\nIn[1]\t11:58\n\n"
            "Name[2]\tBravo\nIn[2]\t12:40\n\n"),
       3},
      // Midnight passes between any two readings: a date and a time of two
      // readings would not be of one day.
      {"a start a minute before midnight: date and time of the same instant",
       {14, 7},
       {{{5, 3, 1995}, {23, 59}}, {{6, 3, 1995}, {0, 0}}, {{6, 3, 1995}, {0, 1}}},
       [](ScriptedConsole& p) { p.key().type("1").type("1").type("Alfa").type("7"); },
       crlf("5/3/1995(11:59)\n*****************   \nName[1]\tAlfa\nIn[1]\t12:0\n\n"),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    s.clock.now = c.start;
    // The first reading takes the first tick, the second the next. In the midnight case the start
    // gets 23:59 and Alfa 0:00; an extra reading in between would push Alfa to the third tick and
    // show 12:1.
    s.clock.ticks.assign(c.ticks.begin(), c.ticks.end());
    c.script(s.port);
    s.run();
    EXPECT_EQ(s.port.script_error, "");
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(file_bytes("data1.txt"), c.data1);
    // One reading for the start and one for each name entered, Add Entry included.
    EXPECT_EQ(s.clock.readings.size(), c.readings);
    // Each reading is turned into a time of day once.
    EXPECT_EQ(s.clock.time_reads, static_cast<int>(c.readings));
    // The date is taken from the start reading alone; later readings give times only.
    EXPECT_EQ(s.clock.date_reads, 1);
  }
}

// The time zone is loaded on the first turn into local time; the welcome
// screen must not wait for it.
TEST(ClockReadings, TheStartReadingIsTurnedIntoLocalTimeOnlyAfterTheWelcomeScreen) {
  // Without the key the run ends on the welcome screen, so the reading has been taken but not yet
  // turned into a date or a time. With the key both conversions have happened by the time the
  // input ends at the start menu.
  for (const bool key_pressed : {false, true}) {
    SCOPED_TRACE(key_pressed ? "the welcome key is pressed" : "the input ends at the welcome");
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
}

// Ending the script at two different prompts shows when the file is written: not yet while the
// second name is awaited, and already when the main menu waits for its first answer.
TEST(InitialInput, WritesTheRosterOnceAfterTheLastName) {
  const std::string example = crlf(
      "5/3/1995(2:7)\n*****************   \n"
      "Name[1]\tAlfa\nIn[1]\t2:10\n\n"
      "Name[2]\tBravo\nIn[2]\t2:15\n\n");
  // The text has 86 characters including its 8 line ends, and each line end grows by one byte to
  // CR LF: 86 + 8 = 94. This checks the expected value itself before it is used.
  ASSERT_EQ(example.size(), 94u);
  for (const bool both_names : {false, true}) {
    SCOPED_TRACE(both_names ? "the main menu is shown" : "only the first name is in");
    TempDir dir;
    Session s;
    s.port.key().type("1").type("2").type("Alfa").at(14, 10);
    if (both_names) {
      s.port.type("Bravo").at(14, 15);
    }
    s.run();  // the script ends at the next prompt
    EXPECT_EQ(s.port.script_error, "");
    EXPECT_TRUE(s.input_ended);
    EXPECT_EQ(file_bytes("data1.txt"), both_names ? example : "<missing>");
    if (both_names) {
      ASSERT_EQ(s.screens().size(), 4u);
      // Nothing was typed at this menu, so no echo follows it.
      EXPECT_EQ(s.screens()[3], main_menu);
    }
  }
}

}  // namespace
}  // namespace noxel::testing
