/*
 * Fits low-order polynomials to values and slopes, finds their roots and extrema, and supplies
 * small vector and packed-matrix helpers. kep108_ estimates a minimum and kep109_ the zeros: each
 * fits coefficients with kep102_, kep103_ or kep104_, solves with kep106_ or kep105_, then
 * evaluates through kep107_ and kep110_. Results that do not exist come back as kMissing, which
 * callers must test for before use. The fits divide by differences of abscissas, so the points
 * used have to be distinct.
 */
#include "KepPoly.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

constexpr real kEps = 1.0e-6_r;
constexpr real kEps10 = 1.0e-5_r;

// Guard of the power sums: stop before x^k would exceed about 1E30.
bool powerOverflows(real x, real pw) {
  // The absolute value also stops powers below 1E-30. For x = 0 the logarithm is minus infinity,
  // so the sum ends at its first term, which is the exact result there.
  return std::abs(std::log10(std::abs(x)) + std::log10(std::abs(pw))) > 30.0_r;
}

} // namespace

void kep102_(int NCASE, real X1, real F1, real D1, real X2, real F2, real& A0, real& A1) {
  A1 = NCASE <= 1 ? D1 : (F2 - F1) / (X2 - X1);
  A0 = F1 - A1 * X1;
}

void kep103_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real& A0,
             real& A1, real& A2) {
  if (NCASE == 1) {
    // With X1 = 0, F1 = 1, D1 = -2, X2 = 2 and F2 = 1 this gives A2 = (0 + 2)/2 = 1, then A1 = -2
    // and A0 = 1.
    A2 = ((F2 - F1) / (X2 - X1) - D1) / (X2 - X1);
    A1 = D1 - 2.0_r * A2 * X1;
  } else {
    const real c = (F2 - F1) / (X2 - X1);
    A2 = ((F3 - F1) / (X3 - X1) - c) / (X3 - X2);
    A1 = c - (X1 + X2) * A2;
  }
  A0 = F1 - A1 * X1 - A2 * X1 * X1;
}

void kep104_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& A0, real& A1, real& A2, real& A3) {
  const real d12 = X2 - X1, d13 = X3 - X1, d23 = X3 - X2;
  if (NCASE == 1) {
    A3 = (d12 * (F3 - F1) / d13 - d13 * (F2 - F1) / d12 + d23 * D1) / (d12 * d13 * d23);
    A2 = ((F2 - F1) / d12 - D1) / d12 - (2.0_r * X1 + X2) * A3;
    A1 = D1 - 2.0_r * A2 * X1 - 3.0_r * A3 * X1 * X1;
  } else {
    const real d14 = X4 - X1, d24 = X4 - X2;
    const real x1c = X1 * X1 * X1, x2c = X2 * X2 * X2, x3c = X3 * X3 * X3, x4c = X4 * X4 * X4;
    const real q1 = x3c * d12 - x2c * d13 + x1c * d23;
    const real q2 = x4c * d12 - x2c * d14 + x1c * d24;
    const real q3 = d23 * d12 * d13;
    const real q4 = d24 * d12 * d14;
    // These combinations cancel A0 and A1, leaving r1 = q1*A3 + q3*A2 and r2 = q2*A3 + q4*A2. For
    // F = X*X*X at 0, 1, 2, 3: q1 = 6, q2 = 24, q3 = 2, q4 = 6, r1 = 6, r2 = 24, so num = den = 12
    // and A3 = 1.
    const real r1 = F3 * d12 - F2 * d13 + F1 * d23;
    const real r2 = F4 * d12 - F2 * d14 + F1 * d24;
    A3 = 0.0_r;
    const real hi = std::max({q1, q2, q3, q4, r1, r2});
    const real lo = std::min({q1, q2, q3, q4, r1, r2});
    // If the terms are too large or den too small, A3 stays 0 and the result is the quadratic
    // through the first three points.
    if (std::abs(hi) < 1.0e10_r && std::abs(lo) < 1.0e10_r) {
      const real den = q2 * q3 - q1 * q4;
      const real num = q3 * r2 - q4 * r1;
      if (1.0e-6_r * std::abs(num) < std::abs(den) && std::abs(den) > 1.0e-15_w) A3 = num / den;
    }
    A2 = (r1 - q1 * A3) / q3;
    A1 = (F2 - F1) / d12 - (x2c - x1c) * A3 / d12 - (X1 + X2) * A2;
  }
  A0 = F1 - X1 * (A1 + X1 * (A2 + X1 * A3));
}

