// The designs drawn from the shared random stream: the random Latin
// hypercube and the bounded random design with its constraint check.
#include <vector>

#include "MorvCodes.h"
#include "evalkit/Compare.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/Measures.h"
#include "expgen/DOEErrors.h"
#include "expgen/StdDesigns.h"
#include "journal/Journal.h"
#include "morvkit/CRand.h"
#include "results/CDPoint.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"

namespace {
constexpr const char* kSource = "getdes_doe";
}

// For m above 1, fills each variable's column with the m equally spaced levels from 0 to 1 in a
// random order, so a level occurs once per variable. Non-positive sizes give an empty array; an
// array already long enough keeps its length.
void LatinHyperCubeDOE(int n, int m, std::valarray<double>& out) {
  morv::Relog(kSource, __LINE__, [&] {
    CRand rand(true);
    if (m <= 0 || n <= 0) {
      out.resize(0);
      return;
    }
    const std::size_t size = std::size_t(m) * std::size_t(n);
    if (out.size() < size)
      out.resize(size);
    out = 0.0;
    if (m == 1) { // no spacing to divide: the middle of the range
      for (std::size_t j = 0; j < std::size_t(n); ++j)
        out[j] = 0.5;
      return;
    }
    std::vector<double> levels;
    for (std::size_t j = 0; j < std::size_t(n); ++j) {
      levels.clear();
      for (int k = 0; k < m; ++k)
        levels.push_back(double(k) / double(m - 1));
      for (int p = 0; p < m; ++p) {
        // Drawing without replacement: with m = 5 the list starts as 0, 0.25, 0.5, 0.75, 1; a pick
        // of 1 stores 0.25 and erases it, leaving four levels for the next point.
        const int left = m - p;
        int pick = int(rand.Random() * left);
        if (pick >= left) // Random() < 1; kept inside the list all the same
          pick = left - 1;
        out[std::size_t(p) * n + j] = levels[std::size_t(pick)];
        levels.erase(levels.begin() + pick);
      }
    }
  });
}

// Judges the point now in m_valdIDVar, so the caller has to store it there first. Returns the
// index of the constraint with the largest value above ctmin, the first one on a tie, or -1 when
// none exceeds it or the constraint flag is 0.
int CheckPtValid(CDB* db) {
  return morv::Relog(kSource, __LINE__, [&]() -> int {
    if (db->m_Task.m_DOEControl.DVarConstFlag == 0)
      return -1;
    EvalDependentDVs(*db);
    std::valarray<double> values;
    const int nCons =
        EvalConstrDV(db->m_valdIDVar, db->m_valdLDVar, db->m_valdSDVar, db->m_valdConsBound,
                     db->m_valdConsScale, db->m_valnConsMult, values, db->m_valnConsSubj,
                     db->m_valnConsSubjType);
    const double ctmin = db->m_vdRPRM.size() > 1 ? db->m_vdRPRM[1] : 0.0;
    int worst = -1;
    for (int i = 0; i < nCons; ++i)
      if (values[std::size_t(i)] > ctmin && (worst < 0 || values[std::size_t(i)] > values[std::size_t(worst)]))
        worst = i;
    return worst;
  });
}

void RandomBndDOE(int n, std::valarray<double>& lower, std::valarray<double>& upper, int m, int r,
                  CDB* db, double tolerance, int* count, std::valarray<double>& out) {
  morv::Relog(kSource, __LINE__, [&] {
    CRand rand(true);
    POD* pod = RunDatabase();
    m = m > 0 ? m : 0;
    r = r > 0 ? r : 0;
    *count = m * (r + 1);
    const std::size_t un = std::size_t(n);
    const std::size_t size = std::size_t(*count) * un;
    if (out.size() < size)
      out.resize(size);
    out = 0.0;

    CDPoint start(pod);
    start.TaskID = db->m_Task.TaskID;
    start.PointID = 0;
    if (!start.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    start.GetConstDV(db->m_valdCDVar);

    // An alias, not a copy: each draw lands in the run's own variables, where CheckPtValid reads
    // it, and the last accepted point is still there on return.
    std::valarray<double>& x = db->m_valdIDVar;
    for (int p = 0; p < m; ++p) {
      // The count of draws starts again for each point. The first draw is no redraw, so a point
      // gets kMaxRandomRedraws + 1 tries before the exception.
      for (int draw = 0;; ++draw) {
        if (draw > kMaxRandomRedraws) {
          LError("The random design found no new valid point %i after %i redraws\n", p + 1,
                 kMaxRandomRedraws);
          LPrint("      within the bounds and the design-variable constraints.\n\n");
          throw CGetDOEPoints(__FILE__, __LINE__);
        }
        for (std::size_t j = 0; j < un; ++j)
          x[j] = lower[j] + rand.Random() * (upper[j] - lower[j]);
        if (CheckDuplRow(n, x, out, 0, p, tolerance) >= 0)
          continue;
        if (CheckPtValid(db) >= 0)
          continue;
        break;
      }
      for (std::size_t j = 0; j < un; ++j)
        out[std::size_t(p) * un + j] = x[j];
    }
    // Whole blocks of m points are copied: with m = 4 and r = 2 the copies start at rows 4 and 8
    // of 12.
    for (int copy = 1; copy <= r; ++copy)
      for (std::size_t k = 0; k < std::size_t(m) * un; ++k)
        out[std::size_t(copy * m) * un + k] = out[k];
  });
}
