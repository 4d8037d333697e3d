// What stands in a record file's place, once every link is followed.
#pragma once

#include <string>
#include <sys/stat.h>

namespace noxel {

struct FilePlace {
  std::string path;  // the file the links lead to; the name itself if none
  bool exists = false;
  struct stat st {};
};

// Follows `path` through links, a chain of them too, to what stands at the
// end; a link to a missing file leads to a place where nothing exists yet.
// Returns 0, or the error (ELOOP for a loop).
int follow_links(const char* path, FilePlace& place);

// Why a place cannot take a listing at all (a directory, a block device, a
// socket), or nullptr when it can be tried.
const char* refusal(const struct stat& st);

// The folder that holds `path`.
std::string folder_of(const std::string& path);

// The name of `path` within its folder.
std::string base_name_of(const std::string& path);

}  // namespace noxel
