// The one reader of input lines over every console binding: a line typed
// key by key through the line editor and echoed as it is typed, or a line
// of a pipe or a file, echoed as if it had been typed; and the wait for a
// key. A binding supplies only what differs on its platform: how its keys
// and bytes arrive, and how an echo reaches its screen.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_input/key_decoder.h"
#include "console/line_input/line_editor.h"
#include "console/line_input/stream_lines.h"

namespace noxel {

// What a console binding gives the line collector.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Waits for what comes next from the keyboard and appends the keys it
  // gives, none for a notice or a key that gives none. False at the end of
  // input; the keys appended then still count. `editing` is the line being
  // typed, if any: a redraw of the screen shows it again.
  virtual bool read_keys(std::vector<Key>& keys, LineEditor* editing) = 0;
  // Reads what a pipe or a file has for now, at most `size` bytes; none at
  // its end.
  virtual std::size_t read_bytes(char* buffer, std::size_t size) = 0;
  // Puts a line's echo on the screen.
  virtual void write_echo(std::string_view echo) = 0;
};

class LineCollector {
 public:
  explicit LineCollector(InputSource& source) : source_(source) {}

  // Collects a line typed key by key into `editor`, begun where the prompt
  // left the cursor; the cursor is then at the start of the next line. False
  // at the end of input.
  bool collect_typed_line(LineEditor editor, std::string& line);
  // Collects the next line of a pipe or a file into `line`, replacing what
  // it held (its room is kept), echoed with its line end. False at the end
  // of input.
  bool collect_stream_line(std::string& line);
  // The next line of a pipe or a file followed by its LF, where the
  // collector holds it, until its next collect or key wait; echoed. False at
  // the end of input.
  bool take_stream_line(std::string_view& line);
  // Waits for one key that gives a character, or, where keys are not
  // `typed` one by one, for one line. False at the end of input.
  bool wait_key(bool typed);

 private:
  bool next_key(Key& key, LineEditor* editing);
  // The next line of a pipe or a file with its LF, as StreamLines keeps it:
  // one already split is taken at once, else more is read.
  bool next_stream_line(std::string_view& line) {
    return stream_.take_line(line) || read_stream_line(line);
  }
  bool read_stream_line(std::string_view& line);

  InputSource& source_;
  bool input_ended_ = false;
  std::deque<Key> keys_;
  StreamLines stream_;
};

}  // namespace noxel
