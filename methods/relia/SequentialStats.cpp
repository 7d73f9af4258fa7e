/*
 * Keeps statistics of a design's samples as they arrive, in one process-wide state. A reset call
 * clears that state, later calls add their columns to it, and a summary call copies it out without
 * changing the statistics. Each sample is turned into a full response vector, tested against the
 * pass/fail constraints and then counted, with substitute values if it failed. The sample number
 * follows from the caller's n, so the calls for one design must come in order and must not be
 * mixed with those of another design.
 */
#include "relia/SequentialStats.h"

#include <cstddef>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/Measures.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "relia/RandRespModules.h"
#include "relia/RandVarModules.h"
#include "relia/ReliaEntries.h"
#include "relia/ReliaTables.h"
#include "relia/RunningStats.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "results/ConstraintMark.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

namespace {

using std::size_t;

constexpr double kMatchTol = 1e-12;

// The running state of the samples of the design now being evaluated.
struct Running {
  std::valarray<CRandResp> table; // m_dSum mean, m_dSumSq sd, the rest fractions
  std::valarray<double> values;   // per response entry: running mean of plain entries
  double series = 0.0, parallel = 0.0;
  long task = -1;                 // the task the pass/fail flags are of
  std::valarray<int> passFail;    // read at a design's first sample
};
// One state for the process, with no lock of its own; two designs sampled at the same time would
// mix their statistics.
Running& RunningState() {
  static Running running;
  return running;
}

// Running mean of m values, the last one x.
double RunningMean(double mean, double x, int m) { return (mean * (m - 1) + x) / m; }

// The response entry of independent response i, or -1.
int EntryOfIndResp(const CDB& db, int i) {
  for (size_t e = 0; e < db.m_valnRespSeq.size() && e < db.m_valnRespType.size(); ++e)
    if (db.m_valnRespType[e] == kIndResp && db.m_valnRespSeq[e] == i)
      return int(e);
  return -1;
}

// Per response entry: a pass/fail response.
std::valarray<bool> PassFailEntries(const CDB& db, const std::valarray<int>& passFail) {
  // This valarray constructor takes the value first and the count second.
  std::valarray<bool> entries(false, db.m_valnRespSeq.size());
  for (size_t e = 0; e < entries.size() && e < db.m_valnRespType.size(); ++e) {
    const int i = db.m_valnRespSeq[e];
    entries[e] = db.m_valnRespType[e] == kIndResp && i >= 0 && size_t(i) < passFail.size() &&
                 passFail[size_t(i)] == 1;
  }
  return entries;
}

// The entry-by-entry mean of the stored designs of the run that pass the
// pass/fail test; CCheckPassFail when the run has stored only its first
// point.
std::valarray<double> MeanOfPassingPoints(CDB& db, std::valarray<int>& passFail) {
  POD* pod = RunDatabase();
  // Held until the function returns, so the result record and the points are read under one lock.
  CLock lock(pod, 0);
  const long task = long(db.m_Task.TaskID);
  CResult result = [&] {
    CTimedStretch reading(dbReadTime);
    return results::Require<CResult>(pod, {task, 0, 0});
  }();
  // With a single stored point there is no earlier design to borrow values from, so the run ends
  // here.
  const int count = int(result.NumPoints);
  if (count == 1) {
    LError("The initial point violated the pass/fail constraints.\n");
    throw CCheckPassFail(__FILE__, __LINE__);
  }
  std::valarray<double> sum(0.0, db.m_valnRespSeq.size());
  int passing = 0;
  for (int id = 0; id < count; ++id) {
    CDPoint point = [&] {
      CTimedStretch reading(dbReadTime);
      return results::Require<CDPoint>(pod, {task, long(id), 0});
    }();
    std::valarray<double> ind, link, syn, r;
    point.GetIndResp(ind);
    point.GetLinkResp(link);
    point.GetSynResp(syn);
    SetRVector(ind, link, syn, db.m_valnRespSeq, db.m_valnRespType, r);
    bool failed = false;
    PassFailPointRand(&db, passFail, r, &failed);
    // Points that fail, or whose response vector has another length, are left out of both the sum
    // and the divisor.
    if (failed || r.size() != sum.size())
      continue;
    sum += r;
    ++passing;
  }
  // When no stored point passes, the sum is still zero in every entry and is returned so, without
  // a division by 0.
  if (passing > 0)
    sum /= double(passing);
  return sum;
}

// Counts one passing (or stood-in) sample, the m-th, with response vector
// full; false when a running mean or standard deviation moved.
bool CountSample(Running& st, const std::valarray<double>& full, std::valarray<int>& randIdx,
                 std::valarray<int>& codes, int m, double ctmin) {
  bool still = true;
  int bounded = 0, failed = 0;
  for (size_t i = 0; i < randIdx.size(); ++i) {
    // A negative index marks a plain entry, which only needs its mean. Positive indices count from
    // 1 into the table.
    if (randIdx[i] < 0) {
      st.values[i] = RunningMean(st.values[i], full[i], m);
      continue;
    }
    // Neighbouring entries can ask for different statistics of the same random response; only the
    // first of them counts the sample, or it would be weighted twice. Series and parallel entries
    // belong to no single response and are updated after the loop.
    if (codes[i] == kRandSeriesPOF || codes[i] == kRandParallelPOF ||
        (i > 0 && randIdx[i] == randIdx[i - 1]))
      continue;
    // Index 0 becomes -1 and wraps to a huge size, so the range test below catches it too.
    const size_t k = size_t(randIdx[i] - 1);
    if (k >= st.table.size()) {
      LError("The random response %d of a response entry is not in the table of\n", randIdx[i]);
      LPrint("       %zu random responses.\n", st.table.size());
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    CRandResp& rec = st.table[k];
    double mean = 0.0, sd = 0.0;
    // The comparison needs the old mean and deviation, so they are replaced only after it.
    if (!CheckMeanStdDev(rec.m_dSum, rec.m_dSumSq, full[i], m, kMatchTol, &mean, &sd))
      still = false;
    rec.m_dSum = mean;
    rec.m_dSumSq = sd;
    bool lower = false, upper = false;
    const bool fails = SampleViolatesBounds(rec, full[i], ctmin, &lower, &upper);
    // A fraction is kept only for a side that has a bound; the overall failure fraction is updated
    // either way.
    if (rec.m_bLower)
      rec.m_dLowFail = RunningMean(rec.m_dLowFail, lower ? 1.0 : 0.0, m);
    if (rec.m_bUpper)
      rec.m_dUpFail = RunningMean(rec.m_dUpFail, upper ? 1.0 : 0.0, m);
    rec.m_dPOF = RunningMean(rec.m_dPOF, fails ? 1.0 : 0.0, m);
    if (rec.m_bLower || rec.m_bUpper) {
      ++bounded;
      failed += fails ? 1 : 0;
    }
  }
  // Series counts a sample when at least one bounded response fails, parallel when all of them do.
  // With three bounded responses of which one fails, series adds 1 and parallel adds 0. Without
  // bounded responses both add 0.
  st.parallel = RunningMean(st.parallel, bounded > 0 && failed == bounded ? 1.0 : 0.0, m);
  st.series = RunningMean(st.series, failed > 0 ? 1.0 : 0.0, m);
  return still;
}

void Summary(const Running& st, std::valarray<int>& randIdx, std::valarray<int>& codes,
             CMatrix<double>& Rout) {
  const uint32_t n = uint32_t(randIdx.size());
  // A matrix that already has the right rows is kept even if it is wider; only its column 0 is
  // rewritten.
  if (Rout.rows() != n || Rout.cols() < 1)
    Rout = CMatrix<double>(n, 1, 0.0);
  std::valarray<double> out(0.0, n);
  for (size_t i = 0; i < n; ++i) {
    if (randIdx[i] < 0) {
      out[i] = st.values[i];
      continue;
    }
    if (codes[i] == kRandSeriesPOF) {
      out[i] = st.series;
      continue;
    }
    if (codes[i] == kRandParallelPOF) {
      out[i] = st.parallel;
      continue;
    }
    // The table is filled by a reset call, so a summary asked for before that ends in the throw
    // below when an entry wants a random response's own statistic.
    const size_t k = size_t(randIdx[i] - 1);
    if (k >= st.table.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    const CRandResp& rec = st.table[k];
    switch (codes[i]) {
    case kRandMean: out[i] = rec.m_dSum; break;
    case kRandStdDev: out[i] = rec.m_dSumSq; break;
    case kRandPOF: out[i] = rec.m_dPOF; break;
    default: out[i] = st.values[i]; break;
    }
  }
  Rout.ReplaceCol(0, out);
}

} // namespace

void PassFailPointRand(CDB* db, std::valarray<int>& passFail, std::valarray<double>& r,
                       bool* failed) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db || !failed)
      throw CNullPtr(__FILE__, __LINE__);
    constexpr int kSidesLooked = 2; // a response has at most a lower and an upper bound
    const double ctmin = TaskCTMIN(*db);
    const size_t ncon = db->m_valdConsBound.size();
    // The constraint arrays run in parallel with the bounds; a shorter one would be read past its
    // end in the loop.
    if (db->m_valdConsScale.size() < ncon || db->m_valnConsMult.size() < ncon ||
        db->m_valnConsSubj.size() < ncon || db->m_valnConsSubjType.size() < ncon)
      throw CInvalidArgument(__FILE__, __LINE__);
    for (size_t i = 0; i < passFail.size(); ++i) {
      if (passFail[i] != 1)
        continue;
      const int e = EntryOfIndResp(*db, int(i));
      if (e < 0 || size_t(e) >= r.size())
        continue;
      // Holds the largest constraint value seen. A response without constraints stays at -1 and so
      // passes for any ctmin of -1 or more.
      double g = -1.0;
      int seen = 0;
      for (size_t c = 0; c < ncon && seen < kSidesLooked; ++c) {
        if (db->m_valnConsSubjType[c] != kIndResp || db->m_valnConsSubj[c] != int(i))
          continue;
        ++seen;
        g = std::max(g, results::ConstraintValue(r[size_t(e)], db->m_valdConsBound[c],
                                                 db->m_valdConsScale[c],
                                                 db->m_valnConsMult[c] >= 0));
      }
      // One violated response settles the result. The flag is never set to false here, so the
      // caller must clear it first.
      if (g > ctmin) {
        *failed = true;
        return;
      }
    }
  });
}

