/*
 * Runs a particle swarm in steps, leaving the evaluation of the designs to the caller. A call with
 * status 0 sets up the swarm and hands out the first positions; the caller evaluates objective and
 * constraints there and calls again with another status, such as the 2 that is left behind, to get
 * the next positions. Between calls the velocities, best values and parameters live in one
 * process-wide Swarm, so a new start discards the former swarm. Arrays over particles and
 * variables are flat, with the variables of one particle next to each other.
 */
#include "swarmo/PSOCore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "evalkit/Fitness.h"
#include "journal/MorvErr.h"
#include "morvkit/CRand.h"

namespace {

using Index = std::size_t;

// What the swarm keeps between calls; status 0 overwrites it.
struct Swarm {
  int n = 0, P = 0, s = 1;
  bool randomVelocity = true, craziness = true, velocityReset = true, inertiaUpdate = true;
  double w = 1.4, c1 = 0.75, c2 = 1.25, reserved = 0.1, tol = 0.0, lowestW = 0.35,
         fraction = 0.2, factor = 0.975, inertiaThreshold = 0.1, crazyThreshold = 1.0,
         penalty = 1e6, small = 0.001;
  std::valarray<double> velocities, bestFit, bestPositions, globalPosition;
  double globalFit = 1e30, worst = -1e30;
};

Swarm& S() {
  static Swarm swarm;
  return swarm;
}

// Anything other than 0 or 1 counts as switched on.
int Flag(int v) { return v == 0 || v == 1 ? v : 1; }
// Zero is a legal setting and is kept; only values below 0 are replaced.
double NonNegative(double v, double replacement) { return v < 0.0 ? replacement : v; }

// With n = 3 variables, variable 1 of particle 2 lies at 2 * 3 + 1 = 7.
Index At(int p, int n, int i) { return Index(p) * Index(n) + Index(i); }

// Divisor of a relative spread: the mean, or +-1 when it is below 1 in
// magnitude.
double Divisor(double mean) {
  if (std::fabs(mean) < 1.0)
    return mean < 0.0 ? -1.0 : 1.0;
  return mean;
}

void Initialise(int n, std::valarray<int>& ints, std::valarray<double>& reals,
                std::valarray<double>& lower, std::valarray<double>& upper,
                std::valarray<bool>& discrete, std::valarray<double>& positions) {
  Swarm& w = S();
  // Comes first because the swarm size P read here sizes the arrays below.
  PSOParams(ints, reals, &w.randomVelocity, &w.craziness, &w.velocityReset, &w.inertiaUpdate,
            &w.P, &w.s, &w.w, &w.c1, &w.c2, &w.reserved, &w.tol, &w.lowestW, &w.fraction,
            &w.factor, &w.inertiaThreshold, &w.crazyThreshold, &w.penalty, &w.small);
  w.n = n;
  const Index size = Index(n) * Index(w.P);
  w.bestFit.resize(Index(w.P));
  // A start value for a minimum: the first fitness below 1e30 replaces it. Until then the best
  // position of that particle stays at zeros.
  w.bestFit = 1e30;
  w.bestPositions.resize(size);
  w.bestPositions = 0.0;
  w.globalPosition.resize(Index(n));
  w.globalPosition = 0.0;
  w.globalFit = 1e30;
  w.worst = -1e30;
  InitialPSO(n, w.P, w.s, lower, upper, positions);
  RoundDiscreteDVs(n, w.P, lower, upper, discrete, positions);
  if (w.randomVelocity) {
    std::valarray<double> vlow(0.0, Index(n)), vup(0.0, Index(n));
    for (Index i = 0; i < Index(n); ++i) {
      // Start velocities reach at most half the range in either direction if the random fractions
      // lie in 0 to 1: bounds 2 and 10 give -4 to 4.
      vup[i] = (upper[i] - lower[i]) * 0.5;
      vlow[i] = -vup[i];
    }
    InitialPSO(n, w.P, w.s, vlow, vup, w.velocities);
  } else {
    w.velocities.resize(size);
    w.velocities = 0.0;
  }
}

// The order matters. The fitness belongs to the positions as the caller evaluated them, so history
// and velocities are worked out before the positions move. Inertia and craziness still use that
// same fitness, and the bounds come last because both the move and the craziness can leave a
// particle outside them.
void Step(int ncon, std::valarray<double>& lower, std::valarray<double>& upper,
          std::valarray<bool>& discrete, std::valarray<double>& obj, std::valarray<double>& con,
          std::valarray<double>& positions) {
  Swarm& w = S();
  const int reset = w.velocityReset ? 1 : 0;
  std::valarray<double> fit(Index(w.P));
  fitness(w.P, ncon, w.small, w.penalty, w.tol, &obj[0], &con[0], &fit[0]);
  int k = 0;
  UpdateHistory(w.P, w.n, positions, fit, w.bestFit, w.bestPositions, w.globalPosition,
                &w.globalFit, &w.worst, &k);
  UpdateVelocity(w.P, w.n, w.w, w.c1, w.c2, k, w.s, positions, w.bestPositions, w.velocities);
  UpdatePosition(w.P, w.n, reset, lower, upper, discrete, w.velocities, positions);
  // Runs after the velocity update, so a lowered inertia weight first acts in the next step.
  if (w.inertiaUpdate)
    UpdateInertia(w.P, w.lowestW, w.fraction, w.factor, w.inertiaThreshold, fit, &w.w);
  if (w.craziness)
    UpdateCrazy(w.P, w.n, w.crazyThreshold, reset, w.s, fit, lower, upper, w.bestPositions,
                positions, w.velocities);
  UpdateCheckBound(w.P, w.n, reset, lower, upper, discrete, w.velocities, positions);
}

} // namespace

