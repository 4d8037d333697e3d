#include "records/file_layer/posix/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/write_steps.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

using std::chrono::milliseconds;

// A lock another program holds is tried again after this. Taking it
// without waiting, in steps, is what bounds the wait: the kernel's own wait
// has no time limit.
constexpr milliseconds lock_try_step{10};

// One try at the lock, without waiting: 0, in_use_by_another_program, or
// the failure.
int try_lock(int fd) {
  if (retried([fd] { return file_calls.flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
    return 0;
  }
  if (errno == EWOULDBLOCK) {
    return in_use_by_another_program;
  }
  if (errno != ENOLCK && errno != EOPNOTSUPP) {
    return errno;
  }
  // Network file systems that have no flock may still lock the open file.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (retried([&] { return file_calls.fcntl_lock(fd, F_OFD_SETLK, &whole); }) == 0) {
    return 0;
  }
  if (errno == EAGAIN || errno == EACCES) {
    return in_use_by_another_program;
  }
  // No lock at all: written without one, and a take-back cuts only where
  // the file still ends with this copy's bytes.
  return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL ? 0 : errno;
}

// The monotonic clock's reading into `now`; 0 or the failure.
int monotonic_now(milliseconds& now) {
  timespec reading{};
  if (file_calls.clock_gettime(CLOCK_MONOTONIC, &reading) != 0) {
    return errno;
  }
  now = std::chrono::duration_cast<milliseconds>(std::chrono::seconds{reading.tv_sec} +
                                                 std::chrono::nanoseconds{reading.tv_nsec});
  return 0;
}

}  // namespace

int lock_file(int fd, LockWait& wait) {
  for (;;) {
    const int error = try_lock(fd);
    if (error != in_use_by_another_program) {
      return error;
    }
    milliseconds now{};
    if (const int unread = monotonic_now(now); unread != 0) {
      return unread;
    }
    if (!wait.waiting) {
      wait.waiting = true;
      wait.since = now;
    }
    const milliseconds waited = now - wait.since;
    if (waited >= write_patience) {
      return in_use_by_another_program;
    }
    if (!wait.told && waited >= wait_notice_after) {
      wait.told = true;
      if (wait.notice.tell != nullptr) {
        wait.notice.tell(wait.notice.listener);
      }
    }
    // A pause of the program's own, a poll on no descriptor, with no
    // signal held: Ctrl+C still ends the program while it waits.
    const milliseconds pause = std::min(lock_try_step, write_patience - waited);
    file_calls.poll(nullptr, 0, static_cast<int>(pause.count()));
  }
}

}  // namespace noxel
