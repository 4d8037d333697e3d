// The file layer under the record files: a whole-file replace that never
// leaves a half-written file behind, and a whole-listing append.
#pragma once

#include <string>
#include <string_view>

namespace noxel {

struct WriteResult {
  bool ok = true;
  std::string reason{};  // why it failed, for the operator
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`. An existing file keeps its permission bits; a new
// one gets 0666 less the umask. On failure the old file stays as it was.
WriteResult replace_file(const char* path, std::string_view bytes);

// Appends `bytes` to `path` (created when missing) in one write.
WriteResult append_file(const char* path, std::string_view bytes);

}  // namespace noxel
