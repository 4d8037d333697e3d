// Where a record file's name leads on Windows, decided once for both writes:
// nothing yet, a file to replace by a new one, a file to write in place, or
// a place refused with its reason. A file to write is opened (sharing read,
// write and delete, so a viewer that has it open is no hindrance) and locked
// with LockFileEx before its size is read; the lock waits out another desk's
// write by trying again, with the file closed in between, so that a waiting
// desk never holds the file another desk is about to replace.
#pragma once

#include <string>
#include <windows.h>

namespace noxel {

enum class WindowsPlaceKind { nothing, to_replace, in_place, refused };

enum class WindowsOperation { replace, append };

struct WindowsPlace {
  WindowsPlaceKind kind = WindowsPlaceKind::nothing;
  std::wstring path{};
  HANDLE file = INVALID_HANDLE_VALUE;  // open and locked, for to_replace and in_place
  bool locked = false;                 // false where the file system has no locks
  bool created = false;                // the append made the file
  ULONGLONG size = 0;                  // the file's length once locked
  int refusal = 0;                     // why not, for a refused place
};

// Not failures: another program changed the place meanwhile, or had it in
// the way and was waited for one step, so the write finds it again.
inline constexpr int start_again = -1;
inline constexpr int waited = -2;

class Patience;

// Finds, opens and locks where `path` leads for `operation`; the append
// creates a missing file. Returns 0, start_again, waited or the failure.
int find_place(const std::wstring& path, WindowsOperation operation, Patience& patience,
               WindowsPlace& place);

// What a write does with `error`, met where `path` leads: 0 once it has
// waited one step to try again, for an error another program causes for a
// while; else the failure to report. A denial is looked into first: the
// one a directory, a read-only file or a device gives (through a link, or
// come since the name was looked at) never goes, and is reported at once.
int wait_out(int error, const std::wstring& path, Patience& patience);

// Unlocks and closes what find_place opened.
void close_place(WindowsPlace& place);

}  // namespace noxel
