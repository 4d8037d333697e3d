#include "records/file_layer/posix/write_steps.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

// A pipe or a device that has no room for the listing yet is waited for
// this long at most, in steps of the second figure, both in milliseconds.
constexpr int stream_wait = 2000;
constexpr int stream_wait_step = 10;

// Reads the file's content into `old`, sized to the length seen; false
// when it cannot be read.
bool read_whole(int fd, std::string& old) {
  std::size_t got = 0;
  while (got < old.size()) {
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

// EFBIG when a file `length` bytes long would pass the file-size limit:
// found before a byte is written, where the write itself would stop part
// way.
int within_size_limit(std::size_t length) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 0;
  }
  return length > limit.rlim_cur ? EFBIG : 0;
}

// Writes `bytes` in one write where the file's offset puts them (at its
// end, for a file open to append) once the file-size limit is checked for a
// file `length` long and `room` bytes are reserved from `at`, so that
// neither refuses the listing part way. Returns how many bytes went out, or
// -1 with errno set and nothing written.
ssize_t write_listing(int fd, off_t at, std::size_t room, std::size_t length,
                      std::string_view bytes) {
  int error = within_size_limit(length);
  if (error == 0) {
    error = reserve_space(fd, at, room);
  }
  if (error != 0) {
    errno = error;
    return -1;
  }
  return retried([&] { return file_calls.write(fd, bytes.data(), bytes.size()); });
}

// 0 once all `size` bytes went out and the file is flushed, else the
// failure. A regular file that takes less is full (the size limit is
// checked before), and the part is not followed by another write: it is
// taken back at once.
int flushed(int fd, ssize_t put, std::size_t size) {
  if (static_cast<std::size_t>(put) != size) {
    return ENOSPC;
  }
  return file_calls.fsync(fd) == 0 ? 0 : errno;
}

// Cuts off the `put` bytes this copy's append left at the end, only while
// the file still ends where they end (without a lock another copy may have
// appended since), and flushes the cut. Returns `failure`, or it leaving
// the listing maybe in the file.
int take_back_append(int fd, std::size_t put, int failure) {
  if (put == 0) {
    return failure;
  }
  const off_t end = file_calls.lseek(fd, 0, SEEK_CUR);
  struct stat now {};
  const bool taken_back = end >= 0 && file_calls.fstat(fd, &now) == 0 && now.st_size == end &&
                          file_calls.ftruncate(fd, end - static_cast<off_t>(put)) == 0 &&
                          file_calls.fsync(fd) == 0;
  return taken_back ? failure : failure_leaving(failure, LeftInFile::maybe_the_listing);
}

// Puts the old content back over a rewrite in place that failed after
// touching the file. A file that could not be read is left as it is, never
// emptied: holding the listing whole when `left` says so (its flush is
// what failed), else incomplete. Returns `failure`, with what it left.
int put_back(int fd, bool readable, const std::string& old, int failure, LeftInFile left) {
  if (!readable) {
    return failure_leaving(failure, left);
  }
  const bool restored =
      file_calls.pwrite(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size()) &&
      file_calls.ftruncate(fd, static_cast<off_t>(old.size())) == 0 && file_calls.fsync(fd) == 0;
  return restored ? failure : failure_leaving(failure, LeftInFile::incomplete);
}

// The room a pipe has for one write that it takes whole. The kernel fills
// a pipe by pages: a page partly read and one partly written count whole,
// and the listing may begin a page of its own.
long pipe_room(int fd) {
  const int capacity = file_calls.fcntl(fd, F_GETPIPE_SZ, 0);
  int unread = 0;
  if (capacity < 0 || file_calls.ioctl(fd, FIONREAD, &unread) != 0) {
    return -1;
  }
  return capacity - unread - 3 * ::sysconf(_SC_PAGESIZE);
}

