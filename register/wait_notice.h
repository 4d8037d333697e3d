// Tells the operator why the desk stands still while a record file's write
// waits for another program (another desk's write, a program holding the
// file's lock).
#pragma once

#include "console/console.h"
#include "records/file_layer/file_layer.h"

namespace noxel {

// Who is told, and of which file; it outlives the write it is given to.
struct WaitingFor {
  Console& console;
  const char* file_name;
};

// The notice a write of `waiting.file_name` tells the operator through.
WaitNotice notice_for(WaitingFor& waiting);

}  // namespace noxel
