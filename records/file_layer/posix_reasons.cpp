/*
 * Words an errno value through strerror, copied before a later call can overwrite it.
 */
#include <cstring>

#include "records/file_layer/write_failures.h"

namespace noxel {

std::string system_reason(int error) { return std::strerror(error); }

}  // namespace noxel
