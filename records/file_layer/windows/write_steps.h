// The steps every record-file write on Windows is made of: waiting out an
// error that comes and goes, the write at an offset, the read of what was
// there, and the take-back. Each step returns 0 or a failure number: a
// Win32 error number, or one of the layer's own (write_failures.h).
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

#include "records/file_layer/file_layer.h"

namespace noxel {

// One step of waiting out a sharing violation, an access denied or a lock
// held by another program (a virus scanner holds a new file for a moment,
// another desk holds the lock for one write and flush); the whole wait is
// bounded by write_patience.
inline constexpr DWORD retry_step_ms = 20;

// The time one write has left to wait, from its start, and the notice it
// gives the operator once it has stood still long enough to be noticed.
class Patience {
 public:
  explicit Patience(WaitNotice notice);
  // Waits one step and says true, or says false when the time is up. The
  // first step that ends `wait_notice_after` or more into the write tells
  // the notice, once.
  bool wait();
  bool used_up() const;

 private:
  ULONGLONG spent() const;

  ULONGLONG start_;
  WaitNotice notice_;
  bool told_ = false;
};

// The calling thread's last Win32 error, as the layer's failure number.
inline int last_error() { return static_cast<int>(::GetLastError()); }

// An error another program causes while it has the file, or a new file,
// open: worth trying again.
bool comes_and_goes(int error);

// All of `bytes` at `offset`, in one write; a write that takes less is
// only_part_taken, never continued.
int write_whole_at(HANDLE file, std::string_view bytes, ULONGLONG offset);

// The file's first `size` bytes, or fewer when it is shorter.
int read_whole(HANDLE file, ULONGLONG size, std::string& bytes);

// Flushes the file to disk.
int flush(HANDLE file);

// Cuts the file back to `size` and flushes it.
int take_back(HANDLE file, ULONGLONG size);

}  // namespace noxel
