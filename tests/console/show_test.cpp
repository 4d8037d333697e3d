/*
 * Checks that a text laid out when the test is compiled and the same text split when it is shown
 * write the same bytes, with tabs turned into spaces up to the next multiple of eight columns.
 * Each row's function sends one text to two consoles, each over its own recording port. The test
 * then shows a tab and a dot on both, so a column counted wrongly turns up as a wrong number of
 * spaces before the dot. The consoles are flushed before the ports' bytes are compared with the
 * row's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "tests/support/case_name.h"

namespace noxel {
namespace {

// Records what is written; nothing is typed.
class WrittenPort final : public ConsolePort {
 public:
  void write(std::string_view bytes) override { written += bytes; }
  bool collect_line(std::string&) override { return false; }
  bool wait_key() override { return false; }
  void clear() override {}
  // May not return, so a text that asked for input would end its test with an exception instead of
  // going on without a line.
  [[noreturn]] void end_of_input() override { throw std::logic_error("no input in these tests"); }

  std::string written;
};

// A tab at a stop is eight spaces, so these make the 8000 of the row below.
const std::string many_tabs(1000, '\t');

// Shows `text` both ways: laid out when the test is compiled into
// `laid_out`, and split where it is shown into `split_when_shown`.
template <ScreenText text, typename... Values>
void both_ways(Console& laid_out, Console& split_when_shown, const Values&... values) {
  show<text>(laid_out, values...);
  // Leaves out the literal's closing zero byte, which sizeof counts.
  const std::string held(text.bytes, sizeof text.bytes - 1);
  show(split_when_shown, held, {FormatValue(values)...});
}

// A tab shown after each text tells the column it left.
struct SplitCase {
  const char* what;
  // A function and not a string, because the text is a template argument and has to be known when
  // compiled. The lambdas in the rows capture nothing, so they convert to this pointer.
  void (*shows)(Console& laid_out, Console& split_when_shown);
  std::string written;  // with the "\t." shown after
};
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.what; }

class SplitShowing : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitShowing, CountsTheColumnAsTheTextIsShown) {
  const SplitCase& c = GetParam();
  WrittenPort laid_out_port;
  WrittenPort split_port;
  Console laid_out(laid_out_port);
  Console split_when_shown(split_port);
  c.shows(laid_out, split_when_shown);
  for (Console* console : {&laid_out, &split_when_shown}) {
    show<"\t.">(*console);
    flush(*console);
  }
  EXPECT_EQ(laid_out_port.written, c.written) << "laid out when compiled";
  EXPECT_EQ(split_port.written, c.written) << "split when shown";
}

// In the first row %d finds a string and stands as it is: two columns, then six spaces, and "ab"
// goes to %s. 2.25 is held exactly, and its tie rounds to the even digit, 2.2. "abcdefgh" ends at
// column 8, so the first tab goes on to 16 and the second to 24, sixteen spaces in all.
const SplitCase split_cases[] = {
    {.what = "a conversion of another kind stands and the value fills the next",
     .shows = [](Console& a, Console& b) { both_ways<"%d\t%s">(a, b, "ab"); },
     .written = "%d      ab      ."},
    {.what = "a tab after a line end then a number",
     .shows = [](Console& a, Console& b) { both_ways<"\n%d\tX">(a, b, 12345); },
     .written = "\n12345   X       ."},
    {.what = "a tab after a line end then tenths",
     .shows = [](Console& a, Console& b) { both_ways<"\nRM%.1f\tX">(a, b, 2.25f); },
     .written = "\nRM2.2   X       ."},
    {.what = "a line end after a number",
     .shows = [](Console& a, Console& b) { both_ways<"%d\nc">(a, b, 123); },
     .written = "123\nc       ."},
    {.what = "a tab after a line end then a character past ascii",
     .shows = [](Console& a, Console& b) { both_ways<"\n\xC3\xA9\tX">(a, b); },
     .written = "\n\xC3\xA9       X       ."},
    {.what = "tabs after a line end, the first at a stop",
     .shows = [](Console& a, Console& b) { both_ways<"ab\nabcdefgh\t\tX">(a, b); },
     .written = "ab\nabcdefgh                X       ."},
    {.what = "a line end in a value, then the text's tab",
     .shows = [](Console& a, Console& b) { both_ways<"\nab%s\tX">(a, b, "c\nd"); },
     .written = "\nabc\nd       X       ."},
    {.what = "a value of tabs wider than the room made at the start",
     .shows = [](Console& a, Console& b) { both_ways<"%s">(a, b, std::string_view(many_tabs)); },
     .written = std::string(8000, ' ') + "        ."},
    {.what = "a tab in a value after plain bytes",
     .shows = [](Console& a, Console& b) { both_ways<"%s">(a, b, "abc\td"); },
     .written = "abc     d       ."},
    {.what = "a character past ascii in a value after plain bytes",
     .shows = [](Console& a, Console& b) { both_ways<"%s">(a, b, "abc\xC3\xA9"); },
     .written = "abc\xC3\xA9    ."},
    {.what = "an entry's two lines, each value in its place",
     .shows =
         [](Console& a, Console& b) {
           both_ways<"Name[%d]\t%s\nIn[%d]\t%d:%d\n\n">(a, b, 7, "Guest07", 7, std::int16_t{9},
                                                        std::int16_t{-5});
         },
     .written = "Name[7] Guest07\nIn[7]   9:-5\n\n        ."},
    {.what = "conversions with no value",
     .shows = [](Console& a, Console& b) { both_ways<"%s%d%.1f">(a, b); },
     .written = "%s%d%.1f        ."},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitShowing, ::testing::ValuesIn(split_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel
