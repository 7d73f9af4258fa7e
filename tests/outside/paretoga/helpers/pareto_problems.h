/* The responses of the NSGA-II test problems, shared by the analysis
 * program (pareto_analysis.cpp) and the C interface caller
 * (nsga_capi_run.c), so that both compute them alike. */
#ifndef PARETO_PROBLEMS_H
#define PARETO_PROBLEMS_H

#include <math.h>
#include <string.h>

/* Writes the responses of problem at the n values x into r; returns their
 * count, -2 for an unknown problem or too few values, -3 where the
 * analysis fails. */
static inline int pareto_responses(const char* problem, const double* x, int n, double* r) {
  if (n < 1)
    return -2;
  if (strncmp(problem, "zdt", 3) == 0 && n >= 2) {
    const double pi = acos(-1.0);
    double s = 0.0;
    for (int i = 1; i < n; ++i)
      s += x[i];
    const double g = 1.0 + 9.0 * s / (double)(n - 1), f1 = x[0];
    double h;
    if (strcmp(problem, "zdt1") == 0)
      h = 1.0 - sqrt(f1 / g);
    else if (strcmp(problem, "zdt2") == 0)
      h = 1.0 - (f1 / g) * (f1 / g);
    else if (strcmp(problem, "zdt3") == 0)
      h = 1.0 - sqrt(f1 / g) - (f1 / g) * sin(10.0 * pi * f1);
    else
      return -2;
    r[0] = f1;
    r[1] = g * h;
    return 2;
  }
  const double v = x[0];
  if (strcmp(problem, "gap") == 0 && v > 1.3 && v < 1.7)
    return -3;
  if (strcmp(problem, "parabolas") == 0 || strcmp(problem, "gap") == 0 ||
      strcmp(problem, "mirror") == 0) {
    r[0] = v * v;
    r[1] = (v - 2.0) * (v - 2.0);
    if (strcmp(problem, "mirror") == 0)
      r[1] = -r[1];
    r[2] = 1.0 - v;
    return 3;
  }
  return -2;
}

#endif
