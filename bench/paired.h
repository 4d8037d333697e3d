/* Paired, alternating timing for the benchmark's C helpers: RUNS pairs of
 * two programs' runs, alternating which goes first so that neither always
 * meets the warmer caches, after a few pairs that are run and dropped; then
 * the median of each program's times, of the per-pair ratios A/B and of the
 * per-pair differences A-B. */
#ifndef NOXEL_BENCH_PAIRED_H
#define NOXEL_BENCH_PAIRED_H

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

struct paired {
  int runs;
  double *a, *b, *ratio, *difference; /* each sorted by summarise */
  double median_a, median_b, median_ratio, median_difference;
};

static inline double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static inline int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static inline double median(double* v, int n) {
  qsort(v, (size_t)n, sizeof *v, by_value);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/* Times `runs` pairs of run(a) and run(b), each giving one run's time in ms. */
static inline struct paired time_pairs(int runs, double (*run)(void*), void* a, void* b) {
  struct paired p = {runs,
                     malloc(sizeof(double) * (size_t)runs),
                     malloc(sizeof(double) * (size_t)runs),
                     malloc(sizeof(double) * (size_t)runs),
                     malloc(sizeof(double) * (size_t)runs),
                     0,
                     0,
                     0,
                     0};
  if (!p.a || !p.b || !p.ratio || !p.difference) {
    fprintf(stderr, "out of memory\n");
    exit(2);
  }
  const int warmup = runs < 10 ? 1 : 5;
  for (int i = -warmup; i < runs; ++i) {
    double x, y;
    if (i % 2 == 0) {
      x = run(a);
      y = run(b);
    } else {
      y = run(b);
      x = run(a);
    }
    if (i >= 0) {
      p.a[i] = x;
      p.b[i] = y;
      p.ratio[i] = x / y;
      p.difference[i] = x - y;
    }
  }
  return p;
}

/* Sorts the figures and takes their medians. */
static inline void summarise(struct paired* p) {
  p->median_a = median(p->a, p->runs);
  p->median_b = median(p->b, p->runs);
  p->median_ratio = median(p->ratio, p->runs);
  p->median_difference = median(p->difference, p->runs);
}

static inline void print_ratio(const struct paired* p) {
  const int n = p->runs;
  printf("ratio A/B: median %.3f  (10th %.3f, 90th %.3f percentile)\n", p->median_ratio,
         p->ratio[n / 10], p->ratio[n - 1 - n / 10]);
}

static inline void print_difference(const struct paired* p) {
  const int n = p->runs;
  printf("difference A-B: median %.3f ms  (10th %.3f, 90th %.3f percentile)\n",
         p->median_difference, p->difference[n / 10], p->difference[n - 1 - n / 10]);
}

#endif
