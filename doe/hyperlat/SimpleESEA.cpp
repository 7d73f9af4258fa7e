/*
 * Searches for a Latin hypercube with a small phi_p by a walk that also accepts some worse
 * designs. setInitialPoint derives the thresholds and loop sizes from the starting design and must
 * come before run. Each outer iteration of run lets innerLoop move current and record the best
 * design in Xbest, then passes the shares of accepted and improving moves to updateTh, which sets
 * the threshold for the next iteration. The stopping criteria end the loop, and the report
 * receives a copy of them.
 */
#include "hyperlat/SimpleESEA.h"

#include "hyperlat/TextOut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Multiplier of Th after an outer iteration without improvement; one per
// process, as the searches of a process have always shared it.
double thresholdMultiplier = 1 / 0.7;

} // namespace

SimpleESEA::SimpleESEA() = default;

SimpleESEA::SimpleESEA(const OptimalLH& x0, const StoppingCriteria& sc) {
  setInitialPoint(x0);
  criteria = sc;
}

void SimpleESEA::setInitialPoint(const OptimalLH& x0) {
  initial = x0;
  Xbest = x0;
  // The threshold starts at 0.5% of the starting phi_p, so it scales with the criterion: phi_p 0.2
  // gives 0.001.
  Th0 = 0.005 * x0.getPHIp();
  Th = Th0;
  n = x0.getNPoints();
  m = x0.getNDV();
  // This is a fifth of the n(n - 1) / 2 row pairs, rounded up: n = 10 gives 9 of 45, and from n =
  // 23 (50.6) the cap of 50 holds. Two rows still give 1.
  J = std::min(50, static_cast<int>(std::ceil((n * n - n) / 10.0)));
  if (n < 2)
    M = 0; // one point or none: nothing to exchange
  else if (n < 23)
    M = static_cast<int>(std::ceil(20.0 / (n - 1)));
  else
    M = static_cast<int>(std::lround(2.0 * n / 50));
}

void SimpleESEA::run() {
  current = initial;
  previousBest = initial;
  trial = initial;
  // Both calls must precede the first stop check: they set the value to beat and the start of the
  // clock.
  criteria.setObjectiveRange(initial.getPHIp());
  criteria.resetInitialTime();
  report.updateStopCriterion(criteria);
  for (;;) {
    previousBest = Xbest;
    innerCount = acceptedCount = improvedCount = 0;
    const int period = criteria.getStallIterLimit();
    // The test for a positive period comes first because it guards the modulo against zero.
    if (period > 0 && criteria.getCurrentIteration() % period == 0) {
      std::printf("Iteration #: %03d\t\tOptimality criterion = %14.6g\n", criteria.getCurrentIteration(),
                  Xbest.getPHIp());
      std::fflush(stdout);
    }
    innerLoop();
    // An improvement here means more than 2.5% of the new best: 0.200 to 0.190 counts (5.3%),
    // 0.200 to 0.196 does not (2.0%). The stopping criteria apply their own, separate margin.
    const bool improved = (previousBest.getPHIp() - Xbest.getPHIp()) / Xbest.getPHIp() > 0.025;
    const double moves = M > 0 ? M : 1;
    updateTh(improved, acceptedCount / moves, improvedCount / moves);
    if (criteria.isItTimeToStop(Xbest.getPHIp()))
      break;
  }
  // Copied again so that the report shows the final iteration count, time and stop reason.
  report.updateStopCriterion(criteria);
}

void SimpleESEA::innerLoop() {
  if (n < 2 || m < 2)
    return; // no pair of rows, or only column 0: nothing may be exchanged
  while (innerCount < M) {
    ++innerCount;
    int col = innerCount % m;
    // Skipping column 0 uses up one of the M steps: with m = 3 and M = 5 the columns are 1, 2, 1,
    // 2, four moves in all.
    if (col == 0) {
      ++innerCount;
      col = 1;
    }
    // Sorted pairs of rows from 1, in ascending lexicographic order.
    const std::vector<std::vector<int>> pairs = combinations.getVectorOfRandomCombination(J, n, 2);
    size_t best = 0;
    double bestValue = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
      const double value = current.exchangedPHIp(col, pairs[k][0] - 1, pairs[k][1] - 1);
      if (k == 0 || value < bestValue) {
        best = k;
        bestValue = value;
      }
    }
    trial = current;
    trial.exchangeElements(col, pairs[best][0] - 1, pairs[best][1] - 1);
    // A trial that is no worse passes; with Th = 0.001 and a draw of 0.4, a rise of up to 0.0004
    // passes too.
    if (trial.getPHIp() - current.getPHIp() <= Th * generator.Random()) {
      std::swap(current, trial); // trial is drawn anew before it is read again
      ++acceptedCount;
      if (current.getPHICflag() == 1) {
        // A null exchange under flag 2 sums phi_p again from the stored
        // distances, which removes the drift of the incremental updates.
        current.setPHICflag(2);
        current.exchangeElements(col, 0, 0);
        current.setPHICflag(1);
      }
      if (current.getPHIp() < Xbest.getPHIp()) {
        Xbest = current;
        ++improvedCount;
      }
    }
  }
}

void SimpleESEA::updateTh(bool improved, double acceptedRatio, double improvedRatio) {
  if (improved) {
    // Many accepted moves of which only some set a new best narrow the threshold; if all of them
    // did, it stays; few accepted moves widen it. With M = 4, 3 accepted and 1 improving give a
    // factor of 0.8.
    if (acceptedRatio > 0.1 && improvedRatio < acceptedRatio)
      Th *= 0.8;
    else if (!(acceptedRatio > 0.1 && improvedRatio == acceptedRatio))
      Th *= 1.25;
    return;
  }
  // Between 0.1 and 0.8 the last multiplier stays in force, so the threshold keeps widening until
  // over 80% of the moves are accepted, then keeps narrowing until under 10% are.
  if (acceptedRatio < 0.1)
    thresholdMultiplier = 1 / 0.7;
  else if (acceptedRatio > 0.8)
    thresholdMultiplier = 0.9;
  Th *= thresholdMultiplier;
}

void SimpleESEA::printMembers(int mode) const {
  using hyperlat::detail::Rule;
  Rule(stdout);
  std::printf("                        %s\n", name.c_str());
  Rule(stdout);
  std::printf("\n");
  std::printf("ALGORITHM PARAMETERS\n\n");
  std::printf("Number of Points (n) = %d\n", n);
  std::printf("Number of DV     (m) = %d\n", m);
  std::printf("J = %d\n", J);
  std::printf("M = %d\n\n", M);
  std::printf("Th0 = %14.6g\n", Th0);
  std::printf("Th  = %14.6g\n", Th);
  criteria.printMembers();
  std::printf("\n\n");
  Rule(stdout);
  std::printf("                             INITIAL LATIN HYPERCUBE\n");
  initial.printMembers(mode);
  std::printf("\n");
  Rule(stdout);
  std::printf("                             OPTIMAL LATIN HYPERCUBE\n");
  Xbest.printMembers(mode);
  std::fflush(stdout);
}

void SimpleESEA::fprintfReport(int mode) const { report.fprintfReport(name, initial, Xbest, mode); }
