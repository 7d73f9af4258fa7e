// The design points of the running task: the design and option its settings
// choose (an experiment-design task's method, a response-surface task's
// initial design, a non-gradient task's starting population), generated and
// scaled into the bounds or read from the user's design points, filtered by
// the design-variable constraints, optionally cut to a D-optimal subset.
// Discrete rounding is a separate step the callers run afterwards
// (DiscreteRounding.h).
#pragma once

#include <valarray>

#include "CMatrix.h"

class CDB;
class CResult;

// Fills ids (the point number of each column), X (one column per design,
// every design variable in the problem copy's transfer order) and R (one
// column per design, every response; zero where the responses are still to
// be computed). Writes the task's CRDOE (resolution, generators,
// log-determinant, point numbers), an empty approximation model (task, 0, 0)
// with one weight 1.0 and 1.0e30 statistics per term, and the task result:
// run status 1 and DOE status 2 with the point counts on success, run status
// 4 and DOE status 2 on every failure after the result was read. After the
// call db's task copy holds one analyze flag per column.
//
// replicates, starSets, alpha and centers are the generators' extras
// (StdDesigns.h); nTries the D-optimal exchange's random starts. Every
// failure throws: CNullPtr without an open database, CGetObject for a
// missing result or design point, CGetDOEPoints and CNotEnoughDOEPoints
// after their log lines; the generators' exceptions pass through.
void GetDOEPoints(CDB* db, int replicates, int starSets, double alpha, int centers, int nTries,
                  std::valarray<int>& ids, CMatrix<double>& X, CMatrix<double>& R);

// Stores a failure of the point generation in result (both point counts:
// nUser for the user-supplied design, else nFinal, plus 1 for a
// response-surface task; run status 4, DOE status 2), logs text as an error
// ("%s") and throws CGetDOEPoints.
[[noreturn]] void ThrowDOEPointsError1(int design, int nFinal, int nUser, CResult& result,
                                       const char* text);
