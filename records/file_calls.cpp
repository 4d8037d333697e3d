/*
 * Gathers the system's file calls into one table of functions, held in a global that can be
 * changed while the program runs.
 */
#include "records/file_calls.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace noxel {

namespace {

int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int access_effective(const char* path, int mode) {
  return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

int link_following(const char* from, const char* to) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

}  // namespace

FileCalls real_file_calls() {
  // The values are matched by position. ::close and ::fsync have the same type, so swapping them
  // would still compile.
  return {open_file,   ::close,        ::write,          ::pread,  ::pwrite,
          ::fsync,     ::ftruncate,    ::fallocate,      ::flock,  ::fstat,
          ::lstat,     ::readlink,     access_effective, ::fchown, ::fchmod,
          ::fgetxattr, link_following, ::rename,         ::unlink, ::mkostemp};
}

FileCalls file_calls = real_file_calls();

}  // namespace noxel