void kep105_(int NORD, real A0, real A1, real A2, real A3, real& R1, real& R2, real& R3) {
  R1 = R2 = R3 = kMissing;
  const real a0 = A0, a1 = A1, a2 = NORD >= 2 ? A2 : 0.0_r, a3 = NORD >= 3 ? A3 : 0.0_r;
  // The tolerance tests look at the coefficients divided by s; the roots are
  // computed from the coefficients as given (they do not depend on s).
  const real s = 1.0_r + std::max({std::abs(a0), std::abs(a1), std::abs(a2), std::abs(a3)});
  const real n0 = a0 / s, n1 = a1 / s, n2 = a2 / s, n3 = a3 / s;

  if (NORD >= 3 && std::abs(n3) >= kEps10 && std::abs(n3) <= 1.0e20_w) {
    const real size = std::abs(n0) + std::abs(n1) + std::abs(n2) + std::abs(n3);
    auto diverged = [&](real x) { return 3.0_r * std::log10(std::abs(x) + kEps) * size > 30.0_r; };
    real x = std::abs(n1) <= kEps ? 0.0_r : -a0 / a1;
    if (diverged(x)) return;
    bool found = false;
    for (int it = 0; it < 50; ++it) {
      const real f = a0 + x * (a1 + x * (a2 + x * a3));
      real fp = a1 + x * (2.0_r * a2 + 3.0_r * x * a3);
      // A slope under 1 is replaced by one of at most 0.9 with the same sign, which shortens the
      // Newton step where the curve is flat; the next line keeps the divisor from being zero.
      if (std::abs(fp) < 1.0_r) fp = 0.9_r * fp / (std::abs(fp) + kEps);
      if (std::abs(fp) < kEps) fp = kEps;
      const real dx = -f / fp;
      x += dx;
      if (diverged(x)) return;
      if (std::abs(dx) / std::max(std::abs(x), 0.01_r) < kEps) {
        found = true;
        break;
      }
    }
    if (!found) return;
    R1 = x;
    // Synthetic division by the root found. For -6 + 11x - 6x^2 + x^3 and x = 1 the quotient is 6
    // - 5x + x^2, whose roots are 3 and 2.
    const real b2 = a3, b1 = a2 + x * a3, b0 = a1 + x * b1;
    if (std::abs(b1 / s) > kEps) R2 = -b0 / b1;
    if (std::abs(b2 / s) >= kEps10) {
      const real d = b1 * b1 - 4.0_r * b2 * b0;
      if (d < 0.0_r) {
        R2 = kMissing;
      } else if (std::abs(b2 / s) > kEps) {
        R2 = (-b1 + std::sqrt(d)) / (2.0_r * b2);
        R3 = (-b1 - std::sqrt(d)) / (2.0_r * b2);
      }
    }
    real r[3] = {R1, R2, R3};
    // kMissing entries are sorted as ordinary numbers, so R1 need not be the root Newton found,
    // nor even a root.
    std::sort(r, r + 3);
    R1 = r[0];
    R2 = r[1];
    R3 = r[2];
    return;
  }

  if (NORD >= 2 && std::abs(n2) >= kEps10) {
    real d = n1 * n1 - 4.0_r * n2 * n0;
    if (d < -1.0e-6_w) return;
    // A slightly negative discriminant is taken as rounding and yields a double root.
    if (d < 0.0_r) d = 0.0_r;
    const real c = std::abs(n2) <= kEps ? 0.0_r : -0.5_r * n1 / n2;
    const real h = std::abs(n2) <= kEps ? 0.0_r : 0.5_r * std::sqrt(d) / n2;
    R1 = std::min(c + h, c - h);
    R2 = std::max(c + h, c - h);
    return;
  }

  if (std::abs(n1) > kEps) R1 = -a0 / a1;
}

void kep106_(int NORD, real A1, real A2, real A3, real& XMIN, real& XMAX) {
  XMIN = XMAX = kMissing;
  if (NORD < 2) return;
  real a1 = A1, a2 = A2, a3 = NORD >= 3 ? A3 : 0.0_r;
  const real s = 1.0_r + std::max({std::abs(a1), std::abs(a2), std::abs(a3)});
  a1 /= s;
  a2 /= s;
  a3 /= s;
  if (NORD >= 3 && std::abs(a3) >= kEps10) {
    real d = a2 * a2 - 3.0_r * a1 * a3;
    if (d < -1.0e-6_w) return;
    if (d < 0.0_r) d = 0.0_r;
    // The second derivative here is 2*sqrt(d), never negative, so this root is the minimum for
    // either sign of a3. For x^3 - 3x, s = 4 and d = 0.5625, giving XMIN = 0.75/0.75 = 1 and XMAX
    // = -1.
    XMIN = (-a2 + std::sqrt(d)) / (3.0_r * a3);
    XMAX = (-a2 - std::sqrt(d)) / (3.0_r * a3);
    return;
  }
  if (std::abs(a2) >= kEps) {
    const real x = -0.5_r * a1 / a2;
    if (a2 > 0.0_r)
      XMIN = x;
    else
      XMAX = x;
  }
}

void kep107_(int NORD, RVec A, real X, real& F) {
  F = A(1);
  real pw = 1.0_r;
  for (int k = 1; k <= NORD; ++k) {
    if (powerOverflows(X, pw)) break;
    pw *= X;
    F += A(k + 1) * pw;
  }
}

void kep110_(int NORD, RVec A, real X, real& D) {
  if (NORD < 1) {
    D = 0.0_r;
    return;
  }
  D = A(2);
  real pw = 1.0_r;
  for (int k = 2; k <= NORD; ++k) {
    if (powerOverflows(X, pw)) break;
    pw *= X;
    D += static_cast<real>(k) * A(k + 1) * pw;
  }
}

