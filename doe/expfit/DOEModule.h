// The method module of experiment-design tasks (task type 2), driven by the
// dispatcher through its request codes:
//
//   code 0 ──> result records created, design points generated (and rounded
//              to discrete values), design geometry stored ──> returns 2
//   code 2 ──> kinds 0 and 1: point numbers stored ──> returns 1
//              kind 2: responses gathered, failed points dropped, one model
//              per independent response fitted in scaled coordinates and
//              stored in the variables' own units ──> returns 1
//   anything wrong that the task can be told about ──> returns 6
//
// Nothing survives between the two calls: the second reads what it needs
// (the model terms, the point numbers) back from the database.
#pragma once

#include <valarray>

#include "CMatrix.h"
#include "journal/MorvErr.h"

class CDB;

// The least-squares model matrix of a task's model has dependent columns:
// no coefficients can be determined.
MORV_DECLARE_ERROR(CDOERankDeficient, CMorvErr, "DOERankDeficient")

// code: 0 (start) or 2 (the designs of X evaluated into R); X holds every
// design variable per column, pts the point number of each column, R every
// response per column. Returns 2 (evaluate X), 1 (finished) or 6 (fatal).
// Exceptions (CNullPtr without a problem copy or database, CGetObject for a
// missing record, the point generation's and the solver's) are logged and
// passed on.
int DOEModule(const int code, const int taskId, CMatrix<double>& X, std::valarray<int>& pts,
              CMatrix<double>& R);

// Fresh, empty result records of db's task under the database lock: its
// CRDOE, then per independent response r its CResidual (task, r) and
// CApproxModels (task, 0, r). CNullPtr without an open database.
void SetDBObjects(CDB* db);

// 6, 21, 0.
void GetDOEVersion(int* major, int* minor, int* build);
