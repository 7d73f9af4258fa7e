/*
 * Updates a mean and population standard deviation by one value without keeping the earlier
 * values, and tells whether either moved.
 */
#include "relia/RunningStats.h"

#include <cmath>

#include "journal/Journal.h"
#include "journal/MorvErr.h"

bool TwoValuesMatch(double a, double b, double tol) {
  if (std::fabs(a) > tol)
    return std::fabs(1.0 - b / a) <= tol;
  return std::fabs(b) <= tol;
}

bool CheckMeanStdDev(double mean, double sd, double x, int n, double tol, double* newMean,
                     double* newSd) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (n < 1) {
      LError("Invalid number of values (%d) for a running mean and standard deviation.\n", n);
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    // With values 2 and 4 (mean 3, sd 1) and x = 6, n = 3, the mean becomes (3 * 2 + 6) / 3 = 4
    // and the variance (1 + 9 / 3) * 2 / 3 = 8 / 3. For n = 1 the factor m - 1 is 0, so finite old
    // values drop out: mean x, sd 0.
    const double m = double(n);
    *newMean = (mean * (m - 1.0) + x) / m;
    // Population variance: ((n - 1) var + (x - mean)^2 (n - 1) / n) / n.
    const double variance = (sd * sd + (mean - x) * (mean - x) / m) * (m - 1.0) / m;
    *newSd = variance > 0.0 ? std::sqrt(variance) : 0.0;
    return TwoValuesMatch(*newMean, mean, tol) && TwoValuesMatch(*newSd, sd, tol);
  });
}
