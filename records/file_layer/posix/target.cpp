#include "records/file_layer/posix/target.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <initializer_list>
#include <linux/fs.h>
#include <optional>
#include <unistd.h>

#include "records/file_layer/posix/file_calls.h"
#include "records/file_layer/posix/file_lock.h"
#include "records/file_layer/posix/known_files.h"

namespace noxel {

namespace {

// As the kernel allows for one path.
constexpr int max_links_followed = 40;

// A file that is there is opened as if to be created, so that the kernel
// judges it as it would any file created in its folder: another user's file
// or pipe in a shared sticky folder is refused (fs.protected_regular,
// fs.protected_fifos), as a link is (fs.protected_symlinks).
constexpr int as_if_created = O_CREAT;

// What each type of file at a record file's target becomes; every type
// but these is refused. A regular file is written in place unless it can
// be replaced (below).
struct TypeRow {
  mode_t type;
  TargetKind kind;
};

constexpr TypeRow written_types[] = {
    {.type = S_IFREG, .kind = TargetKind::in_place},
    {.type = S_IFCHR, .kind = TargetKind::stream},
    {.type = S_IFIFO, .kind = TargetKind::stream},
};

struct RefusedRow {
  mode_t type;
  StepResult refusal;
};

constexpr RefusedRow refused_types[] = {
    {.type = S_IFDIR, .refusal = failed(EISDIR)},
    {.type = S_IFBLK, .refusal = failed(Failure::is_a_block_device)},
    {.type = S_IFSOCK, .refusal = failed(Failure::is_a_socket)},
};

const TypeRow* written_type(mode_t mode) {
  const auto* row = std::ranges::find(written_types, mode & S_IFMT, &TypeRow::type);
  return row != std::end(written_types) ? row : nullptr;
}

StepResult refusal_of(mode_t mode) {
  const auto* row = std::ranges::find(refused_types, mode & S_IFMT, &RefusedRow::type);
  return row != std::end(refused_types) ? row->refusal : failed(Failure::not_a_regular_file);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a regular file must be for a new file to replace it without losing
// anything of it; any that fails has it written in place.
bool has_one_name(PosixTarget& target) { return target.st.st_nlink == 1; }

// An access list (ACL) is one of them, and so is a user's note on the file.
bool has_no_extended_attributes(PosixTarget& target) { return carries_no_attributes(target.fd); }

bool folder_takes_a_name(PosixTarget& target) {
  return posix_file_calls.access(folder_of(target.path).c_str(), W_OK | X_OK) == 0;
}

// A folder that takes new names but lets none be replaced or removed (an
// append-only one, chattr +a) would keep every new file's name and refuse
// the rename. A folder that cannot be asked is taken to be as most are.
bool folder_replaces_names(PosixTarget& target) {
  const int fd = folder_of_target(target);
  int flags = 0;
  return fd < 0 || posix_file_calls.ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
         (flags & FS_APPEND_FL) == 0;
}

constexpr bool (*replace_keeps[])(PosixTarget&) = {has_one_name, has_no_extended_attributes,
                                                   folder_takes_a_name, folder_replaces_names};

bool replaceable(PosixTarget& target) {
  return std::ranges::all_of(replace_keeps, [&target](const auto keeps) { return keeps(target); });
}

// Reads the chain of links from `name` to where it ends, which is where a
// new file is named; the kernel has opened the name already. `end` is left
// holding the state of what stands there, or {} where nothing does.
// Returns 0 or the error (ELOOP for a loop).
int read_links(const char* name, std::string& path, struct stat& end) {
  std::string current = name;
  for (int followed = 0; followed <= max_links_followed; ++followed) {
    if (posix_file_calls.lstat(current.c_str(), &end) != 0) {
      if (errno != ENOENT) {
        return errno;
      }
      end = {};
      path = current;
      return 0;
    }
    if (!S_ISLNK(end.st_mode)) {
      path = current;
      return 0;
    }
    char target[PATH_MAX];
    const ssize_t length = posix_file_calls.readlink(current.c_str(), target, sizeof target);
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
int open_to_replace(const char* name, PosixTarget& target) {
  target.fd =
      posix_file_calls.open(name, O_RDWR | open_flags | as_if_created, new_file_permissions);
  target.readable = target.fd >= 0;
  if (target.fd < 0 && errno == EACCES) {
    target.fd =
        posix_file_calls.open(name, O_WRONLY | open_flags | as_if_created, new_file_permissions);
  }
  return target.fd >= 0 ? 0 : errno;
}

int open_to_append(const char* name, PosixTarget& target) {
  target.fd = posix_file_calls.open(name, O_WRONLY | O_APPEND | open_flags | as_if_created,
                                    new_file_permissions);
  return target.fd >= 0 ? 0 : errno;
}

// Nothing at `name`, or a link to nothing yet. A name that nothing has is
// left to the replace, which names its new file only once it is whole, and
// created by the append; a link's file is created by the kernel, which
// decides whether it may be followed.
StepResult open_missing(const char* name, Operation operation, PosixTarget& target) {
  struct stat st {};
  bool link = false;
  if (posix_file_calls.lstat(name, &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      return start_again();  // another desk made it meanwhile
    }
    link = true;
  } else if (errno != ENOENT) {
    return failed(errno);
  }
  // Where the file will be is known before it is made, so that a failure
  // at any later step finds it to remove.
  if (!link) {
    target.path = name;
    if (operation == Operation::replace) {
      return go_on();
    }
  } else if (const int error = read_links(name, target.path, st); error != 0) {
    return failed(error);
  }
  const int access = operation == Operation::replace ? O_RDWR : O_WRONLY | O_APPEND;
  const int create = link ? O_CREAT : O_CREAT | O_EXCL;
  target.fd = posix_file_calls.open(name, access | create | open_flags, new_file_permissions);
  if (target.fd < 0) {
    return errno == EEXIST ? start_again() : failed(errno);
  }
  target.kind = TargetKind::in_place;
  target.readable = operation == Operation::replace;
  target.created = true;
  return go_on();
}

StepResult open_stream(const char* name, Operation operation, PosixTarget& target) {
  const int flags =
      O_WRONLY | open_flags | as_if_created | (operation == Operation::append ? O_APPEND : 0);
  target.fd = posix_file_calls.open(name, flags, new_file_permissions);
  if (target.fd < 0) {
    return errno == ENXIO && S_ISFIFO(target.st.st_mode) ? failed(Failure::nobody_reads_the_pipe)
                                                         : failed(errno);
  }
  // Still a stream when opened, not a file another desk put in its place.
  struct stat opened {};
  if (posix_file_calls.fstat(target.fd, &opened) != 0) {
    return failed(errno);
  }
  const TypeRow* row = written_type(opened.st_mode);
  return row != nullptr && row->kind == TargetKind::stream ? go_on() : start_again();
}

// The regular file open in `target`, from `name`, once locked: what it is
// then is what the write goes by (an append's end among it), and it must be
// the file the name leads to. Another desk replaces a file of one name by
// renaming a new one over it under its lock, which leaves the old one with
// no name at all: so once the lock came at the first try, the open file's
// own count of names tells a replace, with nothing read by name. After a
// wait, long enough for anything to have been moved, and for a replace,
// which names its new file where the links end, the links are read from
// the name. Either is read after the lock: before it, it could be old by
// the time the lock is held. Then whether a new file can take its place.
StepResult lock_regular(const char* name, Operation operation, PosixTarget& target,
                        Patience& patience) {
  bool waited = false;
  if (const StepResult locked = lock_file(target.fd, patience, waited);
      locked.next != Next::go_on) {
    return locked;
  }
  if (posix_file_calls.fstat(target.fd, &target.st) != 0) {
    return failed(errno);
  }
  if (!S_ISREG(target.st.st_mode)) {
    return start_again();  // made meanwhile, as something else
  }
  if (target.st.st_nlink == 0) {
    return start_again();  // replaced or removed meanwhile
  }
  if (operation == Operation::replace || waited) {
    struct stat named {};
    if (const int error = read_links(name, target.path, named); error != 0) {
      return failed(error);
    }
    if (!same_file(target.st, named)) {
      return start_again();
    }
  }
  if (operation == Operation::replace && replaceable(target)) {
    target.kind = TargetKind::to_replace;
  }
  return go_on();
}

// Follows `name` the long way: what stands there is asked first.
StepResult find_the_long_way(const char* name, Operation operation, PosixTarget& target,
                             Patience& patience) {
  // The kernel follows the name first, and what stands there decides how
  // it is opened, or whether: what the layer refuses is never opened.
  if (posix_file_calls.stat(name, &target.st) != 0) {
    if (errno != ENOENT) {
      return failed(errno);
    }
    const StepResult step = open_missing(name, operation, target);
    return step.next != Next::go_on || target.fd < 0
               ? step
               : lock_regular(name, operation, target, patience);
  }
  const TypeRow* row = written_type(target.st.st_mode);
  if (row == nullptr) {
    return refusal_of(target.st.st_mode);
  }
  target.kind = row->kind;
  if (target.kind == TargetKind::stream) {
    return open_stream(name, operation, target);
  }
  const int error = operation == Operation::replace ? open_to_replace(name, target)
                                                    : open_to_append(name, target);
  if (error != 0) {
    // Gone meanwhile, with the folder a link led into: found again.
    return error == ENOENT ? start_again() : failed(error);
  }
  return lock_regular(name, operation, target, patience);
}

// An append to the file this desk found at `name` before: what stands
// there is opened as it is, to append and with nothing created, then
// locked and checked. Nothing when it cannot be opened so, or is not that
// file: the long way then finds what it is.
std::optional<StepResult> reopen_known(const char* name, PosixTarget& target, Patience& patience) {
  const std::optional<KnownFile> known = known_file(name);
  if (!known) {
    return std::nullopt;
  }
  target.fd = posix_file_calls.open(name, O_WRONLY | O_APPEND | open_flags, 0);
  if (target.fd < 0) {
    return std::nullopt;
  }
  target.kind = TargetKind::in_place;
  const StepResult step = lock_regular(name, Operation::append, target, patience);
  const bool elsewhere =
      step.next == Next::start_again || (step.next == Next::go_on && !is_known(*known, target.st));
  if (!elsewhere) {
    return step;
  }
  close_target(target);
  target = PosixTarget{};
  return std::nullopt;
}

}  // namespace

StepResult find_target(const char* name, Operation operation, PosixTarget& target,
                       Patience& patience) {
  if (operation == Operation::append) {
    if (const std::optional<StepResult> step = reopen_known(name, target, patience)) {
      return *step;
    }
  }
  const StepResult step = find_the_long_way(name, operation, target, patience);
  if (step.next == Next::go_on && target.fd >= 0 && S_ISREG(target.st.st_mode)) {
    remember_file(name, target.st);
  }
  return step;
}

bool still_named(const struct stat& open, const std::string& path) {
  struct stat named {};
  return posix_file_calls.lstat(path.c_str(), &named) == 0 && same_file(open, named);
}

bool carries_no_attributes(int fd) {
  const ssize_t size = posix_file_calls.flistxattr(fd, nullptr, 0);
  // A file system without them says so.
  return size == 0 || (size < 0 && errno == EOPNOTSUPP);
}

int folder_of_target(PosixTarget& target) {
  if (target.folder_fd < 0) {
    target.folder_fd = posix_file_calls.open(folder_of(target.path).c_str(),
                                             O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK, 0);
  }
  return target.folder_fd;
}

void close_target(PosixTarget& target) {
  // The listing is on disk or undone by now: a failing close changes
  // nothing.
  for (int* fd : {&target.fd, &target.folder_fd}) {
    if (*fd >= 0) {
      posix_file_calls.close(*fd);
      *fd = -1;
    }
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
