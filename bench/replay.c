/* The replay floor of a session: the system calls a trace of noxel shows,
 * made again in the same order with the same arguments and no program logic
 * between them. Its table of calls is derived from that trace by
 * bench/replay_derive.awk and compiled in:
 *
 *   cc -O2 -DREPLAY_SESSION='"calls.h"' -o replay bench/replay.c
 *
 * Run it where noxel ran, with the same standard input: it reads that input
 * in the reads noxel made, writes the same screens, and opens, writes,
 * flushes, links and closes the same record files (and whatever else of the
 * file layer's calls the table holds). Every call must return what it
 * returned in the trace (a write its count, an open the same descriptor), or
 * the replay stops with status 2; it ends with status 0, as the session did. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum call {
  call_read,
  call_write,
  call_openat,
  call_fsync,
  call_close,
  call_linkat,
  call_newfstatat,
  call_flock,
  call_rt_sigprocmask,
  call_prlimit64,
  call_fallocate,
  call_umask,
  call_fchmod,
  call_faccessat2,
};

static const char* const call_names[] = {
    "read",  "write",          "openat",    "fsync",     "close", "linkat", "newfstatat",
    "flock", "rt_sigprocmask", "prlimit64", "fallocate", "umask", "fchmod", "faccessat2",
};

/* One call. `fd` is the descriptor it works on, or the folder descriptor a
 * path is taken from (AT_FDCWD is -100); `text` and `text2` index `texts`
 * (the bytes written, or paths), or `masks` for a signal mask; `flags` holds
 * the call's flags, its flock operation, its mask's "how" or its resource;
 * `a` and `b` the rest (an open's mode, a read's or write's count, an
 * allocation's offset and length); `result` what the call returned. */
struct op {
  unsigned char call;
  signed char fd;
  unsigned short text, text2;
  int flags;
  int a, b;
  int result;
};

#include REPLAY_SESSION

static char input[65536];

static long make(const struct op* op) {
  struct stat status;
  struct rlimit limit;
  unsigned long long old_mask;
  switch (op->call) {
    case call_read:
      return read(op->fd, input, (size_t)op->b);
    case call_write:
      return write(op->fd, texts[op->text], (size_t)op->b);
    case call_openat:
      return openat(op->fd, texts[op->text], op->flags, (mode_t)op->a);
    case call_fsync:
      return fsync(op->fd);
    case call_close:
      return close(op->fd);
    case call_linkat:
      return linkat(op->fd, texts[op->text], op->a, texts[op->text2], op->flags);
    case call_newfstatat:
      return fstatat(op->fd, texts[op->text], &status, op->flags);
    case call_flock:
      return flock(op->fd, op->flags);
    case call_rt_sigprocmask:
      /* The kernel's call, so that a mask glibc would trim is made as traced. */
      return syscall(SYS_rt_sigprocmask, op->flags, op->text ? &masks[op->text] : NULL,
                     op->a ? &old_mask : NULL, sizeof old_mask);
    case call_prlimit64:
      return prlimit(0, (__rlimit_resource_t)op->flags, NULL, &limit);
    case call_fallocate:
      return fallocate(op->fd, op->flags, op->a, op->b);
    case call_umask:
      return umask((mode_t)op->a);
    case call_fchmod:
      return fchmod(op->fd, (mode_t)op->a);
    case call_faccessat2:
      return faccessat(op->fd, texts[op->text], op->a, op->flags);
  }
  return -2;
}

int main(void) {
  for (size_t i = 0; i < sizeof ops / sizeof *ops; ++i) {
    const long got = make(&ops[i]);
    if (got != ops[i].result) {
      fprintf(stderr, "replay: call %zu (%s) returned %ld, in the trace %d\n", i,
              call_names[ops[i].call], got, ops[i].result);
      return 2;
    }
  }
  return 0;
}
