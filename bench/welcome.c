/* The yardstick for noxel's start-up: a minimal C program that writes the
 * same bytes as `noxel </dev/null`. The welcome screen in one write (tabs
 * already expanded, as noxel shows them when its output is not a terminal),
 * standard input read to its end, the line end that leaves the cursor at the
 * start of a line, and the end-of-input message on standard error; exit
 * status 1, as noxel's.
 *
 * With the argument "key" it stands for the interactive start on a terminal
 * instead: raw mode (as noxel's line editor needs), the welcome screen, and a
 * wait for one key.
 *
 * Built with -DREAD_CLOCK it first reads the clock once, as noxel must to
 * stamp its start time before the welcome screen: the first reading of the
 * clock is not free, and this says how much of noxel's start-up it is. */
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#define EIGHT "        "
#define SEVEN_TABS EIGHT EIGHT EIGHT EIGHT EIGHT EIGHT EIGHT

static const char screen[] =
    "WELCOME to Noxel.\n\n"
    "This program was designed to simplify the job of calculating usage of"
    "\nINTERNET at your premises."
    "\n\n\n\n" SEVEN_TABS
    "---------------"
    "\n" SEVEN_TABS
    "Noxel design team"
    "\n" SEVEN_TABS
    "---------------"
    "\n\nPress any key to continue.....";

int main(int argc, char** argv) {
  char input[4096];
#ifdef READ_CLOCK
  volatile time_t start = time(NULL);
  (void)start;
#endif
  if (argc > 1 && strcmp(argv[1], "key") == 0) {
    struct termios saved, raw;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
      return 2;
    }
    raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0 ||
        write(STDOUT_FILENO, screen, sizeof screen - 1) < 0) {
      return 2;
    }
    const ssize_t got = read(STDIN_FILENO, input, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? 0 : 1;
  }
  if (write(STDOUT_FILENO, screen, sizeof screen - 1) < 0) {
    return 2;
  }
  while (read(STDIN_FILENO, input, sizeof input) > 0) {
  }
  static const char message[] = "noxel: end of input\n";
  if (write(STDOUT_FILENO, "\n", 1) < 0 || write(STDERR_FILENO, message, sizeof message - 1) < 0) {
    return 2;
  }
  return 1;
}
