/*
 * Carries a listing out through a descriptor that the caller has already opened, and undoes a
 * regular-file write that fails. Appends and rewrites in place keep one order: hold signals, note
 * the old size, reserve room, write, flush, and on an error cut the file back before signals are
 * let through again. Both count on the caller's lock, because the size noted at the start is what
 * the undoing relies on. A stream has no such undoing.
 */
#include "records/file_layer/posix_write_steps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "records/file_layer/posix_file_calls.h"
#include "records/file_layer/write_failures.h"

namespace noxel {

namespace {

// Reads the file's content into `old`, sized to the length seen; false
// when it cannot be read.
bool read_whole(int fd, std::string& old) {
  std::size_t got = 0;
  while (got < old.size()) {
    // pread leaves the descriptor's own position alone, so write_in_place can still write from the
    // start afterwards with plain write.
    const ssize_t part = retried([&] {
      return file_calls.pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
    });
    if (part < 0) {
      return false;
    }
    if (part == 0) {
      old.resize(got);
      break;
    }
    got += static_cast<std::size_t>(part);
  }
  return true;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigfillset(&held);
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, sig);
  }
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask instead of unblocking everything, so a signal the caller had blocked
// stays blocked.
SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int lock_file(int fd) {
  if (retried([fd] { return file_calls.flock(fd, LOCK_EX); }) == 0) {
    return 0;
  }
  return errno == ENOLCK || errno == EOPNOTSUPP ? 0 : errno;
}

int reserve_space(int fd, off_t offset, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  if (retried([&] {
        return file_calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size));
      }) == 0) {
    return 0;
  }
  // Failing to reserve is no failure here: a full disk then shows up in the write itself, only
  // later.
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
}

int write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = retried([&] { return file_calls.write(fd, bytes.data(), bytes.size()); });
    if (put < 0) {
      return errno;
    }
    // Taking nothing without an error would keep this loop going for ever, so it counts as a
    // failure.
    if (put == 0) {
      return EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

// `offset` steers only the reservation; the bytes go where the descriptor stands, or to the end
// under O_APPEND.
int write_flushed(int fd, off_t offset, std::string_view bytes) {
  int error = reserve_space(fd, offset, bytes.size());
  if (error == 0) {
    error = write_whole(fd, bytes);
  }
  if (error == 0 && file_calls.fsync(fd) != 0) {
    error = errno;
  }
  return error;
}

void take_back(int fd, off_t size) {
  if (file_calls.ftruncate(fd, size) == 0) {
    file_calls.fsync(fd);
  }
}

int sync_folder_of(const std::string& path) {
  const int fd = file_calls.open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    return errno;
  }
  int error = 0;
  // Some file systems cannot flush a folder and always say EINVAL.
  if (file_calls.fsync(fd) != 0 && errno != EINVAL) {
    error = errno;
  }
  file_calls.close(fd);
  return error;
}

mode_t new_file_mode() {
  // The mask can be read only by setting it, so it is 0 for a moment for the whole process. A mask
  // of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

int write_stream(const Place& place, std::string_view bytes) {
  ssize_t put = 0;
  {
    const SignalsHeld held;
    put = retried([&] { return file_calls.write(place.fd, bytes.data(), bytes.size()); });
  }
  if (put < 0) {
    return errno;
  }
  return static_cast<std::size_t>(put) == bytes.size() ? 0 : only_part_taken;
}

int append_locked(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(place.fd, &before) != 0) {
    return errno;
  }
  const int error = write_flushed(place.fd, before.st_size, bytes);
  if (error != 0) {
    take_back(place.fd, before.st_size);
  }
  return error;
}

int write_in_place(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(place.fd, &before) != 0) {
    return errno;
  }
  std::string old(static_cast<std::size_t>(before.st_size), '\0');
  const bool readable = place.readable && read_whole(place.fd, old);
  int error = reserve_space(place.fd, 0, bytes.size());
  if (error == 0) {
    error = write_whole(place.fd, bytes);
  }
  // Cut only after the write: 300 new bytes over 500 old ones leave 200 to drop.
  if (error == 0 && file_calls.ftruncate(place.fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  if (error == 0 && file_calls.fsync(place.fd) != 0) {
    error = errno;
  }
  if (error != 0) {
    // pwrite names offset 0 because the failed write may have moved the descriptor's position.
    const bool restored = readable && file_calls.pwrite(place.fd, old.data(), old.size(), 0) ==
                                          static_cast<ssize_t>(old.size());
    take_back(place.fd, restored ? static_cast<off_t>(old.size()) : 0);
  }
  return error;
}

}  // namespace noxel
