#include "records/file_layer/posix/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/retried.h"

namespace noxel {

namespace {

// One try at the lock, without waiting.
StepResult try_lock(int fd) {
  const StepResult held = wait_for(Failure::in_use_by_another_program);
  if (retried([fd] { return posix_file_calls.flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
    return go_on();
  }
  if (errno == EWOULDBLOCK) {
    return held;
  }
  if (errno != ENOLCK && errno != EOPNOTSUPP) {
    return failed(errno);
  }
  // Network file systems that have no flock may still lock the open file.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (retried([&] { return posix_file_calls.fcntl_lock(fd, F_OFD_SETLK, &whole); }) == 0) {
    return go_on();
  }
  if (errno == EAGAIN || errno == EACCES) {
    return held;
  }
  // No lock at all: written without one, and an undoing cuts only where
  // the file still ends with this desk's bytes.
  return errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL ? go_on() : failed(errno);
}

}  // namespace

StepResult lock_file(int fd, Patience& patience, bool& waited) {
  bool first = true;
  return patiently(patience, [fd, &first, &waited] {
    waited = !first;
    first = false;
    return try_lock(fd);
  });
}

}  // namespace noxel
