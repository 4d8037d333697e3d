/*
 * Finds what a path really leads to and whether a listing can go there. follow_links resolves one
 * link per round with lstat and readlink, and fills the place only when it returns 0. refusal then
 * judges the stat found there, and the last two functions split a path as text, without touching
 * the disk.
 */
#include "records/file_place.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "records/file_calls.h"

namespace noxel {

namespace {

// As the kernel allows for one path.
constexpr int max_links_followed = 40;

}  // namespace

int follow_links(const char* path, FilePlace& place) {
  std::string current = path;
  // Forty links may be followed: the 41st round accepts a file or a missing name, but another link
  // there ends in ELOOP.
  for (int followed = 0; followed <= max_links_followed; ++followed) {
    struct stat st {};
    if (file_calls.lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        return errno;
      }
      place = {current, false, {}};
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      place = {current, true, st};
      return 0;
    }
    char target[PATH_MAX];
    const ssize_t length = file_calls.readlink(current.c_str(), target, sizeof target);
    if (length < 0) {
      return errno;
    }
    // readlink cuts a long target silently, so a full buffer may hold only part of it.
    if (static_cast<std::size_t>(length) == sizeof target) {
      return ENAMETOOLONG;
    }
    std::string next(target, static_cast<std::size_t>(length));
    // A relative link is read from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    // From "logs/today", a target "old/a" becomes "logs/old/a".
    if (next.front() != '/' && slash != std::string::npos) {
      next.insert(0, current, 0, slash + 1);
    }
    current = next;
  }
  return ELOOP;
}

const char* refusal(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) {
    return std::strerror(EISDIR);
  }
  if (S_ISBLK(st.st_mode)) {
    return "Is a block device";
  }
  if (S_ISSOCK(st.st_mode)) {
    return "Is a socket";
  }
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    return "Not a regular file";
  }
  return nullptr;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // "/x" gives "/", not an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace noxel
