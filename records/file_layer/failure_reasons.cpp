#include "records/file_layer/failure_reasons.h"

namespace noxel {

namespace {

struct Words {
  int failure;
  const char* words;
};

constexpr Words own_failures[] = {
    {nobody_reads_the_pipe, "Nobody reads the pipe"},
    {only_part_taken, "Only part of the listing was taken"},
    {is_a_block_device, "Is a block device"},
    {is_a_socket, "Is a socket"},
    {not_a_regular_file, "Not a regular file"},
    {keeps_being_replaced, "The file keeps being replaced"},
    {no_room_for_the_listing, "No room for the whole listing"},
    {is_a_directory, "Is a directory"},
    {is_read_only, "The file is read-only"},
    {in_use_by_another_program, "The file is in use by another program"},
};

// What was left rides above the failure's number.
constexpr int left_step = 0x10000;

constexpr const char* left_words[] = {"", "; the file may still hold the listing",
                                      "; the file is left incomplete"};

}  // namespace

int failure_leaving(int failure, LeftInFile left) {
  return failure + static_cast<int>(left) * left_step;
}

std::string reason_of(int failure) {
  const char* left = left_words[failure / left_step];
  failure %= left_step;
  for (const Words& own : own_failures) {
    if (own.failure == failure) {
      return own.words + std::string(left);
    }
  }
  return system_reason(failure) + std::string(left);
}

WriteResult written() { return {}; }

WriteResult written_not_flushed(int failure) {
  return {WriteOutcome::written_not_flushed, reason_of(failure)};
}

WriteResult write_failed(int failure) { return {WriteOutcome::failed, reason_of(failure)}; }

}  // namespace noxel
