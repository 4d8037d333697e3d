/*
 * Blocks signals while the object lives; one that arrives meanwhile stays pending.
 */
#include "records/file_layer/posix/signals_held.h"

#include <initializer_list>

namespace noxel {

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigfillset(&held);
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&held, sig);
  }
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

// Restores the saved mask, so signals blocked beforehand stay blocked.
SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace noxel
