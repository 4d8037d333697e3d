#include "console/line_input/line_collector.h"

#include "console/line_input/open_line.h"

namespace noxel {

namespace {

// Bytes of a pipe or a file taken in one read.
constexpr std::size_t read_chunk = 4096;

}  // namespace

bool LineCollector::next_key(Key& key, LineEditor* editing) {
  std::vector<Key> more;
  while (keys_.empty()) {
    if (input_ended_) {
      return false;
    }
    input_ended_ = !source_.read_keys(more, editing);
    keys_.insert(keys_.end(), more.begin(), more.end());
    more.clear();
  }
  key = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

bool LineCollector::read_stream_line(std::string_view& line) {
  while (!stream_.take_line(line)) {
    if (input_ended_) {
      return false;
    }
    char buffer[read_chunk];
    const std::size_t got = source_.read_bytes(buffer, sizeof buffer);
    if (got == 0) {
      input_ended_ = true;
      stream_.finish();
    } else {
      stream_.feed(std::string_view(buffer, got));
    }
  }
  return true;
}

bool LineCollector::collect_typed_line(LineEditor editor, std::string& line) {
  Key key;
  std::string echo;
  const bool open_at_start = line_is_open();
  for (;;) {
    if (!next_key(key, &editor)) {
      source_.write_echo(echo);
      return false;
    }
    const bool done = edit_line(editor, key, echo);
    // Echo what has come in one piece together: a paste is one write.
    if (done || keys_.empty()) {
      source_.write_echo(echo);
      echo.clear();
      if (!done && editor.line.empty()) {
        // All rubbed out: the cursor is back where the line began.
        note_line_open(open_at_start);
      }
    }
    if (done) {
      line = std::move(editor.line);
      return true;
    }
  }
}

bool LineCollector::take_stream_line(std::string_view& line) {
  if (!next_stream_line(line)) {
    return false;
  }
  // The transcript shows each line as if it had been typed.
  source_.write_echo(line);
  return true;
}

bool LineCollector::collect_stream_line(std::string& line) {
  std::string_view ended;
  if (!take_stream_line(ended)) {
    return false;
  }
  line.assign(ended.substr(0, ended.size() - 1));
  return true;
}

bool LineCollector::wait_key(bool typed) {
  if (!typed) {
    std::string_view ignored;
    return next_stream_line(ignored);
  }
  Key key;
  while (next_key(key, nullptr)) {
    // Arrows, function keys and the like give no character.
    if (key.kind != Key::Kind::sequence) {
      return true;
    }
  }
  return false;
}

}  // namespace noxel
