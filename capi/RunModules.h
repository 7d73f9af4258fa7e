// What the run entry points (MORV_Run_...) share inside the library: the
// stored task's type, and the copies between the caller's row-major C arrays
// and the column-major matrices of the request loop.
#pragma once

#include "CMatrix.h"

// Under the lock reads the task's type: MORV_ERR_NO_DB without a database,
// MORV_ERR_NOT_FOUND when the task is not stored (or cannot be read),
// MORV_ERR_TASK_TYPE when its type is not module or lies outside the task
// types; otherwise MORV_OK with *subType the experiment-design method of an
// experiment task, the non-gradient method of a non-gradient task, else -1.
int TaskTypeVsModule(int task, int module, int* subType);

// The same reading without the comparison: *type and *subType; the type
// must lie among the task types (else MORV_ERR_TASK_TYPE).
int GetTaskType(int task, int* type, int* subType);

// Copies between matrix and a row-major array of rows lines of cols values.
// direction 1: matrix becomes cols x rows with matrix(j, i) = array[i * cols
// + j] (a design per column from a design per row); direction 0: array[i *
// cols + j] = matrix(j, i), the matrix holding at least cols rows and rows
// columns. rows < 1 copies nothing and leaves the matrix as it was.
// MORV_OK, or MORV_ERR_NO_DB after an exception, which is logged.
int CArrToMatrix(int direction, int rows, int cols, CMatrix<double>& matrix, double* array);
