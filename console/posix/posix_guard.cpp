#include "console/posix/posix_guard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace noxel {

namespace {

// Read by the signal handlers, so plain data only.
int terminal_fd = -1;
int screen_fd = -1;
int notice_read = -1;
int notice_write = -1;
struct termios saved_mode;
struct termios raw_mode;
volatile sig_atomic_t raw_active = 0;
// Raw mode is to come back after a stop, until the program restores for good.
volatile sig_atomic_t raw_wanted = 0;
volatile sig_atomic_t line_open = 0;
// Counts the continuations, so a stop handler can tell whether it stopped.
volatile sig_atomic_t continuations = 0;
// Set while the stop handler lets its stop through.
volatile sig_atomic_t stopping = 0;
// The program was continued when it had not stopped, and has not yet taken
// raw mode up again since: its own stop may still be on its way.
volatile sig_atomic_t continued_unstopped = 0;

// The words the handlers leave for the reader.
constexpr char continued_word = 'c';
constexpr char resized_word = 'w';

// A shell shows a death by signal n as the status 128 + n.
constexpr int status_of_signal_zero = 128;

// What a signal whose default action would end the program does instead.
enum class Response : unsigned char {
  exit_status,  // ends with the status a shell shows for a death by it
  hang_up,      // ends with the end-of-input status and says why
  // Dies of the signal itself, by its default action, once the terminal is
  // put back; with no terminal there is nothing to put back, and the
  // default action is left as it is.
  die,
  ignore,
};

struct SignalRule {
  int sig;
  Response response;
};

constexpr SignalRule signal_rules[] = {
    {SIGINT, Response::exit_status},
    {SIGTERM, Response::exit_status},
    {SIGQUIT, Response::exit_status},
    {SIGHUP, Response::hang_up},
    // A closed output is not worth dying of; its writes fail instead.
    {SIGPIPE, Response::ignore},
    // A file-size limit makes a record-file write fail, reported as such.
    {SIGXFSZ, Response::ignore},
    // Crashes.
    {SIGSEGV, Response::die},
    {SIGBUS, Response::die},
    {SIGFPE, Response::die},
    {SIGILL, Response::die},
    {SIGABRT, Response::die},
    {SIGTRAP, Response::die},
    {SIGSYS, Response::die},
    // Signals nobody is meant to send a desk program, which end it all the same.
    {SIGUSR1, Response::die},
    {SIGUSR2, Response::die},
    {SIGALRM, Response::die},
    {SIGVTALRM, Response::die},
    {SIGPROF, Response::die},
    {SIGXCPU, Response::die},
#ifdef SIGPWR
    {SIGPWR, Response::die},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, Response::die},
#endif
    // SIGPOLL by its other name: asynchronous input nobody asked for.
    {SIGIO, Response::die},
};

// The stops a terminal's job control sends: Ctrl+Z, and a read or a mode
// change from the background.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void write_fd(int fd, const char* text, std::size_t length) {
  // Best effort from a handler: nothing can be done about a failure here.
  const ssize_t ignored = ::write(fd, text, length);
  (void)ignored;
}

// Only the terminal's foreground job may change its mode; one in the
// background that tried would be stopped, or, with the stop held off in a
// handler, would change the mode under the shell.
bool in_foreground() {
  const pid_t foreground = tcgetpgrp(terminal_fd);
  return foreground < 0 || foreground == getpgrp();
}

// Puts back the mode the terminal was found in, if raw mode is on.
void leave_raw_mode() {
  if (raw_active != 0) {
    if (in_foreground()) {
      tcsetattr(terminal_fd, TCSADRAIN, &saved_mode);
    }
    raw_active = 0;
  }
}

