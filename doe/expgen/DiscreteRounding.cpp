/*
 * Turns continuous design points into points whose integer and set-bound variables take allowed
 * values. A task's tables are read from the database into DiscreteTables, and RoundWith or
 * PerturbWith applies them to the independent variables of one point, within the bounds of the
 * run's CDB. For a matrix, each column is split by variable type, rounded, stepped away from
 * earlier points, completed with its dependent variables and written back. The CDB's variable
 * arrays carry the point through that sequence, so the order of its steps matters.
 */
#include "expgen/DiscreteRounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "MorvCodes.h"
#include "evalkit/Compare.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/Vectors.h"
#include "expgen/DOEErrors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CLogTime.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace {

// The source name the exceptions leaving these functions are logged with.
constexpr const char* kSource = "getdoepoints";

// Two points coincide within it; a set step looks for values beyond it.
constexpr double kDiscrEps = 1e-12;
// An integer step moves from v to ceil(v + kIntStep) or floor(v - kIntStep).
constexpr double kIntStep = 0.1;

std::valarray<int> DiscreteRefs(POD* pod, int task) {
  CDVar vars(pod);
  vars.TaskID = task;
  {
    CTimedStretch reading(dbReadTime);
    if (!vars.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  std::valarray<int> refs;
  vars.GetDiscreteRef(refs);
  return refs;
}

// The discrete data of a task as the per-point operations use it.
struct DiscreteTables {
  std::valarray<int> refs;  // per independent variable: 0, < 0 integer, r >= 1 the r-th set
  std::valarray<int> list;  // the discrete variables, ascending
  std::vector<std::vector<double>> sets;
};

DiscreteTables LoadTables(int task) {
  POD* pod = RunDatabase();
  DiscreteTables t;
  t.refs = DiscreteRefs(pod, task);
  CDSet setTable(pod);
  setTable.TaskID = task;
  {
    CTimedStretch reading(dbReadTime);
    if (!setTable.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  CTimedStretch preparing(discSetupTime);
  std::vector<int> ids;
  setTable.GetSets(t.sets);
  setTable.GetAuxID(ids);
  std::vector<int> list;
  for (std::size_t j = 0; j < t.refs.size(); ++j) {
    int& ref = t.refs[j];
    if (ref != kContinuousDVar)
      list.push_back(int(j));
    if (ref > 0) {
      const auto at = std::find(ids.begin(), ids.end(), ref);
      const std::size_t r = std::size_t(at - ids.begin());
      // A set without values has nothing to round to.
      if (at == ids.end() || r >= t.sets.size() || t.sets[r].empty())
        throw CDiscreteSetErr(__FILE__, __LINE__);
      // The database id becomes a 1-based position in sets, which stays clear of the 0 and
      // negative codes. With ids {7, 3}, a reference of 3 becomes 2 and later reads sets[1].
      ref = int(r) + 1;
    }
  }
  t.list = std::valarray<int>(list.data(), list.size());
  if (journal.GetDebugLevel() >= 3) {
    CDebugUtil::DumpIntegerArray("Indices of discrete variables", fMLog, t.list);
    CDebugUtil::DumpIntegerArray("Set references", fMLog, t.refs);
  }
  return t;
}

// The whole number v brought within [lower, upper]: ceil(lower) below,
// floor(upper) above.
double WholeInBounds(double v, double lower, double upper) {
  // Bounds need not be whole: 1 under a lower bound of 1.2 becomes 2, and 4 over an upper bound of
  // 3.7 becomes 3. Inside the bounds v is returned untouched, so callers must pass a whole number.
  if (v < lower)
    return std::ceil(lower);
  if (v > upper)
    return std::floor(upper);
  return v;
}

// The index of the value of S closest to v from below (S[i] <= v; below is
// strict with a margin for a step), or 0 when none; the first of equal
// distances.
int LowerCandidate(const std::vector<double>& S, double v, double margin, bool strict) {
  // Index 0 is the fallback as well as the first trial, so a step down from the smallest value
  // returns that value again.
  int a = 0;
  double d = std::fabs(v - S[0]);
  for (std::size_t i = 1; i < S.size(); ++i) {
    const bool below = strict ? S[i] < v - margin : S[i] <= v;
    if (std::fabs(v - S[i]) < d && below) {
      a = int(i);
      d = std::fabs(v - S[i]);
    }
  }
  return a;
}

// The index of the value of S closest to v from above (S[i] > v + margin), or
// the last one when none.
int UpperCandidate(const std::vector<double>& S, double v, double margin) {
  int b = int(S.size()) - 1;
  double d = std::fabs(v - S.back());
  for (int i = int(S.size()) - 2; i >= 0; --i)
    if (std::fabs(v - S[std::size_t(i)]) < d && S[std::size_t(i)] > v + margin) {
      b = i;
      d = std::fabs(v - S[std::size_t(i)]);
    }
  return b;
}

void RoundWith(const DiscreteTables& t, const CDB& db, std::valarray<double>& x) {
  for (int j : t.list) {
    const std::size_t u = std::size_t(j);
    const double v = x[u], lo = db.m_valdLower[u], hi = db.m_valdUpper[u];
    const int ref = t.refs[u];
    if (ref > 0) {
      std::vector<double> S = t.sets[std::size_t(ref - 1)];
      int a = LowerCandidate(S, v, 0.0, false);
      ForceDiscrToBounds(S, &a, lo, hi);
      int b = UpperCandidate(S, v, 0.0);
      ForceDiscrToBounds(S, &b, lo, hi);
      const double da = std::fabs(v - S[std::size_t(a)]), db2 = std::fabs(v - S[std::size_t(b)]);
      // In S = {1, 2, 4} the value 3.2 lies 1.2 from 2 and 0.8 from 4 and becomes 4. The
      // comparison is strict, so a tie such as 3 goes to the upper value.
      x[u] = da < db2 ? S[std::size_t(a)] : S[std::size_t(b)];
    } else {
      if (v == std::trunc(v))
        continue;
      const double a = WholeInBounds(std::floor(v), lo, hi);
      const double b = WholeInBounds(std::ceil(v), lo, hi);
      x[u] = std::fabs(v - a) < std::fabs(v - b) ? a : b;
    }
  }
}

// k counts within the list of discrete variables, not among all independent ones. At the end of a
// set or at a bound the step may leave x unchanged.
void PerturbWith(const DiscreteTables& t, const CDB& db, std::valarray<double>& x, int k, bool up) {
  if (k < 0 || std::size_t(k) >= t.list.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  const std::size_t u = std::size_t(t.list[std::size_t(k)]);
  const double v = x[u], lo = db.m_valdLower[u], hi = db.m_valdUpper[u];
  const int ref = t.refs[u];
  if (ref > 0) {
    std::vector<double> S = t.sets[std::size_t(ref - 1)];
    int i = up ? UpperCandidate(S, v, kDiscrEps) : LowerCandidate(S, v, kDiscrEps, true);
    ForceDiscrToBounds(S, &i, lo, hi);
    x[u] = S[std::size_t(i)];
  } else {
    // The margin makes a whole v move on: 3 goes to ceil(3.1) = 4 or floor(2.9) = 2, and a value a
    // rounding error below 3 also goes up to 4.
    x[u] = WholeInBounds(up ? std::ceil(v + kIntStep) : std::floor(v - kIntStep), lo, hi);
  }
}

// Steps xI until it differs from every earlier point (or every step was
// tried: the warning). nD is the number of discrete variables.
void MakeDistinct(int task, int nD, std::valarray<double>& xI,
                  const std::vector<std::valarray<double>>& earlier) {
  // s encodes the next step: at s <= 0 variable -s goes up, at s > 0 variable s - 1 goes down. The
  // sequence 0, 1, -1, 2, -2 steps variable 0 up and down, then variable 1, each step starting
  // from the point the last one left.
  int s = 0;
  for (std::size_t j = 0; j < earlier.size();) {
    if (!CompareArraysEps(xI, earlier[j], kDiscrEps)) {
      ++j;
      continue;
    }
    // Reached after 2 * nD steps, or at once when no variable is discrete; xI stays as the last
    // step left it.
    if (s <= 0 && -s == nD) {
      LWarn("Was not able to transform the continuous point into\n");
      LPrint("       a discrete point distinct from the previous discrete point(s).\n");
      LPrint("       To overcome it try to increase the move limits or try\n");
      LPrint("       different bounds on design variables.\n");
      return;
    }
    if (s <= 0) {
      PerturbDiscrVar(task, xI, -s, true);
      s = -s + 1;
    } else {
      PerturbDiscrVar(task, xI, s - 1, false);
      s = -s;
    }
    // A step can land on an earlier point already passed, so the comparison restarts from the
    // first.
    j = 0;
  }
}

bool AnyDistinct(const std::vector<std::valarray<double>>& points) {
  for (std::size_t c = 1; c < points.size(); ++c)
    for (std::size_t j = 0; j < c; ++j)
      if (!CompareArraysEps(points[c], points[j], kDiscrEps))
        return true;
  return false;
}

} // namespace

void ForceIntToBounds(int* value, double lower, double upper) {
  // The result is clamped before the cast, since converting a double outside int's range is
  // undefined.
  const double v = WholeInBounds(double(*value), lower, upper);
  *value = v <= double(INT_MIN) ? INT_MIN : v >= double(INT_MAX) ? INT_MAX : int(v);
}

void ForceDiscrToBounds(std::vector<double>& set, int* index, double lower, double upper) {
  const int last = int(set.size()) - 1;
  int& i = *index;
  if (last < 0)
    return;
  // The walk takes set as ascending. For {1, 2, 4, 8} and bounds 3 to 6, index 0 moves up to 2 and
  // index 3 moves down to 2, both the value 4; the ends of the set stop it.
  i = std::clamp(i, 0, last);
  if (set[std::size_t(i)] < lower) {
    while (i < last && set[std::size_t(i)] < lower)
      ++i;
  } else if (set[std::size_t(i)] > upper) {
    while (i > 0 && set[std::size_t(i)] > upper)
      --i;
  }
}

void RoundPointToClosestDiscr(int task, std::valarray<double>& x) {
  morv::Relog(kSource, __LINE__, [&] { RoundWith(LoadTables(task), RunCopy(), x); });
}

void PerturbDiscrVar(int task, std::valarray<double>& x, int k, bool up) {
  morv::Relog(kSource, __LINE__, [&] { PerturbWith(LoadTables(task), RunCopy(), x, k, up); });
}

void ChangeMatrixPointsToClosestDiscr(int task, CMatrix<double>& X) {
  morv::Relog(kSource, __LINE__, [&] {
    CDB& db = RunCopy();
    const std::valarray<int> refs = DiscreteRefs(RunDatabase(), task);
    int nD = 0;
    for (int r : refs)
      nD += r != kContinuousDVar;
    const uint32_t P = X.cols();
    std::vector<std::valarray<double>> rounded;
    std::valarray<double> column;
    for (uint32_t c = 0; c < P; ++c) {
      X.column(c, column);
      ExtractAllTypeDV(column, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar,
                       db.m_valdCDVar, db.m_valdLDVar, db.m_valdSDVar);
      std::valarray<double> xI = db.m_valdIDVar;
      RoundPointToClosestDiscr(task, xI);
      MakeDistinct(task, nD, xI, rounded);
      // The rounded values must be in the CDB before the dependent variables are evaluated;
      // SetXVector then assembles the column from both.
      db.m_valdIDVar = xI;
      EvalDependentDVs(db);
      SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                 db.m_valnDVarSeq, db.m_valnDVarType, column);
      X.ReplaceCol(c, column);
      // xI includes the continuous independent variables, so points that agree in every discrete
      // variable but differ in these count as distinct.
      rounded.push_back(xI);
    }
    // MakeDistinct only warns; the call fails when no two points differ. X already holds the
    // rounded columns by then.
    if (!AnyDistinct(rounded)) {
      LError("Was not able to transform the continuous points into distinct\n");
      LPrint("       discrete points.\n");
      LPrint("       To overcome it try to increase the move limits or try\n");
      LPrint("       different bounds on design variables.\n");
      throw CGetDOEPoints(__FILE__, __LINE__);
    }
  });
}
