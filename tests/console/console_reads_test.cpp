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

INSTANTIATE_TEST_SUITE_P(
    Numbers, Reading,
    ::testing::Values(
        ReadCase{"digits_then_rest_pending", {"2x"}, {R::number}, {"2"}, 1, "x\n"},
        ReadCase{"rest_answers_the_next_read", {"2x"}, {R::number, R::word}, {"2", "x"}, 1, "\n"},
        ReadCase{"two_numbers_from_one_line", {"1 3"}, {R::number, R::number}, {"1", "3"}, 1, "\n"},
        ReadCase{"sign_ends_a_number", {"5-3"}, {R::number, R::number}, {"5", "-3"}, 1, "\n"},
        ReadCase{"signs_and_leading_zeros",
                 {"+5 -0 007"},
                 {R::number, R::number, R::number},
                 {"5", "0", "7"},
                 1,
                 "\n"},
        ReadCase{"refused_word_dropped_next_word_read",
                 {"abc 5"},
                 {R::number, R::number},
                 {"-", "5"},
                 1,
                 "\n"},
        ReadCase{"refused_word_starting_with_digit_later",
                 {"x1 2"},
                 {R::number, R::number},
                 {"-", "2"},
                 1,
                 "\n"},
        ReadCase{"refused_word_ends_at_the_line_end",
                 {"abc", "6"},
                 {R::number, R::number},
                 {"-", "6"},
                 2,
                 "\n"},
        ReadCase{"bare_sign_is_no_number", {"- 5"}, {R::number, R::number}, {"-", "5"}, 1, "\n"},
        ReadCase{
            "range_limits", {"32767 -32768"}, {R::number, R::number}, {"32767", "-32768"}, 1, "\n"},
        ReadCase{"above_range_refused_never_wrapped",
                 {"32768 99999x 7"},
                 {R::number, R::number, R::number},
                 {"-", "-", "7"},
                 1,
                 "\n"},
        ReadCase{"below_range_refused", {"-32769 7"}, {R::number, R::number}, {"-", "7"}, 1, "\n"},
        ReadCase{"six_digits_below_range_refused_whole",
                 {"-327680x 7"},
                 {R::number, R::number},
                 {"-", "7"},
                 1,
                 "\n"},
        ReadCase{"far_out_of_range_refused",
                 {"123456789012345678901234567890 4"},
                 {R::number, R::number},
                 {"-", "4"},
                 1,
                 "\n"},
        ReadCase{"blank_lines_skipped", {"", "   ", "\t", "  8"}, {R::number}, {"8"}, 4, "\n"},
        ReadCase{"key_wait_leaves_the_pending_line",
                 {"1 2"},
                 {R::number, R::key, R::number},
                 {"1", "", "2"},
                 1,
                 "\n"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Words, Reading,
    ::testing::Values(
        ReadCase{"word_ends_at_blank", {"Bob 12"}, {R::word}, {"Bob"}, 1, " 12\n"},
        ReadCase{"tab_separates_words", {"ab\tcd"}, {R::word, R::word}, {"ab", "cd"}, 1, "\n"},
        ReadCase{"unbounded_word_whole",
                 {std::string(30, 'w')},
                 {R::word},
                 {std::string(30, 'w')},
                 1,
                 "\n"},
        ReadCase{"name_bound_ascii",
                 {"abcdefghijklmnopqrstuvwxy"},
                 {R::name, R::word},
                 {"abcdefghijklmnopqrst", "uvwxy"},
                 1,
                 "\n"},
        ReadCase{"name_bound_two_byte",
                 {repeat(25, e_acute)},
                 {R::name},
                 {repeat(20, e_acute)},
                 1,
                 repeat(5, e_acute) + "\n"},
        ReadCase{"name_bound_four_byte",
                 {"a" + repeat(21, emoji)},
                 {R::name},
                 {"a" + repeat(19, emoji)},
                 1,
                 repeat(2, emoji) + "\n"},
        ReadCase{"name_bound_invalid_bytes_count_one",
                 {std::string(21, '\xFF')},
                 {R::name},
                 {std::string(20, '\xFF')},
                 1,
                 "\xFF\n"},
        ReadCase{"name_bound_overlong_lead_bytes_count_one",
                 {repeat(20, "\xC0\x80")},
                 {R::name},
                 {repeat(10, "\xC0\x80")},
                 1,
                 repeat(10, "\xC0\x80") + "\n"},
        ReadCase{"discard_drops_the_rest_of_the_line",
                 {"Bob 12 x", "7"},
                 {R::name, R::discard, R::number},
                 {"Bob", "", "7"},
                 2,
                 "\n"},
        ReadCase{"discard_after_the_last_word_keeps_the_next_line",
                 {"Bob", "7"},
                 {R::name, R::discard, R::number},
                 {"Bob", "", "7"},
                 2,
                 "\n"},
        ReadCase{"discard_never_collects", {"7"}, {R::discard, R::discard}, {"", ""}, 0, ""},
        ReadCase{
            "discard_then_a_read_collects", {"7"}, {R::discard, R::number}, {"", "7"}, 1, "\n"}),
    [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Amounts, Reading,
    ::testing::Values(
        ReadCase{
            "decimal_then_integer", {"12.5 3"}, {R::amount, R::amount}, {"12.5", "3"}, 1, "\n"},
        ReadCase{"point_forms",
                 {".5 2. -1.25 +2"},
                 {R::amount, R::amount, R::amount, R::amount},
                 {"0.5", "2", "-1.25", "2"},
                 1,
                 "\n"},
        ReadCase{"exponent", {"1e3x"}, {R::amount}, {"1000"}, 1, "x\n"},
        ReadCase{"exponent_without_digits_stays", {"1e+"}, {R::amount}, {"1"}, 1, "e+\n"},
        ReadCase{"second_point_ends_the_amount",
                 {"1.2.3"},
                 {R::amount, R::amount},
                 {"1.2", "0.3"},
                 1,
                 "\n"},
        ReadCase{"too_large_is_infinite", {"1e99"}, {R::amount}, {"inf"}, 1, "\n"},
        ReadCase{"too_small_is_zero", {"1e-50"}, {R::amount}, {"0"}, 1, "\n"},
        ReadCase{"hexadecimal_refused", {"0x10 4"}, {R::amount, R::amount}, {"-", "4"}, 1, "\n"},
        ReadCase{"lone_point_refused", {". 4"}, {R::amount, R::amount}, {"-", "4"}, 1, "\n"},
        ReadCase{"word_refused", {"abc 2.5"}, {R::amount, R::amount}, {"-", "2.5"}, 1, "\n"}),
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
        ShowCase{"at_line_start", {{Do::show, "\tX"}}, "        X"},
        ShowCase{"after_text", {{Do::show, "ab\tX"}}, "ab      X"},
        ShowCase{"at_a_stop_at_least_one_blank", {{Do::show, "abcdefgh\tX"}}, "abcdefgh        X"},
        ShowCase{"one_before_a_stop", {{Do::show, "abcdefg\tX"}}, "abcdefg X"},
        ShowCase{"two_tabs", {{Do::show, "a\t\tX"}}, "a               X"},
        ShowCase{"utf8_character_is_one_column",
                 {{Do::show, e_acute + emoji + "\tX"}},
                 e_acute + emoji + "      X"},
        ShowCase{"invalid_bytes_are_one_column_each",
                 {{Do::show, "\x80\xE0\x80\x80\tX"}},
                 "\x80\xE0\x80\x80    X"},
        ShowCase{"after_a_line_break", {{Do::show, "abc\nd\tX"}}, "abc\nd       X"},
        ShowCase{"after_a_value_of_characters_past_ascii",
                 {{Do::show_word, "%s\tX", e_acute + emoji}},
                 e_acute + emoji + "      X"},
        ShowCase{"after_a_value_of_invalid_bytes",
                 {{Do::show_word, "%s\tX", "\x80\xE0\x80\x80"}},
                 "\x80\xE0\x80\x80    X"},
        ShowCase{"inside_a_value", {{Do::show_word, "[%s]", "a\tb"}}, "[a      b]"},
        ShowCase{
            "after_a_line_end_in_a_value", {{Do::show_word, "%s\tX", "ab\nc"}}, "ab\nc       X"},
        ShowCase{"after_a_number", {{Do::show_number, "%d\tX", "", -42}}, "-42     X"},
        ShowCase{"after_a_percent_that_stands", {{Do::show, "100%\tX"}}, "100%    X"},
        ShowCase{"after_a_conversion_with_no_value", {{Do::show, "%d\tX"}}, "%d      X"},
        ShowCase{"across_shows", {{Do::show, "abc"}, {Do::show, "\tX"}}, "abc     X"},
        ShowCase{"after_a_clear",
                 {{Do::show, "abc"}, {Do::clear}, {Do::show, "\tX"}},
                 "abc<clear>        X"},
        ShowCase{"after_a_collected_line",
                 {{Do::show, "Name:"}, {Do::read_word}, {Do::show, "\tX"}},
                 "Name:        X"},
        ShowCase{"after_a_read_from_the_pending_line",
                 {{Do::read_word},
                  {Do::read_word},
                  {Do::show, "Name:"},
                  {Do::read_word},
                  {Do::show, "\tX"}},
                 "Name:   X"}),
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
    ::testing::Values(EndCase{"number", {}, {}, R::number, 2}, EndCase{"word", {}, {}, R::word, 2},
                      EndCase{"name", {}, {}, R::name, 2}, EndCase{"amount", {}, {}, R::amount, 2},
                      EndCase{"after_blank_lines", {"", "  "}, {}, R::number, 4},
                      EndCase{"after_the_last_token", {"5"}, {R::number}, R::number, 3},
                      EndCase{"after_a_refused_word", {"abc"}, {R::number}, R::number, 3},
                      EndCase{"key_wait", {}, {}, R::key, 0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
