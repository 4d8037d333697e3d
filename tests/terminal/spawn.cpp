#include "spawn.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace noxel::terminal_test {

pid_t spawn_noxel(const Workspace& workspace, const ChildStdio& stdio) {
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  const std::vector<std::string> env = workspace.environment();
  std::vector<char*> envp;
  for (const std::string& entry : env) {
    envp.push_back(const_cast<char*>(entry.c_str()));
  }
  envp.push_back(nullptr);
  const std::string program = NOXEL_PROGRAM;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  const std::string dir = workspace.run_dir().string();

  const pid_t pid = fork();
  if (pid < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  if (pid > 0) {
    return pid;
  }
  setsid();
  if (stdio.controlling_terminal) {
    ioctl(stdio.in, TIOCSCTTY, 0);
  }
  dup2(stdio.in, STDIN_FILENO);
  dup2(stdio.out, STDOUT_FILENO);
  dup2(stdio.err, STDERR_FILENO);
  // The tester ignores SIGPIPE; the program must start with the defaults.
  signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (chdir(dir.c_str()) == 0) {
    execve(program.c_str(), argv, envp.data());
  }
  _exit(127);
}

std::optional<int> exit_status_now(pid_t pid) {
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != pid) {
    return std::nullopt;
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}

void kill_and_reap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace noxel::terminal_test
