/*
 * Feeds chunks of bytes, cut as reads might cut them, to a StreamLines and compares the lines that
 * come out. One table is run through two tests: the first takes lines with next_line() after
 * everything is fed, the second with take_line() after each chunk. The results must match, so
 * neither the way of taking nor its timing may change a line. finish() is called only where a row
 * says the stream ended, and it is what releases a last line that had no LF.
 */
#include "console/line_input/stream_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/repeat.h"

namespace noxel {
namespace {

using testing::repeat;

// Four bytes but one character, so it tells a bound on characters from one on bytes: 1030 of them
// are cut to 1024, which is 4096 bytes.
const std::string emoji = "\xF0\x9F\x98\x80";

struct StreamCase {
  const char* what;
  std::vector<std::string> chunks;  // as successive reads deliver them
  bool ended;                       // the stream ended after the chunks
  // Written without line ends, as next_line() gives them; the second test strips the LF before it
  // compares.
  std::vector<std::string> lines;
};
void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.what; }

class Splitting : public ::testing::TestWithParam<StreamCase> {};

// Nothing is taken until the feeding is over, so the stream has to keep several finished lines in
// order, empty ones included.
TEST_P(Splitting, GivesTheLines) {
  const StreamCase& c = GetParam();
  StreamLines stream;
  for (const auto& chunk : c.chunks) {
    stream.feed(chunk);
  }
  if (c.ended) {
    // Lets an unfinished line out: "a\nb" gives a and b with this call but only a without it.
    // After "a\n" nothing is pending, and no empty line is added.
    stream.finish();
  }
  std::vector<std::string> lines;
  for (std::string line; stream.next_line(line);) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, c.lines);
}

// Taken as soon as each read gives them, as the line collector takes them,
// they are the same lines, each with its LF after it.
TEST_P(Splitting, GivesTheSameLinesTakenAfterEachRead) {
  const StreamCase& c = GetParam();
  StreamLines stream;
  std::vector<std::string> lines;
  const auto take_all = [&] {
    for (std::string_view line; stream.take_line(line);) {
      // Holds for a last line that came without an LF too, so an empty line is still one character
      // long and the suffix can be taken off.
      EXPECT_TRUE(line.ends_with('\n')) << line;
      line.remove_suffix(1);
      // The view owns no characters, so the text is copied before the stream is asked or fed
      // again.
      lines.emplace_back(line);
    }
  };
  for (const auto& chunk : c.chunks) {
    stream.feed(chunk);
    // With the chunks "a\nb", "c" and "d\n" this takes a after the first, nothing after the second
    // and bcd after the third. A line let out before its LF would show up as an extra entry.
    take_all();
  }
  if (c.ended) {
    stream.finish();
    // Needed once more, as the line that finish() releases was not there to be taken in the loop.
    take_all();
  }
  EXPECT_EQ(lines, c.lines);
}

