// The steps a listing goes out by on POSIX: the room reserved first, the
// write itself and its flush, its undoing, and the folder flushed after a
// new name.
#pragma once

#include <string_view>
#include <sys/types.h>

#include "records/file_layer/posix/target.h"
#include "records/file_layer/step_result.h"

namespace noxel {

// Reserves `size` bytes from `offset` without changing the file's length, so
// a full disk refuses the listing before any byte of it is written; the
// first `allocated` bytes of the file already have their room. 0 also
// where the file system cannot reserve; else the error.
int reserve_space(int fd, off_t offset, std::size_t size, off_t allocated);

// Writes `bytes` into a new file and flushes it to disk, the file-size
// limit and the room checked first.
StepResult write_flushed(int fd, std::string_view bytes);

// Flushes the folder open on `fd`, so a new name in it survives a power
// cut. 0 or the error.
int flush_folder(int fd);

// 0666 less the umask.
mode_t new_file_mode();

// The listing to a character device or a pipe someone reads, whole: a pipe
// is written once it has room for all of it, a device as it takes it, and
// both are waited for a few seconds at most. Nothing can be cut or flushed
// there, so a listing that cannot go out whole fails before its first byte
// where that can be known.
StepResult write_stream(const PosixTarget& target, std::string_view bytes);

// The listing appended to the locked regular file, in one write; a listing
// cut short or not flushed is cut back off.
StepResult append_locked(const PosixTarget& target, std::string_view bytes);

// The listing written over the locked file's old content, cut to the
// listing's length. A failure found before the first byte leaves the file
// untouched; a later one puts the old content back where it could be read,
// and otherwise leaves the file as it is (never emptied) and says so.
StepResult write_in_place(const PosixTarget& target, std::string_view bytes);

}  // namespace noxel
