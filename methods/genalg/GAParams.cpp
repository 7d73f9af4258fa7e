/*
 * Translates the running task's settings into the parameter arrays the core reads by slot and the
 * scalars the module keeps for its stopping test. Population size and constraint tolerance go out
 * both ways, so both sides work from the same values. The population size is not checked here;
 * GAModule's start refuses one below 2.
 */
#include <cmath>

#include "genalg/Genalg.h"
#include "genalg/GAState.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

namespace genalg::detail {

int SeedRule(int fixedSeedFlag, int seed) {
  // A set flag with seed 0 yields 1, because passing 0 on would select the clock.
  if (fixedSeedFlag == 0)
    return 0;
  return seed >= 2 ? seed : 1;
}

int Nearest(double x) { return static_cast<int>(std::round(x)); }

} // namespace genalg::detail

void GetGAParams(int task, std::valarray<int>& ints, std::valarray<double>& reals, int* P,
                 int* ITRMOP, int* window, int* ITMIN, int* ITMAX, double* tolerance,
                 double* relHard, double* absHard, double* relSoft, double* absSoft) {
  using namespace genalg::detail;
  (void)task; // the settings are the running task's, from its problem copy
  const CNGOControl& c = RunCopy().m_Task.m_NGOControl;
  if (ints.size() < kIntParams)
    ints.resize(kIntParams);
  if (reals.size() < kRealParams)
    reals.resize(kRealParams);
  ints[kIntP] = c.PopSize;
  ints[kIntSeed] = SeedRule(c.FixedSeedFlag, c.RandSeed);
  ints[kIntCrossType] = c.CrossOverType;
  ints[kIntElite] = -1;
  reals[kRealCrossProb] = c.CrossOverProb;
  reals[kRealMutationProb] = c.MutationProb;
  reals[kRealTolerance] = c.VioConsTol;
  reals[kRealPenalty] = 1e6;
  reals[kRealSmall] = 0.001;
  *P = c.PopSize;
  *ITRMOP = c.IterConv;
  *window = Nearest(c.IterConv * 5.0);
  *ITMIN = c.MinIter;
  *ITMAX = c.MaxIter;
  *tolerance = c.VioConsTol;
  *relHard = c.RelObjTol;
  *absHard = c.AbsObjTol;
  *relSoft = c.RelDVTol;
  *absSoft = c.AbsDVTol;
}

void GetGAVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
