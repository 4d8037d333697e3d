// Noxel: binds the terminal and the system clock and runs the dialogue.
#include <unistd.h>

#include "console/console.h"
#include "console/posix_console.h"
#include "console/system_clock.h"
#include "console/terminal_guard.h"
#include "register/dialogue.h"

int main() {
  noxel::PosixConsole port(STDIN_FILENO, STDOUT_FILENO);
  noxel::Console console(port);
  noxel::SystemClock clock;
  noxel::Desk desk(console, clock);
  try {
    return noxel::run_dialogue(desk);
  } catch (const noxel::EndOfInput&) {
    noxel::flush(console);
    // The message starts on a line of its own.
    port.finish();
    constexpr char message[] = "noxel: end of input\n";
    const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    return noxel::status_end_of_input;
  }
}
