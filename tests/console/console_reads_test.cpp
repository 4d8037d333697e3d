/*
 * Drives the console's reads and shows through stand-alone ports and checks the values taken, the
 * text left pending, the lines collected and the bytes written. Each table of cases feeds a
 * parameterized test. The read tables run twice, once with lines copied into a string the caller
 * gives and once with lines the port holds itself, and both must give the same results. perform
 * turns a read's outcome into text, so that one row can mix kinds of reads. The port counts
 * requests made after the input has run out and throws when they go on.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/entry.h"
#include "tests/support/case_name.h"
#include "tests/support/end_of_input.h"
#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

// Hands out given lines and records what was written; a read that keeps
// asking after the end of input is stopped instead of hanging the test.
class LinesPort final : public ConsolePort {
 public:
  // keys is the number of key waits that succeed; with the default 0 the first one already meets
  // the end of input.
  explicit LinesPort(std::vector<std::string> lines, int keys = 0)
      : lines_(lines.begin(), lines.end()), keys_(keys) {}

  void write(std::string_view bytes) override {
    written += bytes;
    ++writes;
  }
  // Gives the line without its line end, although the pending text the rows expect has one.
  bool collect_line(std::string& line) override {
    ++collects;
    // Taken before the line is handed out, so a test can tell whether a prompt was on the screen
    // when the read began to wait.
    written_at_collect.push_back(written);
    if (lines_.empty()) {
      // Three requests after the end are answered with false and the fourth throws. The count is
      // shared with wait_key. A std::logic_error is not the EndOfInput the tests expect, so a
      // looping read fails its test.
      if (++asks_after_end > 3) {
        throw std::logic_error("a read loops at the end of input");
      }
      return false;
    }
    line = lines_.front();
    lines_.pop_front();
    return true;
  }
  bool wait_key() override {
    ++key_waits;
    if (keys_ == 0) {
      if (++asks_after_end > 3) {
        throw std::logic_error("a key wait loops at the end of input");
      }
      return false;
    }
    --keys_;
    return true;
  }
  // The mark goes into the same string as the output, which shows where the clear fell between the
  // writes.
  void clear() override { written += "<clear>"; }
  // The function must not return, so it throws, which gives the tests something to catch.
  [[noreturn]] void end_of_input() override { throw testing::EndOfInput{}; }

  std::string written;
  std::vector<std::string> written_at_collect;
  int writes = 0;
  int collects = 0;
  int key_waits = 0;

 private:
  std::deque<std::string> lines_;
  int keys_;
  int asks_after_end = 0;
};

// Gives each line where it holds it, as a pipe's collector does; a key
// wait writes over that room, as more of a pipe read in would.
class HeldLinesPort final : public ConsolePort {
 public:
  // All input and counting is left to the inner LinesPort, so both ports follow the same script
  // and the same limit at the end of input.
  HeldLinesPort(std::vector<std::string> given, int keys) : lines(std::move(given), keys) {}

  void write(std::string_view bytes) override { lines.write(bytes); }
  bool collect_line(std::string& line) override { return lines.collect_line(line); }
  // Ignores the offered room and returns a view into held_. The view is good only until the next
  // take_line or key wait, both of which change held_.
  bool take_line(std::string& /*room*/, std::string_view& line) override {
    if (!lines.collect_line(held_)) {
      return false;
    }
    // The view has to cover a whole line with its end, which collect_line does not supply.
    held_ += '\n';
    line = held_;
    return true;
  }
  bool wait_key() override {
    // Keeps the length and changes only the characters, so a console that still read through an
    // old view would see '#' where its pending text was. The row "key wait leaves the pending
    // line" catches this: its second number would no longer be 2.
    std::fill(held_.begin(), held_.end(), '#');
    return lines.wait_key();
  }
  void clear() override { lines.clear(); }
  [[noreturn]] void end_of_input() override { lines.end_of_input(); }

  // Public because the tests read the collect count from it.
  LinesPort lines;

 private:
  std::string held_;
};

// The kinds of read a row can ask for; name is a word read bounded by name_chars, word has no
// bound.
enum class Read { number, word, name, amount, discard, key };

