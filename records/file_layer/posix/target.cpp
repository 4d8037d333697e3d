#include "records/file_layer/posix/target.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <linux/fs.h>
#include <unistd.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/file_lock.h"
#include "records/file_layer/posix/write_steps.h"
#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

// As the kernel allows for one path.
constexpr int max_links_followed = 40;

// A file that is there is opened as if to be created, so that the kernel
// judges it as it would any file created in its folder: another user's file
// or pipe in a shared sticky folder is refused (fs.protected_regular,
// fs.protected_fifos), as a link is (fs.protected_symlinks).
constexpr int as_if_created = O_CREAT;

// What each type of file in a record file's place becomes. A regular file
// is written in place unless it can be replaced (below).
struct TypeRow {
  mode_t type;
  PlaceKind kind;
  int refusal;
};

constexpr TypeRow type_rows[] = {
    {S_IFREG, PlaceKind::in_place, 0},
    {S_IFCHR, PlaceKind::stream, 0},
    {S_IFIFO, PlaceKind::stream, 0},
    {S_IFDIR, PlaceKind::refused, EISDIR},
    {S_IFBLK, PlaceKind::refused, is_a_block_device},
    {S_IFSOCK, PlaceKind::refused, is_a_socket},
};

const TypeRow& row_for(mode_t mode) {
  static constexpr TypeRow anything_else = {0, PlaceKind::refused, not_a_regular_file};
  for (const TypeRow& row : type_rows) {
    if ((mode & S_IFMT) == row.type) {
      return row;
    }
  }
  return anything_else;
}

// What a regular file must be for a new file to replace it without losing
// anything of it; any that fails has it written in place.
bool has_one_name(const Place& place) { return place.st.st_nlink == 1; }

// An access list (ACL) is one of them, and so is a user's note on the file.
bool has_no_extended_attributes(const Place& place) { return carries_no_attributes(place.fd); }

bool folder_takes_a_name(const Place& place) {
  return file_calls.access(folder_of(place.path).c_str(), W_OK | X_OK) == 0;
}

// A folder that takes new names but lets none be replaced or removed (an
// append-only one, chattr +a) would keep every new file's name and refuse
// the rename. A folder that cannot be asked is taken to be as most are.
bool folder_replaces_names(const Place& place) {
  const int fd = file_calls.open(folder_of(place.path).c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) {
    return true;
  }
  int flags = 0;
  const bool append_only =
      file_calls.ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
  file_calls.close(fd);
  return !append_only;
}

constexpr bool (*replace_keeps[])(const Place&) = {has_one_name, has_no_extended_attributes,
                                                   folder_takes_a_name, folder_replaces_names};

bool replaceable(const Place& place) {
  return std::ranges::all_of(replace_keeps, [&place](const auto keeps) { return keeps(place); });
}

// Reads the chain of links from `name` to where it ends, which is where a
// new file is named; the kernel has opened the name already. Returns 0 or
// the failure (ELOOP for a loop).
int read_links(const char* name, std::string& path) {
  std::string current = name;
  for (int followed = 0; followed <= max_links_followed; ++followed) {
    struct stat st {};
    if (file_calls.lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        return errno;
      }
      path = current;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      path = current;
      return 0;
    }
    char target[PATH_MAX];
    const ssize_t length = file_calls.readlink(current.c_str(), target, sizeof target);
    if (length < 0) {
      return errno;
    }
    if (static_cast<std::size_t>(length) == sizeof target) {
      return ENAMETOOLONG;
    }
    std::string next(target, static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    if (next.front() != '/' && slash != std::string::npos) {
      next.insert(0, current, 0, slash + 1);
    }
    current = next;
  }
  return ELOOP;
}

// Opens a regular file for a replace: to read too, so a failed rewrite in
// place can put the old content back, but to write alone where reading is
// not allowed.
int open_to_replace(const char* name, Place& place) {
  place.fd = file_calls.open(name, O_RDWR | open_flags | as_if_created, 0666);
  place.readable = place.fd >= 0;
  if (place.fd < 0 && errno == EACCES) {
    place.fd = file_calls.open(name, O_WRONLY | open_flags | as_if_created, 0666);
  }
  return place.fd >= 0 ? 0 : errno;
}

int open_to_append(const char* name, Place& place) {
  place.fd = file_calls.open(name, O_WRONLY | O_APPEND | open_flags | as_if_created, 0666);
  return place.fd >= 0 ? 0 : errno;
}

