/*
 * Copies the C library's error text, which a later strerror may overwrite.
 */
#include <cstring>

#include "records/file_layer/failure_reasons.h"

namespace noxel {

std::string system_reason(int error) { return std::strerror(error); }

}  // namespace noxel
