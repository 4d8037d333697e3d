// The steps a listing goes out by on Windows: an error another program
// causes told from one that lasts, the write at an offset, the read of what
// was there, the flush to disk, and the cut back to where the file ended.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

#include "records/file_layer/step_result.h"

namespace noxel {

// The calling thread's last Win32 error.
inline int last_error() { return static_cast<int>(::GetLastError()); }

// An error another program causes while it has the file, or a new file,
// open (a virus scanner holds a new file for a moment, another desk holds
// the lock for one write and flush): worth trying again.
bool comes_and_goes(int error);

// All of `bytes` at `offset`, in one write; a write that takes less has
// only part taken, never continued.
StepResult write_whole_at(HANDLE file, std::string_view bytes, ULONGLONG offset);

// The file's first `size` bytes, or fewer when it is shorter. 0 or the
// error.
int read_whole(HANDLE file, ULONGLONG size, std::string& bytes);

// Flushes the file to disk (FlushFileBuffers). 0 or the error.
int flush_to_disk(HANDLE file);

// Cuts the file back to `size` and flushes it. 0 or the error.
int cut_back(HANDLE file, ULONGLONG size);

}  // namespace noxel
