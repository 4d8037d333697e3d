/*
 * Builds the operator's sentence for a failed write from two parts: the cause, looked up by
 * Failure or asked of the system, and a tail chosen by Left.
 */
#include "records/file_layer/failure_reasons.h"

#include <algorithm>
#include <iterator>

namespace noxel {

namespace {

struct OwnWords {
  Failure failure;
  const char* words;
};

// system_error has no row on purpose: a failure not found here gets its words from system_reason,
// so a new reason of the layer's own needs a row.
constexpr OwnWords own_words[] = {
    {Failure::nobody_reads_the_pipe, "Nobody reads the pipe"},
    {Failure::only_part_taken, "Only part of the listing was taken"},
    {Failure::is_a_block_device, "Is a block device"},
    {Failure::is_a_socket, "Is a socket"},
    {Failure::not_a_regular_file, "Not a regular file"},
    {Failure::keeps_being_replaced, "The file keeps being replaced"},
    {Failure::no_room_for_the_listing, "No room for the whole listing"},
    {Failure::is_a_directory, "Is a directory"},
    {Failure::is_read_only, "The file is read-only"},
    {Failure::in_use_by_another_program, "The file is in use by another program"},
};

// By Left, in its order.
constexpr const char* left_words[] = {"", "; the file may still hold the listing",
                                      "; the file is left incomplete"};

}  // namespace

std::string reason_of(Failure failure, int error, Left left) {
  const auto* own = std::find_if(std::begin(own_words), std::end(own_words),
                                 [failure](const OwnWords& row) { return row.failure == failure; });
  std::string words = own != std::end(own_words) ? own->words : system_reason(error);
  // For example, is_a_socket with as_it_was gives "Is a socket" and nothing more, as the first
  // tail is empty.
  return words + left_words[static_cast<int>(left)];
}

}  // namespace noxel
