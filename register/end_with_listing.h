// The ending Modify and Calculate share: their last screen stands, their
// listing is written, and the key wait and any failed write's report follow.
#pragma once

#include "records/file_layer/file_layer.h"
#include "register/desk.h"

namespace noxel {

// Writes what is shown, then the listing `write_listing` makes of the desk
// into `file_name`, telling the operator through `notice` while it waits
// for another program; waits for the key, clears and reports a failed
// write.
void end_with_listing(Desk& desk, const char* file_name,
                      WriteResult (*write_listing)(Desk& desk, WaitNotice notice));

}  // namespace noxel
