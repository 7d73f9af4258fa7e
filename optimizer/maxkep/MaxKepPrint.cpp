// Printed listing and numeric history of maxkep_: banner, parameter and
// storage report, the opening report of each cycle, the results report,
// vector rows and history records. Everything goes to the output unit of
// the run (IWRITE) or, for the history, to JWRITE.
#include <algorithm>
#include <string>

#include "KepFormat.h"
#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"

namespace kep {
namespace mkp {

namespace {

// Pads on the left to width w. Text already w characters or longer comes back whole, so an
// overlong heading pushes its row out of line instead of losing characters.
std::string right(const std::string& s, int w) {
  return static_cast<int>(s.size()) >= w ? s : sp(w - static_cast<int>(s.size())) + s;
}

// Takes the largest G and its index from one kep402_ scan. Both callers get here only with NCON
// above zero, so there is a value to report. The tail is a parameter because the two reports space
// that wording differently.
void maxConstraintLine(const Run& R, const char* tail) {
  real gmax;
  int jmax;
  kep402_(R.ncon, R.G, 0.0_r, gmax, jmax);
  put(R.iwrite, sp(2) + "MAXIMUM CONSTRAINT VALUE =" + fE(gmax, 13, 5) + tail + fI(jmax, 5));
}

// Last DSCRT index of the set of variable i (a progression spans 3 values).
int setEnd(const Run& R, int i) {
  // IDSCRT holds two halves of NDV entries: the first DSCRT index of the set, then its last index
  // for a list, or a value below 1 for a progression. With k = 4, a second entry of 9 ends the set
  // at 9, while 0 ends it at 6, after minimum, maximum and increment.
  const int k = R.IDSCRT(i), m = R.IDSCRT(R.ndv + i);
  return m >= 1 ? std::max(m, k) : k + 2;
}

void discreteInformation(const Run& R) {
  const int iw = R.iwrite, n = R.ndv;
  blank(iw, 2);
  put(iw, sp(2) + "DISCRETE VARIABLE INFORMATION");
  blank(iw);
  put(iw, "  VARIABLE  CONTINUOUS   INTEGER   DISCRETE THRU DISCRETE");
  int nsets = 0, largestFirst = 0;
  for (int i = 1; i <= n; ++i) {
    // The sign of the entry picks the column: zero is continuous, negative is integer, and
    // positive is the first DSCRT index of the variable's set.
    const int k = R.IDSCRT(i);
    if (k == 0)
      put(iw, fI(i, 10) + sp(7) + "*");
    else if (k < 0)
      put(iw, fI(i, 10) + sp(19) + "*");
    else {
      put(iw, fI(i, 10) + sp(22) + fI(k, 11) + fI(setEnd(R, i), 14));
      // Variables may share a set, so one is counted only when its first index lies beyond the
      // largest seen so far. First indices 1, 6, 1, 6 give two sets.
      if (k > largestFirst) {
        ++nsets;
        largestFirst = k;
      }
    }
  }
  blank(iw);
  put(iw, sp(2) + "THERE ARE" + fI(nsets, 5) + " DISCRETE SETS");
  if (nsets == 0) {
    blank(iw);
    // "NDSCRT" (for NDISCR) is the listing's own text, kept as it is.
    put(iw, sp(2) + "WARNING: YOU HAVE SET NDSCRT.GT.0, BUT THERE ARE" + " NO DISCRETE SETS");
    put(iw, sp(2) + "DISCRETE VARIABLE OPTIMIZATION WILL" + " NOT BE PERFORMED");
    // The discrete cycles still run as NDISCR asks: integer variables need
    // no set.
    return;
  }
  blank(iw);
  put(iw, sp(2) + "DISCRETE VARIABLE SETS");
  int lastEnd = 0, s = 0;
  for (int i = 1; i <= n && s < nsets; ++i) {
    const int k = R.IDSCRT(i);
    // Skips variables without a set as well as those whose set is already printed, since their
    // first index does not pass the end of the last set listed. This keeps the numbering in step
    // with the count above.
    if (k <= lastEnd) continue;
    ++s;
    const int end = setEnd(R, i);
    blank(iw);
    put(iw, sp(2) + "SET NUMBER" + fI(s, 5));
    if (R.IDSCRT(n + i) >= 1) {
      for (int first = k; first <= end; first += 5) {
        // The row label is the position in DSCRT, not within the set: a list at 4 to 9 prints rows
        // labelled 4 and 9.
        std::string line = fI(first, 6) + ")";
        for (int j = first; j <= std::min(end, first + 4); ++j) line += fE(R.DSCRT(j), 14, 5);
        put(iw, line);
      }
    } else {
      put(iw, sp(2) + "MIN =" + fE(R.DSCRT(k), 13, 5) + "  MAX =" + fE(R.DSCRT(k + 1), 13, 5) +
                  "  INCR =" + fE(R.DSCRT(k + 2), 13, 5));
    }
    lastEnd = end;
  }
}

} // namespace

// Prints five values a row, each row labelled with the index of its first value; N = 12 gives rows
// 1, 6 and 11, the last with two values. A positive MODE divides by SCAL, a negative one
// multiplies. With MODE 0 SCAL is never read, which is why constraint vectors of length NCON can
// be passed along with the NDV multipliers.
void mkp500_(RVec V, int N, int IWRITE, int MODE, RVec SCAL) {
  for (int first = 1; first <= N; first += 5) {
    std::string line = fI(first, 10) + ")";
    for (int i = first; i <= std::min(N, first + 4); ++i) {
      real v = V(i);
      if (MODE > 0)
        v /= SCAL(i);
      else if (MODE < 0)
        v *= SCAL(i);
      line += fE(v, 14, 5);
    }
    put(IWRITE, line);
  }
}

// Heading followed by the rows of mkp500_. The table is indexed directly by CODE, so a new heading
// also needs the upper limit of the range test below raised; codes outside 2 to 12 fall back to
// the X-vector heading.
void mkp501_(int CODE, RVec V, int N, int IWRITE, int MODE, RVec SCAL) {
  static const char* const kHeadings[13] = {
      "DECISION VARIABLES (X-VECTOR)",
      "DECISION VARIABLES (X-VECTOR)",
      "SEARCH DIRECTION (S-VECTOR)",
      "GRADIENT OF THE OBJECTIVE FUNCTION (DF-VECTOR)",
      "CONSTRAINT VALUES (G-VECTOR)",
      "LOWER BOUNDS ON THE DECISION VARIABLES (XL-VECTOR)",
      "UPPER BOUNDS ON THE DECISION VARIABLES (XU-VECTOR)",
      "DG(I)/DALPHA VECTOR",
      "ADJUSTED DECISION VARIABLES (X-VECTOR)",
      "PERTURBATION OF X-VECTOR",
      "ACTIVE CONSTRAINT VALUES",
      "INDIVIDUAL PENALTY PARAMETERS",
      "GRADIENT OF THE PSEUDO-OBJECTIVE FUNCTION (DF-VECTOR)"};
  blank(IWRITE);
  put(IWRITE, sp(2) + kHeadings[(CODE >= 2 && CODE <= 12) ? CODE : 1]);
  mkp500_(V, N, IWRITE, MODE, SCAL);
}

// Unlike mkp500_ the rows carry no index label, and an empty list prints nothing at all.
void mkpPrintList(int IWRITE, IVec LIST, int N) {
  for (int first = 1; first <= N; first += 5) {
    std::string line;
    for (int k = first; k <= std::min(N, first + 4); ++k) line += fI(LIST(k), 10);
    put(IWRITE, line);
  }
}

void mkpBanner(const Run& R) {
  static const char* const kLetters[5] = {
      "M   M   AAA   X   X  K   K  EEEEE  PPPP ",
      "MM MM  A   A   X X   K  K   E      P   P",
      "M M M  AAAAA    X    KKK    EEEE   PPPP ",
      "M   M  A   A   X X   K  K   E      P    ",
      "M   M  A   A  X   X  K   K  EEEEE  P    "};
  const int iw = R.iwrite;
  blank(iw, 7);
  for (const char* line : kLetters) {
    std::string s = sp(18) + line;
    // The letter rows are padded to equal width in the table; the trailing blanks are dropped
    // before printing.
    s.erase(s.find_last_not_of(' ') + 1);
    put(iw, s);
  }
  blank(iw);
  put(iw, sp(21) + "MORVANITE LARGE-SCALE PENALTY OPTIMIZER");
  put(iw, sp(21) + "CONTINUOUS, INTEGER AND DISCRETE VARIABLES");
  blank(iw);
  put(iw, sp(27) + "VERSION 2.3");
}

// Entry 0 of both name tables is a filler so that the names line up with the 1-based RPRM and
// IPRM. Values are read from the caller's arrays at the time of the call.
void mkp502_(const Run& R) {
  static const char* const kReal[10] = {"",       "PENALT", "PMULT ", "CTMIN ", "DABSTR",
                                        "DELSTR", "DABOBJ", "DELOBJ", "PENLTD", "PMULTD"};
  static const char* const kInt[12] = {"",       "NGMAX ", "ISCAL ", "JTMAX ", "ITRMST", "ITMAX ",
                                       "ITRMOP", "IWRITE", "JWRITE", "MAXINT", "NDISCR", "IGRAD "};
  const int iw = R.iwrite;
  auto label = [](int k, const char* name) { return fI(k, 3) + ") " + name + " ="; };
  blank(iw, 2);
  put(iw, sp(2) + "-- SCALAR PROGRAM PARAMETERS");
  blank(iw);
  put(iw, sp(2) + "REAL PARAMETERS");
  for (int k = 1; k <= 5; ++k) {
    std::string s = sp(2) + label(k, kReal[k]) + fE(R.RPRM(k), 13, 5);
    // Parameter k shares its row with k + 5. Nine reals leave row 5 without a partner, and the
    // test keeps the index inside the name table; the integers below do the same with k + 6 and
    // eleven entries.
    if (k + 5 <= 9) s += sp(10) + label(k + 5, kReal[k + 5]) + fE(R.RPRM(k + 5), 13, 5);
    put(iw, s);
  }
  blank(iw);
  put(iw, sp(2) + "INTEGER PARAMETERS");
  // Parameter 9, MAXINT, gets a wider field than the others.
  auto ival = [&](int k) { return fI(R.IPRM(k), k == 9 ? 12 : 7); };
  for (int k = 1; k <= 6; ++k) {
    std::string s = sp(2) + label(k, kInt[k]) + ival(k);
    if (k + 6 <= 11) s += sp(10) + label(k + 6, kInt[k + 6]) + ival(k + 6);
    put(iw, s);
  }
  blank(iw, 2);
  put(iw, sp(2) + "    STORAGE REQUIREMENTS");
  put(iw, sp(2) + "ARRAY  DIMENSION        USED");
  // The first number is the length the caller supplied, the second the length the layout requires,
  // P(30) for WK and P(40) for IWK.
  put(iw, sp(2) + "  WK" + fI(R.nrwk, 12) + fI(R.P(30), 12));
  put(iw, sp(2) + " IWK" + fI(R.nriwk, 12) + fI(R.P(40), 12));
}

// One history record: a line with the iteration, NDV and NCNT, then the objective, the design and
// NCNT constraint values. The counts come first, so a reader knows how many values follow. OBJ is
// written as passed, without a change of sign here.
void mkp505_(const Run& R, int ITER, real OBJ, int NCNT) {
  const int u = R.jwrite;
  std::string head(1, ' ');
  head += fI(ITER, 10);
  head += fI(R.ndv, 10);
  head += fI(NCNT, 10);
  put(u, head);
  std::string obj(1, ' ');
  obj += fE(OBJ, 15, 8);
  put(u, obj);
  // Each value takes 16 columns, a blank and a 15-wide number, five to a line; seven variables
  // fill one line of five and one of two.
  auto rows = [&](int n, auto value) {
    for (int first = 1; first <= n; first += 5) {
      std::string line;
      for (int i = first; i <= std::min(n, first + 4); ++i) {
        line += ' ';
        line += fE(value(i), 15, 8);
      }
      put(u, line);
    }
  };
  // XS holds SCAL*X, so the division puts the design back into the caller's units.
  rows(R.ndv, [&](int i) { return R.XS(i) / R.SCAL(i); });
  if (NCNT >= 1) rows(NCNT, [&](int j) { return R.G(j); });
}

void mkp006_(const Run& R) {
  const int iw = R.iwrite, n = R.ndv;
  // Cycle 0 is the continuous optimization; later cycles are the discrete ones. The parameter and
  // set listings depend on it so that they are not repeated at each cycle.
  const bool continuous = R.cycle() == 0;
  if (R.iprint >= 1 && continuous) mkp502_(R);
  if (R.iprint >= 7 && continuous && R.ndiscr() > 0) discreteInformation(R);
  if (R.iprint >= 4 && R.ndiscr() <= 0) {
    blank(iw, 2);
    put(iw, sp(2) + "ALL VARIABLES ARE CONTINUOUS");
  }
  if (R.iprint >= 1 && !continuous) {
    blank(iw, 2);
    put(iw, sp(2) + "-- BEGIN DISCRETE VARIABLE OPTIMIZATION");
  }
  if (R.iprint >= 3) {
    blank(iw, 2);
    put(iw, sp(2) + "-- INITIAL VARIABLES AND BOUNDS");
    // A discrete cycle works between its own limits XDL and XDU, so those are shown instead of the
    // caller's bounds. MODE 0 fits because X and these limits are kept unscaled.
    mkp501_(5, continuous ? R.XL : R.XDL, n, iw, 0, R.SCAL);
    mkp501_(1, R.X, n, iw, 0, R.SCAL);
    mkp501_(6, continuous ? R.XU : R.XDU, n, iw, 0, R.SCAL);
  }
  if (R.iprint >= 1) {
    blank(iw, 2);
    put(iw, sp(2) + "-- INITIAL FUNCTION VALUES");
    blank(iw);
    // The engine minimizes, so for a maximization the stored objective has the opposite sign and
    // is turned back for the listing.
    put(iw, sp(2) + "OBJ =" + fE(R.callerSign(*R.obj), 13, 5));
  }
  if (R.ncon <= 0) return;
  if (R.iprint >= 3) mkp501_(4, R.G, R.ncon, iw, 0, R.SCAL);
  if (R.iprint >= 1) {
    blank(iw);
    maxConstraintLine(R, " IS CONSTRAINT NUMBER");
  }
  real gabs = 0.0_r;
  // Looks at magnitudes, so a strongly satisfied constraint such as -70.3 also triggers the
  // scaling advice, although it would not show up in the maximum reported above. A NaN fails the
  // comparison inside std::max and leaves gabs unchanged.
  for (int j = 1; j <= R.ncon; ++j) gabs = std::max(gabs, std::abs(R.G(j)));
  if (gabs > 10.0_r && R.iprint >= 4) {
    blank(iw, 2);
    put(iw, sp(2) + "***** WARNING - ONE OR MORE CONSTRAINT VALUES" + " EXCEEDS 10.0 IN MAGNITUDE.");
    put(iw, sp(4) + "MAXIMUM MAGNITUDE =" + fE(gabs, 13, 5));
    put(iw, sp(4) + "IT IS SUGGESTED TO DIVIDE ALL G VALUES WITH" + " AN ABSOLUTE VALUE");
    put(iw, sp(4) + "GREATER THAN 1.0 BY A CONSTANT" + " OF THAT ORDER OF MAGNITUDE.");
    put(iw, sp(4) + "E.G. IF ABS(G(1))" + " = 70.3, DIVIDE G(1) BY 10.0 OR 100.0");
    put(iw, sp(4) + "THIS SHOULD" + " IMPROVE EFFICIENCY AND RELIABILITY OF THE OPTIMIZATION.");
  }
}

// The objective and the largest constraint are printed whatever IPRINT is; the tables of variables
// and constraints need level 3.
void mkp503_(const Run& R) {
  const int iw = R.iwrite, n = R.ndv;
  const bool continuous = R.cycle() == 0;
  blank(iw, 2);
  put(iw, sp(2) + "-- OPTIMIZATION RESULTS");
  blank(iw, 2);
  put(iw, sp(2) + "OBJECTIVE, F(X) =" + fE(R.callerSign(*R.obj), 15, 5));
  if (R.iprint >= 3) {
    blank(iw, 2);
    put(iw, sp(2) + "DECISION VARIABLES, X");
    blank(iw);
    std::string head = sp(2) + right("ID", 5) + sp(2);
    static const char* const kCont[5] = {"XL", "X", "XU", nullptr, nullptr};
    static const char* const kDisc[5] = {"XL", "XDL", "X", "XDU", "XU"};
    // Null entries end the continuous heading after three columns. Five blanks after each name
    // shift it left within the 14-wide column, over the digits. The order here must match the
    // order in which the rows below append their values.
    for (const char* h : continuous ? kCont : kDisc)
      if (h) head += right(std::string(h) + sp(5), 14);
    head.erase(head.find_last_not_of(' ') + 1);
    put(iw, head);
    for (int i = 1; i <= n; ++i) {
      std::string row = sp(2) + fI(i, 5) + sp(2) + fE(R.XL(i), 14, 5);
      if (!continuous) row += fE(R.XDL(i), 14, 5);
      row += fE(R.X(i), 14, 5);
      if (!continuous) row += fE(R.XDU(i), 14, 5);
      row += fE(R.XU(i), 14, 5);
      put(iw, row);
    }
    if (R.ncon >= 1) {
      blank(iw, 2);
      put(iw, sp(2) + "CONSTRAINTS, G(X)");
      blank(iw);
      mkp500_(R.G, R.ncon, iw, 0, R.SCAL);
    }
  }
  if (R.ncon > 0) {
    blank(iw);
    maxConstraintLine(R, "  IS CONSTRAINT NUMBER");
  }
}

} // namespace mkp
} // namespace kep
