// Noxel on Windows: binds the console and the system clock and runs the
// dialogue.
#include <windows.h>

#include "console/clock_port.h"
#include "console/console.h"
#include "console/windows/windows_console.h"
#include "console/windows/windows_guard.h"
#include "register/dialogue.h"

namespace {

noxel::WindowsConsole* bound_port = nullptr;

[[noreturn]] void end_at_end_of_input(noxel::Console& console) {
  noxel::flush(console);
  // The message starts on a line of its own.
  bound_port->finish();
  noxel::restore_console();
  noxel::write_error("noxel: end of input\n");
  // Nothing else is left to tidy: no record file is ever held open.
  ExitProcess(noxel::status_end_of_input);
}

}  // namespace

int main() {
  noxel::WindowsConsole port;
  noxel::Console console(port);
  bound_port = &port;
  console.end_of_input = end_at_end_of_input;
  noxel::Desk desk(console, noxel::system_clock());
  return noxel::run_dialogue(desk);
}
