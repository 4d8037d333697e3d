// Starting the built noxel as a child in its own session, and reaping it.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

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
pid_t spawn_noxel(const Workspace& workspace, const ChildStdio& stdio);

// The status as a shell shows it (the exit code, or 128 + the signal), or
// nothing while the child runs. Reaps the child once it has ended.
std::optional<int> exit_status_now(pid_t pid);

// Ends a child not reaped yet (a zombie included) and reaps it.
void kill_and_reap(pid_t pid);

}  // namespace noxel::terminal_test
