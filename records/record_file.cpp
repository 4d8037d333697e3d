#include "records/record_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace noxel {

namespace {

WriteResult failure(int error) { return {false, std::strerror(error)}; }

// Holds back Ctrl+C, SIGTERM, SIGHUP and Ctrl+Z while a listing is being
// written, so a way out never leaves a temporary file or half a listing.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
      sigaddset(&held, sig);
    }
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// A pipe or a device in the file's place would block or swallow the listing.
WriteResult not_regular() { return {false, "Not a regular file"}; }

// Writes all of `bytes`, going on after a short write or a signal.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (put == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

void sync_directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    ::close(fd);
  }
}

}  // namespace

WriteResult replace_file(const char* path, std::string_view bytes) {
  // A link named `path` is followed, as writing the file in place would:
  // the file it leads to is the one replaced.
  std::string target(path);
  struct stat link {};
  if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr) {
      return failure(errno);
    }
    target = resolved;
    std::free(resolved);
  }

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) {
      return failure(EISDIR);
    }
    if (!S_ISREG(existing.st_mode)) {
      return not_regular();
    }
    // Renaming over the file needs only the directory's permission; the
    // file's own is honoured all the same, as writing it in place would.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return failure(errno);
    }
  }
  const mode_t mode = exists ? static_cast<mode_t>(existing.st_mode & 07777) : new_file_mode();

  const std::size_t slash = target.rfind('/');
  std::string temporary = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  temporary += '.';
  temporary += slash == std::string::npos ? target : target.substr(slash + 1);
  temporary += ".XXXXXX";

  const SignalsHeld held;
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    return failure(errno);
  }
  int error = 0;
  if (fchmod(fd, mode) != 0 || !write_all(fd, bytes) || fsync(fd) != 0) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure(error);
  }
  sync_directory_of(target);
  return {};
}

WriteResult append_file(const char* path, std::string_view bytes) {
  // O_NONBLOCK: a pipe in the file's place must not hang the dialogue.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    return failure(errno);
  }
  // Where the file ended before: a listing cut short is taken back off, so
  // the file never holds half a listing.
  struct stat before {};
  if (fstat(fd, &before) != 0) {
    const int error = errno;
    ::close(fd);
    return failure(error);
  }
  if (!S_ISREG(before.st_mode)) {
    ::close(fd);
    return not_regular();
  }
  const SignalsHeld held;
  int error = 0;
  if (!write_all(fd, bytes) || fsync(fd) != 0) {
    error = errno;
    if (ftruncate(fd, before.st_size) == 0) {
      fsync(fd);
    }
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error != 0) {
    return failure(error);
  }
  return {};
}

}  // namespace noxel
