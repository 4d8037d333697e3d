// What both mains do once they have bound the console and the clock: run
// the dialogue over them, to Exit or to the end of input.
#pragma once

#include "console/clock_port.h"
#include "console/console.h"
#include "console/console_port.h"
#include "register/dialogue.h"

namespace noxel {

inline int run_desk(ConsolePort& port, ClockPort& clock) {
  Console console(port);
  Desk desk(console, clock);
  return run_dialogue(desk);
}

}  // namespace noxel
