#include "records/file_layer/posix_place.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "records/file_layer/posix_file_calls.h"
#include "records/file_layer/posix_write_steps.h"
#include "records/file_layer/write_failures.h"

namespace noxel {

namespace {

// As the kernel allows for one path.
constexpr int max_links_followed = 40;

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

bool has_no_acl(const Place& place) {
  return file_calls.fgetxattr(place.fd, "system.posix_acl_access", nullptr, 0) < 0 &&
         (errno == ENODATA || errno == EOPNOTSUPP);
}

bool folder_takes_a_name(const Place& place) {
  return file_calls.access(folder_of(place.path).c_str(), W_OK | X_OK) == 0;
}

constexpr bool (*replace_keeps[])(const Place&) = {has_one_name, has_no_acl, folder_takes_a_name};

bool replaceable(const Place& place) {
  return std::ranges::all_of(replace_keeps, [&place](const auto keeps) { return keeps(place); });
}

// Follows `name` through links, a chain of them too, to what stands at the
// end; a link to a missing file leads to a place where nothing exists yet.
// Returns 0, or the failure (ELOOP for a loop).
int follow_links(const char* name, Place& place) {
  std::string current = name;
  for (int followed = 0; followed <= max_links_followed; ++followed) {
    struct stat st {};
    if (file_calls.lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        return errno;
      }
      place.path = current;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      place.path = current;
      place.st = st;
      place.kind = row_for(st.st_mode).kind;
      place.refusal = row_for(st.st_mode).refusal;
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

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// 0 when the file open on `fd` is still the one named `path`, start_again
// when another copy replaced or removed that name meanwhile, else the
// failure.
int still_named(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat named {};
  if (file_calls.fstat(fd, &open_file) != 0) {
    return errno;
  }
  if (file_calls.lstat(path.c_str(), &named) != 0) {
    return errno == ENOENT ? start_again : errno;
  }
  return same_file(open_file, named) ? 0 : start_again;
}

// Takes the lock of the regular file open in `place`, on the file still
// named: another copy may have replaced it while this one waited.
int lock_named(const Place& place) {
  const int error = lock_file(place.fd);
  return error != 0 ? error : still_named(place.fd, place.path);
}

// Opens the regular file for a replace: to read too, so a failed rewrite
// in place can put the old content back, but to write alone where reading
// is not allowed.
int open_to_replace(Place& place) {
  place.fd = file_calls.open(place.path.c_str(), O_RDWR | open_flags, 0);
  place.readable = place.fd >= 0;
  if (place.fd < 0 && errno == EACCES) {
    place.fd = file_calls.open(place.path.c_str(), O_WRONLY | open_flags, 0);
  }
  if (place.fd < 0) {
    return errno == ENOENT ? start_again : errno;
  }
  return 0;
}

// Opens the file for an append, creating it when it is missing; start_again
// when another copy created it meanwhile.
int open_to_append(Place& place) {
  place.fd = file_calls.open(place.path.c_str(), O_WRONLY | O_APPEND | open_flags, 0);
  if (place.fd < 0 && errno == ENOENT) {
    place.fd = file_calls.open(place.path.c_str(),
                               O_WRONLY | O_APPEND | O_CREAT | O_EXCL | open_flags, 0666);
    place.created = place.fd >= 0;
    if (place.fd < 0 && errno == EEXIST) {
      return start_again;
    }
  }
  place.kind = PlaceKind::in_place;
  return place.fd < 0 ? errno : 0;
}

int open_stream(Place& place, Operation operation) {
  const int flags = O_WRONLY | open_flags | (operation == Operation::append ? O_APPEND : 0);
  place.fd = file_calls.open(place.path.c_str(), flags, 0);
  if (place.fd < 0) {
    return errno == ENXIO && S_ISFIFO(place.st.st_mode) ? nobody_reads_the_pipe : errno;
  }
  return 0;
}

}  // namespace

int find_place(const char* name, Operation operation, Place& place) {
  if (const int error = follow_links(name, place); error != 0) {
    return error;
  }
  if (place.kind == PlaceKind::refused) {
    return 0;
  }
  if (place.kind == PlaceKind::stream) {
    return open_stream(place, operation);
  }
  if (place.kind == PlaceKind::nothing && operation == Operation::replace) {
    return 0;
  }
  const int opened =
      operation == Operation::replace ? open_to_replace(place) : open_to_append(place);
  if (opened != 0) {
    return opened;
  }
  if (const int error = lock_named(place); error != 0) {
    return error;
  }
  if (operation == Operation::replace && replaceable(place)) {
    place.kind = PlaceKind::to_replace;
  }
  return 0;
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
