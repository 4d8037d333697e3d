// Noxel on Windows: binds the console and the system clock and runs the
// dialogue.
#include "console/clock_port.h"
#include "console/windows/windows_console.h"
#include "main/run_desk.h"

int main() {
  noxel::WindowsConsole port;
  return noxel::run_desk(port, noxel::system_clock());
}
