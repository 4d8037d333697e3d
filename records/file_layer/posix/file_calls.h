// The system calls the POSIX file layer makes, in one table. The program never
// changes it: it holds the real calls. Tests put their own in its place to
// make a call fail or to record the calls made.
#pragma once

#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace noxel {

struct PosixFileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  ssize_t (*pread)(int fd, void* bytes, std::size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* bytes, std::size_t size, off_t offset);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*fallocate)(int fd, int mode, off_t offset, off_t length);
  int (*flock)(int fd, int operation);
  int (*fstat)(int fd, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  ssize_t (*readlink)(const char* path, char* target, std::size_t size);
  // With the effective user and group, as opening would check.
  int (*access)(const char* path, int mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  // A new name for what `from` names, a link under /proc/self/fd followed.
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkostemp)(char* pattern, int flags);
  // Through every link, as opening would go.
  int (*stat)(const char* path, struct stat* st);
  off_t (*lseek)(int fd, off_t offset, int whence);
  // The locks of fcntl that take a struct flock (F_OFD_SETLKW).
  int (*fcntl_lock)(int fd, int command, struct flock* lock);
  // The commands of fcntl that take an int (F_GETPIPE_SZ).
  int (*fcntl)(int fd, int command, int argument);
  // The requests of ioctl that give an int (FIONREAD).
  int (*ioctl)(int fd, unsigned long request, int* value);
  int (*poll)(struct pollfd* fds, nfds_t count, int timeout);
  ssize_t (*flistxattr)(int fd, char* names, std::size_t size);
  // What times a wait for another program (CLOCK_MONOTONIC); its pauses are
  // polls on no descriptor.
  int (*clock_gettime)(clockid_t clock, struct timespec* now);
};

extern PosixFileCalls posix_file_calls;

// The real calls, as `posix_file_calls` holds them from the start.
PosixFileCalls real_posix_file_calls();

}  // namespace noxel