void MorvPSO(int* status, int n, int ncon, std::valarray<int>& ints,
             std::valarray<double>& reals, std::valarray<double>& lower,
             std::valarray<double>& upper, std::valarray<bool>& discrete,
             std::valarray<double>& obj, std::valarray<double>& con,
             std::valarray<double>& positions) {
  if (!status || n < 0 || lower.size() < Index(n) || upper.size() < Index(n) ||
      discrete.size() < Index(n))
    throw CInvalidArgument(__FILE__, __LINE__);
  if (*status == 0) {
    Initialise(n, ints, reals, lower, upper, discrete, positions);
  } else {
    const Swarm& w = S();
    // The arrays must fit the swarm set up by the last call with status 0. Before such a call P is
    // 0, which ends here as well. P of at least 1 also gives Step a first element of obj and con
    // to point to, so con needs P elements even when ncon is 0.
    if (w.n != n || obj.size() < Index(w.P) || con.size() < Index(w.P) ||
        positions.size() != Index(n) * Index(w.P) || w.P < 1)
      throw CInvalidArgument(__FILE__, __LINE__);
    Step(ncon, lower, upper, discrete, obj, con, positions);
  }
  *status = 2;
}

void PSOParams(std::valarray<int>& ints, std::valarray<double>& reals, bool* randomVelocity,
               bool* craziness, bool* velocityReset, bool* inertiaUpdate, int* P, int* s,
               double* w, double* c1, double* c2, double* reserved, double* tol,
               double* lowestW, double* fraction, double* factor, double* inertiaThreshold,
               double* crazyThreshold, double* penalty, double* small) {
  // Replacements are written back into ints and reals, so the caller sees the settings in use.
  if (ints.size() < Index(kPSOIntCount) || reals.size() < Index(kPSORealCount))
    throw CInvalidArgument(__FILE__, __LINE__);
  // Relies on the flag slots lying next to each other between these two indices.
  for (int i = kPSORandomVelocity; i <= kPSOInertiaUpdate; ++i)
    ints[Index(i)] = Flag(ints[Index(i)]);
  if (ints[kPSOSize] < 1)
    ints[kPSOSize] = 20;
  // Seed 0 is kept: the functions that draw numbers then pass false as CRand's first argument.
  if (ints[kPSOSeed] < 0)
    ints[kPSOSeed] = 1;
  // The replacement of each real slot below 0; the tolerance has none.
  static const double kReplacement[kPSORealCount] = {1.4, 0.75, 1.25, 0.1, 0.0, 0.35,
                                                     0.2, 0.975, 0.1, 1.0, 1e6, 0.001};
  for (int i = 0; i < kPSORealCount; ++i)
    if (i != kPSOTolerance)
      reals[Index(i)] = NonNegative(reals[Index(i)], kReplacement[i]);
  *randomVelocity = ints[kPSORandomVelocity] == 1;
  *craziness = ints[kPSOCraziness] == 1;
  *velocityReset = ints[kPSOVelocityReset] == 1;
  *inertiaUpdate = ints[kPSOInertiaUpdate] == 1;
  *P = ints[kPSOSize];
  *s = ints[kPSOSeed];
  // The order here must be the slot order of reals, as in the replacement table above; a swap
  // would compile and silently exchange two settings.
  double* const out[kPSORealCount] = {w,       c1,       c2,     reserved,         tol,
                                      lowestW, fraction, factor, inertiaThreshold, crazyThreshold,
                                      penalty, small};
  for (int i = 0; i < kPSORealCount; ++i)
    *out[i] = reals[Index(i)];
}

