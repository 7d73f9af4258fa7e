/* A user's C program that runs a stored NSGA-II task through the C
 * interface, analysing each design itself:
 *   nsga_capi_run STUDY TASK PROBLEM POPULATION
 * PROBLEM names the responses (pareto_problems.h); POPULATION sizes X and R
 * for the largest batch. Exit status 0 when the run ended (info 1), 1 when
 * a call failed (its last-error text on stderr), 2 for bad arguments. */
#include <stdio.h>
#include <stdlib.h>

#include "MORV_C_API.h"
#include "pareto_problems.h"

enum { kMaxValues = 8 };

int main(int argc, char** argv) {
  if (argc < 5)
    return 2;
  const int task = atoi(argv[2]), population = atoi(argv[4]);
  if (population < 1)
    return 2;
  if (MORV_Open_DB(argv[1], 0) != MORV_OK)
    return 1;
  double* X = calloc((size_t)population * kMaxValues, sizeof(double));
  double* R = calloc((size_t)population * kMaxValues, sizeof(double));
  int info = 0, nDV = 1, nResp = 1, nPts = 0, status = 1;
  for (;;) {
    if (MORV_Run_NGO(task, &info, &nDV, &nResp, &nPts, X, R) != MORV_OK)
      break;
    if (info == 1) {
      status = 0;
      break;
    }
    if (nPts > population || nDV > kMaxValues || nResp > kMaxValues)
      break;
    for (int p = 0; p < nPts; ++p) {
      double r[3];
      const int count = pareto_responses(argv[3], X + (size_t)p * (size_t)nDV, nDV, r);
      for (int k = 0; k < nResp; ++k)
        R[(size_t)p * (size_t)nResp + (size_t)k] = k < count ? r[k] : 1e30;
    }
  }
  if (status != 0) {
    char text[2048] = "";
    int size = 0;
    if (MORV_Get_ErrMsg_Size(&size) == MORV_OK && size > 0 && size < (int)sizeof text)
      MORV_Get_ErrMsg(text);
    fprintf(stderr, "info %d: %s\n", info, text);
  }
  free(X);
  free(R);
  MORV_Close_DB();
  return status;
}
