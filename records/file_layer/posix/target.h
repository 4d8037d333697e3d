// Where a record file's name leads, decided once for both writes: nothing
// yet, a regular file to replace by a new one, a regular file to write in
// place, a stream (a character device, or a pipe someone reads), or a place
// refused with its reason. What is written to is opened here, and a regular
// file is locked, on the file still named, before the write goes on.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace noxel {

struct LockWait;

enum class PlaceKind { nothing, to_replace, in_place, stream, refused };

enum class Operation { replace, append };

struct Place {
  PlaceKind kind = PlaceKind::nothing;
  std::string path{};     // where the name leads once every link is followed
  struct stat st {};      // of what stands there, when something does
  int fd = -1;            // open on it, for every kind but nothing and refused
  bool readable = false;  // opened to read the old content back too
  bool created = false;   // this write made the file
  int refusal = 0;        // why not, for a refused place
};

// Not failures: what a step returns when another copy changed the place
// meanwhile, so the write finds it again.
inline constexpr int start_again = -1;

// A pipe or a device must never hang the dialogue: opened and written
// without waiting.
inline constexpr int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Finds, opens and locks where `name` leads, for `operation`; an append
// creates a missing file. A lock another program holds is waited for as
// `wait` allows. Returns 0, start_again or the failure.
int find_place(const char* name, Operation operation, LockWait& wait, Place& place);

// 0 when the file open on `fd` is still the one named `path`, start_again
// when another copy replaced or removed that name meanwhile, else the
// failure.
int still_named(int fd, const std::string& path);

// Whether the file open on `fd` has no extended attributes at all.
bool carries_no_attributes(int fd);

// Closes what find_place opened.
void close_place(Place& place);

// The folder that holds `path`.
std::string folder_of(const std::string& path);

// The name of `path` within its folder.
std::string base_name_of(const std::string& path);

}  // namespace noxel
