// Where a record file's name leads on Windows, found once for both writes:
// nothing yet, a file to replace by a new one, or a file to write in place;
// what can never be written is refused. A file to write is opened (sharing
// read, write and delete, so a viewer that has it open is no hindrance) and
// locked with LockFileEx before its size is read. A lock or a file another
// program holds is a wait: the file is closed, and the name followed again
// once the patience has waited, so that a waiting desk never holds the file
// another desk is about to replace.
#pragma once

#include <string>
#include <windows.h>

#include "records/file_layer/patience.h"
#include "records/file_layer/step_result.h"
#include "records/file_layer/target_kind.h"

namespace noxel {

struct WindowsTarget {
  TargetKind kind = TargetKind::nothing;
  std::wstring path{};
  HANDLE file = INVALID_HANDLE_VALUE;  // open and locked, for to_replace and in_place
  bool locked = false;                 // false where the file system has no locks
  bool created = false;                // the append made the file
  ULONGLONG size = 0;                  // the file's length once locked
};

// Follows `path` (UTF-8) to its target for `operation`, opens and locks
// it; the append creates a missing file.
StepResult find_target(const char* path, Operation operation, WindowsTarget& target, Patience&);

// What a write does with `error`, met where `path` leads: waits, for an
// error another program causes for a while; else fails with it. A denial
// is looked into first: the one a directory, a read-only file or a device
// gives (through a link, or come since the name was looked at) never goes,
// and is reported at once.
StepResult waiting_on(int error, const std::wstring& path);

// Whether the file whose information is `open` is still the one `path`
// names.
bool still_named(const BY_HANDLE_FILE_INFORMATION& open, const std::wstring& path);

// Unlocks and closes what find_target opened.
void close_target(WindowsTarget& target);

}  // namespace noxel
