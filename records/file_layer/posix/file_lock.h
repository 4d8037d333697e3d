// The file's lock, which keeps two desks' writes on one file apart.
#pragma once

#include "records/file_layer/patience.h"
#include "records/file_layer/step_result.h"

namespace noxel {

// Takes the lock of the file open on `fd`. A lock another program holds is
// tried again, the file kept open, one step of the patience later each
// time (the kernel's own wait has no time limit) until the patience is
// spent: then in use by another program. Where the file system has no
// locks the file is written without one. `waited` says whether another
// program's lock had to be waited for.
StepResult lock_file(int fd, Patience& patience, bool& waited);

}  // namespace noxel