// What a read gave, as text: "-" for the notice that no number was typed.
std::string perform(Console& console, Read read) {
  switch (read) {
    case Read::number: {
      const auto n = read_number(console);
      return n ? std::to_string(*n) : "-";
    }
    case Read::word:
      return read_word(console);
    case Read::name:
      return read_word(console, name_chars);
    case Read::amount: {
      const auto a = read_amount(console);
      if (!a) {
        return "-";
      }
      char text[64];
      // %g drops trailing zeros, so 1e3 reads "1000" and 2. reads "2", and an amount beyond the
      // float range reads "inf".
      std::snprintf(text, sizeof text, "%g", static_cast<double>(*a));
      return text;
    }
    // Discards and key waits give an empty text, which keeps one result for each read in the row.
    case Read::discard:
      discard_line(console);
      return "";
    case Read::key:
      wait_key(console);
      return "";
  }
  return "?";
}

// One character each, of two and four bytes, to tell counting characters from counting bytes.
const std::string e_acute = "\xC3\xA9";
const std::string emoji = "\xF0\x9F\x98\x80";

// reads and results run in parallel. collects also counts blank lines that a read skipped, and
// pending includes the line end, so "\n" means that the words are used up but the end of the line
// is not.
struct ReadCase {
  const char* what;
  std::vector<std::string> lines;
  std::vector<Read> reads;
  std::vector<std::string> results;
  int collects;         // lines the reads had to collect
  std::string pending;  // left unread of the current line
};
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.what; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

// Makes the row's reads through `port`, which counts its collects in
// `collects`, and checks what they took and left.
void expect_the_reads(const ReadCase& c, ConsolePort& port, const int& collects) {
  // A new console for each row: nothing pending and no column carried over from another row.
  Console console(port);
  std::vector<std::string> results;
  for (const Read read : c.reads) {
    results.push_back(perform(console, read));
  }
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(collects, c.collects);
  // pending keeps the whole line and pending_pos marks the first unread byte, so only the tail is
  // compared.
  EXPECT_EQ(console.pending.substr(console.pending_pos), c.pending);
}

// One key is enough, since no row waits for a key more than once.
TEST_P(Reading, TakesTheTokensAndLeavesTheRest) {
  LinesPort port(GetParam().lines, 1);
  expect_the_reads(GetParam(), port, port.collects);
}

// The wanted results are the same as for copied lines; only the place where the line is stored
// differs.
TEST_P(Reading, TakesTheSameFromLinesThePortHolds) {
  HeldLinesPort port(GetParam().lines, 1);
  expect_the_reads(GetParam(), port, port.lines.collects);
}

using R = Read;