// Nothing at `name`, or a link to nothing yet. A name that nothing has is
// left to the replace, which names its new file only once it is whole, and
// created by the append; a link's file is created by the kernel, which
// decides whether it may be followed.
int open_missing(const char* name, Operation operation, Place& place) {
  struct stat st {};
  bool link = false;
  if (file_calls.lstat(name, &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      return start_again;  // another copy made it meanwhile
    }
    link = true;
  } else if (errno != ENOENT) {
    return errno;
  }
  // Where the file will be is known before it is made, so that a failure
  // at any later step finds it to remove.
  if (!link) {
    place.path = name;
    if (operation == Operation::replace) {
      return 0;
    }
  } else if (const int error = read_links(name, place.path); error != 0) {
    return error;
  }
  const int access = operation == Operation::replace ? O_RDWR : O_WRONLY | O_APPEND;
  const int create = link ? O_CREAT : O_CREAT | O_EXCL;
  place.fd = file_calls.open(name, access | create | open_flags, 0666);
  if (place.fd < 0) {
    return errno == EEXIST ? start_again : errno;
  }
  place.kind = PlaceKind::in_place;
  place.readable = operation == Operation::replace;
  place.created = true;
  return 0;
}

int open_stream(const char* name, Operation operation, Place& place) {
  const int flags =
      O_WRONLY | open_flags | as_if_created | (operation == Operation::append ? O_APPEND : 0);
  place.fd = file_calls.open(name, flags, 0666);
  if (place.fd < 0) {
    return errno == ENXIO && S_ISFIFO(place.st.st_mode) ? nobody_reads_the_pipe : errno;
  }
  // Still a stream when opened, not a file another copy put in its place.
  struct stat opened {};
  if (file_calls.fstat(place.fd, &opened) != 0) {
    return errno;
  }
  return row_for(opened.st_mode).kind == PlaceKind::stream ? 0 : start_again;
}

// The regular file open in `place`, from `name`: where the chain of links
// ends, the lock, and whether a new file can take its place.
int settle_regular(const char* name, Operation operation, LockWait& wait, Place& place) {
  if (file_calls.fstat(place.fd, &place.st) != 0) {
    return errno;
  }
  if (!S_ISREG(place.st.st_mode)) {
    return start_again;  // created meanwhile, as something else
  }
  if (const int error = read_links(name, place.path); error != 0) {
    return error;
  }
  if (const int error = lock_file(place.fd, wait); error != 0) {
    return error;
  }
  // The file opened must be the one at the end of the links, once locked:
  // another copy may have replaced it while this one waited.
  if (const int error = still_named(place.fd, place.path); error != 0) {
    return error;
  }
  if (operation == Operation::replace && replaceable(place)) {
    place.kind = PlaceKind::to_replace;
  }
  return 0;
}

}  // namespace

int find_place(const char* name, Operation operation, LockWait& wait, Place& place) {
  // The kernel resolves the name first, so the protections it puts on links
  // and on creating files in shared folders hold here too.
  if (file_calls.stat(name, &place.st) != 0) {
    if (errno != ENOENT) {
      return errno;
    }
    const int error = open_missing(name, operation, place);
    return error != 0 || place.fd < 0 ? error : settle_regular(name, operation, wait, place);
  }
  const TypeRow& row = row_for(place.st.st_mode);
  place.kind = row.kind;
  place.refusal = row.refusal;
  if (place.kind == PlaceKind::refused) {
    return 0;
  }
  if (place.kind == PlaceKind::stream) {
    return open_stream(name, operation, place);
  }
  const int opened =
      operation == Operation::replace ? open_to_replace(name, place) : open_to_append(name, place);
  if (opened != 0) {
    // Gone meanwhile, with the folder a link led into: found again.
    return opened == ENOENT ? start_again : opened;
  }
  return settle_regular(name, operation, wait, place);
}

int still_named(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  if (file_calls.fstat(fd, &open_file) != 0) {
    return errno;
  }
  if (file_calls.lstat(path.c_str(), &named) != 0) {
    return errno == ENOENT ? start_again : errno;
  }
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino ? 0 : start_again;
}

bool carries_no_attributes(int fd) {
  const ssize_t size = file_calls.flistxattr(fd, nullptr, 0);
  // A file system without them says so.
  return size == 0 || (size < 0 && errno == EOPNOTSUPP);
}

void close_place(Place& place) {
  if (place.fd >= 0) {
    // The listing is on disk or taken back by now: a failing close changes
    // nothing.
    file_calls.close(place.fd);
    place.fd = -1;
  }
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace noxel