void kep108_(int NP, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& XMIN, real& FMIN) {
  real a[4] = {0.0_r, 0.0_r, 0.0_r, 0.0_r};
  int order = 2;
  if (NP < 3) {
    kep103_(NP, X1, F1, D1, X2, F2, X3, F3, a[0], a[1], a[2]);
  } else {
    kep104_(NP - 2, X1, F1, D1, X2, F2, X3, F3, X4, F4, a[0], a[1], a[2], a[3]);
    order = 3;
  }
  real xmax = 0.0_r;
  kep106_(order, a[1], a[2], a[3], XMIN, xmax);
  FMIN = kMissing;
  // An XMIN below -9E19 counts as no minimum, and FMIN keeps kMissing. XMIN is not confined to the
  // range of the fitted points.
  if (!(XMIN < -9.0e19_w)) kep107_(order, RVec(a), XMIN, FMIN);
}

void kep109_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& R1, real& FR1, real& DR1, real& R2, real& FR2, real& DR2, real& R3,
             real& FR3, real& DR3) {
  real a[4] = {0.0_r, 0.0_r, 0.0_r, 0.0_r};
  if (NCASE <= 2)
    kep102_(NCASE, X1, F1, D1, X2, F2, a[0], a[1]);
  else if (NCASE <= 4)
    kep103_(NCASE - 2, X1, F1, D1, X2, F2, X3, F3, a[0], a[1], a[2]);
  else
    kep104_(NCASE - 4, X1, F1, D1, X2, F2, X3, F3, X4, F4, a[0], a[1], a[2], a[3]);
  // NCASE 1 and 2 are linear, 3 and 4 quadratic, 5 and 6 cubic; the odd case of each pair uses the
  // slope D1.
  const int order = (NCASE + 1) / 2;
  kep105_(order, a[0], a[1], a[2], a[3], R1, R2, R3);
  // A root beyond the largest abscissa is still returned, but without value or slope. All four
  // abscissas count, including those NCASE does not use.
  const real xhi = std::max({X1, X2, X3, X4});
  real* r[3] = {&R1, &R2, &R3};
  real* fr[3] = {&FR1, &FR2, &FR3};
  real* dr[3] = {&DR1, &DR2, &DR3};
  for (int k = 0; k < 3; ++k) {
    *fr[k] = *dr[k] = kMissing;
    if (*r[k] > kMissing && !(*r[k] > xhi)) {
      kep107_(order, RVec(a), *r[k], *fr[k]);
      kep110_(order, RVec(a), *r[k], *dr[k]);
    }
  }
}

void kep401_(int N, RVec A, RVec B) {
  for (int i = 1; i <= N; ++i) B(i) = A(i);
}

// G(1) is read even when N < 1. Ties keep the first index: G = 1, 3, 3 with C = 1 gives GMAX = 2
// and JMAX = 2.
void kep402_(int N, RVec G, real C, real& GMAX, int& JMAX) {
  JMAX = 1;
  GMAX = G(1) - C;
  for (int j = 2; j <= N; ++j)
    if (G(j) - C > GMAX) {
      GMAX = G(j) - C;
      JMAX = j;
    }
}

void kep403_(int N, RVec V, real& VMAX) {
  VMAX = 0.0_r;
  for (int i = 1; i <= N; ++i) VMAX = std::max(VMAX, std::abs(V(i)));
  // VMAX = 0 tells the caller that V was too small and is unchanged; otherwise 3, -4 becomes 0.75,
  // -1 with VMAX = 4.
  if (VMAX > 1.0e-6_r) {
    for (int i = 1; i <= N; ++i) V(i) /= VMAX;
  } else {
    VMAX = 0.0_r;
  }
}

void kep404_(int N, RVec A, RVec B, real& S) {
  S = 0.0_r;
  for (int i = 1; i <= N; ++i) S += A(i) * B(i);
}

void kep405_(int N, RVec H, RVec X, RVec Y) {
  // Element (i, j) of the lower triangle, i >= j, at i*(i-1)/2 + j.
  for (int i = 1; i <= N; ++i) {
    real s = 0.0_r;
    for (int j = 1; j <= N; ++j) {
      // Swapping the indices above the diagonal reads the symmetric element: (2, 3) maps to 3*2/2
      // + 2 = 5. Y must not share storage with X, which is read again for every row.
      const int k = i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i;
      s += H(k) * X(j);
    }
    Y(i) = s;
  }
}

void kep406_(int N, RVec H) {
  const int len = N * (N + 1) / 2;
  for (int k = 1; k <= len; ++k) H(k) = 0.0_r;
  for (int k = 1; k <= N; ++k) H(k * (k + 1) / 2) = 1.0_r;
}

// A separate test is needed because the comparisons in kep402_ and kep403_ pass over a NaN that
// follows a finite value. An empty vector counts as finite.
bool allFinite(int N, RVec V) {
  for (int i = 1; i <= N; ++i)
    if (!std::isfinite(V(i))) return false;
  return true;
}

} // namespace kep
