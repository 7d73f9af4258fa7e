// The particle swarm proper: a reverse-communication routine that creates a
// random swarm on its first call and moves it once per later call, from the
// objective and constraint values of its members. It knows nothing of the
// database or the problem copy; the module (Swarmo.h) evaluates the
// positions it leaves behind.
//
//   module                        MorvPSO
//   status 0 ------------------>  parameters settled, bests reset, random
//                                 positions (discrete ones snapped), velocities
//            <------------------  status 2: evaluate the positions
//   status 2 (values of the  -->  fitness, bests, velocity, position,
//   members in obj, con)          inertia, craziness, bounds
//            <------------------  status 2: evaluate the positions
//
// Positions and velocities are member-major: member p's coordinates at
// p * n ... p * n + n - 1. Discrete coordinates are index offsets (whole
// numbers between the search bounds 0 and count - 1); the module maps them to
// values. The state (velocities, bests, the settled parameters) is static:
// one swarm at a time in a process; status 0 overwrites it.
//
// Every routine that draws binds the process-wide generator first with
// CRand(s != 0, s), s the seed rule: 0 seeds from the clock when unseeded, 1
// keeps the stream, 2 or more sets that seed when unseeded.
#pragma once

#include <valarray>

// Slots of the integer and real parameter arrays (at least 6 and 12 long).
enum EPSOInt {
  kPSORandomVelocity, // 0 or 1, else 1
  kPSOCraziness,      // 0 or 1, else 1
  kPSOVelocityReset,  // 0 or 1, else 1
  kPSOInertiaUpdate,  // 0 or 1, else 1
  kPSOSize,           // P; below 1 becomes 20
  kPSOSeed,           // the seed rule s; below 0 becomes 1
  kPSOIntCount
};
enum EPSOReal {
  kPSOInertia,          // w; below 0 becomes 1.4
  kPSOTrust1,           // c1 (own best); below 0 becomes 0.75
  kPSOTrust2,           // c2 (generation best); below 0 becomes 1.25
  kPSOReserved,         // below 0 becomes 0.1
  kPSOTolerance,        // violated-constraint tolerance of the fitness, as given
  kPSOLowestInertia,    // below 0 becomes 0.35
  kPSOInertiaFraction,  // below 0 becomes 0.2
  kPSOInertiaFactor,    // below 0 becomes 0.975
  kPSOInertiaThreshold, // below 0 becomes 0.1
  kPSOCrazyThreshold,   // below 0 becomes 1.0
  kPSOPenalty,          // below 0 becomes 1e6
  kPSOSmall,            // below 0 becomes 0.001
  kPSORealCount
};

// One initialisation (*status 0) or one swarm step (any other status); sets
// *status to 2. obj and con hold one value per member (lower objective is
// better: the module negates a maximized objective), positions n * P values.
// CInvalidArgument when the parameter arrays are short or the value arrays
// do not fit the settled P and n.
void MorvPSO(int* status, int n, int ncon, std::valarray<int>& ints,
             std::valarray<double>& reals, std::valarray<double>& lower,
             std::valarray<double>& upper, std::valarray<bool>& discrete,
             std::valarray<double>& obj, std::valarray<double>& con,
             std::valarray<double>& positions);

// Settles the parameters (the replacements above; a zero stays zero) and
// hands them out in slot order: four flags, P, s, then the twelve reals.
// CInvalidArgument when an array is shorter than its slots.
void PSOParams(std::valarray<int>& ints, std::valarray<double>& reals, bool* randomVelocity,
               bool* craziness, bool* velocityReset, bool* inertiaUpdate, int* P, int* s,
               double* w, double* c1, double* c2, double* reserved, double* tol,
               double* lowestW, double* fraction, double* factor, double* inertiaThreshold,
               double* crazyThreshold, double* penalty, double* small);

// n * P uniform draws, member by member: out[p * n + i] between lower[i]
// and upper[i]. out is resized only when its size differs.
void InitialPSO(int n, int P, int s, std::valarray<double>& lower, std::valarray<double>& upper,
                std::valarray<double>& out);

// Snaps every discrete coordinate of the n * P positions to the nearest
// whole number within its bounds.
void RoundDiscreteDVs(int n, int P, std::valarray<double>& lower, std::valarray<double>& upper,
                      std::valarray<bool>& discrete, std::valarray<double>& positions);

// Limits *x to [lower, upper] (lower compared first); with reset 1 a
// limited *x also sets *v to 0.
void CheckBoundZeroVelocity(double lower, double upper, int reset, double* x, double* v);
// *x becomes the nearest whole number (halves away from zero), then as
// CheckBoundZeroVelocity.
void RoundCheckBoundZeroVelocity(double lower, double upper, int reset, double* x, double* v);

// For each member in order: a fitness below its own best makes it the new
// own best (fitness and position) and, when also below the global best, the
// global best; a fitness above *worst raises it. *generationBest becomes the
// first member with the lowest fitness of this generation.
void UpdateHistory(int P, int n, std::valarray<double>& positions, std::valarray<double>& fit,
                   std::valarray<double>& bestFit, std::valarray<double>& bestPositions,
                   std::valarray<double>& globalPosition, double* globalFit, double* worst,
                   int* generationBest);

// v = w v + c1 r (own best - x) + c2 r (x of member k - x), two fresh draws
// per coordinate in that order. The social term follows the generation's
// best member k, not the global best.
void UpdateVelocity(int P, int n, double w, double c1, double c2, int k, int s,
                    std::valarray<double>& positions, std::valarray<double>& bestPositions,
                    std::valarray<double>& velocities);

// x += v for every coordinate (the other arguments are those of
// UpdateCheckBound, which limits the move afterwards).
void UpdatePosition(int P, int n, int reset, std::valarray<double>& lower,
                    std::valarray<double>& upper, std::valarray<bool>& discrete,
                    std::valarray<double>& velocities, std::valarray<double>& positions);

// Every coordinate limited to its bounds (velocity set to 0 with reset 1);
// a discrete one then snapped and limited again, its velocity kept.
void UpdateCheckBound(int P, int n, int reset, std::valarray<double>& lower,
                      std::valarray<double>& upper, std::valarray<bool>& discrete,
                      std::valarray<double>& velocities, std::valarray<double>& positions);

// The inertia schedule: when the m = <P * fraction> (at most P) best
// fitness values lie close together (|spread / divisor| < threshold, the
// divisor their mean or +-1 when the mean is smaller than 1 in magnitude),
// *w = max(*w * factor, lowestW).
void UpdateInertia(int P, double lowestW, double fraction, double factor, double threshold,
                   std::valarray<double>& fit, double* w);

// Craziness: when the swarm's fitness values lie close together (as
// UpdateInertia over all P, not above threshold), every member whose
// fitness exceeds mean + 0.5 spread is thrown to (mu_i - sigma_i) + 2 r
// sigma_i per coordinate (mu_i, sigma_i over the whole swarm, taken before
// any member moves), with velocity r (own best - x). Bounds are applied by
// the following UpdateCheckBound; reset, lower and upper are not used here.
void UpdateCrazy(int P, int n, double threshold, int reset, int s, std::valarray<double>& fit,
                 std::valarray<double>& lower, std::valarray<double>& upper,
                 std::valarray<double>& bestPositions, std::valarray<double>& positions,
                 std::valarray<double>& velocities);

// Arithmetic mean of x[0 .. m-1]; 0 when m < 1.
double MeanValue(double* x, int m);
// sqrt(sum x^2 / m - (sum x)^2 / m / m); 0 when m <= 0 and when rounding
// makes the difference negative.
double StdDevValue(double* x, int m);
