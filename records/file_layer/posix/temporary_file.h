// The new file that replaces a record file whole. Where the system allows
// it the file has no name until it is complete, so a kill leaves nothing
// behind; elsewhere it has a hidden name beside the file from the start.
#pragma once

#include <string>

namespace noxel {

struct TemporaryFile {
  int fd = -1;
  std::string name{};  // empty while the file has no name
};

// Creates it in the folder of `path`. Returns 0 or the error.
int create_temporary(const std::string& path, TemporaryFile& temp);

// Gives the complete file the name `path`, replacing what is there; with
// `path_is_free` the name is taken only if nothing has it (EEXIST if
// something has). Returns 0 or the error; on an error no name of the
// temporary stays, and the file at `path` is as it was.
int give_the_name(TemporaryFile& temp, const std::string& path, bool path_is_free);

// Closes it, and removes its name when it has one.
void discard(TemporaryFile& temp);

}  // namespace noxel
