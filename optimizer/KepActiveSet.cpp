/*
 * Finds which bounds a design sits on, keeps the retained constraint list sorted together with its
 * gradients, and pulls a start design back onto its bounds. The routines keep no state of their
 * own; results go into the caller's arrays and counters. Column i of A must belong to constraint
 * LIST(i), so the sort swaps both together.
 */
#include "KepActiveSet.h"

#include <cmath>
#include <string>
#include <utility>

#include "KepFormat.h"
#include "KepUnits.h"

namespace kep {

void kep212_(int NDV, int& NSIDE, RVec X, RVec XL, RVec XU, IVec FLAG, RVec SCALE) {
  NSIDE = 0;
  for (int i = 1; i <= NDV; ++i) {
    const real s = SCALE(i), x = X(i), l = XL(i) * s, u = XU(i) * s;
    // The offset keeps the division defined at a zero bound. With scale 1, a bound of 2 is active
    // up to about 0.002 away, and a point beyond it counts too.
    const real e = s > 0.9999_r ? 1.0e-10_r : 0.001_r;
    FLAG(i) = 0;
    if ((x - l) / (std::abs(l) + e) <= 0.001_r) {
      ++NSIDE;
      FLAG(i) = -1;
    }
    if ((u - x) / (std::abs(u) + e) <= 0.001_r) {
      ++NSIDE;
      FLAG(i) = FLAG(i) == -1 ? 2 : 1;
    }
  }
}

void kep202_(int NDV, RVec A, int NGT, IVec LIST, RVec G, real CT, real CTB, int& NAC, int& NVC) {
  auto swapEntries = [&](int i, int k) {
    std::swap(LIST(i), LIST(k));
    for (int r = 1; r <= NDV; ++r) std::swap(A((i - 1) * NDV + r), A((k - 1) * NDV + r));
  };
  NAC = NVC = 0;
  for (int i = 1; i <= NGT; ++i) {
    if (G(LIST(i)) < CT && i < NGT) {
      for (int k = i + 1; k <= NGT; ++k)
        if (G(LIST(k)) >= CT) {
          swapEntries(i, k);
          break;
        }
    }
    const real g = G(LIST(i));
    if (g >= CT) {
      if (g <= CTB)
        ++NAC;
      else
        ++NVC;
    }
  }
  // Positions before m now hold the active and violated entries, so only the rest needs sorting.
  const int m = NAC + NVC + 1;
  if (m >= NGT) return;
  for (int i = m; i <= NGT - 1; ++i) {
    int best = 0;
    real bestG = G(LIST(i));
    for (int k = i + 1; k <= NGT; ++k)
      if (G(LIST(k)) >= bestG) { // among equals the last one
        bestG = G(LIST(k));
        best = k;
      }
    if (best != 0) swapEntries(i, best);
  }
}

void putOntoBound(int IW, int i, RVec X, real INSIDE, real BOUND, const char* RELATION,
                  const char* NAME, int WIDTH) {
  if (INSIDE > -1.0e-5_r && INSIDE < 0.0_r) {
    X(i) = BOUND;
  } else if (INSIDE + 1.0e-6_r < 0.0_r) {
    const std::string name = NAME;
    blank(IW, 2);
    put(IW, sp(2) + "* * VARIABLE" + fI(i, WIDTH) + " IS " + RELATION + " BOUND");
    put(IW, sp(2) + "X(I) =" + fG(X(i), 11, 4) + "  " + name + "(I) =" + fG(BOUND, 11, 4));
    put(IW, sp(2) + "X(I) IS SET EQUAL TO " + name + "(I) FOR I =" + fI(i, 5));
    // Moved only after printing, so that the warning shows the old value.
    X(i) = BOUND;
  }
}

} // namespace kep
