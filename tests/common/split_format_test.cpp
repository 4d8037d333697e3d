/*
 * Fills patterns that are constant expressions with values given at run time, and compares the
 * text formed with the text wanted. The table covers conversions that get their value, those that
 * get none or one of another kind, and percent signs that are no conversion. A last test appends
 * many entries to one text, so that it has to grow while it holds earlier output.
 */
#include "common/split_format.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace noxel {
namespace {

// These stand at namespace scope because filled takes them by reference as template arguments,
// which needs objects with static storage.
constexpr SplitPattern plain{"Thank you.\r\n"};
constexpr SplitPattern entry{"Name[%d]\t%s\r\nIn[%d]\t%d:%d\r\n"};
constexpr SplitPattern only_a_value{"%s"};
// The 0 after the conversion is plain text: 12.25 is an exact tie, goes to the even tenth 12.2 and
// reads "RM12.20".
constexpr SplitPattern charge{"RM%.1f0"};
constexpr SplitPattern two_kinds{"%d and %s"};
constexpr SplitPattern other_percents{"100% %%d %.2f %x %"};

// The pattern filled into a text with no room made yet.
template <const SplitPattern& pattern>
std::string filled(std::initializer_list<FormatValue> values) {
  TextInPlace text;
  append_format<pattern>(text, values);
  return text.finish();
}

// The text in got is formed while the row is built, so append_format runs when the cases are made
// and the test body only compares.
struct SplitCase {
  const char* name;
  std::string got;
  std::string want;
};
void PrintTo(const SplitCase& row, std::ostream* out) { *out << row.name; }

class SplitFilling : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFilling, FillsLikeTheScreens) { EXPECT_EQ(GetParam().got, GetParam().want); }

// A value is used up only by a conversion of its own kind. With "x" alone, %d stands as written
// and "x" waits for the %s, giving "%d and x"; in "100% %%d %.2f %x %" nothing takes 1.5 or 3, and
// even the doubled percent stays double.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SplitFilling,
    ::testing::Values(
        SplitCase{"no_conversion", filled<plain>({}), "Thank you.\r\n"},
        SplitCase{"an_entry", filled<entry>({7, "Zulu \xC3\xA9", 7, 12, 5}),
                  "Name[7]\tZulu \xC3\xA9\r\nIn[7]\t12:5\r\n"},
        SplitCase{"negative_and_long_numbers", filled<entry>({-32768, "", 2147483647L, -1, 0}),
                  "Name[-32768]\t\r\nIn[2147483647]\t-1:0\r\n"},
        SplitCase{"numbers_either_side_of_two_digits", filled<entry>({9, "", 10, 99, 100}),
                  "Name[9]\t\r\nIn[10]\t99:100\r\n"},
        SplitCase{"numbers_below_one_digit", filled<entry>({0, "", -9, -10, 1995}),
                  "Name[0]\t\r\nIn[-9]\t-10:1995\r\n"},
        SplitCase{"a_value_alone", filled<only_a_value>({"Alfa"}), "Alfa"},
        SplitCase{"tenths", filled<charge>({12.25f}), "RM12.20"},
        SplitCase{"a_missing_value_stands", filled<two_kinds>({1}), "1 and %s"},
        SplitCase{"a_value_of_another_kind_waits", filled<two_kinds>({"x"}), "%d and x"},
        SplitCase{"other_percents_stand", filled<other_percents>({1.5f, 3}), "100% %%d %.2f %x %"},
        SplitCase{"a_name_at_its_longest",
                  filled<entry>({36, std::string_view(std::string(80, 'W')), 36, 12, 59}),
                  "Name[36]\t" + std::string(80, 'W') + "\r\nIn[36]\t12:59\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// The first entry alone forms 22 characters, more than the 8 asked for, and each later one is
// longer, so any text lost or moved wrongly while the room grows shows in the final comparison.
TEST(TextInPlace, MoreRoomKeepsWhatWasFormed) {
  TextInPlace text;
  text.make_room(8);
  std::string want;
  for (int k = 1; k <= 36; ++k) {
    const std::string name(static_cast<std::size_t>(k), 'a');
    append_format<entry>(text, {k, std::string_view(name), k, 1, 2});
    want +=
        "Name[" + std::to_string(k) + "]\t" + name + "\r\nIn[" + std::to_string(k) + "]\t1:2\r\n";
  }
  EXPECT_EQ(text.finish(), want);
}

}  // namespace
}  // namespace noxel
