/*
 * Decides after each try whether a write is over, and starts both public writes through
 * platform_write. An empty optional sends the loop round again; a result ends it.
 */
#include "records/file_layer/write_loop.h"

namespace noxel {

namespace {

WriteResult failed_with(const StepResult& step) {
  return {WriteOutcome::failed, reason_of(step.failure, step.error, step.left)};
}

}  // namespace

std::optional<WriteResult> WriteTries::end_after(const StepResult& step, int unflushed) {
  switch (step.next) {
    case Next::go_on:
      // The bytes are already written here, so a failed flush ends the write; another try would
      // append them twice.
      if (unflushed != 0) {
        return WriteResult{WriteOutcome::written_not_flushed,
                           reason_of(Failure::system_error, unflushed, Left::as_it_was)};
      }
      return WriteResult{};
    case Next::start_again:
      // Counted before the test: the hundredth replacement ends the write at the latest, after 99
      // new tries.
      if (++replaced_ < tries_while_replaced && !patience_.used_up()) {
        return std::nullopt;
      }
      return failed_with(failed(Failure::keeps_being_replaced));
    case Next::wait:
      // The target was closed: found again once the patience has waited.
      if (patience_.wait()) {
        return std::nullopt;
      }
      // With the patience spent, the error that was waited on is reported.
      break;
    case Next::write_in_place:  // settled by the platform's write, never returned
    case Next::give_up:
      break;
  }
  return failed_with(step);
}

WriteResult replace_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return platform_write(path, Operation::replace, bytes, notice);
}

WriteResult append_file(const char* path, std::string_view bytes, WaitNotice notice) {
  return platform_write(path, Operation::append, bytes, notice);
}

}  // namespace noxel
