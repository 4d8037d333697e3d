// The %d values of the record files' listings: entry numbers, hours,
// minutes, days and months, nearly all of one or two digits.
#pragma once

#include "common/format.h"

namespace noxel {

// Writes a %d value's digits at `at`, which has room for them, as
// put_integer does; returns their end. One or two digits are put straight,
// without the general conversion.
inline char* put_small_integer(char* at, long value) {
  constexpr long ten = 10;
  if (value >= 0 && value < ten) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  if (value >= ten && value < ten * ten) {
    at[0] = static_cast<char>('0' + value / ten);
    at[1] = static_cast<char>('0' + value % ten);
    return at + 2;
  }
  return put_integer(at, value);
}

}  // namespace noxel
