#include "KepPrint.h"

#include <algorithm>

#include "KepFormat.h"
#include "KepUnits.h"

namespace kep {

void kep505_(int IWRITE, int FIRST, RVec VALUES, int COUNT) {
  std::string s = fI(FIRST, 8) + ")";
  for (int k = 1; k <= COUNT; ++k) s += fE(VALUES(k), 14, 5);
  put(IWRITE, s);
}

void kep501_(RVec V, int N, int IWRITE, int MODE, RVec SCALE) {
  real line[5];
  for (int first = 1; first <= N; first += 5) {
    const int count = std::min(5, N - first + 1);
    for (int k = 0; k < count; ++k) {
      const int i = first + k;
      real v = V(i);
      if (MODE > 0)
        v /= SCALE(i);
      else if (MODE < 0)
        v *= SCALE(i);
      line[k] = v;
    }
    kep505_(IWRITE, first, RVec(line), count);
  }
}

void kep502_(int CODE, RVec V, int N, int IWRITE, int MODE, RVec SCALE) {
  const char* heading = "DECISION VARIABLES (X-VECTOR)";
  switch (CODE) {
  case 2: heading = "SEARCH DIRECTION (S-VECTOR)"; break;
  case 3: heading = "GRADIENT OF THE OBJECTIVE FUNCTION (DF-VECTOR)"; break;
  case 4: heading = "CONSTRAINT VALUES (G-VECTOR)"; break;
  case 5: heading = "LOWER BOUNDS ON THE DECISION VARIABLES (XL-VECTOR)"; break;
  case 6: heading = "UPPER BOUNDS ON THE DECISION VARIABLES (XU-VECTOR)"; break;
  case 7: heading = "DG(I)/DALPHA VECTOR"; break;
  case 8: heading = "ADJUSTED DECISION VARIABLES (X-VECTOR)"; break;
  case 9: heading = "PERTURBATION OF X-VECTOR"; break;
  case 10: heading = "ACTIVE CONSTRAINT VALUES"; break;
  default: break;
  }
  blank(IWRITE);
  put(IWRITE, sp(2) + heading);
  kep501_(V, N, IWRITE, (CODE == 3 && MODE > 0) ? -1 : MODE, SCALE);
}

void kep503_(RVec RPRM, IVec IPRM, int NRWK, int NRIWK, const KepLayout& P, int WKMIN, int WKDES,
             int WKMAX) {
  static const char* const realNames[13] = {"CT",   "CTMIN", "DABOBJ", "DELOBJ", "DOBJ1",
                                            "DOBJ2", "DX1",  "DX2",    "FDCH",   "FDCHM",
                                            "RMVLMZ", "DABSTR", "DELSTR"};
  static const char* const intNames[15] = {"IGRAD",  "ISCAL",  "ITMAX",  "ITRMOP", "IWRITE",
                                           "NGMAX",  "IGMAX",  "JTMAX",  "ITRMST", "JPRINT",
                                           "IPRNT1", "IPRNT2", "JWRITE", "MAXINT", "NSTORE"};
  auto label = [](int k, const char* name) {
    std::string n = name;
    n.resize(6, ' ');
    return fI(k, 3) + ") " + n + " =";
  };
  const int iw = IPRM(5);
  blank(iw, 2);
  put(iw, sp(2) + "-- SCALAR PROGRAM PARAMETERS");
  blank(iw);
  put(iw, sp(2) + "REAL PARAMETERS");
  for (int k = 1; k <= 7; ++k) {
    std::string s = sp(2) + label(k, realNames[k - 1]) + fE(RPRM(k), 13, 5);
    if (k + 7 <= 13) s += sp(12) + label(k + 7, realNames[k + 6]) + fE(RPRM(k + 7), 13, 5);
    put(iw, s);
  }
  blank(iw);
  put(iw, sp(2) + "INTEGER PARAMETERS");
  for (int k = 1; k <= 5; ++k) {
    std::string s = sp(2);
    for (int c = 0; c < 3; ++c) {
      const int slot = k + 5 * c;
      if (c > 0) s += sp(2);
      s += label(slot, intNames[slot - 1]) + fI(IPRM(slot), slot == 14 ? 12 : 7);
    }
    put(iw, s);
  }
  blank(iw, 2);
  put(iw, sp(2) + "   STORAGE REQUIREMENTS");
  put(iw, sp(2) + "ARRAY  DIMENSION    MINIMUM    DESIRED    MAXIMUM       USED");
  put(iw, sp(2) + "  WK" + fI(NRWK, 11) + fI(WKMIN, 11) + fI(WKDES, 11) + fI(WKMAX, 11) +
              fI(P(30), 11));
  put(iw, sp(2) + " IWK" + fI(NRIWK, 11) + fI(P(40), 11) + sp(22) + fI(P(40), 11));
}

void kep504_(int NDV, int NCON, RVec WK, RVec X, RVec XL, RVec XU, RVec G, real OBJ, int MINMAX,
             int IWRITE, int STATUS) {
  const real shown = MINMAX > 0 ? -OBJ : OBJ;
  blank(IWRITE, 2);
  put(IWRITE, sp(2) + "-- OPTIMIZATION RESULTS");
  blank(IWRITE, 2);
  put(IWRITE, sp(2) + "OBJECTIVE, F(X) =" + fE(shown, 15, 5));
  blank(IWRITE, 2);
  put(IWRITE, sp(2) + "DECISION VARIABLES, X");
  blank(IWRITE);
  // "ID" at column 6; each name right-aligned over its [exp 14.5] column.
  put(IWRITE, sp(5) + "ID" + sp(14) + "XL" + sp(13) + "X" + sp(12) + "XU");
  for (int i = 1; i <= NDV; ++i)
    put(IWRITE, sp(2) + fI(i, 5) + sp(2) + fE(XL(i), 14, 5) + fE(X(i), 14, 5) + fE(XU(i), 14, 5));
  if (NCON > 0) {
    blank(IWRITE, 2);
    put(IWRITE, sp(2) + "CONSTRAINTS, G(X)");
    blank(IWRITE);
    kep501_(G, NCON, IWRITE, 0, G);
    blank(IWRITE, 2);
    put(IWRITE, sp(2) + "LAGRANGE MULTIPLIERS");
    blank(IWRITE);
    kep501_(WK, NCON, IWRITE, 0, WK);
  }
  if (STATUS != 0) {
    blank(IWRITE, 2);
    put(IWRITE, sp(12) + "********** CAUTION: AN ERROR MESSAGE WAS GENERATED **********");
  }
}

void kep506_(int ITER, int NDV, int NCON, int JWRITE, real OBJ, RVec X, RVec SCALE, RVec G) {
  put(JWRITE, sp(1) + fI(ITER, 10) + fI(NDV, 10) + fI(NCON, 10));
  put(JWRITE, sp(1) + fZ(OBJ, 15, 8));
  auto lines = [&](int n, auto value) {
    for (int first = 1; first <= n; first += 5) {
      std::string s = " ";
      for (int i = first; i <= std::min(n, first + 4); ++i) s += fZ(value(i), 15, 8);
      put(JWRITE, s);
    }
  };
  lines(NDV, [&](int i) { return X(i) / SCALE(i); });
  if (NCON >= 1) lines(NCON, [&](int i) { return G(i); });
}

void printCriterion(int IWRITE, const std::string& TEXT) {
  blank(IWRITE);
  put(IWRITE, sp(2) + TEXT);
}

void printNonFinite(int IWRITE, const std::string& WHAT) {
  blank(IWRITE, 2);
  put(IWRITE, sp(2) + "**** A NON-FINITE VALUE WAS FOUND IN " + WHAT + " ****");
  put(IWRITE, sp(20) + " OPTIMIZATION TERMINATED");
}

void printConvergence(int IWRITE, int NREL, int NABS, int ITRM) {
  if (NREL >= ITRM)
    printCriterion(IWRITE, "RELATIVE CONVERGENCE CRITERION WAS MET FOR" + fI(ITRM, 3) +
                               " CONSECUTIVE ITERATIONS");
  if (NABS >= ITRM)
    printCriterion(IWRITE, "ABSOLUTE CONVERGENCE CRITERION WAS MET FOR" + fI(ITRM, 3) +
                               " CONSECUTIVE ITERATIONS");
}

void kep511_(int N, RVec H, int IWRITE) {
  blank(IWRITE);
  put(IWRITE, sp(2) + "HESSIAN MATRIX (LOWER HALF)");
  for (int i = 1; i <= N; ++i) {
    const int start = i * (i - 1) / 2; // row i: elements start+1 .. start+i
    std::string s = fI(i, 9) + ")";
    for (int j = 1; j <= i; ++j) {
      if (j > 1 && (j - 1) % 5 == 0) {
        put(IWRITE, s);
        s = sp(10);
      }
      s += fE(H(start + j), 14, 5);
    }
    put(IWRITE, s);
  }
}

} // namespace kep
