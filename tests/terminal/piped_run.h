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

// Gives the program `input`, then ends its input stream. With
// `non_blocking_input` the program's standard input is in non-blocking mode,
// as a careless parent may leave it, and the input is held back until the
// program has shown its first screen and is waiting for a key. The files
// it writes may not grow past `file_size_limit` bytes.
PipedRun run_piped(const Workspace& workspace, std::string_view input,
                   bool non_blocking_input = false, rlim_t file_size_limit = RLIM_INFINITY);

}  // namespace noxel::terminal_test
