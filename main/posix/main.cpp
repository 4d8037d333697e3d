// Noxel: binds the terminal and the system clock and runs the dialogue.
#include "console/clock_port.h"
#include "console/posix/posix_console.h"
#include "main/run_desk.h"

int main() {
  noxel::PosixConsole port;
  return noxel::run_desk(port, noxel::system_clock());
}
