// UTF-8 to UTF-16 and back, as the Windows console binding converts its
// output and its keys.
#include "console/line_input/utf16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/case_name.h"

namespace noxel {
namespace {

struct Utf16Case {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

// GoogleTest would otherwise dump a failing row's raw bytes; the row's name tells more.
void PrintTo(const Utf16Case& row, std::ostream* out) { *out << row.what; }

class BothWays : public ::testing::TestWithParam<Utf16Case> {};

// One row checks two conversions: its utf8 against its utf16, then that utf16 back against the
// same utf8. Both outputs start empty, so the comparisons cover the whole result. The way back
// starts from the row and not from the first result, so an error in one does not spread to the
// other.
TEST_P(BothWays, ConvertsEachToTheOther) {
  std::u16string utf16;
  append_utf16(GetParam().utf8, utf16);
  EXPECT_EQ(utf16, GetParam().utf16);
  std::string utf8;
  append_utf8(GetParam().utf16, utf8);
  EXPECT_EQ(utf8, GetParam().utf8);
}

// Well-formed text only, or the way back could not give the same bytes. U+1F600 takes four bytes,
// F0 9F 98 80; less 0x10000 it is 0xF600, whose upper ten bits, 0x3D, give the unit D83D and whose
// lower ten, 0x200, give DE00.
const Utf16Case text_cases[] = {
    {.what = "ASCII with controls",
     .utf8 = "Name[1]\tA\r\n\f\x1b[H",
     .utf16 = u"Name[1]\tA\r\n\f\x1b[H"},
    {.what = "two bytes", .utf8 = "caf\xC3\xA9", .utf16 = u"caf\u00E9"},
    {.what = "three bytes", .utf8 = "\xE4\xB8\xAD\xE6\x96\x87", .utf16 = u"\u4E2D\u6587"},
    {.what = "last of the basic plane", .utf8 = "\xEF\xBF\xBF", .utf16 = u"\uFFFF"},
    {.what = "four bytes, a surrogate pair",
     .utf8 = "a\xF0\x9F\x98\x80z",
     .utf16 = u"a\U0001F600z"},
    {.what = "last character", .utf8 = "\xF4\x8F\xBF\xBF", .utf16 = u"\U0010FFFF"},
};

INSTANTIATE_TEST_SUITE_P(Text, BothWays, ::testing::ValuesIn(text_cases), testing::ByWhat());

// Serves two suites that run in opposite directions: InvalidUtf8 feeds utf8 and expects utf16,
// LoneSurrogates feeds utf16 and expects utf8. Neither is run back, since U+FFFD does not tell
// what it replaced.
struct OneWayCase {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

void PrintTo(const OneWayCase& row, std::ostream* out) { *out << row.what; }

// Bytes that are no UTF-8 each show as one replacement character, and the
// text around them is kept.
class InvalidUtf8 : public ::testing::TestWithParam<OneWayCase> {};

TEST_P(InvalidUtf8, ShowsReplacementCharacters) {
  std::u16string utf16;
  append_utf16(GetParam().utf8, utf16);
  EXPECT_EQ(utf16, GetParam().utf16);
}

// One U+FFFD for each rejected byte: ED A0 80 would decode to the surrogate D800 and gives three,
// F4 90 80 80 would be 0x110000 and gives four.
const OneWayCase bytes_cases[] = {
    {.what = "stray continuation", .utf8 = "a\x80z", .utf16 = u"a\uFFFDz"},
    {.what = "byte that leads nothing", .utf8 = "\xFF", .utf16 = u"\uFFFD"},
    {.what = "cut short at the end", .utf8 = "a\xE4\xB8", .utf16 = u"a\uFFFD\uFFFD"},
    {.what = "cut short before ASCII", .utf8 = "\xC3z", .utf16 = u"\uFFFDz"},
    {.what = "overlong", .utf8 = "\xC0\xAF", .utf16 = u"\uFFFD\uFFFD"},
    {.what = "encoded surrogate", .utf8 = "\xED\xA0\x80", .utf16 = u"\uFFFD\uFFFD\uFFFD"},
    {.what = "past the last character",
     .utf8 = "\xF4\x90\x80\x80",
     .utf16 = u"\uFFFD\uFFFD\uFFFD\uFFFD"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, InvalidUtf8, ::testing::ValuesIn(bytes_cases), testing::ByWhat());

// A surrogate without its other half is no character either.
class LoneSurrogates : public ::testing::TestWithParam<OneWayCase> {};

TEST_P(LoneSurrogates, BecomeReplacementCharacters) {
  std::string utf8;
  append_utf8(GetParam().utf16, utf8);
  EXPECT_EQ(utf8, GetParam().utf8);
}

const std::u16string high_alone{u'a', char16_t{0xD83D}, u'z'};
const std::u16string low_alone{char16_t{0xDE00}, u'z'};
const std::u16string high_at_end{u'a', char16_t{0xD83D}};
const std::u16string reversed_pair{char16_t{0xDE00}, char16_t{0xD83D}};

const OneWayCase units_cases[] = {
    {.what = "high alone", .utf8 = "a\xEF\xBF\xBDz", .utf16 = high_alone},
    {.what = "low alone", .utf8 = "\xEF\xBF\xBDz", .utf16 = low_alone},
    {.what = "high at the end", .utf8 = "a\xEF\xBF\xBD", .utf16 = high_at_end},
    {.what = "pair reversed", .utf8 = "\xEF\xBF\xBD\xEF\xBF\xBD", .utf16 = reversed_pair},
};

INSTANTIATE_TEST_SUITE_P(Units, LoneSurrogates, ::testing::ValuesIn(units_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel
