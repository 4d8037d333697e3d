#include "spawn.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace noxel::terminal_test {

namespace {

// Everything the child needs, built before fork: after it, only
// async-signal-safe calls.
class Launch {
 public:
  // `command` is the program and its arguments, noxel alone by default;
  // `more_env` is added to the workspace's environment.
  explicit Launch(const Workspace& workspace, std::vector<std::string> command = {NOXEL_PROGRAM},
                  const std::vector<std::string>& more_env = {})
      : env_(workspace.environment()), command_(std::move(command)),
        dir_(workspace.run_dir().string()) {
    env_.insert(env_.end(), more_env.begin(), more_env.end());
    for (const std::string& entry : env_) {
      envp_.push_back(const_cast<char*>(entry.c_str()));
    }
    envp_.push_back(nullptr);
    for (const std::string& word : command_) {
      argv_.push_back(const_cast<char*>(word.c_str()));
    }
    argv_.push_back(nullptr);
  }

  [[noreturn]] void exec(const ChildStdio& stdio, rlim_t file_size_limit = RLIM_INFINITY) const {
    dup2(stdio.in, STDIN_FILENO);
    dup2(stdio.out, STDOUT_FILENO);
    dup2(stdio.err, STDERR_FILENO);
    // The tester ignores SIGPIPE, and a job-control shell SIGTTOU; the
    // program must start with the defaults.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGTTOU, SIG_DFL);
    // An ignored SIGXFSZ would be inherited and hide what a size limit does.
    signal(SIGXFSZ, SIG_DFL);
    if (file_size_limit != RLIM_INFINITY) {
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = file_size_limit;
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A death by a signal that dumps core leaves no core file behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(dir_.c_str()) == 0) {
      execve(argv_[0], argv_.data(), envp_.data());
    }
    _exit(127);
  }

 private:
  std::vector<std::string> env_;
  std::vector<char*> envp_;
  std::vector<std::string> command_;
  std::vector<char*> argv_;
  std::string dir_;
};

pid_t checked_fork() {
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  return pid;
}

void new_session(const ChildStdio& stdio) {
  setsid();
  if (stdio.controlling_terminal) {
    ioctl(stdio.in, TIOCSCTTY, 0);
  }
}

int shell_status(int status) {
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// What a job-control shell does for one foreground job: the job gets a
// process group of its own and the terminal; when it stops, the shell takes
// the terminal back and says so; on the word, it gives the terminal to the
// job again and continues it, as `fg` does, or continues it keeping the
// terminal, as `bg` does. Its own status is the job's.
[[noreturn]] void run_as_job(const Launch& launch, const JobControl& job) {
  const int terminal = job.stdio.in;
  // A shell out of the foreground still sets the foreground group.
  signal(SIGTTOU, SIG_IGN);
  const pid_t pid = fork();
  if (pid < 0) {
    _exit(127);
  }
  if (pid == 0) {
    // Both sides set the group and the foreground, so neither order of
    // running can let the program meet the terminal from the background.
    setpgid(0, 0);
    tcsetpgrp(terminal, getpid());
    launch.exec(job.stdio);
  }
  setpgid(pid, pid);
  tcsetpgrp(terminal, pid);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) {
        continue;
      }
      _exit(127);
    }
    if (!WIFSTOPPED(status)) {
      _exit(shell_status(status));
    }
    tcsetpgrp(terminal, getpgrp());
    const char stopped = job_stopped;
    if (write(job.report, &stopped, 1) != 1) {
      kill(-pid, SIGKILL);
      continue;
    }
    char word = 0;
    ssize_t got = 0;
    do {
      got = read(job.command, &word, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1) {
      // The tester has gone: so does the job.
      kill(-pid, SIGKILL);
      continue;
    }
    if (word != job_continued_in_background) {
      tcsetpgrp(terminal, pid);
    }
    kill(-pid, SIGCONT);
  }
}

}  // namespace

pid_t spawn_noxel(const Workspace& workspace, const ChildStdio& stdio, rlim_t file_size_limit) {
  const Launch launch(workspace);
  const pid_t pid = checked_fork();
  if (pid > 0) {
    return pid;
  }
  new_session(stdio);
  launch.exec(stdio, file_size_limit);
}

pid_t spawn_noxel_as_job(const Workspace& workspace, const JobControl& job) {
  // The script's shell runs noxel as a command of its own, not by exec,
  // and waits for it to end before it echoes the status.
  const Launch launch = job.in_a_script
                            ? Launch(workspace, {"/bin/sh", "-c", "\"$0\"; echo $?", NOXEL_PROGRAM})
                            : Launch(workspace);
  const pid_t pid = checked_fork();
  if (pid > 0) {
    return pid;
  }
  for (const int fd : job.close_in_shell) {
    if (fd >= 0) {
      close(fd);
    }
  }
  new_session(job.stdio);
  run_as_job(launch, job);
}

pid_t spawn_interactive_bash(const Workspace& workspace, const ChildStdio& stdio) {
  // No start-up files, no history kept, and a prompt the screen can be
  // matched against.
  const Launch launch(workspace, {"/bin/bash", "--norc", "--noprofile", "-i"},
                      {"PS1=$ ", "PROMPT_COMMAND=", "HISTFILE="});
  const pid_t pid = checked_fork();
  if (pid > 0) {
    return pid;
  }
  new_session(stdio);
  launch.exec(stdio);
}

std::optional<int> exit_status_now(pid_t pid, bool* killed_by_signal) {
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != pid) {
    return std::nullopt;
  }
  if (killed_by_signal != nullptr) {
    *killed_by_signal = WIFSIGNALED(status);
  }
  return shell_status(status);
}

bool stopped_now(pid_t pid) {
  // Asks for stops alone, so an ended child is left to be reaped with its status.
  siginfo_t info{};
  int done = 0;
  do {
    done = waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG);
  } while (done < 0 && errno == EINTR);
  return done == 0 && info.si_pid == pid;
}

pid_t child_of(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) {
      continue;
    }
    std::istringstream rest(line.substr(name_end + 1));
    std::string state;
    pid_t ppid = -1;
    if (rest >> state >> ppid && ppid == parent) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  throw std::runtime_error("no child of " + std::to_string(parent));
}

void kill_and_reap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace noxel::terminal_test
