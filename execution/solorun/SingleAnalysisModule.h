// The method module of single-analysis tasks (task type 4): the starting
// design is evaluated once and its responses are stored as the result.
#pragma once

#include "CMatrix.h"

// Reverse communication with the dispatcher, which passes the code it got
// back last:
//   0 (start)   designs := the starting design (one column, full
//               design-variable vector), responses := zeros of the full
//               response length; returns 2.
//   2 (evaluated) stores column 0 of responses as the task's result; returns 1.
// Returns 6 after logging for any other code, for matrices whose column
// counts differ on code 2, and for a problem copy of another task type (the
// result is then marked terminated). Keeps no state between calls: pDB
// and the two matrices carry everything. CNullPtr without an open database or
// problem copy; CGetObject when design point 0 is missing.
int SingleAnalysisModule(const int code, int task, CMatrix<double>& designs,
                         CMatrix<double>& responses);

void GetSoloRunVersion(int* major, int* minor, int* build);
