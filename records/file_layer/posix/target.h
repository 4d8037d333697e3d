// Where a record file's name leads on POSIX, found once for both writes:
// nothing yet, a regular file to replace by a new one, a regular file to
// write in place, or a stream (a character device, or a pipe someone
// reads); anything else is refused before it is opened. What is written to
// is opened here, and a regular file is locked and then checked to be the
// one the name still leads to.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "records/file_layer/patience.h"
#include "records/file_layer/step_result.h"
#include "records/file_layer/target_kind.h"

namespace noxel {

struct PosixTarget {
  TargetKind kind = TargetKind::nothing;
  // Where the name leads once every link is followed: read for a replace,
  // for a file this write made, and for an append that waited for its lock.
  std::string path{};
  struct stat st {};      // of what stands there; a regular file's as it is once locked
  int fd = -1;            // open on it, for every kind but nothing
  int folder_fd = -1;     // the folder that holds `path`, once opened
  bool readable = false;  // opened to read the old content back too
  bool created = false;   // this write made the file
};

// The mode a file keeps: its permissions, set-user-ID, set-group-ID and
// sticky bits.
inline constexpr mode_t mode_bits = 07777;

// What open() gives a file it makes, less the umask.
inline constexpr mode_t new_file_permissions = 0666;

// A pipe or a device must never hang the dialogue: opened and written
// without waiting.
inline constexpr int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Follows `name` to its target for `operation`, opens it and locks a
// regular file; an append creates a missing file. A lock another program
// holds is waited for as `patience` allows.
StepResult find_target(const char* name, Operation operation, PosixTarget& target,
                       Patience& patience);

// Whether the file whose state is `open` is the one `path` names.
bool still_named(const struct stat& open, const std::string& path);

// Whether the file open on `fd` has no extended attributes at all.
bool carries_no_attributes(int fd);

// The folder that holds the target, opened once for the whole write (to
// ask it whether it replaces names, and to flush a new name); -1, with
// errno set, where it cannot be opened.
int folder_of_target(PosixTarget& target);

// Closes what find_target and folder_of_target opened.
void close_target(PosixTarget& target);

// The folder that holds `path`.
std::string folder_of(const std::string& path);

// The name of `path` within its folder.
std::string base_name_of(const std::string& path);

}  // namespace noxel
