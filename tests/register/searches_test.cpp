// The two look-ups, driven through the whole dialogue: their screens, their
// loops, and what a line typed with more than one answer leaves pending.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

// The hour is on the 24-hour clock, while the screens show it on a 12-hour one without padding:
// 14:10 appears as 2:10 and 21:05 as 9:5.
struct Arrival {
  std::string name;
  int hour;
  int minute;
};

// The welcome key, "1. Input" and the entries, each name's Enter pressed at
// its own time. The main menu then stands on screens()[3].
void open_desk(ScriptedConsole& port, const std::vector<Arrival>& entries) {
  // The count is taken from the list, so the dialogue asks for as many names as are typed here.
  // The list must not be empty, since a count of 0 leads back to the start menu, and a name must
  // be one word to be kept whole.
  port.key().type("1").type(std::to_string(entries.size()));
  for (const Arrival& entry : entries) {
    port.type(entry.name).at(entry.hour, entry.minute);
  }
}

// The prompts end where typing starts; a typed line is echoed after them with its newline, hence
// the "0\n" added in the tables.
const std::string number_prompt = "Search for entry number ('0' to cancel):";
const std::string not_found = "\nEntry not found.\nPress any key to continue........";

struct Case {
  const char* what;
  std::function<void(ScriptedConsole&)> script;
  std::vector<std::string> screens;
};

// An answer that was already pending leaves no echo. With "1 0" the 1 picks Alfa, the 0 waits
// through the key press and then answers the second prompt, so that screen is the bare prompt.
TEST(SearchByNumber, ScreensAndLoop) {
  const Case cases[] = {
      {"0 leaves at once", [](ScriptedConsole& p) { p.type("0"); }, {number_prompt + "0\n"}},
      {"the last entry, its In time without leading zeros",
       [](ScriptedConsole& p) { p.type("3").key().type("0"); },
       {number_prompt + "3\n",
        "Name[3] Charlie\nIn[3]   9:5\n\n\nPress any key to continue........",
        number_prompt + "0\n"}},
      {"one above the count",
       [](ScriptedConsole& p) { p.type("4").key().type("0"); },
       {number_prompt + "4\n" + not_found, number_prompt + "0\n"}},
      {"a negative number",
       [](ScriptedConsole& p) { p.type("-1").key().type("0"); },
       {number_prompt + "-1\n" + not_found, number_prompt + "0\n"}},
      {"a word is not found and only the word is dropped",
       [](ScriptedConsole& p) { p.type("abc 0").key(); },
       {number_prompt + "abc 0\n" + not_found, number_prompt}},
      {"the rest of the line answers the prompt that comes back",
       [](ScriptedConsole& p) { p.type("1 0").key(); },
       {number_prompt + "1 0\n",
        "Name[1] Alfa\nIn[1]   2:10\n\n\nPress any key to continue........", number_prompt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    open_desk(s.port, {{"Alfa", 14, 10}, {"Bravo", 14, 15}, {"Charlie", 21, 5}});
    // Picks the search by number in the main menu; the case's own script takes over at its first
    // prompt.
    s.port.type("3");
    c.script(s.port);
    EXPECT_EQ(run_to_exit(s), c.screens);
    // A search never reads the clock: the start and the three In times only.
    EXPECT_EQ(s.clock.time_reads, 4);
  }
}

const std::string name_prompt = "Search for Name (Case Sensitive):";
const std::string again = "\nSearch again? (1=yes 2=no)";
const std::string nothing = "Not found.\n\nPress any key to continue....";
// The numbers are places in the roster, not a count of matches: the entry between the two does not
// match, so the listing goes from 1 to 3.
const std::string both_echoes =
    "Name[1] echo\nIn[1]   2:10\n\nName[3] echo\nIn[3]   9:5\n\nPress any key to continue....";

// Unlike the search by number, the listing and the question after it share one screen. A new
// screen starts when the answer is 1; other wrong answers add to the same one.
TEST(SearchByName, ScreensAndLoop) {
  const Case cases[] = {
      {"two matches, listed in entry order",
       [](ScriptedConsole& p) { p.type("echo").key().type("2"); },
       {name_prompt + "echo\n" + both_echoes + again + "2\n"}},
      {"another case",
       [](ScriptedConsole& p) { p.type("Echo").key().type("2"); },
       {name_prompt + "Echo\n" + nothing + again + "2\n"}},
      {"a prefix",
       [](ScriptedConsole& p) { p.type("ech").key().type("2"); },
       {name_prompt + "ech\n" + nothing + again + "2\n"}},
      {"a longer word",
       [](ScriptedConsole& p) { p.type("echoes").key().type("2"); },
       {name_prompt + "echoes\n" + nothing + again + "2\n"}},
      {"a name of 20 characters",
       [](ScriptedConsole& p) { p.type("ABCDEFGHIJKLMNOPQRST").key().type("2"); },
       {name_prompt + "ABCDEFGHIJKLMNOPQRST\n" +
        "Name[2] ABCDEFGHIJKLMNOPQRST\nIn[2]   2:15\n\nPress any key to continue...." + again +
        "2\n"}},
      {"21 characters match no name",
       [](ScriptedConsole& p) { p.type("ABCDEFGHIJKLMNOPQRSTU").key().type("2"); },
       {name_prompt + "ABCDEFGHIJKLMNOPQRSTU\n" + nothing + again + "2\n"}},
      {"2 pending after the word leaves after one key",
       [](ScriptedConsole& p) { p.type("echo 2").key(); },
       {name_prompt + "echo 2\n" + both_echoes + again}},
      {"1 searches again on a cleared screen",
       [](ScriptedConsole& p) { p.type("ech").key().type("1").type("echo").key().type("2"); },
       {name_prompt + "ech\n" + nothing + again + "1\n",
        name_prompt + "echo\n" + both_echoes + again + "2\n"}},
      {"other answers ask again at once, the listing kept",
       [](ScriptedConsole& p) { p.type("echo").key().type("3").type("x").type("2"); },
       {name_prompt + "echo\n" + both_echoes + again + "3\nType mismatch.\n" + again +
        "x\nType mismatch.\n" + again + "2\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Session s;
    // The middle name has exactly 20 characters, the most an entry keeps. If the search word were
    // also cut to 20, the 21-character case would wrongly find it.
    open_desk(s.port, {{"echo", 14, 10}, {"ABCDEFGHIJKLMNOPQRST", 14, 15}, {"echo", 21, 5}});
    s.port.type("4");
    c.script(s.port);
    EXPECT_EQ(run_to_exit(s), c.screens);
    // One reading at the start and one for each of the three names; the search adds none, even
    // when it is repeated.
    EXPECT_EQ(s.clock.time_reads, 4);
  }
}

}  // namespace
}  // namespace noxel::testing
