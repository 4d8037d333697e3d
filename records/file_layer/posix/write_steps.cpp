#include "records/file_layer/posix/write_steps.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/retried.h"
#include "records/file_layer/posix/signals_held.h"

namespace noxel {

namespace {

// A pipe or a device that has no room for the listing yet is waited for
// this long at most, in steps of the second figure, both in milliseconds.
constexpr int stream_wait = 2000;
constexpr int stream_wait_step = 10;

// Where room must be reserved, it is reserved up to the next multiple of
// this past the listing: room for a few more listings, so that most
// appends find theirs made already.
constexpr off_t reserved_ahead = off_t{16} * 1024;

// The pages of a pipe a listing cannot count on: the kernel fills a pipe by
// pages, a page partly read and one partly written count whole, and the
// listing may begin a page of its own.
constexpr long pipe_pages_not_free = 3;

// Reads the file's content into `old`, sized to the length seen; false
// when it cannot be read.
bool read_whole(int fd, std::string& old) {
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t part = retried([&] {
      return posix_file_calls.pread(fd, old.data() + got, old.size() - got,
                                    static_cast<off_t>(got));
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

// The bytes of the file's room its blocks already hold: a file written
// from its start on, as record files are, has no hole before its end.
off_t allocated_room(const struct stat& st) { return static_cast<off_t>(st.st_blocks) * S_BLKSIZE; }

// Writes `bytes` in one write where the file's offset puts them (at its
// end, for a file open to append) once the file-size limit is checked for a
// file `length` long and `room` bytes are reserved from `at` where the
// first `allocated` do not hold them, so that neither refuses the listing
// part way. Returns how many bytes went out, or -1 with errno set and
// nothing written.
ssize_t write_listing(int fd, off_t at, std::size_t room, std::size_t length,
                      std::string_view bytes, off_t allocated) {
  int error = within_size_limit(length);
  if (error == 0) {
    error = reserve_space(fd, at, room, allocated);
  }
  if (error != 0) {
    errno = error;
    return -1;
  }
  return retried([&] { return posix_file_calls.write(fd, bytes.data(), bytes.size()); });
}

// Going on once all `size` bytes went out and the file is flushed. A
// regular file that takes less is full (the size limit is checked before),
// and the part is not followed by another write: it is undone at once.
StepResult flushed(int fd, ssize_t put, std::size_t size) {
  if (static_cast<std::size_t>(put) != size) {
    return failed(ENOSPC);
  }
  return step_of(posix_file_calls.fsync(fd) == 0 ? 0 : errno);
}

// Cuts off the `put` bytes this desk's append left at the end, only while
// the file still ends where they end (without a lock another desk may have
// appended since), and flushes the cut. Returns `failure`, saying the
// listing may still be in the file where it could not be cut.
StepResult cut_back_append(int fd, std::size_t put, StepResult failure) {
  if (put == 0) {
    return failure;
  }
  const off_t end = posix_file_calls.lseek(fd, 0, SEEK_CUR);
  struct stat now {};
  const bool cut = end >= 0 && posix_file_calls.fstat(fd, &now) == 0 && now.st_size == end &&
                   posix_file_calls.ftruncate(fd, end - static_cast<off_t>(put)) == 0 &&
                   posix_file_calls.fsync(fd) == 0;
  if (!cut) {
    failure.left = Left::maybe_the_listing;
  }
  return failure;
}

// Puts the old content back over a rewrite in place that failed after
// touching the file. A file that could not be read is left as it is, never
// emptied, holding what `left` says (the listing whole, where only its
// flush failed). Returns `failure`, with what it left.
StepResult put_back(int fd, bool readable, const std::string& old, StepResult failure, Left left) {
  const bool restored =
      readable &&
      posix_file_calls.pwrite(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size()) &&
      posix_file_calls.ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
      posix_file_calls.fsync(fd) == 0;
  if (!restored) {
    failure.left = readable ? Left::incomplete : left;
  }
  return failure;
}

// The room a pipe has for one write that it takes whole.
long pipe_room(int fd) {
  const int capacity = posix_file_calls.fcntl(fd, F_GETPIPE_SZ, 0);
  int unread = 0;
  if (capacity < 0 || posix_file_calls.ioctl(fd, FIONREAD, &unread) != 0) {
    return -1;
  }
  return capacity - unread - pipe_pages_not_free * ::sysconf(_SC_PAGESIZE);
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
  return posix_file_calls.poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

}  // namespace

int reserve_space(int fd, off_t offset, std::size_t size, off_t allocated) {
  const off_t end = offset + static_cast<off_t>(size);
  if (size == 0 || end <= allocated) {
    return 0;
  }
  const auto reserve = [fd, offset](off_t length) {
    return retried(
        [&] { return posix_file_calls.fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length); });
  };
  const off_t ahead = (end / reserved_ahead + 1) * reserved_ahead - offset;
  // A disk too full for the room ahead may still hold the listing's own.
  if (reserve(ahead) == 0 || (errno == ENOSPC && reserve(static_cast<off_t>(size)) == 0)) {
    return 0;
  }
  return errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL ? 0 : errno;
}

StepResult write_flushed(int fd, std::string_view bytes) {
  const ssize_t put = write_listing(fd, 0, bytes.size(), bytes.size(), bytes, 0);
  return put < 0 ? failed(errno) : flushed(fd, put, bytes.size());
}

int flush_folder(int fd) {
  // Some file systems cannot flush a folder and always say EINVAL.
  return posix_file_calls.fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(new_file_permissions & ~mask);
}

StepResult write_stream(const PosixTarget& target, std::string_view bytes) {
  const bool pipe =
      S_ISFIFO(target.st.st_mode) && posix_file_calls.fcntl(target.fd, F_GETPIPE_SZ, 0) > 0;
  std::string_view rest = bytes;
  for (int waited = 0;; waited += stream_wait_step) {
    const bool started = rest.size() < bytes.size();
    if (stream_ready(target.fd, pipe, rest, started)) {
      ssize_t put = 0;
      {
        const SignalsHeld held;
        put = retried([&] { return posix_file_calls.write(target.fd, rest.data(), rest.size()); });
      }
      if (put < 0 && errno != EAGAIN) {
        return started ? failed(Failure::only_part_taken) : failed(errno);
      }
      rest.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(put, 0)));
      if (rest.empty()) {
        return go_on();
      }
    }
    if (waited >= stream_wait) {
      return failed(rest.size() < bytes.size() ? Failure::only_part_taken
                                               : Failure::no_room_for_the_listing);
    }
    // With no signal held: Ctrl+C still ends the program while it waits.
    pollfd room{target.fd, POLLOUT, 0};
    posix_file_calls.poll(&room, pipe ? 0 : 1, stream_wait_step);
  }
}

StepResult append_locked(const PosixTarget& target, std::string_view bytes) {
  const SignalsHeld held;
  // The file's end as the lock found it: another desk may have appended
  // while this one waited.
  const off_t end = target.st.st_size;
  const ssize_t put =
      write_listing(target.fd, end, bytes.size(), static_cast<std::size_t>(end) + bytes.size(),
                    bytes, allocated_room(target.st));
  if (put < 0) {
    return failed(errno);
  }
  const StepResult step = flushed(target.fd, put, bytes.size());
  return step.next == Next::go_on ? step
                                  : cut_back_append(target.fd, static_cast<std::size_t>(put), step);
}

StepResult write_in_place(const PosixTarget& target, std::string_view bytes) {
  const SignalsHeld held;
  std::string old(static_cast<std::size_t>(target.st.st_size), '\0');
  const bool readable = target.readable && read_whole(target.fd, old);
  // Room for the larger of the two, so that neither the listing nor the
  // old content put back can run out of it.
  const ssize_t put = write_listing(target.fd, 0, std::max(old.size(), bytes.size()), bytes.size(),
                                    bytes, allocated_room(target.st));
  // Nothing of the file touched yet.
  if (put < 0) {
    return failed(errno);
  }
  if (put == 0 && !bytes.empty()) {
    return failed(ENOSPC);
  }
  StepResult step = go_on();
  const bool whole = static_cast<std::size_t>(put) == bytes.size();
  if (whole && posix_file_calls.ftruncate(target.fd, static_cast<off_t>(bytes.size())) != 0) {
    step = failed(errno);
  }
  // The listing alone is in the file once it went out whole and nothing of
  // the old content is left past it.
  const bool listing_alone = whole && (step.next == Next::go_on || old.size() <= bytes.size());
  if (step.next == Next::go_on) {
    step = flushed(target.fd, put, bytes.size());
  }
  const Left left = listing_alone ? Left::maybe_the_listing : Left::incomplete;
  return step.next == Next::go_on ? step : put_back(target.fd, readable, old, step, left);
}

}  // namespace noxel
