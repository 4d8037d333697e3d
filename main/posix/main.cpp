// Noxel: binds the terminal and the system clock and runs the dialogue.
#include <unistd.h>

#include "console/console.h"
#include "console/posix/posix_console.h"
#include "console/posix/posix_guard.h"
#include "console/system_clock.h"
#include "register/dialogue.h"

namespace {

noxel::PosixConsole* bound_port = nullptr;

[[noreturn]] void end_at_end_of_input(noxel::Console& console) {
  noxel::flush(console);
  // The message starts on a line of its own.
  bound_port->finish();
  noxel::restore_terminal();
  constexpr char message[] = "noxel: end of input\n";
  const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
  (void)ignored;
  // Nothing else is left to tidy: no record file is ever held open.
  _exit(noxel::status_end_of_input);
}

}  // namespace

int main() {
  noxel::PosixConsole port(STDIN_FILENO, STDOUT_FILENO);
  noxel::Console console(port);
  bound_port = &port;
  console.end_of_input = end_at_end_of_input;
  noxel::SystemClock clock;
  noxel::Desk desk(console, clock);
  return noxel::run_dialogue(desk);
}