// The bound is 1024 characters of kept text, and what follows is dropped up to the LF: 1000 a's
// and 30 b's keep 24 b's. Dropped controls do not count: 1021 a's and Zed make exactly 1024, so
// one counted control would cost the d. Dropping also never joins what stood on either side: E2 82
// AC would be one character, but with 01 before the AC, E2 and AC become Latin-1 characters and 82
// is dropped as a control. Only the ESC byte of a sequence goes; its [A stays as text.
const StreamCase lines_cases[] = {
    {.what = "lf", .chunks = {"a\nbc\n"}, .ended = false, .lines = {"a", "bc"}},
    {.what = "cr lf", .chunks = {"a\r\nbc\r\n"}, .ended = false, .lines = {"a", "bc"}},
    {.what = "cr lf split between reads",
     .chunks = {"a\r", "\nb\n"},
     .ended = false,
     .lines = {"a", "b"}},
    {.what = "line continued over three reads",
     .chunks = {"a\nb", "c", "d\n"},
     .ended = false,
     .lines = {"a", "bcd"}},
    {.what = "empty lines count", .chunks = {"\n\r\n"}, .ended = false, .lines = {"", ""}},
    {.what = "unfinished line waits", .chunks = {"a\nb"}, .ended = false, .lines = {"a"}},
    {.what = "last line without lf", .chunks = {"a\nb"}, .ended = true, .lines = {"a", "b"}},
    {.what = "no empty line after the last lf", .chunks = {"a\n"}, .ended = true, .lines = {"a"}},
    {.what = "empty stream", .chunks = {}, .ended = true, .lines = {}},
    {.what = "character split between reads",
     .chunks = {"\xC3", "\xA9\n"},
     .ended = false,
     .lines = {"\xC3\xA9"}},
    {.what = "control bytes dropped but tab",
     .chunks = {std::string("a\x01"
                            "b\x1b[Ac\x7f\td\0e\rf\n",
                            16)},
     .ended = false,
     .lines = {"ab[Ac\tdef"}},
    {.what = "c1 controls dropped",
     .chunks = {"a\xC2",
                "\x80"
                "b\xC2\x9F"
                "c\xC2\xA0\n"},
     .ended = false,
     .lines = {"abc\xC2\xA0"}},
    {.what = "raw c1 bytes dropped other stray bytes latin1",
     .chunks = {"a\x80"
                "b\x9B"
                "c\x9F"
                "d\xA0\xFF\xC0\xE2\x82\n"},
     .ended = false,
     .lines = {"abcd\xC2\xA0\xC3\xBF\xC3\x80\xC3\xA2"}},
    {.what = "dropped control never joins a character",
     .chunks = {"\xE2\x82\x01\xAC\n"},
     .ended = false,
     .lines = {"\xC3\xA2\xC2\xAC"}},
    {.what = "latin1 words",
     .chunks = {"Jos\xE9 Ren\xE9\xE9\xA9\xEDx\n"},
     .ended = false,
     .lines = {"Jos\xC3\xA9 Ren\xC3\xA9\xC3\xA9\xC2\xA9\xC3\xADx"}},
    {.what = "latin1 lead byte ends a read",
     .chunks = {"Ren\xE9", "!\n"},
     .ended = false,
     .lines = {"Ren\xC3\xA9!"}},
    {.what = "latin1 lead byte ends the stream",
     .chunks = {"Ren\xE9"},
     .ended = true,
     .lines = {"Ren\xC3\xA9"}},
    {.what = "hidden characters dropped",
     .chunks = {"a\xE2\x80\xAE"
                "b\xE2\x80\x8B"
                "c\xEF\xBB\xBF"
                "d\xE2\x80\xA8"
                "e\xE2\x81\xA6\xE2\x80",
                "\xA9"
                "f\xE2\x80\xAF\n"},
     .ended = false,
     .lines = {"abcdef\xE2\x80\xAF"}},
    {.what = "controls take no room from the text",
     .chunks = {repeat(3000, "\xC2\x80") + std::string(3000, '\x80') + std::string(3000, '\x01') +
                std::string(1021, 'a') + "Zed\nb\n"},
     .ended = false,
     .lines = {std::string(1021, 'a') + "Zed", "b"}},
    {.what = "hidden characters take no room from the text",
     .chunks = {repeat(3000, "\xE2\x80\xAE") + std::string(1021, 'a') + "Zed\nb\n"},
     .ended = false,
     .lines = {std::string(1021, 'a') + "Zed", "b"}},
    {.what = "cut after 1024 characters",
     .chunks = {std::string(1030, 'a') + "\nb\n"},
     .ended = false,
     .lines = {std::string(1024, 'a'), "b"}},
    {.what = "lines at the bound and past it in one read",
     .chunks = {"a\n" + std::string(1024, 'b') + "\n" + std::string(1025, 'c') + "\n\nd\n"},
     .ended = false,
     .lines = {"a", std::string(1024, 'b'), std::string(1024, 'c'), "", "d"}},
    {.what = "cut in the second read of the line",
     .chunks = {std::string(1000, 'a'), std::string(30, 'b') + "\nc\n"},
     .ended = false,
     .lines = {std::string(1000, 'a') + std::string(24, 'b'), "c"}},
    {.what = "cut in plain text after wider characters",
     .chunks = {repeat(1000, "\xC3\xA9") + std::string(30, 'a') + "\n"},
     .ended = false,
     .lines = {repeat(1000, "\xC3\xA9") + std::string(24, 'a')}},
    {.what = "cut rest with cr lf is no line",
     .chunks = {std::string(5000, 'a') + "x\r\nb\r\n"},
     .ended = false,
     .lines = {std::string(1024, 'a'), "b"}},
    {.what = "cut line without lf",
     .chunks = {std::string(5000, 'a')},
     .ended = true,
     .lines = {std::string(1024, 'a')}},
    {.what = "four byte characters cut whole",
     .chunks = {repeat(1030, emoji) + "\n"},
     .ended = false,
     .lines = {repeat(1024, emoji)}},
    {.what = "mixed widths cut at 1024 characters",
     .chunks = {"a" + repeat(1030, emoji) + "\n"},
     .ended = false,
     .lines = {"a" + repeat(1023, emoji)}},
};

// Both tests belong to Splitting, so a row added to the table is run through each of them.
INSTANTIATE_TEST_SUITE_P(Lines, Splitting, ::testing::ValuesIn(lines_cases), testing::ByWhat());

}  // namespace
}  // namespace noxel
