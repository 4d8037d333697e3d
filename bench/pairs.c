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

#include "paired.h"

extern char** environ;

struct command {
  const char* input;
  const char* program;
  int status; /* the exit status every run must give; -1 until the first */
};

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

static double run(void* command) {
  struct command* c = command;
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
  struct paired p = time_pairs(runs, run, &a, &b);
  summarise(&p);
  printf("pairs %d  A median %.3f ms (status %d)  B median %.3f ms (status %d)\n", runs, p.median_a,
         a.status, p.median_b, b.status);
  print_ratio(&p);
  print_difference(&p);
  return 0;
}
