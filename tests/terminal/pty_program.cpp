/*
 * Runs a child on a pseudo-terminal and plays its operator: `type` sends keys in, and what the
 * child writes comes back through `pump`, `drain` and `take` into both the raw `output_` and the
 * emulated `screen_`. The waits share one pattern: test a condition, pump for a while, and give up
 * at a steady-clock deadline `patience` away. The constructor fixes the terminal's size, mode and
 * typed-ahead keys before it spawns anything, so the child meets them from its first instruction.
 * `status_` records that the child has ended, and the destructor kills the child only while it is
 * empty.
 */
#include "pty_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

#include "spawn.h"

namespace noxel::terminal_test {

namespace {

// The error text comes from `errno`, so the condition has to be the failed call itself or its
// result tested straight afterwards, before another call can overwrite it.
void check(bool ok, const char* what) {
  if (!ok) {
    throw std::system_error(errno, std::generic_category(), what);
  }
}

// Reads all that is there on a non-blocking descriptor.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // Nothing left to read, end of file and a real error all end the loop alike; the caller gets
      // whatever was collected, possibly an empty string.
      return text;
    }
  }
}

}  // namespace

PtyProgram::PtyProgram(const Workspace& workspace, Start start, std::string_view typed_ahead,
                       const std::function<void(termios&)>& own_setting, Streams streams) {
  // Ignored so that a write to a program that has gone fails instead of
  // killing the tester.
  signal(SIGPIPE, SIG_IGN);
  // O_NOCTTY keeps this terminal from becoming the tester's own controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(master_ >= 0, "posix_openpt");
  check(grantpt(master_) == 0 && unlockpt(master_) == 0, "unlockpt");
  const struct winsize size { Screen::rows, Screen::cols, 0, 0 };
  check(ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
  const char* name = ptsname(master_);
  check(name != nullptr, "ptsname");
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  check(slave_ >= 0, "open the terminal");
  check(tcgetattr(slave_, &mode_at_start_) == 0, "tcgetattr");
  if (own_setting) {
    // The edit is made on `mode_at_start_` itself, so `mode_at_start()` later gives the changed
    // mode, the one the program really found.
    own_setting(mode_at_start_);
    check(tcsetattr(slave_, TCSANOW, &mode_at_start_) == 0, "tcsetattr");
  }
  // Set before the first `type`, which counts on EAGAIN to notice a full input queue; `drain` too
  // would hang on a blocking descriptor.
  check(fcntl(master_, F_SETFL, O_NONBLOCK) == 0, "fcntl");
  // `keys_write_` is still -1 here, so these keys go to the terminal even with
  // Streams::keys_piped.
  type(typed_ahead);

  int error_pipe[2];
  check(pipe2(error_pipe, O_CLOEXEC) == 0, "pipe2");
  error_read_ = error_pipe[0];
  check(fcntl(error_read_, F_SETFL, O_NONBLOCK) == 0, "fcntl");
  ChildStdio stdio{slave_, slave_, error_pipe[1], true};
  int keys_read = -1;
  if (streams == Streams::keys_piped) {
    int keys[2];
    check(pipe2(keys, O_CLOEXEC) == 0, "pipe2");
    keys_read = keys[0];
    keys_write_ = keys[1];
    // A pipe cannot be the controlling terminal; none is needed here.
    stdio = {keys_read, slave_, error_pipe[1], false};
  } else if (streams == Streams::output_to_file) {
    FILE* file = std::tmpfile();
    check(file != nullptr, "tmpfile");
    // The duplicate outlives `fclose`, which closes only the stream's own descriptor, and it keeps
    // the unnamed temporary file in existence.
    output_file_ = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    check(output_file_ >= 0, "dup");
    stdio.out = output_file_;
  }
  if (start == Start::alone) {
    pid_ = spawn_noxel(workspace, stdio);
  } else if (start == Start::typed_at_bash) {
    // Its prompt and its echo go to standard error.
    stdio.err = slave_;
    pid_ = spawn_interactive_bash(workspace, stdio);
  } else {
    // `report` carries one-byte words from the shell to the tester, `command` carries them the
    // other way.
    int report[2];
    int command[2];
    check(pipe2(report, O_CLOEXEC) == 0 && pipe2(command, O_CLOEXEC) == 0, "pipe2");
    report_read_ = report[0];
    command_write_ = command[1];
    check(fcntl(report_read_, F_SETFL, O_NONBLOCK) == 0, "fcntl");
    pid_ =
        spawn_noxel_as_job(workspace, {stdio,
                                       report[1],
                                       command[0],
                                       {master_, error_read_, report[0], command[1], keys_write_},
                                       start == Start::in_a_script_job});
    // With the tester's copy closed, a read of `report_read_` gives 0 once the shell has ended,
    // and `wait_stopped` relies on that.
    close(report[1]);
    close(command[0]);
  }
  close(error_pipe[1]);
  // While the tester held a read end, writing keys to a program that has gone would still succeed
  // instead of failing.
  if (keys_read >= 0) {
    close(keys_read);
  }
  if (start == Start::typed_at_bash) {
    // The row must be exactly `$` once trailing blanks are dropped. The command is typed only
    // then, with a carriage return as the Enter key.
    if (!wait_for_row(0, "$")) {
      throw std::runtime_error("bash showed no prompt:\n" + screen_.dump());
    }
    type("'" NOXEL_PROGRAM "'\r");
  }
}

PtyProgram::~PtyProgram() {
  if (!status_) {
    kill_and_reap(pid_);
  }
  for (const int fd :
       {master_, slave_, error_read_, report_read_, command_write_, keys_write_, output_file_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

void PtyProgram::type(std::string_view bytes) {
  if (keys_write_ >= 0) {
    while (!bytes.empty()) {
      const ssize_t put = write(keys_write_, bytes.data(), bytes.size());
      check(put > 0 || errno == EINTR, "write to the keys' pipe");
      if (put > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(put));
      }
    }
    return;
  }
  while (!bytes.empty()) {
    const ssize_t put = write(master_, bytes.data(), bytes.size());
    // The input queue is full. Pumping takes the program's output meanwhile, so a program stuck
    // writing can get back to reading its keys.
    if (put < 0 && errno == EAGAIN) {
      pump(10);
      continue;
    }
    check(put > 0 || errno == EINTR, "write to the terminal");
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
}

void PtyProgram::pump(int timeout_ms) {
  if (master_ < 0) {
    // Hung up: nothing to read, only the time to let pass.
    poll(nullptr, 0, timeout_ms);
    return;
  }
  struct pollfd ready {
    master_, POLLIN, 0
  };
  if (poll(&ready, 1, timeout_ms) > 0) {
    take(drain(master_));
  }
}

void PtyProgram::take(const std::string& bytes) {
  output_ += bytes;
  screen_.feed(bytes);
}

bool PtyProgram::wait_until(const std::function<bool(const Screen&)>& done) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  // Takes what is already waiting, so the first test sees the current screen and not an older one.
  pump(0);
  while (!done(screen_)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    // The cast drops fractions: with 0.4 ms left the count is 0 and the wait ends. With 1500 ms
    // left, `pump` may block that long but returns at the first output, and the condition is
    // tested again.
    if (left.count() <= 0) {
      return false;
    }
    pump(static_cast<int>(left.count()));
  }
  return true;
}

bool PtyProgram::wait_for_text(std::string_view text) {
  return wait_until([text](const Screen& s) { return s.contains(text); });
}

bool PtyProgram::wait_for_written(std::string_view text, std::size_t from) {
  return wait_until(
      [this, text, from](const Screen&) { return output_.find(text, from) != std::string::npos; });
}

bool PtyProgram::wait_for_row(int row, std::string_view text) {
  return wait_until([row, text](const Screen& s) { return s.row(row) == text; });
}

bool PtyProgram::wait_for_screen(const std::vector<std::string>& top) {
  return wait_until([&top](const Screen& s) { return s.shows(top); });
}

std::optional<int> PtyProgram::wait_exit() {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  // Keep reading meanwhile: a program restoring the terminal mode waits
  // for its output to be taken.
  while (!status_ && clock::now() < deadline) {
    // Asked only while `status_` is empty; a later call returns the stored status at once.
    status_ = exit_status_now(pid_, &killed_by_signal_);
    if (!status_) {
      pump(20);
    }
  }
  if (status_) {
    // What it wrote last is in the terminal by now.
    pump(0);
  }
  return status_;
}

bool PtyProgram::wait_stopped() {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  // Without a job-control shell there is no report to read, so the process itself is asked, at
  // least every 5 ms.
  if (report_read_ < 0) {
    while (clock::now() < deadline) {
      if (stopped_now(pid_)) {
        pump(0);
        return true;
      }
      pump(5);
    }
    return false;
  }
  for (;;) {
    char word = 0;
    const ssize_t got = read(report_read_, &word, 1);
    if (got == 1) {
      pump(0);
      // Each call consumes one word; a word other than `job_stopped` makes the answer false.
      return word == job_stopped;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      // The shell has ended: the job will never stop now.
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Keep reading the terminal meanwhile: a program restoring the mode
    // before it stops waits for its output to be taken.
    struct pollfd ready[] = {{report_read_, POLLIN, 0}, {master_, POLLIN, 0}};
    // After `hang_up` only the first entry is polled, and the second keeps its initial `revents`
    // of 0, so the closed terminal is not read.
    if (poll(ready, master_ >= 0 ? 2 : 1, static_cast<int>(left.count())) > 0 &&
        (ready[1].revents & POLLIN) != 0) {
      take(drain(master_));
    }
  }
}

void PtyProgram::continue_in_foreground() {
  if (command_write_ < 0) {
    send_signal(SIGCONT);
    return;
  }
  const char word = 'c';
  check(write(command_write_, &word, 1) == 1, "write to the shell");
}

void PtyProgram::continue_in_background() {
  const char word = job_continued_in_background;
  // Needs a start as a job: otherwise `command_write_` is -1, the write fails and `check` throws.
  check(write(command_write_, &word, 1) == 1, "write to the shell");
}

bool PtyProgram::wait_for_mode(const termios& wanted) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  // The mode changes with no word on any descriptor: look again every few
  // milliseconds, reading the output meanwhile.
  while (describe(mode()) != describe(wanted)) {
    if (clock::now() >= deadline) {
      return false;
    }
    pump(5);
  }
  return true;
}

termios PtyProgram::mode() const {
  termios now{};
  check(tcgetattr(slave_, &now) == 0, "tcgetattr");
  return now;
}

void PtyProgram::set_mode(const termios& mode) {
  check(tcsetattr(slave_, TCSANOW, &mode) == 0, "tcsetattr");
}

// Reading empties the pipe: a second call returns only what has arrived since the first.
std::string PtyProgram::error_output() { return drain(error_read_); }

bool PtyProgram::wait_for_output_file(std::string_view text) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  // A file gives no word when it grows: look again every few milliseconds.
  while (output_file().find(text) == std::string::npos) {
    if (clock::now() >= deadline) {
      return false;
    }
    pump(5);
  }
  return true;
}

std::string PtyProgram::output_file() const {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    // `pread` leaves the file offset alone. The program's output goes through the same open file,
    // so a plain read would move the place where it writes next.
    const ssize_t got = pread(output_file_, buffer, sizeof buffer, at);
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    at += got;
  }
}

void PtyProgram::stop_script_then_program(std::chrono::microseconds gap) {
  const pid_t script = tcgetpgrp(master_);
  check(script > 0, "tcgetpgrp");
  // Looked up before the first signal and then kept, so that the search does not lengthen the gap.
  if (program_pid_ < 0) {
    program_pid_ = child_of(script);
  }
  // A positive pid reaches the script's shell alone, not its whole process group.
  check(kill(script, SIGTSTP) == 0, "kill the script");
  // Waited out on the clock: a sleep would take far longer than the gap.
  const auto until = std::chrono::steady_clock::now() + gap;
  while (std::chrono::steady_clock::now() < until) {
  }
  check(kill(program_pid_, SIGTSTP) == 0, "kill the program");
}

void PtyProgram::send_signal(int sig) { check(kill(pid_, sig) == 0, "kill"); }

void PtyProgram::signal_foreground(int sig) {
  const pid_t job = tcgetpgrp(master_);
  // The negative number addresses the whole process group. The test for `job > 0` matters because
  // 0 would signal the tester's own group.
  check(job > 0 && kill(-job, sig) == 0, "kill the foreground job");
}

void PtyProgram::resize(int rows, int cols) {
  // Output already written was laid out for the old size, so it is fed first. The emulator changes
  // before the terminal does, so the redraw that follows meets the new size.
  pump(0);
  screen_.resize(rows, cols);
  const struct winsize size {
    static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0
  };
  check(ioctl(master_, TIOCSWINSZ, &size) == 0, "TIOCSWINSZ");
}

void PtyProgram::hang_up() {
  close(master_);
  // The -1 makes `pump` merely wait, `wait_stopped` poll the report alone, and the destructor skip
  // a second close.
  master_ = -1;
}

std::string describe(const termios& mode) {
  char text[64];
  std::snprintf(text, sizeof text, "%x:%x:%x:%x", mode.c_iflag, mode.c_oflag, mode.c_cflag,
                mode.c_lflag);
  std::string result = text;
  // Control characters follow the four flag words in hexadecimal, so a value of 3 adds `:3`.
  for (const cc_t c : mode.c_cc) {
    std::snprintf(text, sizeof text, ":%x", c);
    result += text;
  }
  std::snprintf(text, sizeof text, " speed %u/%u", cfgetispeed(&mode), cfgetospeed(&mode));
  return result + text;
}

}  // namespace noxel::terminal_test
