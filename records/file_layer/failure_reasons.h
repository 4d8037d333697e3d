// One way to fail: every step of the file layer returns 0 or a failure
// number, and only the two writes turn it into a result with words. A
// failure number is the system's error number, or one of the layer's own
// below, numbered past every error number of either system (errno values
// stay under a few hundred, Windows' own codes under 16000, its sockets'
// from 10000 among them).
#pragma once

#include <string>

#include "records/file_layer/file_layer.h"

namespace noxel {

enum WriteFailure : int {
  nobody_reads_the_pipe = 0xF000,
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

// What a failed write left in the file, where that is more than nothing of
// the listing: the operator must know before doing the action again.
enum class LeftInFile : int { nothing, maybe_the_listing, incomplete };

// The failure `failure`, with what it left in the file.
int failure_leaving(int failure, LeftInFile left);

// The words for the operator.
std::string reason_of(int failure);

// The system's words for one of its own error numbers; each platform's
// files give them.
std::string system_reason(int error);

WriteResult written();
WriteResult written_not_flushed(int failure);
WriteResult write_failed(int failure);

}  // namespace noxel