// Fills out with one value per particle and variable, each a random fraction of the way from lower
// to upper. With bounds 2 and 10 a draw of 0.25 gives 4. Used for start positions and, with
// symmetric bounds, for start velocities. The loop order decides which variable gets which draw,
// so changing it changes the swarm a seed produces.
void InitialPSO(int n, int P, int s, std::valarray<double>& lower, std::valarray<double>& upper,
                std::valarray<double>& out) {
  CRand rng(s != 0, s);
  const Index size = Index(std::max(n, 0)) * Index(std::max(P, 0));
  if (out.size() != size)
    out.resize(size);
  for (int p = 0; p < P; ++p)
    for (int i = 0; i < n; ++i)
      out[At(p, n, i)] = lower[Index(i)] + rng.Random() * (upper[Index(i)] - lower[Index(i)]);
}

void RoundDiscreteDVs(int n, int P, std::valarray<double>& lower, std::valarray<double>& upper,
                      std::valarray<bool>& discrete, std::valarray<double>& positions) {
  for (int p = 0; p < P; ++p)
    for (int i = 0; i < n; ++i)
      if (discrete[Index(i)]) {
        // The start velocities are not made yet. The rounding needs a velocity argument, but with
        // reset 0 it never writes to it.
        double scratch = 0.0;
        RoundCheckBoundZeroVelocity(lower[Index(i)], upper[Index(i)], 0, &positions[At(p, n, i)],
                                    &scratch);
      }
}

// A value on a bound counts as inside and keeps its velocity. With reset 1 a particle stopped at a
// bound loses its velocity in that variable, so it is not carried outward again by the old motion.
void CheckBoundZeroVelocity(double lower, double upper, int reset, double* x, double* v) {
  if (*x < lower) {
    *x = lower;
    if (reset == 1)
      *v = 0.0;
  }
  if (*x > upper) {
    *x = upper;
    if (reset == 1)
      *v = 0.0;
  }
}

void RoundCheckBoundZeroVelocity(double lower, double upper, int reset, double* x, double* v) {
  *x = std::round(*x);
  // The bounds are checked after rounding because rounding can step over one of them.
  CheckBoundZeroVelocity(lower, upper, reset, x, v);
}

