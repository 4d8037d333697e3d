#include "register/wait_notice.h"

namespace noxel {

namespace {

void tell_operator(void* listener) {
  const WaitingFor& waiting = *static_cast<const WaitingFor*>(listener);
  // On a line of its own, and written at once: the desk goes on waiting
  // after it.
  if (waiting.console.column != 0) {
    show<"\n">(waiting.console);
  }
  show<"Waiting for %s: it is in use by another program...\n">(waiting.console, waiting.file_name);
  flush(waiting.console);
}

}  // namespace

WaitNotice notice_for(WaitingFor& waiting) { return {tell_operator, &waiting}; }

}  // namespace noxel
