// The console bound to standard input and output on POSIX. On a terminal
// it reads keys in raw mode through the key decoder and the line editor,
// and keeps what the screen shows so it can draw it again after a stop; on
// a pipe or a file it reads whole lines, echoes each one it collects and
// takes one line per key press.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "console/console_port.h"
#include "console/exit_status.h"
#include "console/line_input/escape_sequences.h"
#include "console/line_input/key_decoder.h"
#include "console/line_input/line_collector.h"
#include "console/line_input/line_editor.h"
#include "console/line_input/open_line.h"
#include "console/line_input/screen_rows.h"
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

class PosixConsole final : public ConsolePort, private InputSource {
 public:
  PosixConsole()
      : terminal_(guard_console()), own_keys_fd_(terminal_ ? open_without_waiting(in_fd) : -1),
        keys_fd_(own_keys_fd_ >= 0 ? own_keys_fd_ : in_fd),
        redraws_(terminal_ && isatty(out_fd) != 0), shown_limit_(screenful_bytes(ScreenSize{})) {}

  // Finishes, then restores the terminal.
  ~PosixConsole() override {
    finish();
    restore_console();
    if (own_keys_fd_ >= 0) {
      close(own_keys_fd_);
    }
  }

  // A screen's first text goes out with the clear before it, once the next
  // read, key wait or clear needs it, or at the end.
  void write(std::string_view bytes) override {
    remember(bytes);
    if (staged_.empty()) {
      write_out(bytes);
      return;
    }
    // One write for the clear and the screen after it.
    staged_ += bytes;
    text_staged_ = true;
  }

  bool collect_line(std::string& line) override {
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

  // A line of a pipe or a file is taken where the collector holds it.
  bool take_line(std::string& room, std::string_view& line) override {
    if (terminal_) {
      return ConsolePort::take_line(room, line);
    }
    write_staged();
    return lines_.take_stream_line(line);
  }

  bool wait_key() override {
    write_staged();
    return lines_.wait_key(terminal_);
  }

  void clear() override {
    if (text_staged_) {
      write_staged();
    }
    staged_ += clears_with_escape() ? escape::clear_screen : escape::form_feed;
    shown_.clear();
  }

  [[noreturn]] void end_of_input() override {
    // The notice starts on a line of its own.
    finish();
    restore_console();
    const ssize_t ignored =
        ::write(STDERR_FILENO, end_of_input_notice, sizeof end_of_input_notice - 1);
    (void)ignored;
    // Nothing else is left to tidy: no record file is ever held open.
    _exit(status_end_of_input);
  }

 private:
  bool read_keys(std::vector<Key>& keys, LineEditor* editing) override {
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

  std::size_t read_bytes(char* buffer, std::size_t size) override {
    return static_cast<std::size_t>(read_some(in_fd, buffer, size));
  }

  void write_echo(std::string_view echo) override { write_out(echo); }

  // Writes what is still waiting and, when that leaves the cursor after
  // text on its line, one line end, in one write: whatever comes after the
  // program (a shell prompt, a message) starts on a line of its own.
  void finish() {
    if (leaves_line_open(staged_, line_is_open())) {
      staged_ += '\n';
    }
    write_staged();
  }

  void write_staged() {
    if (!staged_.empty()) {
      write_out(staged_);
      staged_.clear();
      text_staged_ = false;
    }
  }

  void remember(std::string_view shown) {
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

  // The last line of what the screen shows since the last clear: the
  // prompt a line is typed after.
  std::string_view prompt_line() const {
    const std::size_t newline = shown_.rfind('\n');
    return newline == std::string::npos ? std::string_view(shown_)
                                        : std::string_view(shown_).substr(newline + 1);
  }

  void redraw(LineEditor* editing) {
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

  bool clears_with_escape() {
    if (terminal_) {
      return true;
    }
    if (out_terminal_ < 0) {
      out_terminal_ = isatty(out_fd) != 0 ? 1 : 0;
    }
    return out_terminal_ == 1;
  }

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

}  // namespace

ConsolePort& standard_console() {
  static PosixConsole console;
  return console;
}

}  // namespace noxel