// A number stops at the first character that cannot belong to it, and the rest answers the next
// read: "2x" gives 2, then the word x. A word that does not begin with a number, or whose number
// lies outside -32768 to 32767, is dropped up to the next blank, so "32768 99999x 7" gives no
// number twice and then 7. Its trailing x must not be left behind as a word of its own. A refused
// read returns at once and does not collect another line.
const ReadCase numbers_cases[] = {
    {.what = "digits then rest pending",
     .lines = {"2x"},
     .reads = {R::number},
     .results = {"2"},
     .collects = 1,
     .pending = "x\n"},
    {.what = "rest answers the next read",
     .lines = {"2x"},
     .reads = {R::number, R::word},
     .results = {"2", "x"},
     .collects = 1,
     .pending = "\n"},
    {.what = "two numbers from one line",
     .lines = {"1 3"},
     .reads = {R::number, R::number},
     .results = {"1", "3"},
     .collects = 1,
     .pending = "\n"},
    {.what = "sign ends a number",
     .lines = {"5-3"},
     .reads = {R::number, R::number},
     .results = {"5", "-3"},
     .collects = 1,
     .pending = "\n"},
    {.what = "signs and leading zeros",
     .lines = {"+5 -0 007"},
     .reads = {R::number, R::number, R::number},
     .results = {"5", "0", "7"},
     .collects = 1,
     .pending = "\n"},
    {.what = "refused word dropped next word read",
     .lines = {"abc 5"},
     .reads = {R::number, R::number},
     .results = {"-", "5"},
     .collects = 1,
     .pending = "\n"},
    {.what = "refused word starting with digit later",
     .lines = {"x1 2"},
     .reads = {R::number, R::number},
     .results = {"-", "2"},
     .collects = 1,
     .pending = "\n"},
    {.what = "refused word ends at the line end",
     .lines = {"abc", "6"},
     .reads = {R::number, R::number},
     .results = {"-", "6"},
     .collects = 2,
     .pending = "\n"},
    {.what = "bare sign is no number",
     .lines = {"- 5"},
     .reads = {R::number, R::number},
     .results = {"-", "5"},
     .collects = 1,
     .pending = "\n"},
    {.what = "four digits at a line end, five, then a tab",
     .lines = {"9999", "12345\t0042\t"},
     .reads = {R::number, R::number, R::number},
     .results = {"9999", "12345", "42"},
     .collects = 2,
     .pending = "\t\n"},
    {.what = "range limits",
     .lines = {"32767 -32768"},
     .reads = {R::number, R::number},
     .results = {"32767", "-32768"},
     .collects = 1,
     .pending = "\n"},
    {.what = "above range refused never wrapped",
     .lines = {"32768 99999x 7"},
     .reads = {R::number, R::number, R::number},
     .results = {"-", "-", "7"},
     .collects = 1,
     .pending = "\n"},
    {.what = "below range refused",
     .lines = {"-32769 7"},
     .reads = {R::number, R::number},
     .results = {"-", "7"},
     .collects = 1,
     .pending = "\n"},
    {.what = "six digits below range refused whole",
     .lines = {"-327680x 7"},
     .reads = {R::number, R::number},
     .results = {"-", "7"},
     .collects = 1,
     .pending = "\n"},
    {.what = "far out of range refused",
     .lines = {"123456789012345678901234567890 4"},
     .reads = {R::number, R::number},
     .results = {"-", "4"},
     .collects = 1,
     .pending = "\n"},
    {.what = "blank lines skipped",
     .lines = {"", "   ", "\t", "  8"},
     .reads = {R::number},
     .results = {"8"},
     .collects = 4,
     .pending = "\n"},
    {.what = "key wait leaves the pending line",
     .lines = {"1 2"},
     .reads = {R::number, R::key, R::number},
     .results = {"1", "", "2"},
     .collects = 1,
     .pending = "\n"},
};

// Each row runs through both tests of Reading, once for each port.
INSTANTIATE_TEST_SUITE_P(Numbers, Reading, ::testing::ValuesIn(numbers_cases), testing::ByWhat());

// The bound on a name counts characters: 25 two-byte letters give 20 of them, 40 bytes, and leave
// 5 pending. A byte that is not part of valid UTF-8 counts as a character by itself, so twenty
// pairs of C0 80 are 40 characters and only ten pairs are taken. A discard drops what is left of
// the current line and never asks for a new one, so the line after "Bob" is still there for the
// next read.
const ReadCase words_cases[] = {
    {.what = "word ends at blank",
     .lines = {"Bob 12"},
     .reads = {R::word},
     .results = {"Bob"},
     .collects = 1,
     .pending = " 12\n"},
    {.what = "tab separates words",
     .lines = {"ab\tcd"},
     .reads = {R::word, R::word},
     .results = {"ab", "cd"},
     .collects = 1,
     .pending = "\n"},
    {.what = "unbounded word whole",
     .lines = {std::string(30, 'w')},
     .reads = {R::word},
     .results = {std::string(30, 'w')},
     .collects = 1,
     .pending = "\n"},
    {.what = "name bound ascii",
     .lines = {"abcdefghijklmnopqrstuvwxy"},
     .reads = {R::name, R::word},
     .results = {"abcdefghijklmnopqrst", "uvwxy"},
     .collects = 1,
     .pending = "\n"},
    {.what = "name bound two byte",
     .lines = {repeat(25, e_acute)},
     .reads = {R::name},
     .results = {repeat(20, e_acute)},
     .collects = 1,
     .pending = repeat(5, e_acute) + "\n"},
    {.what = "name bound four byte",
     .lines = {"a" + repeat(21, emoji)},
     .reads = {R::name},
     .results = {"a" + repeat(19, emoji)},
     .collects = 1,
     .pending = repeat(2, emoji) + "\n"},
    {.what = "name bound invalid bytes count one",
     .lines = {std::string(21, '\xFF')},
     .reads = {R::name},
     .results = {std::string(20, '\xFF')},
     .collects = 1,
     .pending = "\xFF\n"},
    {.what = "name bound overlong lead bytes count one",
     .lines = {repeat(20, "\xC0\x80")},
     .reads = {R::name},
     .results = {repeat(10, "\xC0\x80")},
     .collects = 1,
     .pending = repeat(10, "\xC0\x80") + "\n"},
    {.what = "discard drops the rest of the line",
     .lines = {"Bob 12 x", "7"},
     .reads = {R::name, R::discard, R::number},
     .results = {"Bob", "", "7"},
     .collects = 2,
     .pending = "\n"},
    {.what = "discard after the last word keeps the next line",
     .lines = {"Bob", "7"},
     .reads = {R::name, R::discard, R::number},
     .results = {"Bob", "", "7"},
     .collects = 2,
     .pending = "\n"},
    {.what = "discard never collects",
     .lines = {"7"},
     .reads = {R::discard, R::discard},
     .results = {"", ""},
     .collects = 0,
     .pending = ""},
    {.what = "discard then a read collects",
     .lines = {"7"},
     .reads = {R::discard, R::number},
     .results = {"", "7"},
     .collects = 1,
     .pending = "\n"},
};

