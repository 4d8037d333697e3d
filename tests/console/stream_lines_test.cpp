/*
 * Checks how a stream of bytes, cut into reads at any place, becomes lines of UTF-8 text. Each row
 * feeds its chunks in order to one StreamLines, calls finish if the stream is to have ended, and
 * then takes lines until there are none. The rows cover line ends and characters split between
 * reads, bytes that are no UTF-8 and are read as Latin-1, control and hidden characters that are
 * dropped, and the cut at 1024 characters. What a row expects is the whole list, so an extra empty
 * line fails it too.
 */
#include "console/stream_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

// One character in four bytes, so a limit counted in bytes would cut a line elsewhere than one
// counted in characters.
const std::string emoji = "\xF0\x9F\x98\x80";

struct StreamCase {
  const char* name;
  std::vector<std::string> chunks;  // as successive reads deliver them
  bool ended;                       // the stream ended after the chunks
  std::vector<std::string> lines;
};
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

class Splitting : public ::testing::TestWithParam<StreamCase> {};

// All chunks are fed before the first line is taken, so a row checks what is kept from one read to
// the next, not when a line becomes ready.
TEST_P(Splitting, GivesTheLines) {
  const StreamCase& c = GetParam();
  StreamLines stream;
  for (const auto& chunk : c.chunks) {
    stream.feed(chunk);
  }
  // Without finish, text after the last LF is held back: "a\nb" gives "a" alone. With it, "b"
  // comes out as a line too.
  if (c.ended) {
    stream.finish();
  }
  std::vector<std::string> lines;
  for (std::string line; stream.next_line(line);) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, c.lines);
}

// The limit counts characters: 1030 emoji, 4120 bytes, are cut to 1024, 4096 bytes. Dropped
// characters use none of it: 1021 times 'a' and "Zed" make exactly 1024, so a single counted
// control would cost the "d". A dropped control still parts what it stood between: E2 82 01 AC
// must not become E2 82 AC, one character. Instead E2 is read as Latin-1 and gives C3 A2, 82 is
// dropped as a raw control, and AC gives C2 AC. A lone E9 at the end of a read waits for the next
// one, where "!" shows that it was Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Lines, Splitting,
    ::testing::Values(
        StreamCase{.name = "lf", .chunks = {"a\nbc\n"}, .ended = false, .lines = {"a", "bc"}},
        StreamCase{
            .name = "cr_lf", .chunks = {"a\r\nbc\r\n"}, .ended = false, .lines = {"a", "bc"}},
        StreamCase{.name = "cr_lf_split_between_reads",
                   .chunks = {"a\r", "\nb\n"},
                   .ended = false,
                   .lines = {"a", "b"}},
        StreamCase{
            .name = "empty_lines_count", .chunks = {"\n\r\n"}, .ended = false, .lines = {"", ""}},
        StreamCase{
            .name = "unfinished_line_waits", .chunks = {"a\nb"}, .ended = false, .lines = {"a"}},
        StreamCase{
            .name = "last_line_without_lf", .chunks = {"a\nb"}, .ended = true, .lines = {"a", "b"}},
        StreamCase{.name = "no_empty_line_after_the_last_lf",
                   .chunks = {"a\n"},
                   .ended = true,
                   .lines = {"a"}},
        StreamCase{.name = "empty_stream", .chunks = {}, .ended = true, .lines = {}},
        StreamCase{.name = "character_split_between_reads",
                   .chunks = {"\xC3", "\xA9\n"},
                   .ended = false,
                   .lines = {"\xC3\xA9"}},
        StreamCase{.name = "control_bytes_dropped_but_tab",
                   .chunks = {std::string("a\x01"
                                          "b\x1b[Ac\x7f\td\0e\rf\n",
                                          16)},
                   .ended = false,
                   .lines = {"ab[Ac\tdef"}},
        StreamCase{.name = "c1_controls_dropped",
                   .chunks = {"a\xC2",
                              "\x80"
                              "b\xC2\x9F"
                              "c\xC2\xA0\n"},
                   .ended = false,
                   .lines = {"abc\xC2\xA0"}},
        StreamCase{.name = "raw_c1_bytes_dropped_other_stray_bytes_latin1",
                   .chunks = {"a\x80"
                              "b\x9B"
                              "c\x9F"
                              "d\xA0\xFF\xC0\xE2\x82\n"},
                   .ended = false,
                   .lines = {"abcd\xC2\xA0\xC3\xBF\xC3\x80\xC3\xA2"}},
        StreamCase{.name = "dropped_control_never_joins_a_character",
                   .chunks = {"\xE2\x82\x01\xAC\n"},
                   .ended = false,
                   .lines = {"\xC3\xA2\xC2\xAC"}},
        StreamCase{.name = "latin1_words",
                   .chunks = {"Jos\xE9 Ren\xE9\xE9\xA9\xEDx\n"},
                   .ended = false,
                   .lines = {"Jos\xC3\xA9 Ren\xC3\xA9\xC3\xA9\xC2\xA9\xC3\xADx"}},
        StreamCase{.name = "latin1_lead_byte_ends_a_read",
                   .chunks = {"Ren\xE9", "!\n"},
                   .ended = false,
                   .lines = {"Ren\xC3\xA9!"}},
        StreamCase{.name = "latin1_lead_byte_ends_the_stream",
                   .chunks = {"Ren\xE9"},
                   .ended = true,
                   .lines = {"Ren\xC3\xA9"}},
        StreamCase{.name = "hidden_characters_dropped",
                   .chunks = {"a\xE2\x80\xAE"
                              "b\xE2\x80\x8B"
                              "c\xEF\xBB\xBF"
                              "d\xE2\x80\xA8"
                              "e\xE2\x81\xA6\xE2\x80",
                              "\xA9"
                              "f\xE2\x80\xAF\n"},
                   .ended = false,
                   .lines = {"abcdef\xE2\x80\xAF"}},
        StreamCase{.name = "controls_take_no_room_from_the_text",
                   .chunks = {repeat(3000, "\xC2\x80") + std::string(3000, '\x80') +
                              std::string(3000, '\x01') + std::string(1021, 'a') + "Zed\nb\n"},
                   .ended = false,
                   .lines = {std::string(1021, 'a') + "Zed", "b"}},
        StreamCase{.name = "hidden_characters_take_no_room_from_the_text",
                   .chunks = {repeat(3000, "\xE2\x80\xAE") + std::string(1021, 'a') + "Zed\nb\n"},
                   .ended = false,
                   .lines = {std::string(1021, 'a') + "Zed", "b"}},
        StreamCase{.name = "cut_after_1024_characters",
                   .chunks = {std::string(1030, 'a') + "\nb\n"},
                   .ended = false,
                   .lines = {std::string(1024, 'a'), "b"}},
        StreamCase{.name = "cut_rest_with_cr_lf_is_no_line",
                   .chunks = {std::string(5000, 'a') + "x\r\nb\r\n"},
                   .ended = false,
                   .lines = {std::string(1024, 'a'), "b"}},
        StreamCase{.name = "cut_line_without_lf",
                   .chunks = {std::string(5000, 'a')},
                   .ended = true,
                   .lines = {std::string(1024, 'a')}},
        StreamCase{.name = "four_byte_characters_cut_whole",
                   .chunks = {repeat(1030, emoji) + "\n"},
                   .ended = false,
                   .lines = {repeat(1024, emoji)}},
        StreamCase{.name = "mixed_widths_cut_at_1024_characters",
                   .chunks = {"a" + repeat(1030, emoji) + "\n"},
                   .ended = false,
                   .lines = {"a" + repeat(1023, emoji)}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace noxel
