// Why a record-file write failed, in the layer's own reasons where the
// system's error number does not say it, and the words the operator reads.
// The same on every platform; only the system's own words are each
// platform's (its system_reasons.cpp).
#pragma once

#include <string>

namespace noxel {

// Why a write failed: an error the system gave (its number goes with it),
// or one of the layer's own reasons.
enum class Failure {
  system_error,
  nobody_reads_the_pipe,
  only_part_taken,
  is_a_block_device,
  is_a_socket,
  not_a_regular_file,
  keeps_being_replaced,
  no_room_for_the_listing,
  is_a_directory,
  is_read_only,
  in_use_by_another_program,
};

// What a failed write left in the file. The operator must know where it is
// more than the file had before, so as not to write a listing twice.
enum class Left { as_it_was, maybe_the_listing, incomplete };

// The words for the operator: why, then what the file was left holding.
// `error` is the system's error number, for Failure::system_error.
std::string reason_of(Failure failure, int error, Left left);

// The system's words for one of its own error numbers; each platform's
// files give them.
std::string system_reason(int error);

}  // namespace noxel