INSTANTIATE_TEST_SUITE_P(Words, Reading, ::testing::ValuesIn(words_cases), testing::ByWhat());

// An exponent belongs to the amount only if a digit follows: "1e3x" gives 1000 and leaves x, while
// "1e+" gives 1 and leaves "e+". A second point starts a new amount, so "1.2.3" reads as 1.2 and
// then 0.3. Size alone is no reason to refuse: 1e99 becomes infinity and 1e-50 becomes 0. "0x10"
// is refused whole instead of giving 0 and leaving "x10".
const ReadCase amounts_cases[] = {
    {.what = "decimal then integer",
     .lines = {"12.5 3"},
     .reads = {R::amount, R::amount},
     .results = {"12.5", "3"},
     .collects = 1,
     .pending = "\n"},
    {.what = "point forms",
     .lines = {".5 2. -1.25 +2"},
     .reads = {R::amount, R::amount, R::amount, R::amount},
     .results = {"0.5", "2", "-1.25", "2"},
     .collects = 1,
     .pending = "\n"},
    {.what = "exponent",
     .lines = {"1e3x"},
     .reads = {R::amount},
     .results = {"1000"},
     .collects = 1,
     .pending = "x\n"},
    {.what = "exponent without digits stays",
     .lines = {"1e+"},
     .reads = {R::amount},
     .results = {"1"},
     .collects = 1,
     .pending = "e+\n"},
    {.what = "second point ends the amount",
     .lines = {"1.2.3"},
     .reads = {R::amount, R::amount},
     .results = {"1.2", "0.3"},
     .collects = 1,
     .pending = "\n"},
    {.what = "too large is infinite",
     .lines = {"1e99"},
     .reads = {R::amount},
     .results = {"inf"},
     .collects = 1,
     .pending = "\n"},
    {.what = "too small is zero",
     .lines = {"1e-50"},
     .reads = {R::amount},
     .results = {"0"},
     .collects = 1,
     .pending = "\n"},
    {.what = "hexadecimal refused",
     .lines = {"0x10 4"},
     .reads = {R::amount, R::amount},
     .results = {"-", "4"},
     .collects = 1,
     .pending = "\n"},
    {.what = "lone point refused",
     .lines = {". 4"},
     .reads = {R::amount, R::amount},
     .results = {"-", "4"},
     .collects = 1,
     .pending = "\n"},
    {.what = "word refused",
     .lines = {"abc 2.5"},
     .reads = {R::amount, R::amount},
     .results = {"-", "2.5"},
     .collects = 1,
     .pending = "\n"},
};

INSTANTIATE_TEST_SUITE_P(Amounts, Reading, ::testing::ValuesIn(amounts_cases), testing::ByWhat());

// --- Output -------------------------------------------------------------

