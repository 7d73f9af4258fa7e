// All design points of a stored task at once, in the task's transfer order,
// for readers that show or hand on a task's points (the C interface, the
// front-end bridge).
#pragma once

#include <valarray>

#include "CMatrix.h"

// Gathers the design points 0, 1, 2, ... of the task (the walk stops at the
// first missing number) from the open database, under the lock. X gets one
// row per point with its full design-variable vector, R one row per point
// with its full response vector (zeros for a point whose responses are not
// known yet), flags one entry per point: true when the point still asks for
// an analysis (it holds no response values). Returns the number of points,
// or -2 when they cannot be collected (no database open, the task's
// design-variable or response table missing, a point whose values do not
// fit the tables); the reason is in the log, and X, R and flags are then
// left as they were.
int CollectDesignPoints(int taskID, CMatrix<double>& X, CMatrix<double>& R,
                        std::valarray<bool>& flags);