// Puts the terminal in raw mode. Marked first, so a signal that comes
// during the switch still restores. In the background the kernel stops the
// program right here (SIGTTOU), with nothing touched, until it is
// continued in the foreground. A stop during the switch, or just after it,
// puts the operator's mode back and clears the mark: the switch is then
// made again.
bool enter_raw_mode() {
  for (;;) {
    raw_active = 1;
    // TCSANOW: keys typed ahead stay in the input queue.
    if (tcsetattr(terminal_fd, TCSANOW, &raw_mode) != 0) {
      if (errno == EINTR) {
        continue;
      }
      raw_active = 0;
      return false;
    }
    if (raw_active != 0) {
      return true;
    }
  }
}

// The steps taken at every signal that ends the program, in its handler,
// and at the end.
void leave_tidy() {
  if (line_open != 0) {
    write_fd(screen_fd, "\n", 1);
    line_open = 0;
  }
  leave_raw_mode();
}

void on_exit_status(int sig) {
  leave_tidy();
  _exit(status_of_signal_zero + sig);
}

void on_hang_up(int) {
  leave_tidy();
  constexpr char message[] = "noxel: the terminal hung up\n";
  write_fd(STDERR_FILENO, message, sizeof message - 1);
  _exit(status_end_of_input);
}

void unblock(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void on_die(int sig) {
  leave_tidy();
  // The default action again, let through at once: the program ends here
  // with the status a death by this signal gives.
  signal(sig, SIG_DFL);
  unblock(sig);
  raise(sig);
}

void install(int sig, void (*handler)(int), int flags) {
  // Zero-initialised: an empty mask, with no call to make one at start-up.
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

void install(const SignalRule& rule) {
  switch (rule.response) {
    case Response::exit_status:
      install(rule.sig, on_exit_status, 0);
      return;
    case Response::hang_up:
      install(rule.sig, on_hang_up, 0);
      return;
    case Response::die:
      install(rule.sig, on_die, 0);
      return;
    case Response::ignore:
      install(rule.sig, SIG_IGN, 0);
      return;
  }
}

void install_stop(int sig);

// A continuation can come before the stop it ends has been made. The shell
// above a script that runs the program sees the script stop, not the
// program, and may continue the job while the program is still putting the
// mode back, or before the stop has even reached the program: the terminal
// signals the members of a job one by one. A stop made after that
// continuation would be for good, since nobody continues the program again.
// So none is made once a continuation has come since the handler began,
// nor, in the foreground, after one that came while the program had not
// stopped, until raw mode is back.
void on_stop(int sig) {
  const int saved_errno = errno;
  const sig_atomic_t continued_before = continuations;
  // The terminal's stop for a mode change is held off here (the handler's
  // mask): the shell, seeing the script stop, may take the terminal between
  // the look at the foreground and the restore. The restore, to the mode the
  // shell had anyway, is then made rather than answered by a stop that the
  // shell's continuation may already have passed.
  leave_raw_mode();
  // Pending, and held off by the handler's mask: from here on a
  // continuation cancels the stop, as it cancels any stop not yet taken.
  // Not raise(): the C library holds every signal off around it, and a
  // continuation held off then would be dropped by the stop.
  signal(sig, SIG_DFL);
  kill(getpid(), sig);
  if (continuations != continued_before || (continued_unstopped != 0 && in_foreground())) {
    continued_unstopped = 0;
    signal(sig, SIG_IGN);  // drops the pending stop
  } else {
    stopping = 1;
    unblock(sig);  // stops here
    stopping = 0;
  }
  install_stop(sig);
  // Raw mode taken up again below must stop the program from the
  // background, as ever.
  unblock(SIGTTOU);
  if (continuations == continued_before) {
    // Nothing stopped: the stop came after its continuation, or the kernel
    // dropped it, as it does when no shell is there to continue the program
    // (its process group is orphaned). The keys are to be read as before
    // at once.
    if (raw_wanted != 0 && in_foreground()) {
      enter_raw_mode();
    }
  }
  // Otherwise on_continue has told the reader, which takes raw mode up
  // again once the program is in the foreground.
  errno = saved_errno;
}

void install_stop(int sig) {
  struct sigaction action {};
  action.sa_handler = on_stop;
  action.sa_flags = SA_RESTART;
  sigaddset(&action.sa_mask, SIGTTOU);
  sigaction(sig, &action, nullptr);
}

void tell_reader(char word) {
  const int saved_errno = errno;
  write_fd(notice_write, &word, 1);
  errno = saved_errno;
}

void on_continue(int) {
  continuations = continuations + 1;
  if (stopping == 0) {
    continued_unstopped = 1;
  }
  tell_reader(continued_word);
}

void on_resize(int) { tell_reader(resized_word); }

// Empties the notices; says which words were there.
void take_words(bool& continued, bool& resized) {
  constexpr std::size_t words_at_once = 64;
  char words[words_at_once];
  ssize_t got = 0;
  while ((got = ::read(notice_read, words, sizeof words)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      continued = continued || words[i] == continued_word;
      resized = resized || words[i] == resized_word;
    }
  }
}

void on_terminate() {
  restore_console();
  std::abort();
}

}  // namespace

bool guard_console() {
  const int in_fd = STDIN_FILENO;
  screen_fd = STDOUT_FILENO;
  const bool terminal = isatty(in_fd) != 0 && tcgetattr(in_fd, &saved_mode) == 0;
  for (const SignalRule& rule : signal_rules) {
    if (terminal || rule.response != Response::die) {
      install(rule);
    }
  }
  std::set_terminate(on_terminate);
  if (!terminal) {
    return false;
  }
  // From SIGRTMIN on: the C library keeps the two below it for itself.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    install(sig, on_die, 0);
  }
  terminal_fd = in_fd;
  raw_mode = saved_mode;
  // Keys come one by one and unechoed; ISIG stays so Ctrl+C and Ctrl+Z
  // still raise their signals, OPOST stays so "\n" starts a new line.
  raw_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  // "\n" goes out as a line end, and nothing else the program writes is
  // changed on its way, whatever the operator's own setting.
  raw_mode.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
  raw_mode.c_oflag &= ~static_cast<tcflag_t>(OCRNL | ONOCR | ONLRET | OLCUC);
  raw_mode.c_cc[VMIN] = 1;
  raw_mode.c_cc[VTIME] = 0;
  int notices[2];
  if (pipe2(notices, O_CLOEXEC | O_NONBLOCK) == 0) {
    notice_read = notices[0];
    notice_write = notices[1];
  }
  for (const int sig : stop_signals) {
    install_stop(sig);
  }
  install(SIGCONT, on_continue, SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  raw_wanted = 1;
  // Started in the background, the switch waits for the foreground.
  if (!enter_raw_mode()) {
    raw_wanted = 0;
    return false;
  }
  return true;
}

void restore_console() {
  raw_wanted = 0;
  leave_raw_mode();
}

int notice_fd() { return raw_wanted != 0 ? notice_read : -1; }

bool take_notices() {
  bool continued = false;
  bool resized = false;
  take_words(continued, resized);
  if (raw_wanted == 0) {
    return false;
  }
  if (!continued) {
    return resized && raw_active != 0;
  }
  // At once, even in the background: there it stops the program until it
  // is continued in the foreground. A job can be moved there with no
  // continuation at all (a shell's `fg` of a running job sends none); this
  // way it is always stopped when that happens.
  //
  // The continuation that brought the program to the foreground, and any
  // resize meanwhile, are all answered by the one redraw to come. A stop
  // that comes before they are all taken has its own continuation taken
  // with them: raw mode is then taken up again here.
  do {
    if (!enter_raw_mode()) {
      return false;
    }
    // Before the words: a continuation after this marks it again.
    continued_unstopped = 0;
    take_words(continued, resized);
  } while (raw_active == 0);
  return true;
}

void note_line_open(bool open) { line_open = open ? 1 : 0; }

bool line_is_open() { return line_open != 0; }

}  // namespace noxel
