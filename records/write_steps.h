// The steps every record-file write is made of: the file's lock, the
// signals held while bytes go out, the space reserved first, the write
// itself and the folder flushed after a new name.
#pragma once

#include <csignal>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "records/record_file.h"

namespace noxel {

WriteResult write_failed(int error);
WriteResult write_failed(const char* reason);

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
// file is written without. Returns 0 or the error.
int lock_file(int fd);

// Reserves `size` bytes from `offset` without changing the file's length, so
// a full disk refuses the listing before any byte of it is written. Returns
// 0 (also where the file system cannot reserve) or the error.
int reserve_space(int fd, off_t offset, std::size_t size);

// Writes all of `bytes`: one write, more only after a short one. Returns 0
// or the error.
int write_whole(int fd, std::string_view bytes);

// Flushes the folder that holds `path`, so a new name survives a power cut.
WriteResult sync_folder_of(const std::string& path);

// 0666 less the umask.
mode_t new_file_mode();

}  // namespace noxel
