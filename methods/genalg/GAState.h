// Inside libGenalg: the slots of the core's parameter arrays, the value
// tables of the running task, and the helpers the module and the mapping
// share.
#pragma once

#include <valarray>
#include <vector>

namespace genalg::detail {

// Integer parameters of morvga (0-based).
inline constexpr int kIntP = 0, kIntSeed = 1, kIntCrossType = 2, kIntElite = 3, kIntParams = 4;
// Real parameters of morvga.
inline constexpr int kRealCrossProb = 0, kRealMutationProb = 1, kRealTolerance = 2,
                     kRealPenalty = 3, kRealSmall = 4, kRealParams = 5;

// The objective of a member whose analysis failed, in the task's sense:
// the worst value there is (the core receives +1e30 either way).
inline constexpr double kFailedValue = 1.0e30;

// The admissible values of the running task's design variables, read from
// its design-variable and set tables.
struct ValueTables {
  bool built = false;
  std::vector<int> refs;                 // per variable: < 0 integer, else a set's ID
  std::vector<std::vector<double>> sets; // the task's sets, members as stored
  std::vector<int> setIds;               // their IDs, parallel to sets
  std::vector<int> setOf;                // per variable: its set's position, -1 integer
  std::vector<int> first;                // per variable: first admissible member, -1 none
};

ValueTables& Tables();

// Reads the running task's references and sets (under the database lock)
// and finds every set variable's set and first member within [lower,
// upper]. CDiscreteSetErr for a reference that names no set.
ValueTables ReadTables(const std::valarray<double>& lower, const std::valarray<double>& upper);

// The seed rule of the run: 0 clock, 1 keep the stream, else the seed.
int SeedRule(int fixedSeedFlag, int seed);

// <x>: the nearest integer, a half away from zero.
int Nearest(double x);

} // namespace genalg::detail
