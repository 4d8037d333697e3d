// The console bound to standard input and output. On a terminal it reads
// keys in raw mode through the key decoder and the line editor, and keeps
// what the screen shows so it can draw it again after a stop; on a pipe or
// a file it reads whole lines, echoes each one it collects and takes one
// line per key press.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_port.h"
#include "console/line_input/key_decoder.h"
#include "console/line_input/line_collector.h"
#include "console/line_input/line_editor.h"
#include "console/line_input/screen_rows.h"

namespace noxel {

class PosixConsole final : public ConsolePort, private InputSource {
 public:
  PosixConsole();
  // Finishes, then restores the terminal.
  ~PosixConsole() override;

  // A screen's first text goes out with the clear before it, once the next
  // read, key wait or clear needs it, or at the end.
  void write(std::string_view bytes) override;
  bool collect_line(std::string& line) override;
  bool wait_key() override;
  void clear() override;
  [[noreturn]] void end_of_input() override;

 private:
  bool read_keys(std::vector<Key>& keys, LineEditor* editing) override;
  std::size_t read_bytes(char* buffer, std::size_t size) override;
  void write_echo(std::string_view echo) override;
  // Writes what is still waiting and, when that leaves the cursor after
  // text on its line, one line end, in one write: whatever comes after the
  // program (a shell prompt, a message) starts on a line of its own.
  void finish();
  void write_staged();
  void remember(std::string_view shown);
  // The last line of what the screen shows since the last clear: the
  // prompt a line is typed after.
  std::string_view prompt_line() const;
  void redraw(LineEditor* editing);
  bool clears_with_escape();

  bool terminal_;
  // The keys are read without waiting, from the terminal opened again, and
  // waited for only together with the notices: the terminal may say it has
  // keys and, by the time they are read, have given them to the shell
  // during a stop and been left in the shell's mode. A read that waited
  // would wait in that mode, the notice of the continuation untaken. Where
  // the terminal cannot be opened again, keys_fd_ is its own descriptor.
  int own_keys_fd_;
  int keys_fd_;
  // Whether the screen is a terminal; asked at the first clear, since a run
  // that ends before one never needs to know.
  int out_terminal_ = -1;
  // Keys and screen are both a terminal's: a stop is followed by a redraw.
  bool redraws_;
  std::string staged_;  // a clear, and the text that follows it
  bool text_staged_ = false;
  // What the screen shows since the last clear, the line being typed
  // excepted; never more bytes than one screenful can take. Kept whenever
  // the keys come from a terminal.
  std::string shown_;
  std::size_t shown_limit_;
  KeyDecoder decoder_;
  LineCollector lines_{*this};
};

}  // namespace noxel
