// What every step of a record-file write returns, on every platform: what
// the write does next, why it failed, and what the file was left holding.
#pragma once

#include "records/file_layer/failure_reasons.h"

namespace noxel {

enum class Next {
  go_on,           // this step is done: on to the next
  start_again,     // another desk replaced or removed the file meanwhile: the
                   // name is followed again
  wait,            // another program holds the file for now: the name is
                   // followed again once the patience has waited one step
  write_in_place,  // a new file could not keep all the old one has: the
                   // platform's write puts the listing in the old one instead
  give_up,         // failed, for the reason the result gives
};

struct StepResult {
  Next next = Next::go_on;
  Failure failure = Failure::system_error;
  int error = 0;  // the system's error number, for Failure::system_error
  Left left = Left::as_it_was;
};

inline constexpr StepResult go_on() { return {}; }

inline constexpr StepResult start_again() { return {.next = Next::start_again}; }

inline constexpr StepResult failed(int error) { return {.next = Next::give_up, .error = error}; }

inline constexpr StepResult failed(Failure failure) {
  return {.next = Next::give_up, .failure = failure};
}

// Going on when the system gave no error, else failed with it.
inline constexpr StepResult step_of(int error) { return error == 0 ? go_on() : failed(error); }

// Another program holds the file, with this error while it does; it is
// reported if the patience runs out first.
inline constexpr StepResult wait_for(int error) { return {.next = Next::wait, .error = error}; }

inline constexpr StepResult wait_for(Failure failure) {
  return {.next = Next::wait, .failure = failure};
}

}  // namespace noxel
