#include <gtest/gtest.h>

#include <optional>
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
  [[noreturn]] void end_of_input() override { throw std::logic_error("no input in these tests"); }

  std::string written;
};

const std::string many_tabs(1000, '\t');

// Each text is split when the test is compiled; a tab shown after it tells
// the column it left.
struct SplitCase {
  const char* what;
  ScreenPattern pattern;
  std::optional<FormatValue> value{};
  std::string written;  // with the "\t." shown after
};
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.what; }

class SplitShowing : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitShowing, CountsTheColumnAsTheTextIsShown) {
  const SplitCase& c = GetParam();
  WrittenPort port;
  Console console(port);
  if (c.value) {
    show(console, c.pattern, {*c.value});
  } else {
    show(console, c.pattern);
  }
  show(console, "\t.");
  flush(console);
  EXPECT_EQ(port.written, c.written);
}

const SplitCase split_cases[] = {
    {.what = "a conversion of another kind stands and the value fills the next",
     .pattern = "%d\t%s",
     .value = "ab",
     .written = "%d      ab      ."},
    {.what = "a tab after a line end then a number",
     .pattern = "\n%d\tX",
     .value = 12345,
     .written = "\n12345   X       ."},
    {.what = "a tab after a line end then tenths",
     .pattern = "\nRM%.1f\tX",
     .value = 2.25f,
     .written = "\nRM2.2   X       ."},
    {.what = "a line end after a number",
     .pattern = "%d\nc",
     .value = 123,
     .written = "123\nc       ."},
    {.what = "a tab after a line end then a character past ascii",
     .pattern = "\n\xC3\xA9\tX",
     .written = "\n\xC3\xA9       X       ."},
    {.what = "tabs after a line end, the first at a stop",
     .pattern = "ab\nabcdefgh\t\tX",
     .written = "ab\nabcdefgh                X       ."},
    {.what = "a line end in a value, then the text's tab",
     .pattern = "\nab%s\tX",
     .value = "c\nd",
     .written = "\nabc\nd       X       ."},
    {.what = "a value of tabs wider than the room made at the start",
     .pattern = "%s",
     .value = std::string_view(many_tabs),
     .written = std::string(8000, ' ') + "        ."},
};

INSTANTIATE_TEST_SUITE_P(Texts, SplitShowing, ::testing::ValuesIn(split_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel
