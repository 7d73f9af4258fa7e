/*
 * Picks the subset by restarting one exchange from several random designs and keeping the best.
 * DMatrDOpt turns the points into model columns, takes out the constant term and sizes two work
 * arrays; qorel_dopt_ cuts these into the exchange's arguments and leaves the best design at the
 * front of IW and the log-determinants at the front of W, where DMatrDOpt reads them. The sizes in
 * one and the offsets in the other must change together.
 */
#include "expgen/DOptimal.h"

#include <algorithm>
#include <cstddef>

#include "expgen/DOptExchange.h"
#include "expgen/DesignMatrix.h"
#include "expgen/Uniform.h"

namespace {

constexpr double kNoBest = -1e10; // below every log-determinant of a design
constexpr int kSeed1 = 123, kSeed2 = 246;

} // namespace

extern "C" {

void qorel_dopt_(int* ncand, int* k, int* nd, int* ntry, int* limit, int* locked, double* f,
                 double* w, int* iw, int* ifault) {
  int k1 = *k + 1; // the one block carries the intercept
  int nrbar = k1 * (k1 - 1) / 2;
  int s1 = kSeed1, s2 = kSeed2;
  set_uniform_(&s1, &s2);

  // IW holds best, current and nused in turn; W holds lndets, zpz, rbar and four arrays of k1
  // values. With ncand 10, ntry 5 and k 2, rbar begins at w + 15 and d at w + 18.
  int* best = iw;
  int* current = iw + *nd;
  int* nused = iw + 2 * *nd;
  double* lndets = w;
  double* zpz = w + *ntry;
  double* rbar = zpz + *ncand;
  double* d = rbar + nrbar;
  double* xx = d + k1;
  double* tol = xx + k1;
  double* wk = tol + k1;

  // The locked candidates head the design as its forced points; more of
  // them than ND is the exchange's fault 32, so only ND are written.
  int nforced = 0;
  for (int c = 1; c <= *ncand; ++c)
    if (locked[c - 1] == 1) {
      if (nforced < *nd)
        current[nforced] = c;
      ++nforced;
    }

  int nblock = 1, rstart = 1;
  double bestLogDet = kNoBest;
  *ifault = -1;
  for (int t = 0; t < *ntry; ++t) {
    dopt_(f, ncand, ncand, k, nd, &nblock, &nforced, nd, &k1, &rstart, &nrbar, d, rbar, current,
          &lndets[t], xx, tol, zpz, wk, nused, limit, ifault);
    if (*ifault == 0 && lndets[t] > bestLogDet) {
      bestLogDet = lndets[t];
      std::copy(current, current + *nd, best);
    }
  }
}
}

int DMatrDOpt(int n, int nTerms, std::valarray<int>& e, int nCand, int nD,
              std::valarray<int>& locked, int nTries, std::valarray<double>& X,
              std::valarray<int>& selected, double* logDet) {
  if (selected.size() < std::size_t(std::max(nD, 0)))
    selected.resize(std::size_t(nD));
  // Set before the exchange can fail, so that a fault leaves no stale choice behind.
  selected = -1;

  // The model columns of every term but the constant, column-major.
  const std::size_t un = std::size_t(n), ucand = std::size_t(nCand);
  int constant = -1;
  for (int t = 0; t < nTerms && constant < 0; ++t) {
    bool allZero = true;
    for (std::size_t j = 0; j < un; ++j)
      allZero = allZero && e[std::size_t(t) * un + j] == 0;
    if (allZero)
      constant = t;
  }
  int k = constant >= 0 ? nTerms - 1 : nTerms;
  std::valarray<double> terms;
  ModelMatrix(n, nCand, nTerms, e, X, terms);
  // At least one entry, so that &F[0] exists even when the constant is the only term.
  std::valarray<double> F(1.0, std::max<std::size_t>(std::size_t(k) * ucand, 1));
  for (int t = 0, col = 0; t < nTerms; ++t) {
    if (t == constant)
      continue;
    for (std::size_t c = 0; c < ucand; ++c)
      F[std::size_t(col) * ucand + c] = terms[c * std::size_t(nTerms) + std::size_t(t)];
    ++col;
  }

  std::valarray<int> limits(1, std::max<std::size_t>(ucand, 1));
  if (locked.size() != ucand) {
    std::valarray<int> kept(0, ucand);
    for (std::size_t c = 0; c < std::min(ucand, locked.size()); ++c)
      kept[c] = locked[c];
    // resize discards the old values, which is why they went through kept first.
    locked.resize(ucand);
    locked = kept;
  }
  std::valarray<int> lockedFlags(0, std::max<std::size_t>(ucand, 1));
  for (std::size_t c = 0; c < ucand; ++c)
    lockedFlags[c] = locked[c];

  const std::size_t k1 = std::size_t(k) + 1;
  std::valarray<double> W(0.0, ucand + std::size_t(std::max(nTries, 0)) + k1 * std::size_t(k) / 2 +
                                   4 * k1);
  std::valarray<int> IW(0, std::max<std::size_t>(2 * std::size_t(std::max(nD, 0)) + ucand, 1));
  int fault = 0;
  qorel_dopt_(&nCand, &k, &nD, &nTries, &limits[0], &lockedFlags[0], &F[0], &W[0], &IW[0], &fault);
  if (fault != 0)
    return fault;

  // The row moves below need ascending numbers: moving row 5 to place 1 shifts only rows 1 to 4,
  // so a later pick such as row 7 is still where its number says.
  std::sort(&IW[0], &IW[0] + nD);
  for (int i = 0; i < nD; ++i)
    selected[std::size_t(i)] = IW[std::size_t(i)] - 1;
  *logDet = *std::max_element(&W[0], &W[0] + nTries);
  for (int i = 0; i < nD; ++i)
    MoveRowMatr(n, selected[std::size_t(i)], i, X);
  return 0;
}
