#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/entry.h"
#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

// Hands out given lines and records what was written; a read that keeps
// asking after the end of input is stopped instead of hanging the test.
class LinesPort final : public ConsolePort {
 public:
  explicit LinesPort(std::vector<std::string> lines, int keys = 0)
      : lines_(lines.begin(), lines.end()), keys_(keys) {}

  void write(std::string_view bytes) override {
    written += bytes;
    ++writes;
  }
  bool collect_line(std::string& line) override {
    ++collects;
    written_at_collect.push_back(written);
    if (lines_.empty()) {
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
  void clear() override { written += "<clear>"; }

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
      std::snprintf(text, sizeof text, "%g", static_cast<double>(*a));
      return text;
    }
    case Read::discard:
      discard_line(console);
      return "";
    case Read::key:
      wait_key(console);
      return "";
  }
  return "?";
}

const std::string e_acute = "\xC3\xA9";
const std::string emoji = "\xF0\x9F\x98\x80";

struct ReadCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Read> reads;
  std::vector<std::string> results;
  int collects;         // lines the reads had to collect
  std::string pending;  // left unread of the current line
};
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, TakesTheTokensAndLeavesTheRest) {
  const ReadCase& c = GetParam();
  LinesPort port(c.lines, 1);
  Console console(port);
  std::vector<std::string> results;
  for (const Read read : c.reads) {
    results.push_back(perform(console, read));
  }
  EXPECT_EQ(results, c.results);
  EXPECT_EQ(port.collects, c.collects);
  EXPECT_EQ(console.pending.substr(console.pending_pos), c.pending);
}

using R = Read;

