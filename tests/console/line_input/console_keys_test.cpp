// The Windows console's key events turned into keys: which events are keys,
// surrogate pairs joined, and the controls named as the terminal names them.
#include "console/line_input/console_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/console/line_input/test_keys.h"
#include "tests/support/case_name.h"

namespace noxel {
namespace {

using namespace test_keys;

// Virtual keys of the events below.
constexpr std::uint16_t vk_back = 0x08;
constexpr std::uint16_t vk_tab = 0x09;
constexpr std::uint16_t vk_return = 0x0D;
constexpr std::uint16_t vk_shift = 0x10;
constexpr std::uint16_t vk_control = 0x11;
constexpr std::uint16_t vk_escape = 0x1B;
constexpr std::uint16_t vk_left = 0x25;
constexpr std::uint16_t vk_numpad2 = 0x62;
constexpr std::uint16_t vk_f1 = 0x70;
constexpr std::uint16_t vk_packet = 0xE7;  // a character no key gives

// The unit is the UTF-16 code unit the event carries, 0 for a key that gives no character by
// itself, such as Shift or an arrow. A repeat above 1 stands for a key held down: down('X', u'x',
// 3) is one event that must give three keys.
ConsoleKeyEvent down(std::uint16_t virtual_key, char16_t unit, std::uint16_t repeat = 1) {
  return {true, repeat, virtual_key, unit};
}
// A release carries its unit too, so the unit alone can't tell whether a key was typed: the
// release of 'A' with u'a' must add nothing after its press. Alt's release (0x12) is the exception
// the table holds, where a unit of U+00E9 gives the character composed on the keypad.
ConsoleKeyEvent up(std::uint16_t virtual_key, char16_t unit) {
  return {false, 1, virtual_key, unit};
}

// The keys are those of the whole run of events, in order, not one for each event: four events may
// give one key, and one event three.
struct EventsCase {
  const char* what;
  std::vector<ConsoleKeyEvent> events;
  std::vector<Key> keys;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the row instead of
// dumping its bytes.
void PrintTo(const EventsCase& row, std::ostream* out) { *out << row.what; }

class ConsoleKeyEvents : public ::testing::TestWithParam<EventsCase> {};

TEST_P(ConsoleKeyEvents, GiveTheKeys) {
  // One object takes all the events of a row, since a high surrogate has to be kept from one call
  // to the next until its low half comes. A new one for each row keeps a half left over from
  // reaching the next row.
  ConsoleKeys console_keys;
  std::vector<Key> keys;
  for (const ConsoleKeyEvent& event : GetParam().events) {
    // The same vector goes into each call and gathers the keys, so an event that is no key must
    // leave it as it was.
    console_keys.feed(event, keys);
  }
  EXPECT_EQ(keys, GetParam().keys);
}

// The surrogate rows work out as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600 for the halves 0xD83D
// and 0xDE00, the four bytes expected. The unit counts over the virtual key: 'A' with unit 0x01 is
// a control, not a letter, and Enter is expected for both u'\r' and u'\n'.
const EventsCase events_cases[] = {
    {.what = "a letter pressed and released",
     .events = {down('A', u'a'), up('A', u'a')},
     .keys = {ch("a")}},
    {.what = "Shift alone, then a capital",
     .events = {down(vk_shift, 0), down('A', u'A'), up('A', u'A'), up(vk_shift, 0)},
     .keys = {ch("A")}},
    {.what = "arrows, F1, Ctrl alone are no keys",
     .events = {down(vk_left, 0), down(vk_f1, 0), down(vk_control, 0), up(vk_control, 0)},
     .keys = {}},
    {.what = "two-byte character", .events = {down(0xDE, u'\u00E9')}, .keys = {ch("\xC3\xA9")}},
    {.what = "AltGr character, Ctrl and Alt held",
     .events = {down(vk_control, 0), down(0x12, 0), down('Q', u'@'), up('Q', u'@')},
     .keys = {ch("@")}},
    {.what = "surrogate pair joined",
     .events = {down(vk_packet, 0xD83D), down(vk_packet, 0xDE00), up(vk_packet, 0xDE00)},
     .keys = {ch("\xF0\x9F\x98\x80")}},
    // As a paste gives it: each half pressed and released.
    {.what = "surrogate pair joined over the first half's release",
     .events = {down(vk_packet, 0xD83D), up(vk_packet, 0xD83D), down(vk_packet, 0xDE00),
                up(vk_packet, 0xDE00)},
     .keys = {ch("\xF0\x9F\x98\x80")}},
    {.what = "lone low surrogate is nothing",
     .events = {down(vk_packet, 0xDE00), down('B', u'b')},
     .keys = {ch("b")}},
    {.what = "high surrogate without its pair is nothing",
     .events = {down(vk_packet, 0xD83D), down('B', u'b')},
     .keys = {ch("b")}},
    {.what = "Alt and keypad digits give their character on Alt's release",
     .events = {down(0x12, 0), down(vk_numpad2, 0), up(vk_numpad2, 0), up(0x12, u'\u00E9')},
     .keys = {ch("\xC3\xA9")}},
    {.what = "a key held down gives its repeats",
     .events = {down('X', u'x', 3)},
     .keys = {ch("x"), ch("x"), ch("x")}},
    {.what = "Enter", .events = {down(vk_return, u'\r'), up(vk_return, u'\r')}, .keys = {enter}},
    {.what = "Ctrl+Enter", .events = {down(vk_return, u'\n')}, .keys = {enter}},
    {.what = "Backspace and Ctrl+Backspace",
     .events = {down(vk_back, 0x08), down(vk_back, 0x7F)},
     .keys = {backspace, backspace}},
    {.what = "Esc", .events = {down(vk_escape, 0x1B)}, .keys = {escape}},
    {.what = "Tab and Ctrl+A are control keys",
     .events = {down(vk_tab, u'\t'), down('A', 0x01)},
     .keys = {control, control}},
    {.what = "C1 control", .events = {down(vk_packet, 0x9B)}, .keys = {control}},
    // A right-to-left override, a zero width space and a BOM pasted
    // among letters; their neighbours U+202F and U+FEFE stay text.
    {.what = "characters that change how a line reads are controls",
     .events = {down(vk_packet, 0x202E), down('A', u'a'), down(vk_packet, 0x200B),
                down(vk_packet, 0xFEFF), down(vk_packet, 0x202F), down(vk_packet, 0xFEFE)},
     .keys = {control, ch("a"), control, control, ch("\xE2\x80\xAF"), ch("\xEF\xBB\xBE")}},
};

INSTANTIATE_TEST_SUITE_P(Events, ConsoleKeyEvents, ::testing::ValuesIn(events_cases),
                         testing::ByWhat());

}  // namespace
}  // namespace noxel
