// The signals held back while a listing goes out.
#pragma once

#include <csignal>

namespace noxel {

// Holds back every signal that would end or stop the program, so that none
// comes between the first byte of a listing and its fsync or its undoing.
// The crash signals stay let through: they cannot wait.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace noxel