// Records the best of each particle, the best and worst fitness so far, and the best particle of
// this generation. Lower fitness is better. The comparisons are strict, so an equal value keeps
// the earlier position and, within the generation, the lower particle number.
void UpdateHistory(int P, int n, std::valarray<double>& positions, std::valarray<double>& fit,
                   std::valarray<double>& bestFit, std::valarray<double>& bestPositions,
                   std::valarray<double>& globalPosition, double* globalFit, double* worst,
                   int* generationBest) {
  int k = 0;
  for (int p = 0; p < P; ++p) {
    const Index q = Index(p);
    if (fit[q] < bestFit[q]) {
      bestFit[q] = fit[q];
      for (int i = 0; i < n; ++i)
        bestPositions[At(p, n, i)] = positions[At(p, n, i)];
      // Nested in the particle's own improvement without missing a case: globalFit is the smallest
      // of the bestFit values, so a fitness below it is also below the particle's own best.
      if (fit[q] < *globalFit) {
        *globalFit = fit[q];
        for (int i = 0; i < n; ++i)
          globalPosition[Index(i)] = positions[At(p, n, i)];
      }
    }
    if (fit[q] > *worst)
      *worst = fit[q];
    if (fit[q] < fit[Index(k)])
      k = p;
  }
  *generationBest = k;
}

// Adds a pull to the particle's own best and one to particle k, the best of the current
// generation, to the damped or amplified old velocity. With w = 1.4 and velocity 1, c1 = 0.75,
// draw 0.5 and distance 2, then c2 = 1.25, draw 0.4 and distance 4, the result is 1.4 + 0.75 + 2 =
// 4.15. Positions must not have moved yet.
void UpdateVelocity(int P, int n, double w, double c1, double c2, int k, int s,
                    std::valarray<double>& positions, std::valarray<double>& bestPositions,
                    std::valarray<double>& velocities) {
  CRand rng(s != 0, s);
  for (int p = 0; p < P; ++p)
    for (int i = 0; i < n; ++i) {
      const Index a = At(p, n, i);
      double v = velocities[a] * w;
      // Each variable takes two draws of its own, so the two pulls vary independently of each
      // other and from one variable to the next.
      v += c1 * rng.Random() * (bestPositions[a] - positions[a]);
      v += c2 * rng.Random() * (positions[At(k, n, i)] - positions[a]);
      velocities[a] = v;
    }
}

void UpdatePosition(int P, int n, int reset, std::valarray<double>& lower,
                    std::valarray<double>& upper, std::valarray<bool>& discrete,
                    std::valarray<double>& velocities, std::valarray<double>& positions) {
  (void)reset, (void)lower, (void)upper, (void)discrete;
  // Only adds the velocities; positions may lie outside the bounds and off whole numbers until
  // UpdateCheckBound has run.
  const Index size = Index(std::max(P, 0)) * Index(std::max(n, 0));
  for (Index a = 0; a < size; ++a)
    positions[a] += velocities[a];
}

void UpdateCheckBound(int P, int n, int reset, std::valarray<double>& lower,
                      std::valarray<double>& upper, std::valarray<bool>& discrete,
                      std::valarray<double>& velocities, std::valarray<double>& positions) {
  for (int p = 0; p < P; ++p)
    for (int i = 0; i < n; ++i) {
      const Index a = At(p, n, i);
      // The first check may clear the velocity; the rounding of a discrete variable passes 0 and
      // leaves it alone. With bounds 0 and 5 and reset 1, a discrete 5.7 becomes 5 with velocity
      // 0, while 3.4 becomes 3 and keeps its velocity.
      CheckBoundZeroVelocity(lower[Index(i)], upper[Index(i)], reset, &positions[a],
                             &velocities[a]);
      if (discrete[Index(i)])
        RoundCheckBoundZeroVelocity(lower[Index(i)], upper[Index(i)], 0, &positions[a],
                                    &velocities[a]);
    }
}