INSTANTIATE_TEST_SUITE_P(Numbers, Reading,
                         ::testing::Values(ReadCase{.name = "digits_then_rest_pending",
                                                    .lines = {"2x"},
                                                    .reads = {R::number},
                                                    .results = {"2"},
                                                    .collects = 1,
                                                    .pending = "x\n"},
                                           ReadCase{.name = "rest_answers_the_next_read",
                                                    .lines = {"2x"},
                                                    .reads = {R::number, R::word},
                                                    .results = {"2", "x"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "two_numbers_from_one_line",
                                                    .lines = {"1 3"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"1", "3"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "sign_ends_a_number",
                                                    .lines = {"5-3"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"5", "-3"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "signs_and_leading_zeros",
                                                    .lines = {"+5 -0 007"},
                                                    .reads = {R::number, R::number, R::number},
                                                    .results = {"5", "0", "7"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "refused_word_dropped_next_word_read",
                                                    .lines = {"abc 5"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "5"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{
                                               .name = "refused_word_starting_with_digit_later",
                                               .lines = {"x1 2"},
                                               .reads = {R::number, R::number},
                                               .results = {"-", "2"},
                                               .collects = 1,
                                               .pending = "\n"},
                                           ReadCase{.name = "refused_word_ends_at_the_line_end",
                                                    .lines = {"abc", "6"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "6"},
                                                    .collects = 2,
                                                    .pending = "\n"},
                                           ReadCase{.name = "bare_sign_is_no_number",
                                                    .lines = {"- 5"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "5"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "range_limits",
                                                    .lines = {"32767 -32768"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"32767", "-32768"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "above_range_refused_never_wrapped",
                                                    .lines = {"32768 99999x 7"},
                                                    .reads = {R::number, R::number, R::number},
                                                    .results = {"-", "-", "7"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "below_range_refused",
                                                    .lines = {"-32769 7"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "7"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "six_digits_below_range_refused_whole",
                                                    .lines = {"-327680x 7"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "7"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "far_out_of_range_refused",
                                                    .lines = {"123456789012345678901234567890 4"},
                                                    .reads = {R::number, R::number},
                                                    .results = {"-", "4"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "blank_lines_skipped",
                                                    .lines = {"", "   ", "\t", "  8"},
                                                    .reads = {R::number},
                                                    .results = {"8"},
                                                    .collects = 4,
                                                    .pending = "\n"},
                                           ReadCase{.name = "key_wait_leaves_the_pending_line",
                                                    .lines = {"1 2"},
                                                    .reads = {R::number, R::key, R::number},
                                                    .results = {"1", "", "2"},
                                                    .collects = 1,
                                                    .pending = "\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Words, Reading,
    ::testing::Values(ReadCase{.name = "word_ends_at_blank",
                               .lines = {"Bob 12"},
                               .reads = {R::word},
                               .results = {"Bob"},
                               .collects = 1,
                               .pending = " 12\n"},
                      ReadCase{.name = "tab_separates_words",
                               .lines = {"ab\tcd"},
                               .reads = {R::word, R::word},
                               .results = {"ab", "cd"},
                               .collects = 1,
                               .pending = "\n"},
                      ReadCase{.name = "unbounded_word_whole",
                               .lines = {std::string(30, 'w')},
                               .reads = {R::word},
                               .results = {std::string(30, 'w')},
                               .collects = 1,
                               .pending = "\n"},
                      ReadCase{.name = "name_bound_ascii",
                               .lines = {"abcdefghijklmnopqrstuvwxy"},
                               .reads = {R::name, R::word},
                               .results = {"abcdefghijklmnopqrst", "uvwxy"},
                               .collects = 1,
                               .pending = "\n"},
                      ReadCase{.name = "name_bound_two_byte",
                               .lines = {repeat(25, e_acute)},
                               .reads = {R::name},
                               .results = {repeat(20, e_acute)},
                               .collects = 1,
                               .pending = repeat(5, e_acute) + "\n"},
                      ReadCase{.name = "name_bound_four_byte",
                               .lines = {"a" + repeat(21, emoji)},
                               .reads = {R::name},
                               .results = {"a" + repeat(19, emoji)},
                               .collects = 1,
                               .pending = repeat(2, emoji) + "\n"},
                      ReadCase{.name = "name_bound_invalid_bytes_count_one",
                               .lines = {std::string(21, '\xFF')},
                               .reads = {R::name},
                               .results = {std::string(20, '\xFF')},
                               .collects = 1,
                               .pending = "\xFF\n"},
                      ReadCase{.name = "name_bound_overlong_lead_bytes_count_one",
                               .lines = {repeat(20, "\xC0\x80")},
                               .reads = {R::name},
                               .results = {repeat(10, "\xC0\x80")},
                               .collects = 1,
                               .pending = repeat(10, "\xC0\x80") + "\n"},
                      ReadCase{.name = "discard_drops_the_rest_of_the_line",
                               .lines = {"Bob 12 x", "7"},
                               .reads = {R::name, R::discard, R::number},
                               .results = {"Bob", "", "7"},
                               .collects = 2,
                               .pending = "\n"},
                      ReadCase{.name = "discard_after_the_last_word_keeps_the_next_line",
                               .lines = {"Bob", "7"},
                               .reads = {R::name, R::discard, R::number},
                               .results = {"Bob", "", "7"},
                               .collects = 2,
                               .pending = "\n"},
                      ReadCase{.name = "discard_never_collects",
                               .lines = {"7"},
                               .reads = {R::discard, R::discard},
                               .results = {"", ""},
                               .collects = 0,
                               .pending = ""},
                      ReadCase{.name = "discard_then_a_read_collects",
                               .lines = {"7"},
                               .reads = {R::discard, R::number},
                               .results = {"", "7"},
                               .collects = 1,
                               .pending = "\n"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(Amounts, Reading,
                         ::testing::Values(ReadCase{.name = "decimal_then_integer",
                                                    .lines = {"12.5 3"},
                                                    .reads = {R::amount, R::amount},
                                                    .results = {"12.5", "3"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "point_forms",
                                                    .lines = {".5 2. -1.25 +2"},
                                                    .reads = {R::amount, R::amount, R::amount,
                                                              R::amount},
                                                    .results = {"0.5", "2", "-1.25", "2"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "exponent",
                                                    .lines = {"1e3x"},
                                                    .reads = {R::amount},
                                                    .results = {"1000"},
                                                    .collects = 1,
                                                    .pending = "x\n"},
                                           ReadCase{.name = "exponent_without_digits_stays",
                                                    .lines = {"1e+"},
                                                    .reads = {R::amount},
                                                    .results = {"1"},
                                                    .collects = 1,
                                                    .pending = "e+\n"},
                                           ReadCase{.name = "second_point_ends_the_amount",
                                                    .lines = {"1.2.3"},
                                                    .reads = {R::amount, R::amount},
                                                    .results = {"1.2", "0.3"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "too_large_is_infinite",
                                                    .lines = {"1e99"},
                                                    .reads = {R::amount},
                                                    .results = {"inf"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "too_small_is_zero",
                                                    .lines = {"1e-50"},
                                                    .reads = {R::amount},
                                                    .results = {"0"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "hexadecimal_refused",
                                                    .lines = {"0x10 4"},
                                                    .reads = {R::amount, R::amount},
                                                    .results = {"-", "4"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "lone_point_refused",
                                                    .lines = {". 4"},
                                                    .reads = {R::amount, R::amount},
                                                    .results = {"-", "4"},
                                                    .collects = 1,
                                                    .pending = "\n"},
                                           ReadCase{.name = "word_refused",
                                                    .lines = {"abc 2.5"},
                                                    .reads = {R::amount, R::amount},
                                                    .results = {"-", "2.5"},
                                                    .collects = 1,
                                                    .pending = "\n"}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Output -------------------------------------------------------------

enum class Do { show, show_word, show_number, clear, read_word };

struct Step {
  Do action;
  std::string text{};
  std::string word{};  // the %s of show_word
  int number = 0;      // the %d of show_number
};

struct ShowCase {
  const char* name;
  std::vector<Step> steps;
  std::string written;  // "<clear>" where the screen was cleared
};
void PrintTo(const ShowCase& row, std::ostream* out) { *out << row.name; }

class Showing : public ::testing::TestWithParam<ShowCase> {};

TEST_P(Showing, ExpandsTabsToTheNextStopOfEight) {
  const ShowCase& c = GetParam();
  LinesPort port({"Bob", "1 Zulu"});
  Console console(port);
  for (const Step& step : c.steps) {
    switch (step.action) {
      case Do::show:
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
  flush(console);
  EXPECT_EQ(port.written, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, Showing,
    ::testing::Values(
        ShowCase{.name = "at_line_start", .steps = {{Do::show, "\tX"}}, .written = "        X"},
        ShowCase{.name = "after_text", .steps = {{Do::show, "ab\tX"}}, .written = "ab      X"},
        ShowCase{.name = "at_a_stop_at_least_one_blank",
                 .steps = {{Do::show, "abcdefgh\tX"}},
                 .written = "abcdefgh        X"},
        ShowCase{.name = "one_before_a_stop",
                 .steps = {{Do::show, "abcdefg\tX"}},
                 .written = "abcdefg X"},
        ShowCase{
            .name = "two_tabs", .steps = {{Do::show, "a\t\tX"}}, .written = "a               X"},
        ShowCase{.name = "utf8_character_is_one_column",
                 .steps = {{Do::show, e_acute + emoji + "\tX"}},
                 .written = e_acute + emoji + "      X"},
        ShowCase{.name = "invalid_bytes_are_one_column_each",
                 .steps = {{Do::show, "\x80\xE0\x80\x80\tX"}},
                 .written = "\x80\xE0\x80\x80    X"},
        ShowCase{.name = "after_a_line_break",
                 .steps = {{Do::show, "abc\nd\tX"}},
                 .written = "abc\nd       X"},
        ShowCase{.name = "after_a_value_of_characters_past_ascii",
                 .steps = {{Do::show_word, "%s\tX", e_acute + emoji}},
                 .written = e_acute + emoji + "      X"},
        ShowCase{.name = "after_a_value_of_invalid_bytes",
                 .steps = {{Do::show_word, "%s\tX", "\x80\xE0\x80\x80"}},
                 .written = "\x80\xE0\x80\x80    X"},
        ShowCase{.name = "inside_a_value",
                 .steps = {{Do::show_word, "[%s]", "a\tb"}},
                 .written = "[a      b]"},
        ShowCase{.name = "after_a_line_end_in_a_value",
                 .steps = {{Do::show_word, "%s\tX", "ab\nc"}},
                 .written = "ab\nc       X"},
        ShowCase{.name = "after_a_number",
                 .steps = {{Do::show_number, "%d\tX", "", -42}},
                 .written = "-42     X"},
        ShowCase{.name = "after_a_percent_that_stands",
                 .steps = {{Do::show, "100%\tX"}},
                 .written = "100%    X"},
        ShowCase{.name = "after_a_conversion_with_no_value",
                 .steps = {{Do::show, "%d\tX"}},
                 .written = "%d      X"},
        ShowCase{.name = "across_shows",
                 .steps = {{Do::show, "abc"}, {Do::show, "\tX"}},
                 .written = "abc     X"},
        ShowCase{.name = "after_a_clear",
                 .steps = {{Do::show, "abc"}, {Do::clear}, {Do::show, "\tX"}},
                 .written = "abc<clear>        X"},
        ShowCase{.name = "after_a_collected_line",
                 .steps = {{Do::show, "Name:"}, {Do::read_word}, {Do::show, "\tX"}},
                 .written = "Name:        X"},
        ShowCase{.name = "after_a_read_from_the_pending_line",
                 .steps = {{Do::read_word},
                           {Do::read_word},
                           {Do::show, "Name:"},
                           {Do::read_word},
                           {Do::show, "\tX"}},
                 .written = "Name:   X"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Show, PromptIsWrittenOnceAndBeforeTheRead) {
  LinesPort port({"5"}, 1);
  Console console(port);
  show(console, "Entry ");
  show(console, "%d:", {3});
  EXPECT_EQ(port.writes, 0);
  read_number(console);
  EXPECT_EQ(port.written_at_collect, std::vector<std::string>{"Entry 3:"});
  EXPECT_EQ(port.writes, 1);

  show(console, "Press any key");
  wait_key(console);
  EXPECT_EQ(port.written, "Entry 3:Press any key");
  EXPECT_EQ(port.writes, 2);
}

// --- End of input ---------------------------------------------------------

struct EndCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Read> reads_before;  // succeed before the input runs out
  Read last;
  int collects;
};
void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class EndingInput : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndingInput, ThrowsAndNeverLoops) {
  const EndCase& c = GetParam();
  LinesPort port(c.lines);
  Console console(port);
  for (const Read read : c.reads_before) {
    perform(console, read);
  }
  EXPECT_THROW(perform(console, c.last), EndOfInput);
  EXPECT_THROW(perform(console, c.last), EndOfInput);  // and again, never a stale answer
  EXPECT_EQ(port.collects, c.collects);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, EndingInput,
    ::testing::Values(
        EndCase{
            .name = "number", .lines = {}, .reads_before = {}, .last = R::number, .collects = 2},
        EndCase{.name = "word", .lines = {}, .reads_before = {}, .last = R::word, .collects = 2},
        EndCase{.name = "name", .lines = {}, .reads_before = {}, .last = R::name, .collects = 2},
        EndCase{
            .name = "amount", .lines = {}, .reads_before = {}, .last = R::amount, .collects = 2},
        EndCase{.name = "after_blank_lines",
                .lines = {"", "  "},
                .reads_before = {},
                .last = R::number,
                .collects = 4},
        EndCase{.name = "after_the_last_token",
                .lines = {"5"},
                .reads_before = {R::number},
                .last = R::number,
                .collects = 3},
        EndCase{.name = "after_a_refused_word",
                .lines = {"abc"},
                .reads_before = {R::number},
                .last = R::number,
                .collects = 3},
        EndCase{
            .name = "key_wait", .lines = {}, .reads_before = {}, .last = R::key, .collects = 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
