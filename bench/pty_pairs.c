/* Times the interactive start of two programs in paired, alternating runs:
 * from posix_spawn on a fresh pseudo-terminal to the moment the terminal
 * shows the last bytes of the first screen, where the program waits for a
 * key. Prints the median time of each and the median of the per-pair ratios
 * A/B.
 *
 *   pty_pairs RUNS LAST_BYTES PROGRAM_A [ARG] -- PROGRAM_B [ARG]
 *
 * Each program gets the terminal (80x24) as its controlling terminal and as
 * its standard input, output and error. Once LAST_BYTES has arrived the
 * program is killed; nothing after the wait is timed. Both programs must
 * show the same bytes up to there, or the comparison is refused. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "paired.h"
#include "pty.h"

extern char** environ;

/* A first screen larger than this is no first screen. */
enum { screen_limit = 1 << 16, wait_ms = 5000 };

struct command {
  char* argv[3];
  char* screen; /* what the first run showed, for the others to match */
  size_t screen_size;
  const char* last_bytes;
};

static void fail(const char* what) {
  perror(what);
  exit(2);
}

static int ends_with(const char* text, size_t size, const char* tail) {
  const size_t n = strlen(tail);
  return size >= n && memcmp(text + size - n, tail, n) == 0;
}

static double run(void* command) {
  struct command* c = command;
  const char* last_bytes = c->last_bytes;
  static char shown[screen_limit];
  struct pty t;
  pty_open(&t);
  const int master = t.master;

  const double start = now_ms();
  pid_t pid;
  if (posix_spawn(&pid, c->argv[0], &t.actions, &t.attributes, c->argv, environ) != 0) {
    fail(c->argv[0]);
  }
  size_t got = 0;
  while (!ends_with(shown, got, last_bytes)) {
    struct pollfd ready = {master, POLLIN, 0};
    const int n = poll(&ready, 1, wait_ms);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      fprintf(stderr, "%s: the first screen did not end as expected\n", c->argv[0]);
      exit(2);
    }
    const ssize_t bytes = read(master, shown + got, sizeof shown - got);
    if (bytes <= 0) {
      fprintf(stderr, "%s: the terminal closed before the first screen ended\n", c->argv[0]);
      exit(2);
    }
    got += (size_t)bytes;
  }
  const double took = now_ms() - start;

  kill(pid, SIGKILL);
  if (waitpid(pid, NULL, 0) != pid) {
    fail("waitpid");
  }
  pty_close(&t);
  if (c->screen == NULL) {
    c->screen = malloc(got);
    if (c->screen == NULL) {
      fail("malloc");
    }
    memcpy(c->screen, shown, got);
    c->screen_size = got;
  } else if (got != c->screen_size || memcmp(shown, c->screen, got) != 0) {
    fprintf(stderr, "%s: the first screen differs from its first run's\n", c->argv[0]);
    exit(2);
  }
  return took;
}

/* Takes PROGRAM [ARG] from argv at *i, up to "--" or the end. */
static void take_command(struct command* c, int argc, char** argv, int* i) {
  if (*i >= argc || strcmp(argv[*i], "--") == 0) {
    fprintf(stderr, "pty_pairs: a program is missing\n");
    exit(2);
  }
  c->argv[0] = argv[(*i)++];
  c->argv[1] = NULL;
  c->argv[2] = NULL;
  if (*i < argc && strcmp(argv[*i], "--") != 0) {
    c->argv[1] = argv[(*i)++];
  }
}

int main(int argc, char** argv) {
  if (argc < 6 || atoi(argv[1]) < 1) {
    fprintf(stderr, "usage: pty_pairs RUNS LAST_BYTES PROGRAM_A [ARG] -- PROGRAM_B [ARG]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* last_bytes = argv[2];
  struct command a = {{NULL}, NULL, 0, last_bytes}, b = {{NULL}, NULL, 0, last_bytes};
  int i = 3;
  take_command(&a, argc, argv, &i);
  if (i >= argc || strcmp(argv[i], "--") != 0) {
    fprintf(stderr, "pty_pairs: \"--\" must stand between the two programs\n");
    return 2;
  }
  ++i;
  take_command(&b, argc, argv, &i);

  struct paired p = time_pairs(runs, run, &a, &b);
  if (a.screen_size != b.screen_size || memcmp(a.screen, b.screen, a.screen_size) != 0) {
    fprintf(stderr, "pty_pairs: the two programs' first screens differ\n");
    return 2;
  }
  summarise(&p);
  printf("pairs %d  A median %.3f ms  B median %.3f ms\n", runs, p.median_a, p.median_b);
  print_ratio(&p);
  return 0;
}
