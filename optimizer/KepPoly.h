// Polynomial fits, roots and minima for the one-dimensional searches, and the
// small vector helpers of the whole engine. No state, no printing.
// A polynomial is P(x) = A0 + A1*x + A2*x^2 + A3*x^3; -1.0E20 marks a missing
// point (root, minimum) in every result. Arrays are 1-based.
#pragma once

#include "KepReal.h"

namespace kep {

constexpr real kMissing = -1.0e20_r;

// Straight line: NCASE 1 through (X1,F1) with slope D1, else through two points.
void kep102_(int NCASE, real X1, real F1, real D1, real X2, real F2, real& A0, real& A1);
// Parabola: NCASE 1 through (X1,F1) with slope D1 and (X2,F2), else three points.
void kep103_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real& A0,
             real& A1, real& A2);
// Cubic: NCASE 1 through (X1,F1) with slope D1, (X2,F2), (X3,F3), else four points.
void kep104_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& A0, real& A1, real& A2, real& A3);
// Real roots of the polynomial of order NORD (1..3), ascending.
void kep105_(int NORD, real A0, real A1, real A2, real A3, real& R1, real& R2, real& R3);
// Stationary points: XMIN at a minimum, XMAX at a maximum.
void kep106_(int NORD, real A1, real A2, real A3, real& XMIN, real& XMAX);
// F = P(X), coefficients A(1..NORD+1), A(1) = A0.
void kep107_(int NORD, RVec A, real X, real& F);
// Fit of NP points (a slope at X1 when NP is odd), its minimum and value there.
void kep108_(int NP, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& XMIN, real& FMIN);
// Fit (NCASE 1..6: line, parabola, cubic; odd cases with slope), its roots and
// the value and slope of the fit at each root.
void kep109_(int NCASE, real X1, real F1, real D1, real X2, real F2, real X3, real F3, real X4,
             real F4, real& R1, real& FR1, real& DR1, real& R2, real& FR2, real& DR2, real& R3,
             real& FR3, real& DR3);
// D = P'(X).
void kep110_(int NORD, RVec A, real X, real& D);

// B = A (N elements).
void kep401_(int N, RVec A, RVec B);
// GMAX = max G(j) - C, JMAX the first j reaching it (only G(1) for N < 2).
void kep402_(int N, RVec G, real C, real& GMAX, int& JMAX);
// Divides V by its largest magnitude VMAX when VMAX > 1.0E-6, else VMAX = 0.
void kep403_(int N, RVec V, real& VMAX);
// S = A . B
void kep404_(int N, RVec A, RVec B, real& S);
// Y = H*X, H symmetric packed by rows of its lower triangle.
void kep405_(int N, RVec H, RVec X, RVec Y);
// H = identity in that packed storage.
void kep406_(int N, RVec H);

// True when V(1..N) holds no NaN and no infinity.
bool allFinite(int N, RVec V);

} // namespace kep