enum class Do { show, show_word, show_number, clear, read_word };

// The defaults let a row name only the members its action uses; a show_number step has to pass an
// empty word to reach the number.
struct Step {
  Do action;
  std::string text{};
  std::string word{};  // the %s of show_word
  int number = 0;      // the %d of show_number
};

struct ShowCase {
  const char* what;
  std::vector<Step> steps;
  std::string written;  // "<clear>" where the screen was cleared
};
void PrintTo(const ShowCase& row, std::ostream* out) { *out << row.what; }

class Showing : public ::testing::TestWithParam<ShowCase> {};

// The first read_word collects "Bob". A second one collects "1 Zulu" and takes only "1", so a
// third finds Zulu pending and collects nothing, which is what the last row relies on.
TEST_P(Showing, ExpandsTabsToTheNextStopOfEight) {
  const ShowCase& c = GetParam();
  LinesPort port({"Bob", "1 Zulu"});
  Console console(port);
  for (const Step& step : c.steps) {
    switch (step.action) {
      case Do::show:
        // Here the text is itself the pattern, with no values, so a percent sign or an unfilled %d
        // in it has to stand and be counted in columns.
        show(console, step.text);
        break;
      case Do::show_word:
        show(console, step.text, {std::string_view(step.word)});
        break;
      case Do::show_number:
        show(console, step.text, {step.number});
        break;
      case Do::clear:
        clear_screen(console);
        break;
      case Do::read_word:
        read_word(console);
        break;
    }
  }
  // Shown text is held back until a read, a key wait or a flush, so without this the last show
  // would be missing from written.
  flush(console);
  EXPECT_EQ(port.written, c.written);
}

// A tab fills up to the next multiple of 8 and is never empty: after "ab" it is 6 blanks, after
// "abcdefgh" a full 8. Columns count characters, so a two-byte and a four-byte character together
// take 2, while each invalid byte takes 1. Values are counted like pattern text. After "Name:" the
// tab is 3 blanks if the answer came from the pending line, but 8 if a line was collected, because
// the operator's Enter has put the cursor back at column 0.
const ShowCase tabs_cases[] = {
    {.what = "at line start", .steps = {{Do::show, "\tX"}}, .written = "        X"},
    {.what = "after text", .steps = {{Do::show, "ab\tX"}}, .written = "ab      X"},
    {.what = "at a stop at least one blank",
     .steps = {{Do::show, "abcdefgh\tX"}},
     .written = "abcdefgh        X"},
    {.what = "one before a stop", .steps = {{Do::show, "abcdefg\tX"}}, .written = "abcdefg X"},
    {.what = "two tabs", .steps = {{Do::show, "a\t\tX"}}, .written = "a               X"},
    {.what = "utf8 character is one column",
     .steps = {{Do::show, e_acute + emoji + "\tX"}},
     .written = e_acute + emoji + "      X"},
    {.what = "invalid bytes are one column each",
     .steps = {{Do::show, "\x80\xE0\x80\x80\tX"}},
     .written = "\x80\xE0\x80\x80    X"},
    {.what = "after a line break", .steps = {{Do::show, "abc\nd\tX"}}, .written = "abc\nd       X"},
    {.what = "after a value of characters past ascii",
     .steps = {{Do::show_word, "%s\tX", e_acute + emoji}},
     .written = e_acute + emoji + "      X"},
    {.what = "after a value of invalid bytes",
     .steps = {{Do::show_word, "%s\tX", "\x80\xE0\x80\x80"}},
     .written = "\x80\xE0\x80\x80    X"},
    {.what = "inside a value", .steps = {{Do::show_word, "[%s]", "a\tb"}}, .written = "[a      b]"},
    {.what = "after a line end in a value",
     .steps = {{Do::show_word, "%s\tX", "ab\nc"}},
     .written = "ab\nc       X"},
    {.what = "after a number",
     .steps = {{Do::show_number, "%d\tX", "", -42}},
     .written = "-42     X"},
    {.what = "after a percent that stands",
     .steps = {{Do::show, "100%\tX"}},
     .written = "100%    X"},
    {.what = "after a conversion with no value",
     .steps = {{Do::show, "%d\tX"}},
     .written = "%d      X"},
    {.what = "across shows",
     .steps = {{Do::show, "abc"}, {Do::show, "\tX"}},
     .written = "abc     X"},
    {.what = "after a clear",
     .steps = {{Do::show, "abc"}, {Do::clear}, {Do::show, "\tX"}},
     .written = "abc<clear>        X"},
    {.what = "after a collected line",
     .steps = {{Do::show, "Name:"}, {Do::read_word}, {Do::show, "\tX"}},
     .written = "Name:        X"},
    {.what = "after a read from the pending line",
     .steps = {{Do::read_word},
               {Do::read_word},
               {Do::show, "Name:"},
               {Do::read_word},
               {Do::show, "\tX"}},
     .written = "Name:   X"},
};

