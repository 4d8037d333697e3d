/*
 * Fills the table of system calls through which the POSIX file layer reaches the kernel. The
 * wrappers hand arguments and results straight through and leave errno as the call set it, so
 * callers can read it right after a failure. Retries and error handling are left to the callers.
 */
#include "records/file_layer/posix/file_calls.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace noxel {

namespace {

// The C library's open is variadic, so it cannot be stored in the table's three-argument pointer
// itself; the mode counts only when the flags can create a file.
int open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

// Plain access would check the real user and group, which differ from the effective ones in a
// set-user-ID program.
int access_effective(const char* path, int mode) {
  return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

// Without AT_SYMLINK_FOLLOW, linkat would try to link the symbolic link itself and not the open
// file it leads to.
int link_following(const char* from, const char* to) {
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

}  // namespace

// Each call is wrapped in a function of the program's own: the table then
// holds addresses the loader only offsets, and the C library's functions are
// bound on their first call, not looked up at every start.
PosixFileCalls real_posix_file_calls() {
  // Designated initialisers must keep the order of the struct's fields, and a field left out
  // becomes a null pointer. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  return {
      .open = open_file,
      .close = [](int fd) { return ::close(fd); },
      .write = [](int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); },
      .pread = [](int fd, void* bytes, std::size_t size,
                  off_t offset) { return ::pread(fd, bytes, size, offset); },
      .pwrite = [](int fd, const void* bytes, std::size_t size,
                   off_t offset) { return ::pwrite(fd, bytes, size, offset); },
      .fsync = [](int fd) { return ::fsync(fd); },
      .ftruncate = [](int fd, off_t length) { return ::ftruncate(fd, length); },
      .fallocate = [](int fd, int mode, off_t offset,
                      off_t length) { return ::fallocate(fd, mode, offset, length); },
      .flock = [](int fd, int operation) { return ::flock(fd, operation); },
      .fstat = [](int fd, struct stat* st) { return ::fstat(fd, st); },
      .lstat = [](const char* path, struct stat* st) { return ::lstat(path, st); },
      .readlink = [](const char* path, char* target,
                     std::size_t size) { return ::readlink(path, target, size); },
      .access = access_effective,
      .fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
      .fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
      .link = link_following,
      .rename = [](const char* from, const char* to) { return ::rename(from, to); },
      .unlink = [](const char* path) { return ::unlink(path); },
      .mkostemp = [](char* pattern, int flags) { return ::mkostemp(pattern, flags); },
      .stat = [](const char* path, struct stat* st) { return ::stat(path, st); },
      .lseek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); },
      .fcntl_lock = [](int fd, int command,
                       struct flock* lock) { return ::fcntl(fd, command, lock); },
      .fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
      .ioctl = [](int fd, unsigned long request,
                  int* value) { return ::ioctl(fd, request, value); },
      .poll = [](struct pollfd* fds, nfds_t count,
                 int timeout) { return ::poll(fds, count, timeout); },
      .flistxattr = [](int fd, char* names,
                       std::size_t size) { return ::flistxattr(fd, names, size); },
      .clock_gettime = [](clockid_t clock,
                          struct timespec* now) { return ::clock_gettime(clock, now); },
  };
}

// A static object in another source file should not call through this table while being
// constructed: the order between files is not fixed, and the pointers may still be null.
PosixFileCalls posix_file_calls = real_posix_file_calls();

}  // namespace noxel
