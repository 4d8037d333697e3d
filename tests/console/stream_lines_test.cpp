#include "console/stream_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

const std::string emoji = "\xF0\x9F\x98\x80";

struct StreamCase {
  const char* name;
  std::vector<std::string> chunks;  // as successive reads deliver them
  bool ended;                       // the stream ended after the chunks
  std::vector<std::string> lines;
};
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

class Splitting : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Splitting, GivesTheLines) {
  const StreamCase& c = GetParam();
  StreamLines stream;
  for (const auto& chunk : c.chunks) {
    stream.feed(chunk);
  }
  if (c.ended) {
    stream.finish();
  }
  std::vector<std::string> lines;
  for (std::string line; stream.next_line(line);) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Splitting,
    ::testing::Values(
        StreamCase{"lf", {"a\nbc\n"}, false, {"a", "bc"}},
        StreamCase{"cr_lf", {"a\r\nbc\r\n"}, false, {"a", "bc"}},
        StreamCase{"cr_lf_split_between_reads", {"a\r", "\nb\n"}, false, {"a", "b"}},
        StreamCase{"empty_lines_count", {"\n\r\n"}, false, {"", ""}},
        StreamCase{"unfinished_line_waits", {"a\nb"}, false, {"a"}},
        StreamCase{"last_line_without_lf", {"a\nb"}, true, {"a", "b"}},
        StreamCase{"no_empty_line_after_the_last_lf", {"a\n"}, true, {"a"}},
        StreamCase{"empty_stream", {}, true, {}},
        StreamCase{"character_split_between_reads", {"\xC3", "\xA9\n"}, false, {"\xC3\xA9"}},
        StreamCase{"control_bytes_dropped_but_tab",
                   {std::string("a\x01"
                                "b\x1b[Ac\x7f\td\0e\rf\n",
                                16)},
                   false,
                   {"ab[Ac\tdef"}},
        StreamCase{"c1_controls_dropped",
                   {"a\xC2",
                    "\x80"
                    "b\xC2\x9F"
                    "c\xC2\xA0\n"},
                   false,
                   {"abc\xC2\xA0"}},
        StreamCase{"raw_c1_bytes_dropped_other_stray_bytes_latin1",
                   {"a\x80"
                    "b\x9B"
                    "c\x9F"
                    "d\xA0\xFF\xC0\xE2\x82\n"},
                   false,
                   {"abcd\xC2\xA0\xC3\xBF\xC3\x80\xC3\xA2"}},
        StreamCase{"dropped_control_never_joins_a_character",
                   {"\xE2\x82\x01\xAC\n"},
                   false,
                   {"\xC3\xA2\xC2\xAC"}},
        StreamCase{"latin1_words",
                   {"Jos\xE9 Ren\xE9\xE9\xA9\xEDx\n"},
                   false,
                   {"Jos\xC3\xA9 Ren\xC3\xA9\xC3\xA9\xC2\xA9\xC3\xADx"}},
        StreamCase{"latin1_lead_byte_ends_a_read", {"Ren\xE9", "!\n"}, false, {"Ren\xC3\xA9!"}},
        StreamCase{"latin1_lead_byte_ends_the_stream", {"Ren\xE9"}, true, {"Ren\xC3\xA9"}},
        StreamCase{"hidden_characters_dropped",
                   {"a\xE2\x80\xAE"
                    "b\xE2\x80\x8B"
                    "c\xEF\xBB\xBF"
                    "d\xE2\x80\xA8"
                    "e\xE2\x81\xA6\xE2\x80",
                    "\xA9"
                    "f\xE2\x80\xAF\n"},
                   false,
                   {"abcdef\xE2\x80\xAF"}},
        StreamCase{"controls_take_no_room_from_the_text",
                   {repeat(3000, "\xC2\x80") + std::string(3000, '\x80') +
                    std::string(3000, '\x01') + std::string(1021, 'a') + "Zed\nb\n"},
                   false,
                   {std::string(1021, 'a') + "Zed", "b"}},
        StreamCase{"hidden_characters_take_no_room_from_the_text",
                   {repeat(3000, "\xE2\x80\xAE") + std::string(1021, 'a') + "Zed\nb\n"},
                   false,
                   {std::string(1021, 'a') + "Zed", "b"}},
        StreamCase{"cut_after_1024_characters",
                   {std::string(1030, 'a') + "\nb\n"},
                   false,
                   {std::string(1024, 'a'), "b"}},
        StreamCase{"cut_rest_with_cr_lf_is_no_line",
                   {std::string(5000, 'a') + "x\r\nb\r\n"},
                   false,
                   {std::string(1024, 'a'), "b"}},
        StreamCase{"cut_line_without_lf", {std::string(5000, 'a')}, true, {std::string(1024, 'a')}},
        StreamCase{"four_byte_characters_cut_whole",
                   {repeat(1030, emoji) + "\n"},
                   false,
                   {repeat(1024, emoji)}},
        StreamCase{"mixed_widths_cut_at_1024_characters",
                   {"a" + repeat(1030, emoji) + "\n"},
                   false,
                   {"a" + repeat(1023, emoji)}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
