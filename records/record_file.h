// The file layer under the record files: a whole-file rewrite that never
// leaves a half-written file behind, and a whole-listing append. Both follow
// a link in the file's place to the file it names, and both take a character
// device or a pipe that someone reads as it is.
#pragma once

#include <string>
#include <string_view>

namespace noxel {

struct WriteResult {
  bool ok = true;        // the whole listing is in the file
  bool synced = true;    // and so is the folder's record of the file
  std::string reason{};  // why not, for the operator
};

// Puts `bytes` in the place of the file at `path`. A file that can be
// replaced whole (one link, owner, group and mode kept, no ACL, a folder
// that can be written) is: a new file beside it is written, flushed to disk
// and renamed over it. Any other is written in place under its lock. On
// failure the old content stays as it was.
WriteResult replace_file(const char* path, std::string_view bytes);

// Appends `bytes` to `path` (created when missing) in one write under the
// file's lock; a listing cut short is taken back off.
WriteResult append_file(const char* path, std::string_view bytes);

}  // namespace noxel
