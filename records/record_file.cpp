#include "records/record_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "records/file_calls.h"
#include "records/file_place.h"
#include "records/temporary_file.h"
#include "records/write_steps.h"

namespace noxel {

namespace {

// Another copy replacing the file again and again is given up on after this.
constexpr int tries_while_replaced = 100;

// A pipe or a device must never hang the dialogue: opened and written
// without waiting.
constexpr int open_flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the file open on `fd` is still the one named `path`: another
// copy may have replaced it while this one waited for the lock.
bool still_named(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  return file_calls.fstat(fd, &open_file) == 0 && file_calls.lstat(path.c_str(), &named) == 0 &&
         same_file(open_file, named);
}

// Takes the lock of the file open on `fd`: 0 when it is held on the file
// still named `path`, -1 when another copy replaced that file meanwhile (to
// start again), else the failure's number. The file is closed unless the
// lock is held.
int lock_named(int fd, const std::string& path) {
  int error = lock_file(fd);
  if (error == 0 && !still_named(fd, path)) {
    error = -1;
  }
  if (error != 0) {
    file_calls.close(fd);
  }
  return error;
}

// A character device, or a pipe someone reads: the listing goes out in one
// write, and a write that takes less is a failure. Nothing can be cut or
// flushed there.
WriteResult write_stream(const FilePlace& place, std::string_view bytes, int flags) {
  const int fd = file_calls.open(place.path.c_str(), O_WRONLY | open_flags | flags, 0);
  if (fd < 0) {
    if (errno == ENXIO && S_ISFIFO(place.st.st_mode)) {
      return write_failed("Nobody reads the pipe");
    }
    return write_failed(errno);
  }
  ssize_t put = 0;
  {
    const SignalsHeld held;
    do {
      put = file_calls.write(fd, bytes.data(), bytes.size());
    } while (put < 0 && errno == EINTR);
  }
  const int error = errno;
  file_calls.close(fd);
  if (put < 0) {
    return write_failed(error);
  }
  if (static_cast<std::size_t>(put) != bytes.size()) {
    return write_failed("Only part of the listing was taken");
  }
  return {};
}

// Cuts the file back to `size` and flushes it, so it holds no part of a
// listing that failed.
void take_back(int fd, off_t size) {
  if (file_calls.ftruncate(fd, size) == 0) {
    file_calls.fsync(fd);
  }
}

// The append itself, on a regular file locked by this copy.
WriteResult append_locked(int fd, const std::string& path, std::string_view bytes, bool created) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(fd, &before) != 0) {
    return write_failed(errno);
  }
  int error = reserve_space(fd, before.st_size, bytes.size());
  if (error == 0) {
    error = write_whole(fd, bytes);
  }
  if (error == 0 && file_calls.fsync(fd) != 0) {
    error = errno;
  }
  if (error != 0) {
    take_back(fd, before.st_size);
    return write_failed(error);
  }
  return created ? sync_folder_of(path) : WriteResult{};
}

