/*
 * The system calls behind a write, with errno turned into a return value or a WriteResult. An
 * append takes the lock first, then holds signals, reserves, writes, and flushes the folder last
 * if the file is new. Locking, reserving and writing start again when a signal interrupts them.
 */
#include "records/write_steps.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "records/file_calls.h"
#include "records/file_place.h"

namespace noxel {

WriteResult write_failed(int error) { return {false, true, std::strerror(error)}; }

WriteResult write_failed(const char* reason) { return {false, true, reason}; }

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigfillset(&held);
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, sig);
  }
  // The former mask is kept and put back by the destructor, so a guard inside another one does not
  // release the outer one's signals.
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int lock_file(int fd) {
  for (;;) {
    if (file_calls.flock(fd, LOCK_EX) == 0) {
      return 0;
    }
    if (errno == ENOLCK || errno == EOPNOTSUPP) {
      return 0;
    }
    if (errno != EINTR) {
      return errno;
    }
  }
}

int reserve_space(int fd, off_t offset, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  for (;;) {
    if (file_calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size)) == 0) {
      return 0;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) {
      return 0;
    }
    if (errno != EINTR) {
      return errno;
    }
  }
}

int write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = file_calls.write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    // Taking 0 bytes without an error would otherwise repeat this loop forever.
    if (put == 0) {
      return EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

WriteResult sync_folder_of(const std::string& path) {
  const int fd = file_calls.open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  int error = fd < 0 ? errno : 0;
  // Some file systems cannot flush a folder and always say EINVAL.
  if (fd >= 0 && file_calls.fsync(fd) != 0 && errno != EINVAL) {
    error = errno;
  }
  if (fd >= 0) {
    file_calls.close(fd);
  }
  if (error != 0) {
    // ok stays true because the listing itself is written; only the folder's flush failed.
    return {true, false, std::strerror(error)};
  }
  return {};
}

mode_t new_file_mode() {
  // umask can be read only by setting it, so the old value is put back at once. A mask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace noxel
