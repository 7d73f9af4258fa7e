// Genes and values: the running task's value tables, the decoding of a
// member's genes into design-variable values, and the encoding of user
// design points into genes for a first population from them.
#include <algorithm>
#include <cmath>

#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/Vectors.h"
#include "expgen/GetDOEPoints.h"
#include "genalg/GAState.h"
#include "genalg/Genalg.h"
#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"

namespace genalg::detail {

ValueTables& Tables() {
  static ValueTables tables;
  return tables;
}

ValueTables ReadTables(const std::valarray<double>& lower, const std::valarray<double>& upper) {
  CDB& db = RunCopy();
  POD* pod = RunDatabase();
  const long task = db.m_Task.TaskID;
  ValueTables t;
  {
    CLock lock(pod, 0);
    const CDVar vars = results::Require<CDVar>(pod, {task, 0, 0});
    vars.GetDiscreteRef(t.refs);
    CTimedStretch reading(dbReadTime);
    const CDSet sets = results::Require<CDSet>(pod, {task, 0, 0});
    sets.GetSets(t.sets);
    sets.GetAuxID(t.setIds);
  }
  const std::size_t n = lower.size();
  // A variable the reference list does not reach counts as continuous,
  // which no set names.
  t.refs.resize(n, 0);
  t.setOf.assign(n, -1);
  t.first.assign(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (t.refs[i] < 0)
      continue;
    const auto at = std::find(t.setIds.begin(), t.setIds.end(), t.refs[i]);
    if (at == t.setIds.end() || std::size_t(at - t.setIds.begin()) >= t.sets.size())
      throw CDiscreteSetErr(__FILE__, __LINE__);
    t.setOf[i] = int(at - t.setIds.begin());
    const std::vector<double>& members = t.sets[std::size_t(t.setOf[i])];
    for (std::size_t k = 0; k < members.size(); ++k)
      if (members[k] >= lower[i] && members[k] <= upper[i]) {
        t.first[i] = int(k);
        break;
      }
  }
  t.built = true;
  return t;
}

} // namespace genalg::detail

namespace {

using namespace genalg::detail;

void Count(const ValueTables& t, const std::valarray<double>& lower,
           const std::valarray<double>& upper, std::valarray<int>& counts) {
  counts.resize(lower.size());
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (t.setOf[i] < 0) {
      counts[i] = Nearest(upper[i] - lower[i] + 1.0);
      continue;
    }
    int count = 0;
    for (double v : t.sets[std::size_t(t.setOf[i])])
      count += v >= lower[i] && v <= upper[i];
    counts[i] = count;
  }
}

// The gene of value v of variable i: the ends of its bounds without a
// search, else its set's nearest member or its integer offset.
int Encode(const ValueTables& t, std::size_t i, double v, double lower, double upper, int count) {
  if (v <= lower)
    return 0;
  if (v >= upper)
    return count - 1;
  if (t.setOf[i] < 0)
    return Nearest(v - lower);
  const std::vector<double>& members = t.sets[std::size_t(t.setOf[i])];
  const int first = std::max(t.first[i], 0);
  int best = first;
  for (std::size_t k = std::size_t(first); k < members.size(); ++k)
    if (std::fabs(members[k] - v) < std::fabs(members[std::size_t(best)] - v))
      best = int(k);
  return best - first;
}

// Decodes member p's genes into the current independent values and puts its
// whole design vector into column `column` of X.
void DecodeInto(CDB& db, std::valarray<int>& counts, std::valarray<int>& population, int p,
                CMatrix<double>& X, uint32_t column) {
  const std::size_t n = counts.size();
  std::valarray<int> genes = population[std::slice(std::size_t(p) * n, n, 1)];
  MapDiscrEntriesGA(db.m_valdLower, db.m_valdUpper, genes, db.m_valdIDVar, counts);
  EvalDependentDVs(db);
  std::valarray<double> x;
  SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
             db.m_valnDVarType, x);
  X.ReplaceCol(column, x);
}

} // namespace

void MapDiscrEntriesGA(std::valarray<double>& lower, std::valarray<double>& upper,
                       std::valarray<int>& genes, std::valarray<double>& values,
                       std::valarray<int>& counts) {
  morv::Relog(__FILE__, __LINE__, [&] {
    ValueTables& t = Tables();
    if (!t.built) {
      t = ReadTables(lower, upper);
      Count(t, lower, upper, counts);
      return;
    }
    for (std::size_t i = 0; i < genes.size() && i < values.size(); ++i) {
      double v;
      if (t.setOf[i] < 0) {
        v = Nearest(lower[i]) + genes[i];
      } else {
        const std::vector<double>& members = t.sets[std::size_t(t.setOf[i])];
        const long k = long(t.first[i]) + genes[i];
        v = members.empty() ? lower[i] : members[k >= 0 && k < long(members.size()) ? std::size_t(k) : 0];
      }
      values[i] = std::min(std::max(v, lower[i]), upper[i]);
    }
  });
}

void GAInitialFromDOE(int P, std::valarray<int>& counts, std::valarray<int>& population,
                      CMatrix<double>& X, CMatrix<double>& R) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    std::valarray<int> points;
    CMatrix<double> D, DR;
    GetDOEPoints(&db, 0, 0, 0.0, 0, 10, points, D, DR);
    const int m = int(D.cols());
    const int users = std::min(P, m);
    std::valarray<double> column;
    for (int j = 0; j < users; ++j) {
      D.column(uint32_t(j), column);
      X.ReplaceCol(uint32_t(j), column);
      DR.column(uint32_t(j), column);
      R.ReplaceCol(uint32_t(j), column);
    }
    // Members m ... P - 1 are the random members 0 ... P - m - 1; their
    // slots take those genes over, so that every slot holds the genes of
    // the design its column was analysed at.
    const std::size_t n = counts.size();
    std::valarray<int> random = population;
    for (int p = m; p < P; ++p) {
      const int from = p - m;
      DecodeInto(db, counts, random, from, X, uint32_t(p));
      population[std::slice(std::size_t(p) * n, n, 1)] =
          std::valarray<int>(random[std::slice(std::size_t(from) * n, n, 1)]);
    }
    const ValueTables t = ReadTables(db.m_valdLower, db.m_valdUpper);
    std::valarray<double> full, ind(0.0, n);
    for (int j = 0; j < users; ++j) {
      X.column(uint32_t(j), full);
      ExtractIndDVs(full, db.m_valnDVarSeq, db.m_valnDVarType, ind);
      for (std::size_t i = 0; i < n; ++i)
        population[std::size_t(j) * n + i] =
            Encode(t, i, ind[i], db.m_valdLower[i], db.m_valdUpper[i], counts[i]);
    }
  });
}