// Reads the file's content into `old`, sized to the length seen; false
// when it cannot be read.
bool read_whole(int fd, std::string& old) {
  std::size_t got = 0;
  while (got < old.size()) {
    const ssize_t part =
        file_calls.pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
    if (part < 0 && errno == EINTR) {
      continue;
    }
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

// Writes the listing over the file's old content, cut to the listing's
// length. On failure the old content is put back when it could be read,
// and the file is emptied when it could not: it never holds part of a
// listing.
WriteResult write_in_place(int fd, bool readable, std::string_view bytes) {
  const SignalsHeld held;
  struct stat before {};
  if (file_calls.fstat(fd, &before) != 0) {
    return write_failed(errno);
  }
  std::string old(static_cast<std::size_t>(before.st_size), '\0');
  readable = readable && read_whole(fd, old);
  int error = reserve_space(fd, 0, bytes.size());
  if (error == 0) {
    error = write_whole(fd, bytes);
  }
  if (error == 0 && file_calls.ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  if (error == 0 && file_calls.fsync(fd) != 0) {
    error = errno;
  }
  if (error != 0) {
    const bool restored = readable && file_calls.pwrite(fd, old.data(), old.size(), 0) ==
                                          static_cast<ssize_t>(old.size());
    take_back(fd, restored ? static_cast<off_t>(old.size()) : 0);
    return write_failed(error);
  }
  return {};
}

// Writes the listing into the new file, flushes it to disk and gives it the
// file's name; the new file is closed either way. The failure's number, or 0.
int write_and_name(TemporaryFile& temp, const std::string& path, std::string_view bytes,
                   bool as_new) {
  int error = reserve_space(temp.fd, 0, bytes.size());
  if (error == 0) {
    error = write_whole(temp.fd, bytes);
  }
  if (error == 0 && file_calls.fsync(temp.fd) != 0) {
    error = errno;
  }
  if (error == 0) {
    error = put_in_place(temp, path, as_new);
  }
  discard(temp);
  return error;
}

// The listing in a new file that is renamed over the old one, with the old
// one's owner, group and mode. Nothing when they cannot be given to it.
std::optional<WriteResult> replace_whole(const FilePlace& place, std::string_view bytes) {
  const SignalsHeld held;
  TemporaryFile temp;
  if (const int error = create_temporary(place.path, temp); error != 0) {
    return write_failed(error);
  }
  const bool kept = file_calls.fchown(temp.fd, place.st.st_uid, place.st.st_gid) == 0 &&
                    file_calls.fchmod(temp.fd, place.st.st_mode & 07777) == 0;
  if (!kept) {
    discard(temp);
    return std::nullopt;
  }
  if (const int error = write_and_name(temp, place.path, bytes, false); error != 0) {
    return write_failed(error);
  }
  return sync_folder_of(place.path);
}

// Nothing at the file's place: a new file, given its name once it is
// whole. EEXIST in `error` when another copy created one meanwhile.
WriteResult create_whole(const FilePlace& place, std::string_view bytes, int& error) {
  const SignalsHeld held;
  TemporaryFile temp;
  error = create_temporary(place.path, temp);
  if (error != 0) {
    return write_failed(error);
  }
  if (file_calls.fchmod(temp.fd, new_file_mode()) != 0) {
    error = errno;
    discard(temp);
    return write_failed(error);
  }
  error = write_and_name(temp, place.path, bytes, true);
  if (error != 0) {
    return write_failed(error);
  }
  return sync_folder_of(place.path);
}

// Whether the file open on `fd` can be replaced by a new one without
// losing what it is: one name, no ACL, a folder that takes a new name.
bool replaceable(int fd, const FilePlace& place) {
  if (place.st.st_nlink != 1) {
    return false;
  }
  if (file_calls.fgetxattr(fd, "system.posix_acl_access", nullptr, 0) >= 0 ||
      (errno != ENODATA && errno != EOPNOTSUPP)) {
    return false;
  }
  return file_calls.access(folder_of(place.path).c_str(), W_OK | X_OK) == 0;
}

}  // namespace

WriteResult replace_file(const char* path, std::string_view bytes) {
  for (int tries = 0; tries < tries_while_replaced; ++tries) {
    FilePlace place;
    if (const int error = follow_links(path, place); error != 0) {
      return write_failed(error);
    }
    if (!place.exists) {
      int error = 0;
      WriteResult created = create_whole(place, bytes, error);
      if (error == EEXIST) {
        continue;
      }
      return created;
    }
    if (const char* reason = refusal(place.st)) {
      return write_failed(reason);
    }
    if (!S_ISREG(place.st.st_mode)) {
      return write_stream(place, bytes, 0);
    }
    // Opened first, which honours a read-only file as writing it in place
    // would, and takes the lock the other copies wait on.
    bool readable = true;
    int fd = file_calls.open(place.path.c_str(), O_RDWR | open_flags, 0);
    if (fd < 0 && errno == EACCES) {
      readable = false;
      fd = file_calls.open(place.path.c_str(), O_WRONLY | open_flags, 0);
    }
    if (fd < 0) {
      return write_failed(errno);
    }
    const int locked = lock_named(fd, place.path);
    if (locked < 0) {
      continue;
    }
    if (locked > 0) {
      return write_failed(locked);
    }
    std::optional<WriteResult> result;
    if (replaceable(fd, place)) {
      result = replace_whole(place, bytes);
    }
    if (!result) {
      result = write_in_place(fd, readable, bytes);
    }
    // The listing is on disk or taken back: a failing close changes nothing.
    file_calls.close(fd);
    return *result;
  }
  return write_failed("The file keeps being replaced");
}

WriteResult append_file(const char* path, std::string_view bytes) {
  for (int tries = 0; tries < tries_while_replaced; ++tries) {
    FilePlace place;
    if (const int error = follow_links(path, place); error != 0) {
      return write_failed(error);
    }
    if (place.exists) {
      if (const char* reason = refusal(place.st)) {
        return write_failed(reason);
      }
      if (!S_ISREG(place.st.st_mode)) {
        return write_stream(place, bytes, O_APPEND);
      }
    }
    bool created = false;
    int fd = file_calls.open(place.path.c_str(), O_WRONLY | O_APPEND | open_flags, 0);
    if (fd < 0 && errno == ENOENT) {
      fd = file_calls.open(place.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | open_flags,
                           0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) {
        continue;
      }
    }
    if (fd < 0) {
      return write_failed(errno);
    }
    const int locked = lock_named(fd, place.path);
    if (locked < 0) {
      continue;
    }
    if (locked > 0) {
      return write_failed(locked);
    }
    WriteResult result = append_locked(fd, place.path, bytes, created);
    file_calls.close(fd);
    return result;
  }
  return write_failed("The file keeps being replaced");
}

}  // namespace noxel
