/*
 * Puts a recording table in place of the file layer's system calls while a PosixFileFaults lives.
 * An entry describes its call in a FileCall and hands it to intercept, which stores it, runs the
 * test's hook and looks for a planned fault; a call let through goes to the real function, and
 * finish stores what it gave. Once time is faked, pauses and clock readings are answered here
 * instead. The entries reach the object through one pointer, so only one may live at a time.
 */
#include "tests/support/file_layer/posix/file_faults.h"

#include "records/file_layer/posix/known_files.h"

#include <cerrno>
#include <utility>

namespace noxel::testing {

namespace {

PosixFileFaults* active = nullptr;
// Kept apart from posix_file_calls: going through that table from here would lead back into these
// same functions.
PosixFileCalls real = real_posix_file_calls();

// Records the call; false when it is to fail (errno is then set).
bool go_on(FileCall call) { return active->intercept(call); }

// Stores the result in the last call recorded, so nothing may be recorded between go_on and this.
// It leaves errno alone, and the caller still sees the one the real call set.
template <typename Result>
Result finish(Result result) {
  active->done(static_cast<long>(result));
  return result;
}

int open_call(const char* path, int flags, mode_t mode) {
  if (!go_on({"open", path, -1, flags})) {
    return -1;
  }
  return finish(real.open(path, flags, mode));
}
// A close that fails still frees the descriptor, as on Linux.
int close_call(int fd) {
  if (!go_on({"close", "", fd})) {
    // The real close may change errno, and the layer must see the planned one.
    const int error = errno;
    real.close(fd);
    errno = error;
    return -1;
  }
  return finish(real.close(fd));
}
ssize_t write_call(int fd, const void* bytes, std::size_t size) {
  if (!go_on({"write", "", fd, 0, size})) {
    return -1;
  }
  // The call is recorded with the size asked for, while the real write gets the capped one, so a
  // cut shows as a short count in the result.
  return finish(real.write(fd, bytes, active->write_cap(size)));
}
ssize_t pread_call(int fd, void* bytes, std::size_t size, off_t offset) {
  return go_on({"pread", "", fd, 0, size}) ? finish(real.pread(fd, bytes, size, offset)) : -1;
}
ssize_t pwrite_call(int fd, const void* bytes, std::size_t size, off_t offset) {
  return go_on({"pwrite", "", fd, 0, size}) ? finish(real.pwrite(fd, bytes, size, offset)) : -1;
}
int fsync_call(int fd) { return go_on({"fsync", "", fd}) ? finish(real.fsync(fd)) : -1; }
int ftruncate_call(int fd, off_t length) {
  return go_on({"ftruncate", "", fd, 0, static_cast<std::size_t>(length)})
             ? finish(real.ftruncate(fd, length))
             : -1;
}
int fallocate_call(int fd, int mode, off_t offset, off_t length) {
  return go_on({"fallocate", "", fd, mode, static_cast<std::size_t>(length)})
             ? finish(real.fallocate(fd, mode, offset, length))
             : -1;
}
int flock_call(int fd, int operation) {
  return go_on({"flock", "", fd, operation}) ? finish(real.flock(fd, operation)) : -1;
}
int fstat_call(int fd, struct stat* st) {
  return go_on({"fstat", "", fd}) ? finish(real.fstat(fd, st)) : -1;
}
int lstat_call(const char* path, struct stat* st) {
  return go_on({"lstat", path}) ? finish(real.lstat(path, st)) : -1;
}
ssize_t readlink_call(const char* path, char* target, std::size_t size) {
  return go_on({"readlink", path}) ? finish(real.readlink(path, target, size)) : -1;
}
int access_call(const char* path, int mode) {
  return go_on({"access", path, -1, mode}) ? finish(real.access(path, mode)) : -1;
}
int fchown_call(int fd, uid_t owner, gid_t group) {
  return go_on({"fchown", "", fd}) ? finish(real.fchown(fd, owner, group)) : -1;
}
int fchmod_call(int fd, mode_t mode) {
  return go_on({"fchmod", "", fd, static_cast<int>(mode)}) ? finish(real.fchmod(fd, mode)) : -1;
}
int link_call(const char* from, const char* to) {
  // The new name goes in path and the old one in from; the values between only repeat the members'
  // defaults.
  return go_on({"link", to, -1, 0, 0, 0, 0, from}) ? finish(real.link(from, to)) : -1;
}
int rename_call(const char* from, const char* to) {
  return go_on({"rename", to, -1, 0, 0, 0, 0, from}) ? finish(real.rename(from, to)) : -1;
}
int unlink_call(const char* path) {
  return go_on({"unlink", path}) ? finish(real.unlink(path)) : -1;
}
int mkostemp_call(char* pattern, int flags) {
  // The path recorded is the pattern as it stands before the call, as the real one writes the name
  // it chose into the same buffer.
  return go_on({"mkostemp", pattern, -1, flags}) ? finish(real.mkostemp(pattern, flags)) : -1;
}

int stat_call(const char* path, struct stat* st) {
  return go_on({"stat", path}) ? finish(real.stat(path, st)) : -1;
}
off_t lseek_call(int fd, off_t offset, int whence) {
  return go_on({"lseek", "", fd, whence}) ? finish(real.lseek(fd, offset, whence)) : -1;
}
int fcntl_lock_call(int fd, int command, struct flock* lock) {
  return go_on({"fcntl_lock", "", fd, command}) ? finish(real.fcntl_lock(fd, command, lock)) : -1;
}
int fcntl_call(int fd, int command, int argument) {
  return go_on({"fcntl", "", fd, command}) ? finish(real.fcntl(fd, command, argument)) : -1;
}
int ioctl_call(int fd, unsigned long request, int* value) {
  return go_on({"ioctl", "", fd, static_cast<int>(request)})
             ? finish(real.ioctl(fd, request, value))
             : -1;
}
int poll_call(struct pollfd* fds, nfds_t count, int timeout) {
  // With a count of 0 there is no descriptor to read from fds; the timeout is recorded in flags.
  if (!go_on({"poll", "", count > 0 ? fds[0].fd : -1, timeout})) {
    return -1;
  }
  if (count == 0 && active->faking_time()) {
    active->pass(std::chrono::milliseconds{timeout});
    return finish(0);
  }
  return finish(real.poll(fds, count, timeout));
}
ssize_t flistxattr_call(int fd, char* names, std::size_t size) {
  return go_on({"flistxattr", "", fd}) ? finish(real.flistxattr(fd, names, size)) : -1;
}
int clock_gettime_call(clockid_t clock, struct timespec* now) {
  if (!go_on({"clock_gettime", ""})) {
    return -1;
  }
  if (!active->faking_time()) {
    return finish(real.clock_gettime(clock, now));
  }
  // The faked clock starts at 0 whatever clock is asked for. After pauses of 2500 ms in all it
  // gives tv_sec 2 and, from the 500 ms left over, tv_nsec 500000000.
  const auto faked = active->time_faked();
  now->tv_sec = std::chrono::duration_cast<std::chrono::seconds>(faked).count();
  now->tv_nsec =
      std::chrono::duration_cast<std::chrono::nanoseconds>(faked % std::chrono::seconds{1}).count();
  return finish(0);
}

}  // namespace

PosixFileFaults::PosixFileFaults() : previous_(posix_file_calls) {
  active = this;
  // Each test's files are new to the layer: a file an earlier test left
  // could share a name and an inode number with one here.
  forget_known_files();
  posix_file_calls = {.open = open_call,
                      .close = close_call,
                      .write = write_call,
                      .pread = pread_call,
                      .pwrite = pwrite_call,
                      .fsync = fsync_call,
                      .ftruncate = ftruncate_call,
                      .fallocate = fallocate_call,
                      .flock = flock_call,
                      .fstat = fstat_call,
                      .lstat = lstat_call,
                      .readlink = readlink_call,
                      .access = access_call,
                      .fchown = fchown_call,
                      .fchmod = fchmod_call,
                      .link = link_call,
                      .rename = rename_call,
                      .unlink = unlink_call,
                      .mkostemp = mkostemp_call,
                      .stat = stat_call,
                      .lseek = lseek_call,
                      .fcntl_lock = fcntl_lock_call,
                      .fcntl = fcntl_call,
                      .ioctl = ioctl_call,
                      .poll = poll_call,
                      .flistxattr = flistxattr_call,
                      .clock_gettime = clock_gettime_call};
}

PosixFileFaults::~PosixFileFaults() {
  // The table goes back first, so that no recording entry is in use once active is null.
  posix_file_calls = previous_;
  active = nullptr;
}

void PosixFileFaults::fail(const std::string& name, int error, int nth) {
  // The name is copied, as the fault outlives the caller's string. Counting starts when the fault
  // is added: with one fsync already made, nth 2 lets the next fsync through and fails the one
  // after.
  faults_.push_back({[name](const FileCall& call) { return call.name == name; }, error, nth});
}

void PosixFileFaults::fail_when(std::function<bool(const FileCall&)> when, int error) {
  faults_.push_back({std::move(when), error, 0});
}

void PosixFileFaults::cut_write(int nth, std::size_t bytes) {
  // Unlike a fault's nth, this one counts from the object's first write, and a second cut replaces
  // the first.
  cut_nth_ = nth;
  cut_bytes_ = bytes;
}

void PosixFileFaults::before_each(std::function<void(const FileCall&)> action) {
  before_each_ = std::move(action);
}

std::size_t PosixFileFaults::count(const std::string& name) const {
  std::size_t n = 0;
  for (const FileCall& call : calls_) {
    n += call.name == name ? 1U : 0U;
  }
  return n;
}

long PosixFileFaults::find(const std::string& name,
                           const std::function<bool(const FileCall&)>& also) const {
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].name == name && (!also || also(calls_[i]))) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

bool PosixFileFaults::intercept(FileCall& call) {
  call.index = calls_.size();
  // Recorded before the hook and the faults, so count and find take in calls made to fail as well.
  calls_.push_back(call);
  if (before_each_) {
    before_each_(calls_.back());
  }
  // Faults are tried in the order they were added, and the first that fires ends the search, so
  // those after it do not count this call.
  for (Fault& fault : faults_) {
    if (!fault.when(call)) {
      continue;
    }
    ++fault.seen;
    if (fault.nth == 0 || fault.seen == fault.nth) {
      calls_.back().result = -1;
      // Set after the hook has run, as the hook may change errno.
      errno = fault.error;
      return false;
    }
  }
  return true;
}

std::size_t PosixFileFaults::write_cap(std::size_t size) {
  ++writes_;
  // writes_ is at least 1 here, so a cut_nth_ of 0 cuts nothing; a cut at or above the size leaves
  // the write whole.
  return writes_ == cut_nth_ && cut_bytes_ < size ? cut_bytes_ : size;
}

}  // namespace noxel::testing
