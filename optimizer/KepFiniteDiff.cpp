#include "KepFiniteDiff.h"

#include <algorithm>
#include <cmath>

#include "KepFormat.h"
#include "KepPrint.h"
#include "KepUnits.h"

namespace kep {

namespace {

constexpr real kTiny = 1.0e-10_r;

} // namespace

void kep003_(int& STATE, real& OBJ, int NDV, RVec X, RVec XL, RVec XU, int NGT, IVec LIST, RVec G,
             RVec G0, RVec DF, RVec A, real& XSAVE, int& I, real& OBJ0, real& DX, int IGRAD,
             RVec RPRM) {
  real fdch = RPRM(9), fdchm = RPRM(10);
  const bool central = IGRAD < 0;
  if (central) {
    fdch *= 2.0_r;
    fdchm *= 2.0_r;
  }
  auto col = [&](int i, int k) -> real& { return A((k - 1) * NDV + i); };
  auto forwardStep = [&](int i) {
    XSAVE = X(i);
    // With fdch = 0.01 and fdchm = 0.001, X = 5 moves by 0.05 and X = 0 by 0.001; the floor keeps
    // the later divisions by DX away from zero.
    DX = std::max(fdch * std::abs(XSAVE), fdchm);
    if (XSAVE + DX > XU(i)) DX = -DX;
    // The lower bound has the last word: with bounds closer than the step on
    // both sides the step goes upward past XU.
    if (XSAVE + DX < XL(i)) DX = -DX;
  };
  auto perturb = [&](int i) {
    forwardStep(i);
    X(i) = XSAVE + DX;
    STATE = 1;
  };
  auto secondPoint = [&](int i) {
    forwardStep(i);
    if (DX > 0.0_r) {
      if (!(XSAVE - DX >= XL(i))) DX = -2.0_r * DX;
    } else {
      if (XSAVE + 2.0_r * DX >= XL(i)) DX = -2.0_r * DX;
    }
    X(i) = XSAVE - DX;
    STATE = 1;
  };

  if (STATE == 0) {
    OBJ0 = OBJ;
    I = 1;
    perturb(1);
    OBJ = OBJ0;
    return;
  }

  if (I <= NDV) {
    real d = (OBJ - OBJ0) / DX;
    DF(I) = std::abs(d) < kTiny ? 0.0_r : d;
    for (int k = 1; k <= NGT; ++k) {
      const int j = LIST(k);
      col(I, k) = (G(j) - G0(j)) / DX;
    }
    // Restoring the saved value, rather than subtracting DX, leaves no rounding residue in X.
    X(I) = XSAVE;
    ++I;
    if (I <= NDV) {
      perturb(I);
    } else if (!central) {
      STATE = 0;
      I = NDV;
    } else {
      I = NDV + 1;
      secondPoint(1);
    }
    OBJ = OBJ0;
    return;
  }

  const int k = I - NDV;
  if (DX > 0.0_r) {
    // For OBJ = X*X at X = 1 with DX = 0.1, the first pass left 2.1; the second point 0.9 gives
    // -1.9, and half the difference is 2.
    DF(k) = (DF(k) - (OBJ - OBJ0) / DX) * 0.5_r;
    for (int m = 1; m <= NGT; ++m) {
      const int j = LIST(m);
      col(k, m) = (col(k, m) - (G(j) - G0(j)) / DX) * 0.5_r;
    }
  } else {
    DF(k) = 4.0_r * DF(k) + 3.0_r * (OBJ - OBJ0) / DX;
    for (int m = 1; m <= NGT; ++m) {
      const int j = LIST(m);
      col(k, m) = 4.0_r * col(k, m) + 3.0_r * (G(j) - G0(j)) / DX;
    }
  }
  if (std::abs(DF(k)) < kTiny) DF(k) = 0.0_r;
  X(k) = XSAVE;
  ++I;
  if (I > 2 * NDV)
    STATE = 0;
  else
    secondPoint(I - NDV);
  OBJ = OBJ0;
}

void kep004_(int MODE, int NDV, int NGT, RVec X, RVec DF, RVec A, RVec SCALE, int IPRNT1, RVec XS,
             int IWRITE) {
  switch (MODE) {
  case 1:
    for (int i = 1; i <= NDV; ++i) {
      real s = 1.0_r / std::max(std::abs(X(i)), 1.0_r);
      // Factors stay within 0.01..1: X = 0.5 gives 1, X = 4 gives 0.25, and X = 250 gives 0.004,
      // raised to 0.01.
      if (s < 0.01_w) s = 0.01_r;
      SCALE(i) = s;
    }
    if (IPRNT1 != 0) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "SCALING INFORMATION");
      blank(IWRITE);
      put(IWRITE, sp(2) + "DESIGN VARIABLE SCALE FACTORS");
      kep501_(SCALE, NDV, IWRITE, 0, SCALE);
    }
    break;
  case 2:
    for (int i = 1; i <= NDV; ++i) XS(i) = SCALE(i) * X(i);
    break;
  case 3: {
    auto unscale = [&](real& v, int i) {
      // Because XS = SCALE*X, a derivative with respect to XS is the plain one divided by SCALE.
      v /= SCALE(i);
      if (std::abs(v) < kTiny) v = 0.0_r;
    };
    for (int i = 1; i <= NDV; ++i) {
      unscale(DF(i), i);
      for (int k = 1; k <= NGT; ++k) unscale(A((k - 1) * NDV + i), i);
    }
    break;
  }
  case 4:
    for (int i = 1; i <= NDV; ++i) X(i) = XS(i) / SCALE(i);
    break;
  default:
    break;
  }
}

} // namespace kep
