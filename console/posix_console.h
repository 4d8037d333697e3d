// The console bound to standard input and output. On a terminal it reads
// keys in raw mode through the key decoder and the line editor; on a pipe or
// a file it reads whole lines, echoes each one it collects and takes one
// line per key press.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_port.h"
#include "console/key_decoder.h"
#include "console/stream_lines.h"

namespace noxel {

class PosixConsole final : public ConsolePort {
 public:
  PosixConsole(int in_fd, int out_fd);
  ~PosixConsole() override;
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  void write(std::string_view bytes) override;
  bool collect_line(std::string& line) override;
  bool wait_key() override;
  void clear() override;

  bool on_terminal() const { return terminal_; }

 private:
  bool next_key(Key& key);
  bool next_stream_line(std::string& line);
  void write_out(std::string_view bytes);
  void write_staged();

  int in_fd_;
  int out_fd_;
  bool terminal_;
  bool out_terminal_;
  bool input_ended_ = false;
  std::string staged_;  // a clear waiting to go out with the next text
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  StreamLines stream_;
};

}  // namespace noxel
