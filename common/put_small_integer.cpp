/*
 * Passes numbers outside 0 to 99 on to the general conversion.
 */
#include "common/put_small_integer.h"

#include "common/format.h"

namespace noxel {

// Negatives land here too: cast to unsigned, -1 exceeds 99.
char* put_other_integer(char* at, long value) { return put_integer(at, value); }

}  // namespace noxel