void UpdateInertia(int P, double lowestW, double fraction, double factor, double threshold,
                   std::valarray<double>& fit, double* w) {
  // Sorts a copy, since the order of fit ties its values to the particles and UpdateCrazy reads it
  // next.
  std::valarray<double> sorted(fit[std::slice(0, Index(std::max(P, 0)), 1)]);
  std::sort(std::begin(sorted), std::end(sorted));
  // The number of best particles looked at: P = 20 and a fraction of 0.2 give 4. The cap keeps a
  // fraction above 1 inside the array. If the product rounds to 0, mean and spread are 0 and the
  // weight drops for any positive threshold.
  const int m = std::min(int(std::round(double(P) * fraction)), P);
  double* first = sorted.size() ? &sorted[0] : nullptr;
  const double mean = MeanValue(first, m);
  // When the best particles lie close together the weight shrinks, which shortens the moves: 1.4 *
  // 0.975 = 1.365, and so on down to lowestW.
  const double spread = StdDevValue(first, m);
  if (std::fabs(spread / Divisor(mean)) < threshold)
    *w = std::max(*w * factor, lowestW);
}

// Scatters the worse particles again once the fitness of the swarm has drawn together. Their new
// positions come from the swarm's own mean and deviation in each variable and may break the
// bounds, so UpdateCheckBound has to follow.
void UpdateCrazy(int P, int n, double threshold, int reset, int s, std::valarray<double>& fit,
                 std::valarray<double>& lower, std::valarray<double>& upper,
                 std::valarray<double>& bestPositions, std::valarray<double>& positions,
                 std::valarray<double>& velocities) {
  (void)reset, (void)lower, (void)upper;
  if (P < 1)
    return;
  const double mean = MeanValue(&fit[0], P);
  const double spread = StdDevValue(&fit[0], P);
  // Written so that a spread that is not a number throws nobody.
  if (!(std::fabs(spread / Divisor(mean)) <= threshold))
    return;
  // Worked out for every variable before anyone is moved, so particles already thrown do not shift
  // the centre for the next ones.
  std::valarray<double> mu(Index(std::max(n, 0))), sigma(Index(std::max(n, 0)));
  std::valarray<double> column(0.0, Index(P));
  for (int i = 0; i < n; ++i) {
    for (int p = 0; p < P; ++p)
      column[Index(p)] = positions[At(p, n, i)];
    mu[Index(i)] = MeanValue(&column[0], P);
    sigma[Index(i)] = StdDevValue(&column[0], P);
  }
  CRand rng(s != 0, s);
  // Fitness values 1, 1, 1 and 5 have mean 2 and deviation about 1.73, a ratio of 0.87. With a
  // threshold of 1 the limit is about 2.87, and only the last particle is thrown.
  const double crazy = mean + 0.5 * spread;
  for (int p = 0; p < P; ++p) {
    if (!(fit[Index(p)] > crazy))
      continue;
    for (int i = 0; i < n; ++i) {
      const Index a = At(p, n, i);
      // For a draw between 0 and 1 the new value lies within one deviation of the mean: mean 3,
      // deviation 1 and draw 0.75 give 2 + 1.5 = 3.5.
      positions[a] = (mu[Index(i)] - sigma[Index(i)]) + rng.Random() * sigma[Index(i)] * 2.0;
      // The old velocity belonged to the old place, so a new one points from the new position
      // towards the particle's own best. It needs the position just written.
      velocities[a] = rng.Random() * (bestPositions[a] - positions[a]);
    }
  }
}

double MeanValue(double* x, int m) {
  // Returns before x is touched, so UpdateInertia may pass a null pointer with a count of 0.
  if (m < 1)
    return 0.0;
  double sum = 0.0;
  for (int k = 0; k < m; ++k)
    sum += x[k];
  return sum / m;
}

// Population deviation from one pass over the values: for 1 and 3, 10 / 2 - 16 / 4 = 1, so the
// result is 1.
double StdDevValue(double* x, int m) {
  if (m <= 0)
    return 0.0;
  double sum = 0.0, squares = 0.0;
  for (int k = 0; k < m; ++k) {
    sum += x[k];
    squares += x[k] * x[k];
  }
  // Rounding can push the difference for nearly equal values just below 0, where the root would
  // not be a number. A difference that is already not a number passes through std::max as its
  // first argument, and UpdateCrazy counts on its test to stop it.
  return std::sqrt(std::max(squares / m - sum * sum / m / m, 0.0));
}
