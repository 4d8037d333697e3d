// The two look-ups, driven through the whole dialogue: their screens, their
// loops, and what a line typed with more than one answer leaves pending.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/scripted_console.h"

namespace noxel::testing {
namespace {

const std::string number_prompt = "Search for entry number ('0' to cancel):";
const std::string not_found = "\nEntry not found.\nPress any key to continue........";

// Both look-ups share this row type. The script starts after the menu selection, and the screens
// run from the look-up's first prompt to its last, without the main menu.
struct SearchCase {
  const char* what;
  std::function<void(ScriptedConsole&)> script;
  std::vector<std::string> screens;
};

void PrintTo(const SearchCase& row, std::ostream* out) { *out << row.what; }

class SearchByNumber : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchByNumber, ScreensAndLoop) {
  TempDir dir;
  Session s;
  // 21:05 becomes 9:5 on the screen, which covers both the 12-hour form and the missing leading
  // zero.
  s.port.enter_entries({{"Alfa", 14, 10}, {"Bravo", 14, 15}, {"Charlie", 21, 5}});
  s.port.type("3");
  GetParam().script(s.port);
  EXPECT_EQ(run_to_exit(s), GetParam().screens);
  // A search never reads the clock: the start and the three In times only.
  EXPECT_EQ(s.clock.time_reads, 4);
}

// A hit is shown on a cleared screen of its own, while "not found" is added below the prompt;
// after either, a key brings the prompt back until 0 is given. With three entries, 4 is the first
// number past the end. In "abc 0" and "1 0" the 0 stays pending and answers the returning prompt,
// so the last screen is the bare prompt with no echo.
const SearchCase number_cases[] = {
    {.what = "0 leaves at once",
     .script = [](ScriptedConsole& p) { p.type("0"); },
     .screens = {number_prompt + "0\n"}},
    {.what = "the last entry, its In time without leading zeros",
     .script = [](ScriptedConsole& p) { p.type("3").key().type("0"); },
     .screens = {number_prompt + "3\n",
                 "Name[3] Charlie\nIn[3]   9:5\n\n\nPress any key to continue........",
                 number_prompt + "0\n"}},
    {.what = "one above the count",
     .script = [](ScriptedConsole& p) { p.type("4").key().type("0"); },
     .screens = {number_prompt + "4\n" + not_found, number_prompt + "0\n"}},
    {.what = "a negative number",
     .script = [](ScriptedConsole& p) { p.type("-1").key().type("0"); },
     .screens = {number_prompt + "-1\n" + not_found, number_prompt + "0\n"}},
    {.what = "a word is not found and only the word is dropped",
     .script = [](ScriptedConsole& p) { p.type("abc 0").key(); },
     .screens = {number_prompt + "abc 0\n" + not_found, number_prompt}},
    {.what = "the rest of the line answers the prompt that comes back",
     .script = [](ScriptedConsole& p) { p.type("1 0").key(); },
     .screens = {number_prompt + "1 0\n",
                 "Name[1] Alfa\nIn[1]   2:10\n\n\nPress any key to continue........",
                 number_prompt}},
};

INSTANTIATE_TEST_SUITE_P(Answers, SearchByNumber, ::testing::ValuesIn(number_cases), ByWhat());

const std::string search_name_prompt = "Search for Name (Case Sensitive):";
// The leading newline is needed because the text before it, the key prompt, ends without one and a
// key press is not echoed.
const std::string again = "\nSearch again? (1=yes 2=no)";
const std::string nothing = "Not found.\n\nPress any key to continue....";
const std::string both_echoes =
    "Name[1] echo\nIn[1]   2:10\n\nName[3] echo\nIn[3]   9:5\n\nPress any key to continue....";

class SearchByName : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchByName, ScreensAndLoop) {
  TempDir dir;
  Session s;
  // The same name stands at 1 and 3 so that a search has to go on past its first match. Entry 2
  // has 20 characters, the most a name keeps.
  s.port.enter_entries({{"echo", 14, 10}, {"ABCDEFGHIJKLMNOPQRST", 14, 15}, {"echo", 21, 5}});
  s.port.type("4");
  GetParam().script(s.port);
  EXPECT_EQ(run_to_exit(s), GetParam().screens);
  EXPECT_EQ(s.clock.time_reads, 4);
}

// Names match as whole words with their case, so "ech", "echoes" and "Echo" find nothing. The
// 21-character word begins with the full name of entry 2 and still must not match: a search word
// is not cut to 20 the way an entered name is. After the key, 1 starts over on a cleared screen
// and 2 leaves, while 3 or a word repeats the question on the same screen without a key wait. In
// "echo 2" the pending 2 answers the question with no echo.
const SearchCase name_cases[] = {
    {.what = "two matches, listed in entry order",
     .script = [](ScriptedConsole& p) { p.type("echo").key().type("2"); },
     .screens = {search_name_prompt + "echo\n" + both_echoes + again + "2\n"}},
    {.what = "another case",
     .script = [](ScriptedConsole& p) { p.type("Echo").key().type("2"); },
     .screens = {search_name_prompt + "Echo\n" + nothing + again + "2\n"}},
    {.what = "a prefix",
     .script = [](ScriptedConsole& p) { p.type("ech").key().type("2"); },
     .screens = {search_name_prompt + "ech\n" + nothing + again + "2\n"}},
    {.what = "a longer word",
     .script = [](ScriptedConsole& p) { p.type("echoes").key().type("2"); },
     .screens = {search_name_prompt + "echoes\n" + nothing + again + "2\n"}},
    {.what = "a name of 20 characters",
     .script = [](ScriptedConsole& p) { p.type("ABCDEFGHIJKLMNOPQRST").key().type("2"); },
     .screens = {search_name_prompt + "ABCDEFGHIJKLMNOPQRST\n" +
                 "Name[2] ABCDEFGHIJKLMNOPQRST\nIn[2]   2:15\n\nPress any key to continue...." +
                 again + "2\n"}},
    {.what = "21 characters match no name",
     .script = [](ScriptedConsole& p) { p.type("ABCDEFGHIJKLMNOPQRSTU").key().type("2"); },
     .screens = {search_name_prompt + "ABCDEFGHIJKLMNOPQRSTU\n" + nothing + again + "2\n"}},
    {.what = "2 pending after the word leaves after one key",
     .script = [](ScriptedConsole& p) { p.type("echo 2").key(); },
     .screens = {search_name_prompt + "echo 2\n" + both_echoes + again}},
    {.what = "1 searches again on a cleared screen",
     .script =
         [](ScriptedConsole& p) { p.type("ech").key().type("1").type("echo").key().type("2"); },
     .screens = {search_name_prompt + "ech\n" + nothing + again + "1\n",
                 search_name_prompt + "echo\n" + both_echoes + again + "2\n"}},
    {.what = "other answers ask again at once, the listing kept",
     .script = [](ScriptedConsole& p) { p.type("echo").key().type("3").type("x").type("2"); },
     .screens = {search_name_prompt + "echo\n" + both_echoes + again + "3\nType mismatch.\n" +
                 again + "x\nType mismatch.\n" + again + "2\n"}},
};

// The descriptions also supply the test names through ByWhat, so two rows of a suite must not end
// up with the same one.
INSTANTIATE_TEST_SUITE_P(Answers, SearchByName, ::testing::ValuesIn(name_cases), ByWhat());

}  // namespace
}  // namespace noxel::testing
