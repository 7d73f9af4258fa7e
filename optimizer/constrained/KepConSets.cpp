/*
 * Selects and prunes the list of active and violated constraints, and computes the smallest design
 * move that corrects the followed ones. The list routines keep the counts NAC and NVC in step with
 * the entries, and kep220_ also moves the gradient columns that go with them. For the correction,
 * kep222_ builds the packed Gram matrix, kep213_ factors it in place, and kep205_ solves through
 * kep214_ and turns the result into a move, so they must run in that order with the same LIST and
 * SLOPE.
 */
#include "constrained/KepConSets.h"

#include <cmath>

#include "KepFormat.h"
#include "KepUnits.h"

namespace kep {

namespace {

bool inList(int j, int NGT, IVec LIST) {
  for (int k = 1; k <= NGT; ++k)
    if (LIST(k) == j) return true;
  return false;
}

// Position of (i, j), i <= j, in the packed upper triangle stored by columns.
inline int up(int i, int j) { return j * (j - 1) / 2 + i; }

} // namespace

void kep203_(int NDV, int NCON, int NCAP, int& NGT, RVec G, IVec LIST, real CT, real CTB, int& NAC,
             int& NVC, int IGMAX) {
  NGT = NAC = NVC = 0;
  for (int j = 1; j <= NCON; ++j) {
    // This pass ignores NCAP, so LIST needs room for NCON entries.
    if (G(j) < CT) continue;
    LIST(++NGT) = j;
    if (G(j) <= CTB)
      ++NAC;
    else
      ++NVC;
  }
  if (IGMAX == 0) return;
  // With NCAP = 20, NDV = 4 and NCON = 12 the target is 9 entries, so 3 already listed leave 6 to
  // append. Those do not enter NAC or NVC, which describe the head of the list.
  int m = NCAP < NDV + 5 ? NCAP : NDV + 5;
  if (NCON < m) m = NCON;
  for (int e = m - NGT; e > 0; --e) {
    int best = 0;
    real gbest = -1.0e15_r;
    for (int j = 1; j <= NCON; ++j)
      if (G(j) > gbest && !inList(j, NGT, LIST)) {
        gbest = G(j);
        best = j;
      }
    if (best == 0) return;
    LIST(++NGT) = best;
  }
}

void kep220_(int NDV, RVec A, int& NGT, IVec LIST, int& NAC, int& NVC, RVec G, int IWRITE, int IPRINT,
             real CTMIN, RVec SC, int& IERR) {
  IERR = 0;
  // The head never reaches past the list (NAC + NVC <= NGT holds unless a
  // caller's values were not numbers).
  const int nt = NAC + NVC < NGT ? NAC + NVC : NGT;
  int removed = 0;
  // Only marks the entry with 0; positions must hold still until the final pass, since column k of
  // A belongs to LIST(k).
  auto drop = [&](int k) {
    if (G(LIST(k)) <= CTMIN)
      --NAC;
    else
      --NVC;
    LIST(k) = 0;
    ++removed;
  };

  for (int k = 1; k <= nt; ++k) {
    bool zero = true;
    for (int i = 1; i <= NDV && zero; ++i)
      if (std::fabs(A((k - 1) * NDV + i) * SC(k)) > 1.0e-10_r) zero = false;
    if (!zero) continue;
    int j = LIST(k);
    bool violated = G(j) > CTMIN;
    drop(k);
    if (!violated) continue; // an active one leaves silently
    IERR = 1;
    if (IPRINT > 0) {
      blank(IWRITE);
      put(IWRITE, sp(2) + "THE GRADIENT OF CONSTRAINT NUMBER" + fI(j, 10) + " IS ZERO");
      put(IWRITE, sp(2) + "CONSTRAINT IS REMOVED FROM THE ACTIVE SET");
      put(IWRITE, sp(2) + "** THIS IS A VIOLATED CONSTRAINT");
      put(IWRITE, sp(2) + "** A FATAL ERROR WILL BE GENERATED");
    }
  }

  // Two scaled gradients are dependent when they agree in sign and nearly in
  // value wherever either is significant.
  for (int k = 2; k <= nt; ++k) {
    for (int m = 1; m < k && LIST(k) != 0; ++m) {
      if (LIST(m) == 0) continue;
      bool dependent = true;
      for (int i = 1; i <= NDV && dependent; ++i) {
        real a = SC(k) * A((k - 1) * NDV + i);
        real b = SC(m) * A((m - 1) * NDV + i);
        if (std::fabs(a) < 1.0e-7_r && std::fabs(b) < 1.0e-7_r) continue;
        // Scaled components 0.500 and 0.505 count as equal, 0.50 and 0.52 do not.
        if (a * b < 0 || std::fabs(a - b) > 0.01_r) dependent = false;
      }
      if (!dependent) continue;
      int lk = LIST(k), lm = LIST(m);
      // The constraint with the larger value stays; on a tie the later entry k goes.
      int gone = G(lm) < G(lk) ? m : k;
      if (IPRINT > 3) {
        blank(IWRITE);
        put(IWRITE, sp(2) + "THE GRADIENT OF CONSTRAINT NUMBERS" + fI(lk, 10) + " AND" + fI(lm, 10) +
                        " ARE DEPENDENT");
        put(IWRITE, sp(2) + "CONSTRAINT NUMBER" + fI(LIST(gone), 10) + " IS REMOVED FROM THE ACTIVE SET");
      }
      drop(gone); // removing k ends the scan of m for this k
    }
  }

  if (removed == 0) return;
  int out = 0;
  // out never exceeds k, so a column moves forward onto a place already read.
  for (int k = 1; k <= NGT; ++k) {
    if (LIST(k) == 0) continue;
    ++out;
    if (out != k) {
      LIST(out) = LIST(k);
      SC(out) = SC(k);
      for (int i = 1; i <= NDV; ++i) A((out - 1) * NDV + i) = A((k - 1) * NDV + i);
    }
  }
  NGT -= removed;
}

void kep221_(int& NGT, IVec LIST, RVec G, int K, int& NAC, int& NVC, real CT, real CTMIN) {
  if (NGT <= K) return;
  for (int n = NGT - K; n > 0; --n) {
    int kb = 0;
    real gb = 1.0e30_r;
    for (int k = 1; k <= NGT; ++k) {
      if (LIST(k) == 0) continue;
      const real g = G(LIST(k));
      if (g != g) { // a value that is not a number goes first, as kep203_ counted it violated
        gb = g;
        kb = k;
        break;
      }
      if (g < gb) {
        gb = g;
        kb = k;
      }
    }
    if (kb == 0) break;
    // Written as a negation so that a value that is not a number lowers NVC. An entry below CT was
    // in neither count.
    if (!(gb <= CTMIN))
      --NVC;
    else if (gb >= CT)
      --NAC;
    for (int k = kb; k < NGT; ++k) LIST(k) = LIST(k + 1);
    LIST(NGT) = 0;
  }
  NGT = K;
}

void kep222_(int NDV, int NT, RVec A, RVec H, IVec LIST, RVec SLOPE, int& NF) {
  NF = NT;
  int pos = 0;
  for (int i = 1; i <= NT; ++i) {
    if (SLOPE(LIST(i)) < -0.001_r) {
      --NF;
      continue;
    }
    for (int m = 1; m <= i; ++m) {
      // pos advances only for followed pairs: with NT = 3 and the second not followed, H receives
      // (1,1), (1,3), (3,3) as a packed 2 x 2 matrix. kep205_ must apply the same slope limit to
      // match R to the columns of A.
      if (SLOPE(LIST(m)) < -0.001_r) continue;
      real s = 0;
      for (int r = 1; r <= NDV; ++r) s += A((m - 1) * NDV + r) * A((i - 1) * NDV + r);
      H(++pos) = s;
    }
  }
}

void kep213_(int N, RVec H, int& NFIX) {
  real dmin = 1.0e10_r, dmax = 1.0e-10_r;
  for (int i = 1; i <= N; ++i) {
    real d = H(up(i, i));
    if (d < dmin) dmin = d;
    if (d > dmax) dmax = d;
  }
  real tol = 1.0e-4_r * dmin;
  if (tol < 1.0e-10_r) tol = 1.0e-10_r;
  real big = 1.0e6_r * dmax;
  if (big > 1.0e10_r) big = 1.0e10_r;
  NFIX = 0;
  for (int i = 1; i < N; ++i) {
    // In a Gram matrix a pivot this small means a nearly dependent gradient; the large value
    // drives its solution component towards zero. Diagonals from 1 to 4 give tol = 1.0E-4 and big
    // = 4.0E6.
    if (H(up(i, i)) < tol) {
      H(up(i, i)) = big;
      ++NFIX;
    }
    for (int j = i + 1; j <= N; ++j) {
      real f = H(up(i, j)) / H(up(i, i));
      if (std::fabs(f) < tol) continue;
      // Row i itself stays unscaled, as kep214_ expects the pivots on the diagonal of U.
      for (int k = j; k <= N; ++k) H(up(j, k)) -= f * H(up(i, k));
    }
  }
  if (N >= 1 && H(up(N, N)) < tol) {
    H(up(N, N)) = big;
    ++NFIX;
  }
}

void kep214_(int N, int LDB, int NRHS, RVec H, RVec B) {
  for (int r = 1; r <= NRHS; ++r) {
    RVec b = B.from(1 + (r - 1) * LDB);
    // Forward with U', then scale by the diagonal, then backward with U.
    b(1) = b(1) / H(up(1, 1));
    for (int i = 2; i <= N; ++i) {
      real s = b(i);
      for (int m = 1; m < i; ++m) {
        real u = H(up(m, i));
        if (std::fabs(u) >= 1.0e-10_r) s -= u * b(m);
      }
      b(i) = s / H(up(i, i));
    }
    // b(N) is left out because multiplying by its pivot and dividing by it again would cancel, so
    // it is already final.
    for (int i = 1; i < N; ++i) b(i) *= H(up(i, i));
    for (int k = N - 1; k >= 1; --k) {
      real s = b(k);
      for (int c = k + 1; c <= N; ++c) {
        real u = H(up(k, c));
        if (std::fabs(u) >= 1.0e-10_r) s -= u * b(c);
      }
      b(k) = s / H(up(k, k));
    }
  }
}

void kep205_(int NDV, int NT, int NF, RVec A, RVec H, RVec DX, RVec R, IVec LIST, RVec SLOPE) {
  // kep214_ divides by the first pivot without looking at N, so an empty set must not reach it.
  if (NF > 0) kep214_(NF, NF, 1, H, R);
  for (int i = 1; i <= NDV; ++i) DX(i) = 0;
  int m = 0;
  for (int k = 1; k <= NT; ++k) {
    if (SLOPE(LIST(k)) < -0.001_r) continue;
    real u = R(++m);
    for (int i = 1; i <= NDV; ++i) DX(i) -= u * A((k - 1) * NDV + i);
  }
}

void kep204_(int N, RVec A, int LDA) {
  auto a = [&](int i, int j) -> real& { return A((j - 1) * LDA + i); };
  for (int k = 1; k <= N; ++k) {
    real p = a(k, k);
    if (std::fabs(p) <= 1.0e-9_r) {
      for (int i = 1; i <= N; ++i) a(i, k) = a(k, i) = 0;
      continue;
    }
    real inv = 1 / p;
    // Putting 1 in the pivot's place lets the scaling below leave 1/p there, so the inverse builds
    // up inside A: a 1 x 1 matrix 4 becomes 1, then 0.25.
    a(k, k) = 1;
    for (int j = 1; j <= N; ++j) a(k, j) *= inv;
    for (int i = 1; i <= N; ++i) {
      if (i == k) continue;
      real f = a(i, k);
      if (f == 0) continue;
      a(i, k) = 0;
      for (int j = 1; j <= N; ++j) a(i, j) -= f * a(k, j);
    }
  }
}

void kep207_(int N, int M, RVec A, RVec C) {
  int pos = 0;
  for (int j = 1; j <= M; ++j)
    for (int i = 1; i <= j; ++i) {
      real s = 0;
      for (int r = 1; r <= N; ++r) s += A((i - 1) * N + r) * A((j - 1) * N + r);
      C(++pos) = s;
    }
}

} // namespace kep