bool UpdateSamplePointRandResps(CDB* db, bool reset, int n, std::valarray<double>& dv,
                                CMatrix<double>& R, std::valarray<int>& respRandIdx,
                                std::valarray<int>& respRandCodes, CMatrix<double>& Rout,
                                bool summary) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    Running& st = RunningState();
    // The flags are read once per design (its first sample), not per
    // sample: taking the database lock costs a header write and flush.
    if (reset || st.task != long(db->m_Task.TaskID)) {
      st.passFail = ReadPassFailFlags(*db);
      st.task = long(db->m_Task.TaskID);
    }
    std::valarray<int>& passFail = st.passFail;
    if (!TaskIsRandom(*db))
      return true;
    // For the methods that do not sample, true is returned before the running statistics or Rout
    // are touched.
    int method = 0, count = 0;
    GetRBOMethodNSamplePoints(method, count);
    if (method != kRBOMonteCarlo && method != kRBOLatinHypercube)
      return true;
    if (respRandCodes.size() != respRandIdx.size())
      throw CInvalidArgument(__FILE__, __LINE__);
    if (st.values.size() != respRandIdx.size())
      st.values.resize(respRandIdx.size(), 0.0);
    // Handled before the reset, so a summary call never clears the statistics, whatever reset
    // says.
    if (summary) {
      Summary(st, respRandIdx, respRandCodes, Rout);
      return true;
    }
    if (reset) {
      RandRespsOfTask(db, st.table);
      st.values = 0.0;
      st.series = st.parallel = 0.0;
    }
    const uint32_t nEntries = uint32_t(respRandIdx.size());
    if (Rout.rows() != nEntries || Rout.cols() != R.cols())
      Rout = CMatrix<double>(nEntries, R.cols(), 0.0);
    const std::valarray<bool> pfEntries = PassFailEntries(*db, passFail);
    const double ctmin = TaskCTMIN(*db);
    bool still = true;
    for (uint32_t s = 0; s < R.cols(); ++s) {
      // Sample numbers count from 1. With n = 10 samples counted before, column s = 1 is sample
      // 12, and that number is the divisor of the running means.
      const int m = n + 1 + int(s);
      std::valarray<double> ra, full;
      R.column(s, ra);
      RespsArrayAnalysisIntoMORV(db, dv, ra, respRandIdx, full);
      // Rout receives the responses as measured, even for a sample that is counted with
      // substitutes below.
      Rout.ReplaceCol(s, full);
      bool failed = false;
      PassFailPointRand(db, passFail, full, &failed);
      if (!failed) {
        // CountSample stands to the left of && so that it runs for every passing sample, even once
        // still is false.
        still = CountSample(st, full, respRandIdx, respRandCodes, m, ctmin) && still;
        continue;
      }
      still = false;
      // At the first sample no running values exist yet, so the means of the stored passing
      // designs take their place. Pass/fail entries are left out because they keep their own
      // values.
      if (reset && s == 0) {
        const std::valarray<double> mean = MeanOfPassingPoints(*db, passFail);
        for (size_t i = 1; i < nEntries; ++i)
          if (!pfEntries[i])
            st.values[i] = mean[i];
      }
      // The sample stands in with the running values: a plain entry its
      // running mean, a random response its running mean (the stored
      // designs' mean at the first sample), a pass/fail response its own.
      std::valarray<double> stand = full;
      // Entry 0 keeps its measured value. For a later sample a plain entry's mean stays put, since
      // (mean * (m - 1) + mean) / m = mean; a random response also keeps its mean, but its
      // deviation shrinks by the factor sqrt((m - 1) / m).
      for (size_t i = 1; i < nEntries; ++i) {
        if (pfEntries[i])
          continue;
        const int k = respRandIdx[i] - 1;
        const bool random = respRandIdx[i] > 0 && size_t(k) < st.table.size();
        stand[i] = random && !(reset && s == 0) ? st.table[size_t(k)].m_dSum : st.values[i];
      }
      // The result is not needed, because still is already false for this call.
      CountSample(st, stand, respRandIdx, respRandCodes, m, ctmin);
    }
    return still;
  });
}
