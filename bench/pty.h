/* A fresh pseudo-terminal (80x24) for the benchmark's C helpers, and the
 * spawn settings that make it a program's controlling terminal and its
 * standard input, output and error: a new session, so that opening the
 * terminal makes it the controlling one. */
#ifndef NOXEL_BENCH_PTY_H
#define NOXEL_BENCH_PTY_H

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

struct pty {
  int master;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

static inline void pty_open(struct pty* t) {
  t->master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (t->master < 0 || grantpt(t->master) != 0 || unlockpt(t->master) != 0) {
    perror("posix_openpt");
    exit(2);
  }
  const struct winsize size = {24, 80, 0, 0};
  ioctl(t->master, TIOCSWINSZ, &size);
  const char* slave = ptsname(t->master);
  if (slave == NULL) {
    perror("ptsname");
    exit(2);
  }
  posix_spawnattr_init(&t->attributes);
  posix_spawnattr_setflags(&t->attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_init(&t->actions);
  posix_spawn_file_actions_addopen(&t->actions, 0, slave, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&t->actions, 0, 1);
  posix_spawn_file_actions_adddup2(&t->actions, 0, 2);
}

static inline void pty_close(struct pty* t) {
  close(t->master);
  posix_spawn_file_actions_destroy(&t->actions);
  posix_spawnattr_destroy(&t->attributes);
}

#endif
