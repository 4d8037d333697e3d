/* Times a paste at a prompt on a pseudo-terminal: CHARS copies of one
 * character typed at once at the first name prompt, then Enter, from the
 * first byte of the paste to the line end its Enter echoes. Prints the
 * median of RUNS runs and the time per character.
 *
 *   paste RUNS CHARS CHARACTER PROGRAM [ARG...]
 *
 * PROGRAM (noxel, or a command that runs it, such as strace) gets a fresh
 * terminal (80x24) as its controlling terminal and its standard input,
 * output and error, in the current folder. Before the paste it is taken
 * through the welcome key, Input and one entry; the paste is written as
 * fast as the terminal takes it, its echo read meanwhile. CHARACTER is one
 * character in UTF-8, such as a or a Chinese one. */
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
#include <unistd.h>

#include "paired.h"
#include "pty.h"

extern char** environ;

enum { wait_ms = 20000 };

static void fail(const char* what) {
  perror(what);
  exit(2);
}

/* What the terminal has shown so far; grows as needed. */
struct shown {
  char* text;
  size_t size, room;
};

static void take_output(int master, struct shown* s) {
  for (;;) {
    if (s->room - s->size < 65536) {
      s->room = s->room * 2 + 65536;
      s->text = realloc(s->text, s->room);
      if (s->text == NULL) {
        fail("realloc");
      }
    }
    const ssize_t got = read(master, s->text + s->size, s->room - s->size);
    if (got > 0) {
      s->size += (size_t)got;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

/* Writes `bytes` (may be none) while reading the output, until all are
 * written and the output after `from` holds `until`. */
static void type_and_wait(int master, struct shown* s, const char* bytes, size_t size,
                          size_t from, const char* until) {
  const double deadline = now_ms() + wait_ms;
  for (;;) {
    if (size == 0 && s->size > from &&
        memmem(s->text + from, s->size - from, until, strlen(until)) != NULL) {
      return;
    }
    if (now_ms() > deadline) {
      fprintf(stderr, "paste: \"%s\" did not come\n", until);
      exit(2);
    }
    struct pollfd ready = {master, (short)(POLLIN | (size > 0 ? POLLOUT : 0)), 0};
    if (poll(&ready, 1, 1000) < 0 && errno != EINTR) {
      fail("poll");
    }
    if ((ready.revents & POLLOUT) != 0) {
      const ssize_t put = write(master, bytes, size);
      if (put > 0) {
        bytes += put;
        size -= (size_t)put;
      }
    }
    if ((ready.revents & (POLLIN | POLLHUP)) != 0) {
      take_output(master, s);
    }
  }
}

struct paste {
  char** argv;
  char* keys;
  size_t keys_size;
};

static double run(struct paste* p) {
  struct pty t;
  pty_open(&t);
  const int master = t.master;
  fcntl(master, F_SETFL, O_NONBLOCK);
  pid_t pid;
  if (posix_spawnp(&pid, p->argv[0], &t.actions, &t.attributes, p->argv, environ) != 0) {
    fail(p->argv[0]);
  }
  struct shown s = {NULL, 0, 0};
  type_and_wait(master, &s, "", 0, 0, "Press any key");
  type_and_wait(master, &s, "x", 1, s.size, "2. Exit");
  type_and_wait(master, &s, "1\r", 2, s.size, "cancel):");
  type_and_wait(master, &s, "1\r", 2, s.size, "Name (One string only):");
  const size_t before = s.size;
  const double start = now_ms();
  type_and_wait(master, &s, p->keys, p->keys_size, before, "\n");
  const double took = now_ms() - start;

  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  pty_close(&t);
  free(s.text);
  return took;
}

int main(int argc, char** argv) {
  if (argc < 5 || atoi(argv[1]) < 1 || atol(argv[2]) < 1) {
    fprintf(stderr, "usage: paste RUNS CHARS CHARACTER PROGRAM [ARG...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const size_t chars = (size_t)atol(argv[2]);
  const char* character = argv[3];
  const size_t length = strlen(character);
  struct paste p = {argv + 4, malloc(chars * length + 1), chars * length + 1};
  if (p.keys == NULL) {
    fail("malloc");
  }
  for (size_t i = 0; i < chars; ++i) {
    memcpy(p.keys + i * length, character, length);
  }
  p.keys[chars * length] = '\r';

  double* times = malloc(sizeof(double) * (size_t)runs);
  if (times == NULL) {
    fail("malloc");
  }
  run(&p); /* a warm-up, not counted */
  for (int i = 0; i < runs; ++i) {
    times[i] = run(&p);
  }
  const double ms = median(times, runs);
  printf("paste of %zu characters (%zu bytes): median of %d runs %.2f ms, %.3f us per character\n",
         chars, chars * length, runs, ms, ms * 1000 / (double)chars);
  return 0;
}
