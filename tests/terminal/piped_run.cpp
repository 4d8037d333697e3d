/*
 * Runs the program over three pipes from a single poll loop, which feeds the input and gathers
 * both outputs, so neither side blocks the other through a full pipe. The loop ends when both
 * outputs reach end of file or the deadline passes. The same deadline then bounds the wait for the
 * exit status, and a program that outlasts it is killed.
 */
#include "piped_run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

#include "spawn.h"

namespace noxel::terminal_test {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  return {fds[0], fds[1]};
}

// Leaves -1 behind, which makes a second call do nothing and makes poll skip the entry.
void close_fd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

}  // namespace

PipedRun run_piped(const Workspace& workspace, std::string_view input,
                   const PipedOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  Pipe in = make_pipe();
  if (options.non_blocking_input) {
    fcntl(in.read, F_SETFL, fcntl(in.read, F_GETFL) | O_NONBLOCK);
  }
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  const pid_t pid = spawn_noxel(
      workspace, {in.read, out.write, options.errors_joined ? out.write : err.write, false},
      options.file_size_limit);
  // The tester's copies of the program's ends must go: while one write end stays open here, the
  // matching read never reports end of file. With errors joined, the error pipe then ends at once.
  close_fd(in.read);
  close_fd(out.write);
  close_fd(err.write);

  PipedRun run;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + patience;
  bool signal_sent = options.signal_at == nullptr;
  // Empty input never reaches the write below, so its end is given here.
  if (input.empty() && signal_sent) {
    close_fd(in.write);
  }
  // Feed the input and collect both outputs until the program closes them.
  while ((out.read >= 0 || err.read >= 0) && clock::now() < deadline) {
    // Once all is written, an input held open has nothing more to wait for.
    const int writing = input.empty() ? -1 : in.write;
    struct pollfd fds[3] = {{writing, POLLOUT, 0}, {out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    // The cast drops fractions: 0.4 ms left becomes 0, and the added 1 keeps poll from spinning.
    if (poll(fds, 3, static_cast<int>(left.count()) + 1) < 0) {
      continue;
    }
    const bool held_back = options.non_blocking_input &&
                           run.output.find("Press any key to continue") == std::string::npos;
    if (!held_back && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t put = write(in.write, input.data(), input.size());
      if (put > 0) {
        input.remove_prefix(static_cast<std::size_t>(put));
      }
      if (put < 0 || (input.empty() && signal_sent)) {
        close_fd(in.write);  // end of input
      }
    }
    const std::pair<int*, std::string*> readers[] = {{&out.read, &run.output},
                                                     {&err.read, &run.errors}};
    for (std::size_t i = 0; i < 2; ++i) {
      if ((fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(*readers[i].first, buffer, sizeof buffer);
      if (got > 0) {
        readers[i].second->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close_fd(*readers[i].first);
      }
    }
    // The signal goes before the input is closed, or the program could end on end of input
    // instead.
    if (!signal_sent && run.output.ends_with(options.signal_at)) {
      kill(pid, options.signal);
      signal_sent = true;
      close_fd(in.write);
    }
  }
  close_fd(in.write);
  close_fd(out.read);
  close_fd(err.read);
  while (!run.status && clock::now() < deadline) {
    run.status = exit_status_now(pid);
    if (!run.status) {
      poll(nullptr, 0, 20);
    }
  }
  if (!run.status) {
    kill_and_reap(pid);
  }
  return run;
}

}  // namespace noxel::terminal_test
