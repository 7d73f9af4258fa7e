#include "evalkit/Fitness.h"

#include <cmath>
#include <limits>

void fitness(int nPop, int nCon, double small, double penalty, double tol, const double* obj,
             const double* con, double* fit) {
  for (int p = 0; p < nPop; ++p) {
    double value = obj[p];
    // Written so that a NaN constraint value is a violation, not feasible.
    if (nCon > 0 && !(con[p] <= tol))
      value += penalty * (con[p] - tol) * (std::fabs(obj[p]) + small);
    fit[p] = std::isfinite(value) ? value : std::numeric_limits<double>::max();
  }
}
