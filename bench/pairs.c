/* Times two commands in paired, alternating runs and prints the median time
 * of each, the median of the per-pair ratios A/B and the median of the
 * per-pair differences A-B.
 *
 *   pairs RUNS INPUT_A PROGRAM_A INPUT_B PROGRAM_B
 *
 * Each run starts PROGRAM (no arguments) in a fresh directory of its own,
 * made under the current one and removed after the run, so that no run
 * meets the files of another. Standard input comes from INPUT (a path from
 * the current directory), standard output and error go to /dev/null. Only
 * the time from posix_spawn to waitpid is counted. The pairs alternate which
 * program goes first, so neither always meets the warmer caches; a few pairs
 * are run first and dropped. Every run must end with the exit status of the
 * first run of the same program, or the timing is refused. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

/* Removes the run's directory and the plain files the program left in it. */
static void remove_run_directory(const char* path) {
  DIR* dir = opendir(path);
  if (dir == NULL) {
    perror(path);
    exit(2);
  }
  const struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0 &&
        unlinkat(dirfd(dir), entry->d_name, 0) != 0) {
      perror(entry->d_name);
      exit(2);
    }
  }
  closedir(dir);
  if (rmdir(path) != 0) {
    perror(path);
    exit(2);
  }
}

static double run(struct command* c) {
  char directory[] = "run.XXXXXX";
  if (mkdtemp(directory) == NULL) {
    perror("mkdtemp");
    exit(2);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  /* Opened before the change of directory: INPUT is a path from here. */
  posix_spawn_file_actions_addopen(&actions, 0, c->input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory);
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
  remove_run_directory(directory);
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
  /* The runs start in directories of their own: the programs by full path. */
  char* program_a = realpath(argv[3], NULL);
  char* program_b = realpath(argv[5], NULL);
  if (program_a == NULL || program_b == NULL) {
    perror("realpath");
    return 2;
  }
  struct command a = {argv[2], program_a, -1}, b = {argv[4], program_b, -1};
  double* ta = malloc(sizeof(double) * (size_t)runs);
  double* tb = malloc(sizeof(double) * (size_t)runs);
  double* ratio = malloc(sizeof(double) * (size_t)runs);
  double* difference = malloc(sizeof(double) * (size_t)runs);
  if (!ta || !tb || !ratio || !difference) {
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
      difference[i] = x - y;
    }
  }
  const double ma = median(ta, runs), mb = median(tb, runs), mr = median(ratio, runs);
  const double md = median(difference, runs);
  printf("pairs %d  A median %.3f ms (status %d)  B median %.3f ms (status %d)\n", runs, ma,
         a.status, mb, b.status);
  printf("ratio A/B: median %.3f  (10th %.3f, 90th %.3f percentile)\n", mr,
         ratio[runs / 10], ratio[runs - 1 - runs / 10]);
  printf("difference A-B: median %.3f ms  (10th %.3f, 90th %.3f percentile)\n", md,
         difference[runs / 10], difference[runs - 1 - runs / 10]);
  return 0;
}
