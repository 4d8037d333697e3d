// The file's lock, which keeps two desks' writes on one file apart, and the
// wait for it while another program holds it: bounded by the patience, the
// operator told once it lasts, and no signal held meanwhile.
#pragma once

#include <chrono>

#include "records/file_layer/file_layer.h"

namespace noxel {

// The waits of one write for locks another program holds: the patience
// runs from the first refusal, across every time the place is found again,
// and the operator is told once.
struct LockWait {
  WaitNotice notice{};
  bool waiting = false;               // a lock was refused: `since` says when
  std::chrono::milliseconds since{};  // on the monotonic clock
  bool told = false;
};

// Takes the lock of the file open on `fd`. A lock another program holds is
// tried again in short steps with no signal held, so Ctrl+C still ends the
// program meanwhile, until the patience runs out: then
// in_use_by_another_program. Where the file system has no locks the file
// is written without. Returns 0 or the failure.
int lock_file(int fd, LockWait& wait);

}  // namespace noxel
