// Programs the console tests run in place of noxel.exe, to meet the ends no
// run of noxel can be made to meet: each guards the console as noxel does.
//   crash                  raises an access violation
//   terminate              calls std::terminate
//   listing EVENT FILE     has the console's EVENT come on a thread of its
//                          own while it writes a listing to FILE, piece by
//                          piece, then waits for input
//   full-pipe EVENT        has the console's EVENT come while the binding's
//                          write waits on a pipe nobody reads
#pragma once

namespace noxel::windows_test {

// Pieces of the helper's listing, each one line.
inline constexpr int listing_pieces = 10;

int run_helper(int argc, wchar_t** argv);

}  // namespace noxel::windows_test
