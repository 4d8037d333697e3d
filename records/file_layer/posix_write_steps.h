// The steps every record-file write is made of: the file's lock, the
// signals held while bytes go out, the room reserved first, the write
// itself, its take-back, and the folder flushed after a new name. Each
// returns 0 or a failure number.
#pragma once

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "records/file_layer/posix_place.h"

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

// Waits for the file's lock with no signal held, so Ctrl+C still ends the
// program while another copy writes. Where the file system has no locks the
// file is written without.
int lock_file(int fd);

// Reserves `size` bytes from `offset` without changing the file's length, so
// a full disk refuses the listing before any byte of it is written. 0 also
// where the file system cannot reserve.
int reserve_space(int fd, off_t offset, std::size_t size);

// Writes all of `bytes`: one write, more only after a short one.
int write_whole(int fd, std::string_view bytes);

// Reserves room for `bytes` from `offset`, writes them there (where the
// file is open to append: at its end) and flushes the file to disk.
int write_flushed(int fd, off_t offset, std::string_view bytes);

// Cuts the file back to `size` and flushes it, so it holds no part of a
// listing that failed.
void take_back(int fd, off_t size);

// Flushes the folder that holds `path`, so a new name survives a power cut.
int sync_folder_of(const std::string& path);

// 0666 less the umask.
mode_t new_file_mode();

// The listing to a character device or a pipe someone reads, in one write;
// a write that takes less is a failure. Nothing can be cut or flushed there.
int write_stream(const Place& place, std::string_view bytes);

// The listing appended to the regular file locked in `place`; a listing
// cut short or not flushed is taken back.
int append_locked(const Place& place, std::string_view bytes);

// The listing written over the locked file's old content, cut to the
// listing's length. On failure the old content is put back when it could be
// read, and the file is emptied when it could not: it never holds part of a
// listing.
int write_in_place(const Place& place, std::string_view bytes);

}  // namespace noxel
