// The one line collector over a binding's reads: how the echo of typed keys
// is grouped, the open line after all is rubbed out, lines of a stream,
// the key wait, and the end of input, after which it reads no more.
#include "console/line_input/line_collector.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/line_input/open_line.h"
#include "tests/console/line_input/test_keys.h"
#include "tests/support/case_name.h"

namespace noxel {
namespace {

using namespace test_keys;

// A binding whose reads give keys and bytes from a script, one entry a
// read; the input ends once the script has run out. Each echo is noted as a
// binding's write notes it: whether it leaves the line open.
class ScriptedSource final : public InputSource {
 public:
  std::deque<std::vector<Key>> key_reads;
  std::deque<std::string> byte_reads;
  std::vector<std::string> echoes;
  // Whether the line stood open at each read of keys.
  std::vector<bool> open_at_reads;

  bool read_keys(std::vector<Key>& keys, LineEditor* /*editing*/) override {
    open_at_reads.push_back(line_is_open());
    if (next_read_ended()) {
      return false;
    }
    keys = key_reads.front();
    key_reads.pop_front();
    return true;
  }
  std::size_t read_bytes(char* buffer, std::size_t size) override {
    if (next_read_ended()) {
      return 0;
    }
    const std::string piece = byte_reads.front();
    byte_reads.pop_front();
    EXPECT_LE(piece.size(), size);
    piece.copy(buffer, size);
    return piece.size();
  }
  void write_echo(std::string_view echo) override {
    echoes.emplace_back(echo);
    note_line_open(leaves_line_open(echo, line_is_open()));
  }

 private:
  // True at the end of the script; a read after that is the collector's fault.
  bool next_read_ended() {
    if (ended_) {
      throw std::logic_error("read again after the end of input");
    }
    ended_ = key_reads.empty() && byte_reads.empty();
    return ended_;
  }

  bool ended_ = false;
};

struct TypedCase {
  const char* what;
  std::deque<std::vector<Key>> key_reads;
  bool collected;  // else the input ended first
  std::string line;
  std::vector<std::string> echoes;
};
void PrintTo(const TypedCase& row, std::ostream* out) { *out << row.what; }

class TypedLineReads : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLineReads, EchoWhatEachReadGaveInOneWrite) {
  const TypedCase& c = GetParam();
  ScriptedSource source;
  source.key_reads = c.key_reads;
  LineCollector lines(source);
  std::string line;
  EXPECT_EQ(lines.collect_typed_line(begin_line(0, 80), line), c.collected);
  EXPECT_EQ(line, c.line);
  EXPECT_EQ(source.echoes, c.echoes);
  if (c.collected) {
    return;
  }
  // The end stays the end, with no read again.
  EXPECT_FALSE(lines.collect_typed_line(begin_line(0, 80), line));
  EXPECT_FALSE(lines.wait_key(true));
}

const TypedCase reads_cases[] = {
    {.what = "PastedInOneRead",
     .key_reads = {{ch("a"), ch("b"), enter}},
     .collected = true,
     .line = "ab",
     .echoes = {"ab\n"}},
    {.what = "TypedKeyByKey",
     .key_reads = {{ch("a")}, {ch("b")}, {enter}},
     .collected = true,
     .line = "ab",
     .echoes = {"a", "b", "\n"}},
    // What came before the end is still shown.
    {.what = "EndedMidLine",
     .key_reads = {{ch("a"), ch("b")}},
     .collected = false,
     .line = "",
     .echoes = {"ab", ""}},
};

INSTANTIATE_TEST_SUITE_P(Reads, TypedLineReads, ::testing::ValuesIn(reads_cases),
                         testing::ByWhat());

// A line begun at a row's start and all rubbed out leaves the cursor at a
// row's start again, though the rub-out's echo ends after no line end.
TEST(LineCollector, AllRubbedOutLeavesTheLineAsItWasFound) {
  ScriptedSource source;
  source.key_reads = {{ch("a")}, {backspace}, {enter}};
  LineCollector lines(source);
  note_line_open(false);
  std::string line;
  EXPECT_TRUE(lines.collect_typed_line(begin_line(0, 80), line));
  EXPECT_EQ(source.open_at_reads, (std::vector<bool>{false, true, false}));
}

TEST(LineCollector, StreamLinesAreEchoedWithTheirLineEndsUpToTheEnd) {
  ScriptedSource source;
  source.byte_reads = {"Al", "fa\r\nBr"};
  LineCollector lines(source);
  std::string line;
  EXPECT_TRUE(lines.collect_stream_line(line));
  EXPECT_EQ(line, "Alfa");
  EXPECT_TRUE(lines.collect_stream_line(line));
  EXPECT_EQ(line, "Br");  // the last line, though its line end never came
  EXPECT_FALSE(lines.collect_stream_line(line));
  EXPECT_FALSE(lines.wait_key(false));
  EXPECT_EQ(source.echoes, (std::vector<std::string>{"Alfa\n", "Br\n"}));
}

// A line is taken with its LF, however its bytes were split between reads.
TEST(LineCollector, StreamLinesTakenWhereHeldKeepTheirLineEnds) {
  ScriptedSource source;
  source.byte_reads = {"Al", "fa\r", "\n7", "\n", "Br"};
  LineCollector lines(source);
  std::vector<std::string> taken;
  std::string_view line;
  while (lines.take_stream_line(line)) {
    taken.emplace_back(line);
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"Alfa\n", "7\n", "Br\n"}));
  EXPECT_EQ(source.echoes, taken);
}

TEST(LineCollector, KeyWaitEndsAtAKeyThatGivesACharacter) {
  ScriptedSource source;
  source.key_reads = {{sequence}, {sequence, ch("x"), ch("y")}};
  LineCollector lines(source);
  EXPECT_TRUE(lines.wait_key(true));
  std::string line;
  source.key_reads.push_back({enter});
  EXPECT_TRUE(lines.collect_typed_line(begin_line(0, 80), line));
  EXPECT_EQ(line, "y");
}

TEST(LineCollector, KeyWaitOnAStreamTakesOneLine) {
  ScriptedSource source;
  source.byte_reads = {"any\nnext\n"};
  LineCollector lines(source);
  EXPECT_TRUE(lines.wait_key(false));
  std::string line;
  EXPECT_TRUE(lines.collect_stream_line(line));
  EXPECT_EQ(line, "next");
  EXPECT_EQ(source.echoes, (std::vector<std::string>{"next\n"}));
}

}  // namespace
}  // namespace noxel
