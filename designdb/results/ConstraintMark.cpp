/*
 * Scales the distance past a bound, then grades it against two tolerances.
 */
#include "results/ConstraintMark.h"

#include <cmath>

namespace results {

double ConstraintValue(double value, double bound, double scale, bool upper) {
  // Value 12, upper bound 10 and scale -4 give 2 / 4 = 0.5.
  const double s = scale == 0.0 ? 1.0 : std::fabs(scale);
  return upper ? (value - bound) / s : (bound - value) / s;
}

char ConstraintMark(double g, double activeTol, double violatedTol) {
  if (g > violatedTol)
    return 'V';
  if (g > activeTol)
    return '*';
  return ' ';
}

} // namespace results
