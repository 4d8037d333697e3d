// The roster rewritten whole after the initial input and after Add Entry.
#pragma once

#include "register/desk.h"

namespace noxel {

// Rewrites the roster with every entry, telling the operator while the write
// waits for another program; then clears the screen and reports a failed
// write.
void save_roster(Desk& desk);

}  // namespace noxel
