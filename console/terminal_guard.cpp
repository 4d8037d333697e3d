#include "console/terminal_guard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <termios.h>
#include <unistd.h>

namespace noxel {

namespace {

// Read by the signal handlers, so plain data only.
int terminal_fd = -1;
struct termios saved_mode;
struct termios raw_mode;
volatile sig_atomic_t raw_active = 0;

constexpr int ways_out[] = {SIGINT, SIGTERM, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void write_stderr(const char* text, std::size_t length) {
  // Best effort from a handler: nothing can be done about a failure here.
  const ssize_t ignored = ::write(STDERR_FILENO, text, length);
  (void)ignored;
}

void restore_from_handler() {
  if (raw_active != 0) {
    tcsetattr(terminal_fd, TCSADRAIN, &saved_mode);
    raw_active = 0;
  }
}

void on_way_out(int sig) {
  restore_from_handler();
  _exit(128 + sig);
}

void on_hang_up(int) {
  restore_from_handler();
  constexpr char message[] = "noxel: the terminal hung up\n";
  write_stderr(message, sizeof message - 1);
  _exit(status_end_of_input);
}

void on_crash(int sig) {
  // SA_RESETHAND made the default action current again: re-raise after restoring.
  restore_from_handler();
  raise(sig);
}

void on_stop(int) {
  const int saved_errno = errno;
  const bool was_raw = raw_active != 0;
  restore_from_handler();
  // Stop for real: the default action, with the signal let through at once.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop_only;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop_only, nullptr);
  raise(SIGTSTP);
  // Here again after SIGCONT; the handler's return blocks SIGTSTP no longer.
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  if (was_raw) {
    tcsetattr(terminal_fd, TCSADRAIN, &raw_mode);
    raw_active = 1;
  }
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void on_terminate() {
  restore_terminal();
  std::abort();
}

}  // namespace

bool guard_terminal(int fd) {
  for (const int sig : ways_out) {
    install(sig, on_way_out, 0);
  }
  for (const int sig : crash_signals) {
    install(sig, on_crash, static_cast<int>(SA_RESETHAND));
  }
  install(SIGHUP, on_hang_up, 0);
  // A closed output is not worth dying of; its writes fail instead.
  install(SIGPIPE, SIG_IGN, 0);
  std::set_terminate(on_terminate);

  if (isatty(fd) == 0 || tcgetattr(fd, &saved_mode) != 0) {
    return false;
  }
  terminal_fd = fd;
  raw_mode = saved_mode;
  // Keys come one by one and unechoed; ISIG stays so Ctrl+C and Ctrl+Z
  // still raise their signals, OPOST stays so "\n" starts a new line.
  raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  install(SIGTSTP, on_stop, SA_RESTART);
  // TCSANOW: keys typed ahead stay in the input queue.
  // Marked first, so a signal that comes during the switch still restores.
  raw_active = 1;
  if (tcsetattr(fd, TCSANOW, &raw_mode) != 0) {
    raw_active = 0;
    return false;
  }
  return true;
}

void restore_terminal() {
  if (raw_active != 0) {
    tcsetattr(terminal_fd, TCSADRAIN, &saved_mode);
    raw_active = 0;
  }
}

}  // namespace noxel
