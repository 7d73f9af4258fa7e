/*
 * Collects the best member of each generation in one list for the whole process and judges from
 * its newest entries whether the run has settled. Each call appends and trims first, then tests
 * the objectives and, only if they still vary too much, the variables. Because the list outlives a
 * run, it has to be cleared before the next one.
 */
#include "evalkit/ConvergenceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

#include "MorvCodes.h"

namespace {

struct Entry {
  double obj;
  std::valarray<double> x;
};

// The run's best members, oldest first.
std::deque<Entry>& History() {
  static std::deque<Entry> history;
  return history;
}

// Largest minus smallest, and the largest magnitude, of values taken by get
// from the last n entries; false when one is not finite.
template <class Get>
bool Spread(const std::deque<Entry>& h, std::size_t n, Get get, double* spread,
            double* largest) {
  double lo = 0.0, hi = 0.0, mag = 0.0;
  // Needs n <= h.size(), or the unsigned subtraction would wrap around; the caller checks this
  // first.
  for (std::size_t k = h.size() - n; k < h.size(); ++k) {
    const double v = get(h[k]);
    if (!std::isfinite(v))
      return false;
    // The first entry sets both ends, so the initial zeros never enter the spread.
    if (k == h.size() - n || v < lo)
      lo = v;
    if (k == h.size() - n || v > hi)
      hi = v;
    mag = std::max(mag, std::fabs(v));
  }
  *spread = hi - lo;
  *largest = mag;
  return true;
}

} // namespace

int ConvergenceCheck(double obj, double con, const std::valarray<double>& x, double ctmin,
                     double delobj, double dabobj, double delx, double dabx, int itrmop,
                     int window, bool feasibleOnly) {
  std::deque<Entry>& h = History();
  const std::size_t n = static_cast<std::size_t>(std::max(itrmop, 1));
  // Keeping fewer than n entries would leave the test below forever short. With itrmop 3 and
  // window 15, 15 entries are kept and the last 3 are judged.
  const std::size_t keep = std::max(n, static_cast<std::size_t>(std::max(window, 0)));
  h.push_back(Entry{obj, x});
  while (h.size() > keep)
    h.pop_front();

  if (h.size() < n)
    return 0;
  // Negated so that a NaN constraint value counts as infeasible.
  if (feasibleOnly && !(con <= ctmin))
    return 0;

  double spread = 0.0, largest = 0.0;
  if (!Spread(h, n, [](const Entry& e) { return e.obj; }, &spread, &largest))
    return 0;
  if (spread <= dabobj)
    return kStopAbsHardConv;
  if (spread <= delobj * largest)
    return kStopRelHardConv;

  // The lengths are compared before the loop below indexes each entry's x by the current design's
  // size.
  for (std::size_t k = h.size() - n; k < h.size(); ++k)
    if (h[k].x.size() != x.size())
      return 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!Spread(h, n, [i](const Entry& e) { return e.x[i]; }, &spread, &largest))
      return 0;
    if (!(spread <= dabx || spread <= delx * largest))
      return 0;
  }
  return kStopSoftConv;
}

void ResetConvergenceCheck() { History().clear(); }
