/* Builds the cantilever example study in a design database through the C
 * interface and defines its gradient task:
 *
 *   cantilever_study <database name> <analysis program>
 *
 * The study: ten inputs b1..b5 (segment widths, 1 to 20 cm, start 5) and
 * h1..h5 (segment heights, 5 to 100 cm, start 40), in that transfer order;
 * twelve responses in the order beam_analysis writes them: the volume (the
 * objective, minimized), the stresses s1..s5 (at most 14000 N/cm^2), the
 * height-to-width ratios r1..r5 (at most 20) and the tip deflection (at
 * most 2.5 cm). The analysis program reads dvar.mef and writes resp.mef.
 *
 * Prints "task <ID>" on success and exits 0; on a failure prints the
 * interface's error text and exits 1. The database is created when it does
 * not exist; a study already in it is replaced, and each run defines one
 * more task. */
#include <stdio.h>
#include <stdlib.h>

#include "MORV_C_API.h"

enum { kSegments = 5, kInputs = 2 * kSegments, kResponses = 2 + 2 * kSegments };

/* The no-bound magnitude of the database: a bound of this size is never
 * reached, and a scale of the same size keeps its constraint value near -1. */
static const double kFree = 1e30;

static int Failed(const char* what) {
  int size = 0;
  char* text;
  fprintf(stderr, "cantilever_study: %s failed\n", what);
  if (MORV_Get_ErrMsg_Size(&size) == MORV_OK && size > 0 && (text = malloc((size_t)size))) {
    if (MORV_Get_ErrMsg(text) == MORV_OK)
      fprintf(stderr, "%s", text);
    free(text);
  }
  MORV_Close_DB();
  return 1;
}

#define CALL(call)                                                                                 \
  do {                                                                                             \
    if ((call) != MORV_OK)                                                                         \
      return Failed(#call);                                                                        \
  } while (0)

static int BuildStudy(const char* analysis, int* task) {
  static const char* const inputNames[kInputs] = {"b1", "b2", "b3", "b4", "b5",
                                                  "h1", "h2", "h3", "h4", "h5"};
  static const char* const respNames[kResponses] = {"volume", "s1", "s2", "s3", "s4", "s5",
                                                    "r1",     "r2", "r3", "r4", "r5", "tip"};
  int inputs[kInputs], resps[kResponses], i;
  double initial[kInputs], lower[kInputs], upper[kInputs];
  double respLower[kResponses], respUpper[kResponses], lowerScale[kResponses],
      upperScale[kResponses];

  for (i = 0; i < kInputs; ++i) {
    const int width = i < kSegments;
    inputs[i] = 0; /* new inputs */
    initial[i] = width ? 5.0 : 40.0;
    lower[i] = width ? 1.0 : 5.0;
    upper[i] = width ? 20.0 : 100.0;
  }
  CALL(MORV_Put_Input_All(kInputs, inputs, initial, lower, upper));
  for (i = 0; i < kInputs; ++i)
    CALL(MORV_Put_Input_Name(&inputs[i], inputNames[i]));

  /* Every response carries both bounds; the sides that do not limit it are
     set out of reach. */
  for (i = 0; i < kResponses; ++i) {
    resps[i] = 0;
    respLower[i] = -kFree;
    lowerScale[i] = kFree;
    if (i == 0) {
      respUpper[i] = kFree;
    } else if (i <= kSegments) {
      respUpper[i] = 14000.0;
    } else if (i <= 2 * kSegments) {
      respUpper[i] = 20.0;
    } else {
      respUpper[i] = 2.5;
    }
    upperScale[i] = respUpper[i];
  }
  CALL(MORV_Put_Resp_All(kResponses, resps, respLower, respUpper, lowerScale, upperScale));
  for (i = 0; i < kResponses; ++i)
    CALL(MORV_Put_Resp_Name(&resps[i], respNames[i]));
  CALL(MORV_Put_Resp_Obj(&resps[0], 0 /* minimize */, 0.0, 1.0, 0.0));

  CALL(MORV_Put_Analysis_Exe(analysis));
  CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  CALL(MORV_Put_Analysis_Out("resp.mef"));

  /* Gradient optimization by feasible directions with tight convergence,
     so that the result can be held to its known optimum. */
  CALL(MORV_Put_Task_Type(0));
  CALL(MORV_Put_Task_Title("Cantilever beam of five segments: minimum volume"));
  CALL(MORV_Put_DGO_Control_Method(0));
  CALL(MORV_Put_DGO_Control_Gen(200, 3, 1));
  CALL(MORV_Put_DGO_Control_Constr(-0.03, 0.001));
  CALL(MORV_Put_DGO_Control_HardConv(1e-5, 1e-3));
  CALL(MORV_Put_DGO_Control_FD(0, 0.001, 0.0001));
  CALL(MORV_Make_Task(task));
  return 0;
}

int main(int argc, char** argv) {
  int task = 0;
  if (argc != 3) {
    fprintf(stderr, "usage: cantilever_study <database name> <analysis program>\n");
    return 2;
  }
  if (MORV_Open_DB(argv[1], 0) != MORV_OK)
    return Failed("MORV_Open_DB");
  if (BuildStudy(argv[2], &task) != 0)
    return 1;
  if (MORV_Close_DB() != MORV_OK)
    return Failed("MORV_Close_DB");
  printf("task %d\n", task);
  return 0;
}
