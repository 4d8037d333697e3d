/* The yardstick for noxel's start-up: a minimal C program that writes the
 * same welcome screen bytes (tabs already expanded, as noxel shows them when
 * its output is not a terminal), waits for a key line on standard input, meets
 * the end of input there and exits with status 1 as noxel does. */
#include <unistd.h>

#define EIGHT "        "
#define SEVEN_TABS EIGHT EIGHT EIGHT EIGHT EIGHT EIGHT EIGHT

static const char screen[] =
    "WELCOME to Noxel.\n\n"
    "This program was designed to simplify the job of calculating usage of"
    "\nINTERNET at your premises."
    "\n\n\n\n" SEVEN_TABS "---------------"
    "\n" SEVEN_TABS "Noxel design team"
    "\n" SEVEN_TABS "---------------"
    "\n\nPress any key to continue.....";

int main(void) {
  char key[4096];
  ssize_t got;
  if (write(STDOUT_FILENO, screen, sizeof screen - 1) < 0) {
    return 2;
  }
  do {
    got = read(STDIN_FILENO, key, sizeof key);
  } while (got > 0 && key[got - 1] != '\n');
  if (got == 0) {
    static const char message[] = "noxel: end of input\n";
    if (write(STDERR_FILENO, message, sizeof message - 1) < 0) {
      return 2;
    }
    return 1;
  }
  return 0;
}
