// Noxel: binds the console and the clock of the platform it runs on and
// runs the dialogue over them.
#include "console/clock_port.h"
#include "console/console.h"
#include "console/console_port.h"
#include "register/dialogue.h"

int main() {
  noxel::Console console(noxel::standard_console());
  noxel::Desk desk(console, noxel::system_clock());
  return noxel::run_dialogue(desk);
}
