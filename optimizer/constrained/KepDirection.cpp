/*
 * Finds a search direction by building a small dual problem in the multipliers and solving it by
 * pivoting. kep209_ drives the work: kep211_ supplies push-off factors when constraints are
 * retained, the lower triangle of B and the right-hand side X are filled, kep210_ replaces X by
 * the multipliers, and S and BETA are recovered from them. Bound rows have no stored index; each
 * pass finds them again by walking FLAGS, lower before upper, so the passes must keep the same
 * order.
 */
#include "constrained/KepDirection.h"

#include <cmath>

#include "KepPoly.h"

namespace kep {

void kep211_(int NA, real CT, real CTMIN, RVec G, IVec LIST, RVec THETA, real THETA0) {
  real tmax = 0;
  for (int k = 1; k <= NA; ++k) {
    real gj = G(LIST(k));
    real c = 1 - gj / CT;
    THETA(k) = gj > CTMIN ? (THETA0 + 1) * c : THETA0 * c * c;
    if (k == 1 || THETA(k) > tmax) tmax = THETA(k);
  }
  // Scales down only when some factor exceeds 1: 4 and 0.25 become 1 and 0.0625, while 0.5 and
  // 0.25 stay.
  real d = tmax > 1 ? tmax : 1;
  for (int k = 1; k <= NA; ++k) THETA(k) /= d;
}

void kep210_(int N, RVec B, int LDB, RVec X, IVec IW) {
  auto b = [&](int i, int j) -> real& { return B((j - 1) * LDB + i); };
  int maxit = 5 * N < 1000 ? 5 * N : 1000;
  for (int i = 1; i <= N; ++i) IW(i) = 0;

  real dmax = -1.0e-4_r, rmax = 0;
  for (int i = 1; i <= N; ++i) {
    real d = b(i, i);
    if (d > dmax) dmax = d;
    if (d < -1.0e-6_r && X(i) / d > rmax) rmax = X(i) / d;
  }
  // dmax starts at -1.0e-4, so dtol ends between -1.0e-8 and -1.0e-10; a diagonal above it is
  // refused as pivot, which keeps 1 / b(p, p) bounded.
  real dtol = 1.0e-4_r * dmax;
  if (dtol > -1.0e-10_r) dtol = -1.0e-10_r;
  real rtol = 1.0e-6_r * rmax;
  if (rtol < 1.0e-10_r) rtol = 1.0e-10_r;

  for (int iter = 1;; ++iter) {
    int p = 0;
    real best = 0.9_r * rtol;
    for (int i = 1; i <= N; ++i) {
      real d = b(i, i);
      if (d > dtol || X(i) > 0) continue;
      real r = X(i) / d;
      if (r > best) {
        best = r;
        p = i;
      }
    }
    if (p == 0 || best <= rtol || iter > maxit) break;

    // A row can enter and later leave again, so IW toggles; maxit bounds the number of pivots.
    IW(p) = IW(p) == 0 ? p : 0;
    real piv = 1 / b(p, p);
    for (int j = 1; j <= N; ++j) b(j, p) *= piv;
    X(p) = best;
    b(p, p) = piv;
    for (int i = 1; i <= N; ++i) {
      if (i == p) continue;
      real t = b(p, i);
      // t is saved before the entry is cleared, so the j = p pass below leaves -t*piv in it.
      b(p, i) = 0;
      for (int j = 1; j <= N; ++j) b(j, i) -= t * b(j, p);
      X(i) -= t * best;
    }
  }
  // Outside the basis X(i) holds the row's slack, not a multiplier, so it is cleared.
  for (int i = 1; i <= N; ++i)
    if (IW(i) != i) X(i) = 0;
}

void kep209_(int NDV, int NAC, int NVC, int NSIDE, real CT, real CTMIN, real PHI, RVec SC, RVec G,
             RVec DF, RVec A, IVec LIST, IVec FLAGS, IVec IW, RVec B, int N, real FS, RVec S,
             RVec THETA, RVec X, real& BETA, real& KTRES, real THETA0) {
  const int na = NAC + NVC;
  const int nt = na + NSIDE;
  auto a = [&](int i, int k) { return A((k - 1) * NDV + i); };
  auto b = [&](int i, int j) -> real& { return B((j - 1) * N + i); };
  if (na > 0) kep211_(na, CT, CTMIN, G, LIST, THETA, THETA0);

  // Right-hand side: a(F).a(row) for every row, a(F).a(F) in X(NT+1).
  for (int k = 1; k <= nt + 1; ++k) X(k) = 0;
  {
    int row = na;
    for (int i = 1; i <= NDV; ++i) {
      real d = FS * DF(i);
      X(nt + 1) += d * d;
      for (int k = 1; k <= na; ++k) X(k) += d * SC(k) * a(i, k);
      int f = FLAGS(i);
      // The outward normal is minus the unit vector at a lower bound and plus at an upper one.
      // NSIDE must count flag 2 twice, or row would run past NT.
      if (f == -1 || f == 2) X(++row) -= d;
      if (f == 1 || f == 2) X(++row) += d;
    }
  }

  if (na > 0) {
    for (int p = 1; p <= na; ++p)
      for (int q = p; q <= na; ++q) {
        real s = 0;
        for (int i = 1; i <= NDV; ++i) s += a(i, p) * a(i, q);
        b(q, p) = -SC(p) * SC(q) * s;
      }
    if (NSIDE > 0) {
      int row = na;
      for (int i = 1; i <= NDV; ++i) {
        int f = FLAGS(i);
        if (f == -1 || f == 2) {
          ++row;
          for (int q = 1; q <= na; ++q) b(row, q) = SC(q) * a(i, q);
        }
        if (f == 1 || f == 2) {
          ++row;
          for (int q = 1; q <= na; ++q) b(row, q) = -SC(q) * a(i, q);
        }
      }
    }
  }
  if (NSIDE > 0) {
    for (int p = na + 1; p <= nt; ++p)
      for (int q = na + 1; q <= p; ++q) b(p, q) = p == q ? -1 : 0;
    int row = na;
    for (int i = 1; i <= NDV; ++i) {
      int f = FLAGS(i);
      if (f == 2) {
        b(row + 2, row + 1) = 1; // the two bounds of one variable
        row += 2;
      } else if (f != 0) {
        ++row;
      }
    }
  }
  for (int p = 1; p <= na; ++p)
    for (int q = 1; q <= p; ++q) b(p, q) -= THETA(p) * THETA(q);

  int order;
  // With violated constraints the objective's multiplier is fixed at 1 and its row dropped, and
  // PHI drives the push-off; otherwise that multiplier is an unknown in row N.
  if (NVC > 0) {
    order = nt;
    for (int k = 1; k <= na; ++k) X(k) -= PHI * THETA(k);
  } else {
    order = N;
    real r = X(N);
    for (int k = 1; k <= N; ++k) {
      b(N, k) = -X(k);
      if (k <= na) b(N, k) -= THETA(k);
    }
    for (int k = 1; k <= nt; ++k) X(k) = k <= na ? -THETA(k) : 0;
    b(N, N) = -r - 1;
    X(N) = -1;
  }
  // kep210_ works on whole columns, so the upper triangle has to be filled too.
  for (int p = 1; p <= order; ++p)
    for (int q = p + 1; q <= order; ++q) b(p, q) = b(q, p);

  kep210_(order, B, N, X, IW);

  real ln = NVC == 0 ? X(N) : 1;
  {
    int row = na;
    for (int i = 1; i <= NDV; ++i) {
      real s = -ln * FS * DF(i);
      for (int k = 1; k <= na; ++k) s -= SC(k) * a(i, k) * X(k);
      int f = FLAGS(i);
      if (f == -1 || f == 2) s += X(++row);
      if (f == 1 || f == 2) s -= X(++row);
      S(i) = s;
    }
  }
  BETA = 1;
  if (NVC == 0) {
    BETA = 1 - X(N);
    for (int k = 1; k <= na; ++k) BETA -= THETA(k) * X(k);
  }
  kep403_(NDV, S, KTRES);
  for (int i = 1; i <= NDV; ++i) {
    if (std::fabs(S(i)) <= 1.0e-10_r) S(i) = 0;
    if (NSIDE > 0) {
      int f = FLAGS(i);
      if (f == 2 || ((f == 1) && S(i) > 0) || (f == -1 && S(i) < 0)) S(i) = 0;
    }
  }
  if (KTRES <= 1.0e-10_r) BETA = 0;
  // S was built from scaled gradients; SC(k)/FS refers the multipliers to the unscaled ones: X =
  // 0.5, SC = 4, FS = 2 gives 1.
  for (int k = 1; k <= na; ++k) X(k) = X(k) * SC(k) / FS;
  for (int k = na + 1; k <= nt; ++k) X(k) = X(k) / FS;
}

} // namespace kep
