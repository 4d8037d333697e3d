// noxel run with a pipe for each of its standard streams, as a script
// drives it: no terminal anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>

#include "workspace.h"

namespace noxel::terminal_test {

struct PipedRun {
  // The status as a shell shows it; nothing if the program was still
  // running when `patience` ran out (it is then killed).
  std::optional<int> status;
  std::string output;
  std::string errors;
};

struct PipedOptions {
  // The program's standard input is in non-blocking mode, as a careless
  // parent may leave it, and the input is held back until the program has
  // shown its first screen and is waiting for a key.
  bool non_blocking_input = false;
  // The files it writes may not grow past this many bytes.
  rlim_t file_size_limit = RLIM_INFINITY;
  // Standard error goes into the output's pipe, as with 2>&1.
  bool errors_joined = false;
  // Once the output ends with `signal_at`, the program is sent `signal`; its
  // input stays open until then.
  const char* signal_at = nullptr;
  int signal = 0;
};

// Gives the program `input`, then ends its input stream.
PipedRun run_piped(const Workspace& workspace, std::string_view input,
                   const PipedOptions& options = {});

}  // namespace noxel::terminal_test
