// OPTIM and ScaleDVs over allkep_ (libkep2, 8-byte reals).
//
// The engine's integer work array keeps, at the end of a run, what the
// multiplier compaction reads (positions 1-based, as the engine counts):
//
//   IWK(1 .. NAC+NVC)      numbers of the retained (active, then violated)
//                          constraints
//   IWK(NRIWK)             P34, start of the copy of the layout table
//   IWK(P34 .. P34+39)     the layout table
//   IWK(P35 ...)           saved integers, P35 = P34 + 40:
//                          P35+3 NAC, P35+7 NVC
//
// and, for METHOD 0 to 3, WK(j) holds the multiplier of constraint j, spread
// to the constraints' own numbers (0 for a constraint not retained).
#include "steer/Steer.h"

#include <algorithm>
#include <cstddef>

#include "Kep.h"
#include "journal/MorvErr.h"

static_assert(sizeof(kep::real) == sizeof(double), "the driver runs the double-precision engine");

namespace {

constexpr int kLargeScaleMethod = 4;
constexpr int kLayoutWords = 40; // P35 = P34 + 40
constexpr int kSavedNAC = 3;     // IWK(P35 + 3)
constexpr int kSavedNVC = 7;     // IWK(P35 + 7)

// The constraints the engine retained at the end of a kep_ run; 0 when the
// run ended before its layout was written (storage or bound failure) or the
// arrays do not hold a layout.
int RetainedCount(const std::valarray<int>& IWK, int nriwk, int ncon) {
  if (nriwk < 1)
    return 0;
  const long p34 = IWK[static_cast<std::size_t>(nriwk - 1)];
  const long p35 = p34 + kLayoutWords;
  if (p34 < 1 || p35 + kSavedNVC > nriwk)
    return 0;
  const int nac = IWK[static_cast<std::size_t>(p35 + kSavedNAC - 1)];
  const int nvc = IWK[static_cast<std::size_t>(p35 + kSavedNVC - 1)];
  return std::clamp(nac + nvc, 0, ncon);
}

// WK[k] := multiplier of constraint IWK[k]; returns the count listed.
int CompactMultipliers(std::valarray<double>& WK, const std::valarray<int>& IWK, int nriwk,
                       int ncon, int method) {
  if (ncon <= 0 || method >= kLargeScaleMethod || WK.size() < static_cast<std::size_t>(ncon))
    return 0;
  const int n = std::min(RetainedCount(IWK, nriwk, ncon), nriwk);
  // The multipliers sit in WK[0 .. ncon-1]; the compact list overwrites
  // that same range, so read them all first.
  std::valarray<double> spread(WK[std::slice(0, static_cast<std::size_t>(ncon), 1)]);
  for (int k = 0; k < n; ++k) {
    const int j = IWK[static_cast<std::size_t>(k)];
    WK[static_cast<std::size_t>(k)] = (j >= 1 && j <= ncon) ? spread[static_cast<std::size_t>(j - 1)] : 0.0;
  }
  return n;
}

} // namespace

void OPTIM(int* INFO, int* control, std::valarray<double>& x, std::valarray<double>& xl,
           std::valarray<double>& xu, std::valarray<double>& g, std::vector<double>& RPRM,
           std::vector<int>& IPRM, std::valarray<double>& WK, std::valarray<int>& IWK,
           double* OBJ, std::valarray<double>& dscrt, std::valarray<int>& idscrt) {
  using namespace steer;
  if (!INFO || !control || !OBJ)
    throw CNullPtr(__FILE__, __LINE__);
  const int ndv = control[kNDV], ncon = control[kNCON];
  const int nrwk = control[kNRWK], nriwk = control[kNRIWK];
  const auto holds = [](std::size_t have, int need) { return need <= 0 || have >= std::size_t(need); };
  // The engine writes every array up to the length the control gives it.
  const bool fits = ndv >= 0 && ncon >= 0 && nrwk >= 0 && nriwk >= 0 && holds(x.size(), ndv) &&
                    holds(xl.size(), ndv) && holds(xu.size(), ndv) && holds(g.size(), ncon) &&
                    holds(WK.size(), nrwk) && holds(IWK.size(), nriwk) &&
                    holds(RPRM.size(), kParamSlots) && holds(IPRM.size(), kParamSlots);
  if (!fits)
    throw CInvalidArgument(__FILE__, __LINE__);
  // Only the large-scale method reads the discrete arrays: every variable's
  // mark always, the value table when it is told that discrete variables
  // exist. Without them, marks the caller leaves out stand for continuous
  // variables (0).
  const bool largeScale = control[kMethod] == kLargeScaleMethod;
  const bool discrete = largeScale && IPRM[kIprmDiscrete] > 0;
  if (discrete && !(holds(idscrt.size(), 2 * ndv) && dscrt.size() > 0))
    throw CInvalidArgument(__FILE__, __LINE__);
  std::valarray<int> continuous;
  std::valarray<int>* marks = &idscrt;
  if (largeScale && !holds(idscrt.size(), 2 * ndv)) {
    continuous.resize(std::size_t(2 * ndv), 0);
    marks = &continuous;
  }

  // The engine never reads an array of length 0, but takes its address.
  double noReal = 0.0;
  int noInt = 0;
  const auto real = [&](std::valarray<double>& a) { return a.size() ? &a[0] : &noReal; };
  const auto whole = [&](std::valarray<int>& a) { return a.size() ? &a[0] : &noInt; };
  int minmax = control[kSense];

  allkep_(INFO, &control[kMethod], &control[kPrint], &control[kNDV], &control[kNCON], real(x),
          real(xl), real(xu), OBJ, &minmax, real(g), RPRM.data(), IPRM.data(), real(WK),
          &control[kNRWK], whole(IWK), &control[kNRIWK], real(dscrt), whole(*marks));

  if (*INFO == 0)
    IPRM[kIprmListed] = CompactMultipliers(WK, IWK, nriwk, ncon, control[kMethod]);
}

void ScaleDVs(int ndv, std::valarray<double>& x, std::valarray<double>& xl,
              std::valarray<double>& xu, std::vector<int>& IPRM, int direction) {
  (void)IPRM; // the engine reads its own scaling period from it
  const std::size_t n = ndv > 0 ? std::size_t(ndv) : 0;
  if ((direction != 0 && direction != 1) || x.size() < n || xl.size() < n || xu.size() < n)
    throw CInvalidArgument(__FILE__, __LINE__);
}
