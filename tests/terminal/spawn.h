// Starting the built noxel as a child in its own session, alone or as the
// job of a job-control shell, and reaping it.
#pragma once

#include <chrono>
#include <optional>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

#include "workspace.h"

namespace noxel::terminal_test {

// Long enough for a sanitizer build on a busy machine; every wait ends as
// soon as what it waits for has happened.
inline constexpr std::chrono::milliseconds patience{10000};

struct ChildStdio {
  int in;
  int out;
  int err;
  // Make `in` the child's controlling terminal (it must be a terminal).
  bool controlling_terminal;
};

// Runs noxel in the workspace's run directory with its environment. The
// child's session is its own, so nothing reaches the tester's terminal.
// Files it writes may not grow past `file_size_limit` bytes.
pid_t spawn_noxel(const Workspace& workspace, const ChildStdio& stdio,
                  rlim_t file_size_limit = RLIM_INFINITY);

// A session leader alone has its process group orphaned, and the kernel
// drops a stop from the terminal sent to such a group. As a shell's job, the
// program can be stopped with Ctrl+Z and continued.
struct JobControl {
  ChildStdio stdio;
  // The shell writes `job_stopped` here each time the job stops...
  int report;
  // ...and continues it on each byte read from here: in the background on
  // `job_continued_in_background`, as `bg`, in the foreground on any other,
  // as `fg`.
  int command;
  // The tester's descriptors, which the shell must not keep open.
  std::vector<int> close_in_shell;
  // The job is a script that runs noxel without exec and then echoes its
  // status, as `sh -c 'noxel; echo $?'`: the shell waits on the script, and
  // sees it stop and continues it whatever noxel is doing meanwhile.
  bool in_a_script = false;
};
inline constexpr char job_stopped = 'S';
inline constexpr char job_continued_in_background = 'b';

// Runs a shell in a session of its own that runs noxel as its foreground
// job, as spawn_noxel does; the shell's status is the job's.
pid_t spawn_noxel_as_job(const Workspace& workspace, const JobControl& job);

// Runs an interactive bash in a session of its own with `stdio` (a
// terminal) as its controlling terminal, "$ " its prompt. It reads its
// commands from the terminal: noxel is started by typing its name there,
// and `fg` after Ctrl+Z is typed as well.
pid_t spawn_interactive_bash(const Workspace& workspace, const ChildStdio& stdio);

// The status as a shell shows it (the exit code, or 128 + the signal), or
// nothing while the child runs. Reaps the child once it has ended, and then
// tells in `killed_by_signal` (when given) which of the two it was.
std::optional<int> exit_status_now(pid_t pid, bool* killed_by_signal = nullptr);

// True when the child has stopped since it was last looked at.
bool stopped_now(pid_t pid);

// A child of `parent` (the one child a script's shell has while it runs
// noxel), read from /proc.
pid_t child_of(pid_t parent);

// Ends a child not reaped yet (a zombie included) and reaps it.
void kill_and_reap(pid_t pid);

}  // namespace noxel::terminal_test
