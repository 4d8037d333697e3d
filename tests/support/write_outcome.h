// The file layer's outcomes by name in a failed check's message.
#pragma once

#include <ostream>

#include "records/file_layer/file_layer.h"

namespace noxel {

inline void PrintTo(WriteOutcome outcome, std::ostream* out) {
  static constexpr const char* names[] = {"written", "written_not_flushed", "failed"};
  *out << names[static_cast<int>(outcome)];
}

}  // namespace noxel