// Whether the stream can take `rest` now: a pipe when it has room for all
// of it before the first byte, a device when it is ready to take bytes. A
// pipe takes a listing of PIPE_BUF bytes or less whole or not at all by
// itself, so that is only waited for until it takes bytes; a pipe of a page
// or two has less room than a longer listing is given.
bool stream_ready(int fd, bool pipe, std::string_view rest, bool started) {
  if (pipe && !started && rest.size() > PIPE_BUF) {
    return pipe_room(fd) >= static_cast<long>(rest.size());
  }
  pollfd ready{fd, POLLOUT, 0};
  return file_calls.poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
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

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int reserve_space(int fd, off_t offset, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  if (retried([&] {
        return file_calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size));
      }) == 0) {
    return 0;
  }
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
}

int write_flushed(int fd, std::string_view bytes) {
  const ssize_t put = write_listing(fd, 0, bytes.size(), bytes.size(), bytes);
  return put < 0 ? errno : flushed(fd, put, bytes.size());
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
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

int write_stream(const Place& place, std::string_view bytes) {
  const bool pipe = S_ISFIFO(place.st.st_mode) && file_calls.fcntl(place.fd, F_GETPIPE_SZ, 0) > 0;
  std::string_view rest = bytes;
  for (int waited = 0;; waited += stream_wait_step) {
    const bool started = rest.size() < bytes.size();
    if (stream_ready(place.fd, pipe, rest, started)) {
      ssize_t put = 0;
      {
        const SignalsHeld held;
        put = retried([&] { return file_calls.write(place.fd, rest.data(), rest.size()); });
      }
      if (put < 0 && errno != EAGAIN) {
        return started ? only_part_taken : errno;
      }
      rest.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(put, 0)));
      if (rest.empty()) {
        return 0;
      }
    }
    if (waited >= stream_wait) {
      return rest.size() < bytes.size() ? only_part_taken : no_room_for_the_listing;
    }
    // With no signal held: Ctrl+C still ends the program while it waits.
    pollfd room{place.fd, POLLOUT, 0};
    file_calls.poll(&room, pipe ? 0 : 1, stream_wait_step);
  }
}

int append_locked(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(place.fd, &before) != 0) {
    return errno;
  }
  const auto end = static_cast<std::size_t>(before.st_size);
  const ssize_t put =
      write_listing(place.fd, before.st_size, bytes.size(), end + bytes.size(), bytes);
  if (put < 0) {
    return errno;
  }
  const int error = flushed(place.fd, put, bytes.size());
  return error == 0 ? 0 : take_back_append(place.fd, static_cast<std::size_t>(put), error);
}

int write_in_place(const Place& place, std::string_view bytes) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(place.fd, &before) != 0) {
    return errno;
  }
  std::string old(static_cast<std::size_t>(before.st_size), '\0');
  const bool readable = place.readable && read_whole(place.fd, old);
  // Room for the larger of the two, so that neither the listing nor the
  // old content put back can run out of it.
  const ssize_t put =
      write_listing(place.fd, 0, std::max(old.size(), bytes.size()), bytes.size(), bytes);
  // Nothing of the file touched yet.
  if (put < 0) {
    return errno;
  }
  if (put == 0 && !bytes.empty()) {
    return ENOSPC;
  }
  int error = 0;
  const bool whole = static_cast<std::size_t>(put) == bytes.size();
  if (whole && file_calls.ftruncate(place.fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  // The listing alone is in the file once it went out whole and nothing of
  // the old content is left past it.
  const bool listing_alone = whole && (error == 0 || old.size() <= bytes.size());
  if (error == 0) {
    error = flushed(place.fd, put, bytes.size());
  }
  const LeftInFile left = listing_alone ? LeftInFile::maybe_the_listing : LeftInFile::incomplete;
  return error == 0 ? 0 : put_back(place.fd, readable, old, error, left);
}

void remove_created(const Place& place) {
  struct stat now {};
  if (file_calls.fstat(place.fd, &now) == 0 && now.st_size == 0 &&
      still_named(place.fd, place.path) == 0) {
    file_calls.unlink(place.path.c_str());
  }
}

}  // namespace noxel
