#include "console/posix/posix_console.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/exit_status.h"
#include "console/line_input/escape_sequences.h"
#include "console/line_input/line_editor.h"
#include "console/line_input/open_line.h"
#include "console/line_input/screen_spot.h"
#include "console/posix/posix_guard.h"

namespace noxel {

namespace {

// The console is the standard input and output.
constexpr int in_fd = STDIN_FILENO;
constexpr int out_fd = STDOUT_FILENO;

// How long an Esc waits for the rest of a sequence, and the first byte of a
// character for the rest of it, before it counts alone.
constexpr int escape_timeout_ms = 75;

// Bytes of keys taken in one read.
constexpr std::size_t read_chunk = 4096;

// Bytes one screenful can take at most: a character of UTF-8's longest a
// cell, a line end a row.
constexpr std::size_t most_bytes_a_cell = 4;
std::size_t screenful_bytes(ScreenSize size) {
  return size.rows * (size.cols * most_bytes_a_cell + 1);
}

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

// The terminal opened once more, as a file of the program's own that never
// waits: -1 when it cannot be. Its keys are the same; only a read of it
// answers at once when there are none, without changing how the shell's
// own file of the terminal reads.
int open_without_waiting(int terminal) {
  char name[PATH_MAX];
  if (ttyname_r(terminal, name, sizeof name) != 0) {
    return -1;
  }
  return open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Reads the keys there are; 0 at the end of input (a hang-up's EIO
// included), -1 when there are none now.
ssize_t read_keys_there(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) {
      return got;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return -1;
    }
    if (errno != EINTR) {
      return 0;
    }
  }
}

enum class Ready { input, noticed, timed_out };

// Waits for keys, for the notice of a continuation or a resize, or for the
// timeout (-1: none) to pass.
Ready wait_for_input(int keys_fd, int notices, int timeout_ms) {
  pollfd ready[] = {{keys_fd, POLLIN, 0}, {notices, POLLIN, 0}};
  for (;;) {
    const int count = poll(ready, notices < 0 ? 1 : 2, timeout_ms);
    if (count < 0 && errno == EINTR) {
      // A signal: its notice may be there by now.
      continue;
    }
    if (count == 0) {
      return Ready::timed_out;
    }
    if (count > 0 && (ready[1].revents & POLLIN) != 0) {
      return Ready::noticed;
    }
    // Keys, the end of input, or an error the read will tell.
    return Ready::input;
  }
}

// Writes all of `bytes` to the screen.
void write_out(std::string_view bytes) {
  note_line_open(leaves_line_open(bytes, line_is_open()));
  while (!bytes.empty()) {
    const ssize_t put = ::write(out_fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR || wait_ready(out_fd, POLLOUT)) {
        continue;
      }
      return;  // a closed or vanished screen: nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

ScreenSize screen_size() {
  winsize size{};
  if (ioctl(out_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {};
  }
  return {size.ws_row, size.ws_col};
}

}  // namespace

PosixConsole::PosixConsole()
    : terminal_(guard_console()), own_keys_fd_(terminal_ ? open_without_waiting(in_fd) : -1),
      keys_fd_(own_keys_fd_ >= 0 ? own_keys_fd_ : in_fd),
      redraws_(terminal_ && isatty(out_fd) != 0), shown_limit_(screenful_bytes(ScreenSize{})) {}

PosixConsole::~PosixConsole() {
  finish();
  restore_console();
  if (own_keys_fd_ >= 0) {
    close(own_keys_fd_);
  }
}

void PosixConsole::end_of_input() {
  // The notice starts on a line of its own.
  finish();
  restore_console();
  const ssize_t ignored =
      ::write(STDERR_FILENO, end_of_input_notice, sizeof end_of_input_notice - 1);
  (void)ignored;
  // Nothing else is left to tidy: no record file is ever held open.
  _exit(status_end_of_input);
}

void PosixConsole::write_staged() {
  if (!staged_.empty()) {
    write_out(staged_);
    staged_.clear();
    text_staged_ = false;
  }
}

void PosixConsole::write(std::string_view bytes) {
  remember(bytes);
  if (staged_.empty()) {
    write_out(bytes);
    return;
  }
  // One write for the clear and the screen after it.
  staged_ += bytes;
  text_staged_ = true;
}

bool PosixConsole::clears_with_escape() {
  if (terminal_) {
    return true;
  }
  if (out_terminal_ < 0) {
    out_terminal_ = isatty(out_fd) != 0 ? 1 : 0;
  }
  return out_terminal_ == 1;
}

void PosixConsole::clear() {
  if (text_staged_) {
    write_staged();
  }
  staged_ += clears_with_escape() ? escape::clear_screen : escape::form_feed;
  shown_.clear();
}

void PosixConsole::finish() {
  if (leaves_line_open(staged_, line_is_open())) {
    staged_ += '\n';
  }
  write_staged();
}

void PosixConsole::remember(std::string_view shown) {
  // Kept whenever the keys come from a terminal: the line editor starts
  // counting columns where the prompt leaves the cursor.
  if (!terminal_) {
    return;
  }
  shown_ += shown;
  if (shown_.size() > shown_limit_) {
    const ScreenSize size = screen_size();
    shown_.erase(0, shown_.size() - last_screen_rows(shown_, size).size());
    shown_limit_ = screenful_bytes(size);
  }
}

std::string_view PosixConsole::prompt_line() const {
  const std::size_t newline = shown_.rfind('\n');
  return newline == std::string::npos ? std::string_view(shown_)
                                      : std::string_view(shown_).substr(newline + 1);
}

void PosixConsole::redraw(LineEditor* editing) {
  const ScreenSize size = screen_size();
  std::string shown = shown_;
  if (editing != nullptr) {
    shown += editing->line;
    place_line(*editing, {0, after_text(prompt_line(), {}, size.cols).col}, size.cols);
  }
  std::string screen = escape::clear_screen;
  screen += last_screen_rows(shown, size);
  write_out(screen);
}

bool PosixConsole::read_keys(std::vector<Key>& keys, LineEditor* editing) {
  const Ready ready =
      wait_for_input(keys_fd_, notice_fd(), decoder_.awaiting_rest() ? escape_timeout_ms : -1);
  if (ready == Ready::noticed) {
    // Back from a stop the shell may have written over the screen; a
    // resized window has rewrapped it.
    if (take_notices() && redraws_) {
      redraw(editing);
    }
    return true;
  }
  if (ready == Ready::timed_out) {
    decoder_.settle(keys);
    return true;
  }
  char buffer[read_chunk];
  const ssize_t got = read_keys_there(keys_fd_, buffer, sizeof buffer);
  if (got < 0) {
    // The keys the terminal had were taken by the shell while the
    // program was stopped, and the terminal is in the shell's mode: the
    // notice of the continuation is what comes next.
    return true;
  }
  if (got == 0) {
    decoder_.settle(keys);
    return false;
  }
  for (ssize_t i = 0; i < got; ++i) {
    decoder_.feed(buffer[i], keys);
  }
  return true;
}

std::size_t PosixConsole::read_bytes(char* buffer, std::size_t size) {
  return static_cast<std::size_t>(read_some(in_fd, buffer, size));
}

void PosixConsole::write_echo(std::string_view echo) { write_out(echo); }

bool PosixConsole::collect_line(std::string& line) {
  write_staged();
  if (!terminal_) {
    return lines_.collect_stream_line(line);
  }
  if (!lines_.collect_typed_line(begin_line_after(prompt_line(), screen_size().cols), line)) {
    return false;
  }
  remember(line);
  remember("\n");
  return true;
}

bool PosixConsole::wait_key() {
  write_staged();
  return lines_.wait_key(terminal_);
}

}  // namespace noxel