INSTANTIATE_TEST_SUITE_P(Tabs, Showing, ::testing::ValuesIn(tabs_cases), testing::ByWhat());

// Two shows must reach the port as one write, made by the read itself before it collects. If the
// prompt were written later, the operator would be asked for an answer with no question on the
// screen.
TEST(Show, PromptIsWrittenOnceAndBeforeTheRead) {
  LinesPort port({"5"}, 1);
  Console console(port);
  show(console, "Entry ");
  show(console, "%d:", {3});
  EXPECT_EQ(port.writes, 0);
  read_number(console);
  // One element also proves that the read collected exactly one line.
  EXPECT_EQ(port.written_at_collect, std::vector<std::string>{"Entry 3:"});
  EXPECT_EQ(port.writes, 1);

  // A key wait has to write out held text just as a line read does.
  show(console, "Press any key");
  wait_key(console);
  EXPECT_EQ(port.written, "Entry 3:Press any key");
  EXPECT_EQ(port.writes, 2);
}

// --- End of input ---------------------------------------------------------

struct EndCase {
  const char* what;
  std::vector<std::string> lines;
  // Their results are not compared; they only bring the console to the point where its input ends.
  std::vector<Read> reads_before;  // succeed before the input runs out
  Read last;
  // Counts the collects of the whole row, including one failed request for each of the two final
  // reads.
  int collects;
};
void PrintTo(const EndCase& row, std::ostream* out) { *out << row.what; }

class EndingInput : public ::testing::TestWithParam<EndCase> {};

// The same read is made twice because the first failure must not leave anything behind that a
// second could take for an answer. Two failed requests stay within the port's limit of three, so
// the limit is met only by a read that loops.
TEST_P(EndingInput, ThrowsAndNeverLoops) {
  const EndCase& c = GetParam();
  LinesPort port(c.lines);
  Console console(port);
  for (const Read read : c.reads_before) {
    perform(console, read);
  }
  EXPECT_THROW(perform(console, c.last), testing::EndOfInput);
  // And again, never a stale answer.
  EXPECT_THROW(perform(console, c.last), testing::EndOfInput);
  EXPECT_EQ(port.collects, c.collects);
}

// "after blank lines" collects its 2 lines and then fails twice, which makes 4; "after the last
// token" collects 1 line and fails twice, which makes 3. A key wait does not go through line
// collection, so its count stays 0.
const EndCase reads_cases[] = {
    {.what = "number", .lines = {}, .reads_before = {}, .last = R::number, .collects = 2},
    {.what = "word", .lines = {}, .reads_before = {}, .last = R::word, .collects = 2},
    {.what = "name", .lines = {}, .reads_before = {}, .last = R::name, .collects = 2},
    {.what = "amount", .lines = {}, .reads_before = {}, .last = R::amount, .collects = 2},
    {.what = "after blank lines",
     .lines = {"", "  "},
     .reads_before = {},
     .last = R::number,
     .collects = 4},
    {.what = "after the last token",
     .lines = {"5"},
     .reads_before = {R::number},
     .last = R::number,
     .collects = 3},
    {.what = "after a refused word",
     .lines = {"abc"},
     .reads_before = {R::number},
     .last = R::number,
     .collects = 3},
    {.what = "key wait", .lines = {}, .reads_before = {}, .last = R::key, .collects = 0},
};

INSTANTIATE_TEST_SUITE_P(Reads, EndingInput, ::testing::ValuesIn(reads_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel
