// Tells the operator that a record file could not be written, or that its
// new name may not survive a power cut. Nothing in memory is lost, and the
// dialogue goes on on a cleared screen.
#pragma once

#include "records/file_layer/file_layer.h"
#include "register/desk.h"

namespace noxel {

void report_failed_write(Desk& desk, const char* file_name, const WriteResult& result);

}  // namespace noxel
