// The steps every record-file write is made of: the signals held while
// bytes go out, the room reserved first, the write itself, its take-back,
// and the folder flushed after a new name. Each returns 0 or a failure
// number.
#pragma once

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "records/file_layer/posix/target.h"

namespace noxel {

// A call that a signal interrupts is made again, this many times at most.
inline constexpr int tries_when_interrupted = 100;

// Makes `call` until it is not interrupted, or the tries run out.
template <typename Call>
auto retried(Call call) {
  auto result = call();
  for (int tries = 1; result < 0 && errno == EINTR && tries < tries_when_interrupted; ++tries) {
    result = call();
  }
  return result;
}

// Holds back every signal that would end or stop the program, so that no
// way out comes between the first byte of a listing and its fsync or its
// take-back. The crash signals stay let through: they cannot wait.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Reserves `size` bytes from `offset` without changing the file's length, so
// a full disk refuses the listing before any byte of it is written. 0 also
// where the file system cannot reserve.
int reserve_space(int fd, off_t offset, std::size_t size);

// Writes `bytes` into a new file and flushes it to disk, the file-size
// limit and the room checked first.
int write_flushed(int fd, std::string_view bytes);

// Flushes the folder that holds `path`, so a new name survives a power cut.
int sync_folder_of(const std::string& path);

// 0666 less the umask.
mode_t new_file_mode();

// The listing to a character device or a pipe someone reads, whole: a pipe
// is written once it has room for all of it, a device as it takes it, and
// both are waited for a few seconds at most. Nothing can be cut or flushed
// there, so a listing that cannot go out whole fails before its first byte
// where that can be known.
int write_stream(const Place& place, std::string_view bytes);

// The listing appended to the regular file in `place`, in one write; a
// listing cut short or not flushed is taken back.
int append_locked(const Place& place, std::string_view bytes);

// The listing written over the locked file's old content, cut to the
// listing's length. A failure found before the first byte leaves the file
// untouched; a later one puts the old content back where it could be read,
// and otherwise leaves the file as it is (never emptied) and says so.
int write_in_place(const Place& place, std::string_view bytes);

// Removes the file that this write created when the write failed and it
// is still empty and still named.
void remove_created(const Place& place);

}  // namespace noxel
