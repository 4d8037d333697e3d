#include "console/posix_console.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "console/escape_sequences.h"
#include "console/line_editor.h"
#include "console/terminal_guard.h"

namespace noxel {

namespace {

// How long an Esc waits for the rest of a sequence before it counts alone.
constexpr int escape_timeout_ms = 75;

constexpr std::size_t read_chunk = 4096;

// A descriptor inherited in non-blocking mode has nothing for now, which is
// not the end: wait until it has.
bool wait_ready(int fd, short events) {
  if (errno != EAGAIN && errno != EWOULDBLOCK) {
    return false;
  }
  pollfd ready{fd, events, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// Reads what is there; 0 at the end of input (a hang-up's EIO included).
ssize_t read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) {
      return got;
    }
    if (errno != EINTR && !wait_ready(fd, POLLIN)) {
      return 0;
    }
  }
}

bool ends_key_wait(const Key& key) { return key.kind != Key::Kind::sequence; }

}  // namespace

PosixConsole::PosixConsole(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), terminal_(guard_terminal(in_fd)),
      out_terminal_(isatty(out_fd) != 0) {}

PosixConsole::~PosixConsole() {
  write_staged();
  restore_terminal();
}

void PosixConsole::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(out_fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR || wait_ready(out_fd_, POLLOUT)) {
        continue;
      }
      return;  // a closed or vanished screen: nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void PosixConsole::write_staged() {
  if (!staged_.empty()) {
    write_out(staged_);
    staged_.clear();
  }
}

void PosixConsole::write(std::string_view bytes) {
  if (staged_.empty()) {
    write_out(bytes);
    return;
  }
  // One write for the clear and the screen after it.
  staged_ += bytes;
  write_staged();
}

void PosixConsole::clear() {
  staged_ += (terminal_ || out_terminal_) ? escape::clear_screen : escape::form_feed;
}

bool PosixConsole::next_key(Key& key) {
  std::vector<Key> decoded;
  while (keys_.empty()) {
    if (input_ended_) {
      return false;
    }
    if (decoder_.awaiting_escape()) {
      pollfd waiting{in_fd_, POLLIN, 0};
      int ready = 0;
      do {
        ready = poll(&waiting, 1, escape_timeout_ms);
      } while (ready < 0 && errno == EINTR);
      if (ready == 0) {
        decoder_.settle_escape(decoded);
        keys_.insert(keys_.end(), decoded.begin(), decoded.end());
        decoded.clear();
        continue;
      }
    }
    char buffer[read_chunk];
    const ssize_t got = read_some(in_fd_, buffer, sizeof buffer);
    if (got == 0) {
      input_ended_ = true;
      decoder_.settle_escape(decoded);
    }
    for (ssize_t i = 0; i < got; ++i) {
      decoder_.feed(buffer[i], decoded);
    }
    keys_.insert(keys_.end(), decoded.begin(), decoded.end());
    decoded.clear();
  }
  key = std::move(keys_.front());
  keys_.pop_front();
  return true;
}

bool PosixConsole::next_stream_line(std::string& line) {
  while (!stream_.next_line(line)) {
    if (input_ended_) {
      return false;
    }
    char buffer[read_chunk];
    const ssize_t got = read_some(in_fd_, buffer, sizeof buffer);
    if (got == 0) {
      input_ended_ = true;
      stream_.finish();
    } else {
      stream_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
  }
  return true;
}

bool PosixConsole::collect_line(std::string& line) {
  write_staged();
  if (!terminal_) {
    if (!next_stream_line(line)) {
      return false;
    }
    // The transcript shows each line as if it had been typed.
    std::string echo = line;
    echo += '\n';
    write_out(echo);
    return true;
  }
  LineEditor editor;
  Key key;
  std::string echo;
  for (;;) {
    if (!next_key(key)) {
      write_out(echo);
      return false;
    }
    const bool done = edit_line(editor, key, echo);
    // Echo what has come in one piece together: a paste is one write.
    if (done || keys_.empty()) {
      write_out(echo);
      echo.clear();
    }
    if (done) {
      line = std::move(editor.line);
      return true;
    }
  }
}

bool PosixConsole::wait_key() {
  write_staged();
  if (!terminal_) {
    std::string ignored;
    return next_stream_line(ignored);
  }
  Key key;
  while (next_key(key)) {
    if (ends_key_wait(key)) {
      return true;
    }
  }
  return false;
}

}  // namespace noxel
