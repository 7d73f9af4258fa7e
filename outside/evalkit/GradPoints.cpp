/*
 * Runs the columns of a design and a response matrix through the problem copy to see whether one
 * of them is a new best design. For each usable column the copy's current values are replaced, the
 * dependent values, worst constraint and objective are computed, and CheckBestDesign decides; a
 * column it answers with 1 is stored as a new design point. The copy's value arrays serve as
 * working space and are not restored, so the design they held before is gone after the first
 * column.
 */
#include "evalkit/GradPoints.h"

#include <cstdint>
#include <valarray>

#include "evalkit/CurrentDesign.h"
#include "evalkit/IgnoreRand.h"
#include "evalkit/IndParts.h"
#include "evalkit/RecordIO.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "morvkit/CDebugUtil.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "session/CLock.h"

namespace {

constexpr std::size_t kCTMIN = 1; // 0-based slot of CTMIN in the optimizer's RPRM

// Values exactly on a bound count as inside. The bounds are read by the index of the independent
// variable, so both arrays must be at least that long.
bool InsideBounds(const CDB& db) {
  for (std::size_t i = 0; i < db.m_valdIDVar.size(); ++i)
    if (db.m_valdIDVar[i] < db.m_valdLower[i] || db.m_valdIDVar[i] > db.m_valdUpper[i])
      return false;
  return true;
}

// Sampling reliability runs (Monte Carlo, Latin hypercube) hand statistics
// back in the random entries of a response column.
bool SampledStatistics(const CDB& db) {
  if (db.m_Task.NumRandomDV == 0u || db.m_Task.NumRandomResp == 1u)
    return false;
  int method = 0, count = 0;
  GetRBOMethodNSamplePoints(method, count);
  return method == 0 || method == 1;
}

// The design of the current independent values, with the responses of r.
void Evaluate(CDB& db, std::valarray<double>& r) {
  // Done first because both branches below read the dependent design variables.
  EvalDependentDVs(db);
  if (SampledStatistics(db)) {
    // All three response kinds are taken from r here, before the links and equations run, so that
    // the statistics in its random entries are in place. The other branch takes only the
    // independent responses and computes the rest.
    ExtractAllTypeResp(r, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp, db.m_valdLResp,
                       db.m_valdSResp);
    EvalLinkRespIgnoreRand(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                           db.m_valdIResp, db.m_valnRespSeq, db.m_valnRespType,
                           db.m_valnRespRBOIndices, db.m_valnRespLinkRef, db.m_mnRespLinkSubj,
                           db.m_mnRespLinkType, db.m_vnLinkIDs, db.m_mdLinkCoef, db.m_valdLResp);
    EvalSynthRespIgnoreRand(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                            db.m_valdIResp, db.m_valdLResp, db.m_valnRespSeq, db.m_valnRespType,
                            db.m_valnRespRBOIndices, db.m_valnRespSynRef, db.m_mnRespSynSubj,
                            db.m_mnRespSynType, db.m_mnRespSynLen, db.m_vnEqnIDs,
                            db.m_vstrEqnName, db.m_valdSResp);
  } else {
    ExtractIndResp(r, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp);
    EvalDependentResps(db);
  }
}

// Stores what the copy holds at this moment, so it must run before the next column replaces the
// values.
void StorePoint(const CDB& db, int task, int id) {
  CDPoint point = CurrentPoint(db, task, id);
  evalkit::Write(point);
  if (db.m_nDebug > 0) {
    LPrint("Finite-difference design stored as point %d\n", id);
    CDebugUtil::DumpDoubleArray("Independent Design Variables", fMLog, db.m_valdIDVar);
    CDebugUtil::DumpDoubleArray("Independent Responses", fMLog, db.m_valdIResp);
  }
}

} // namespace

void CheckBestDesignGrads(int task, int iteration, int* best, int* counter, int flag,
                          CMatrix<double>& X, CMatrix<double>& R) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    // Column j of X and column j of R belong to the same design, hence the equal counts.
    if (!best || !counter || X.cols() != R.cols())
      throw CInvalidArgument(__FILE__, __LINE__);
    // A parameter array too short to hold the slot gives a tolerance of 0.
    const double ctmin = db.m_vdRPRM.size() > kCTMIN ? db.m_vdRPRM[kCTMIN] : 0.0;
    std::valarray<double> x, r;
    for (std::uint32_t j = 0; j < X.cols(); ++j) {
      X.column(j, x);
      ExtractIndDVs(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar);
      // The failure list may be shorter than the number of columns; a column beyond its end counts
      // as not failed.
      const bool failed = j < db.m_valbFailed.size() && db.m_valbFailed[j];
      // InsideBounds reads the copy, so the column's independent values have to be extracted
      // before this test.
      if (failed || !InsideBounds(db))
        continue;
      R.column(j, r);
      Evaluate(db, r);
      const double con = EvalCurrentConstr(db);
      const double obj = EvalCurrentObj(db, db.m_valdObjWorst);
      // The history names the point before it is stored: both under one lock.
      CLock lock(RunDatabase(), 0);
      // The number is provisional: the counter moves only after the point is stored, so a rejected
      // design uses up no number. With the counter at 12 and two columns accepted, they become
      // points 13 and 14. The lock is taken anew for each column and does not cover the evaluation
      // above.
      const int id = *counter + 1;
      if (CheckBestDesign(task, iteration, best, id, db.GetKEPMinimize(), obj,
                          int(db.m_valdConsBound.size()), ctmin, con, flag, true) == 1) {
        StorePoint(db, task, id);
        *counter = id;
      }
    }
  });
}
