/* Times two commands in paired, alternating runs and prints the median time
 * of each and the median of the per-pair ratios A/B.
 *
 *   pairs RUNS INPUT_A PROGRAM_A INPUT_B PROGRAM_B
 *
 * Each run starts PROGRAM (no arguments) in the current directory with
 * standard input from INPUT and standard output and error to /dev/null, and
 * waits for it. The pairs alternate which program goes first, so neither
 * always meets the warmer caches; a few pairs are run first and dropped.
 * Every run must end with the exit status of the first run of the same
 * program, or the timing is refused. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct command {
  const char* input;
  const char* program;
  int status; /* the exit status every run must give; -1 until the first */
};

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double run(struct command* c) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, c->input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {(char*)c->program, NULL};
  const double start = now_ms();
  pid_t pid;
  if (posix_spawn(&pid, c->program, &actions, NULL, argv, environ) != 0) {
    perror(c->program);
    exit(2);
  }
  int status;
  if (waitpid(pid, &status, 0) != pid) {
    perror("waitpid");
    exit(2);
  }
  const double took = now_ms() - start;
  posix_spawn_file_actions_destroy(&actions);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (c->status < 0) {
    c->status = code;
  } else if (code != c->status) {
    fprintf(stderr, "%s: exit status %d, earlier %d\n", c->program, code, c->status);
    exit(2);
  }
  return took;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char** argv) {
  if (argc != 6 || atoi(argv[1]) < 1) {
    fprintf(stderr, "usage: pairs RUNS INPUT_A PROGRAM_A INPUT_B PROGRAM_B\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  struct command a = {argv[2], argv[3], -1}, b = {argv[4], argv[5], -1};
  double* ta = malloc(sizeof(double) * (size_t)runs);
  double* tb = malloc(sizeof(double) * (size_t)runs);
  double* ratio = malloc(sizeof(double) * (size_t)runs);
  if (!ta || !tb || !ratio) {
    return 2;
  }
  const int warmup = runs < 10 ? 1 : 5;
  for (int i = -warmup; i < runs; ++i) {
    double x, y;
    if (i % 2 == 0) {
      x = run(&a);
      y = run(&b);
    } else {
      y = run(&b);
      x = run(&a);
    }
    if (i >= 0) {
      ta[i] = x;
      tb[i] = y;
      ratio[i] = x / y;
    }
  }
  const double ma = median(ta, runs), mb = median(tb, runs), mr = median(ratio, runs);
  printf("pairs %d  A median %.3f ms (status %d)  B median %.3f ms (status %d)\n", runs, ma,
         a.status, mb, b.status);
  printf("ratio A/B: median %.3f  (10th %.3f, 90th %.3f percentile)\n", mr,
         ratio[runs / 10], ratio[runs - 1 - runs / 10]);
  return 0;
}
