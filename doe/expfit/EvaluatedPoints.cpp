/*
 * Moves evaluated design points between the database, the problem copy and the regression's
 * matrices. AssembleDVMatrix reads the point numbers in the task's CRDOE and turns the stored
 * points into columns of X. Once those are evaluated, AssembleIndepRespMatrix turns the columns of
 * R into rows of Y and writes the surviving point numbers back to that CRDOE. ProcessIndepResp
 * stores one point straight from the problem copy. The two assembling functions use the copy's
 * value arrays as scratch space, so the design held there is overwritten.
 */
#include "expfit/EvaluatedPoints.h"

#include "expfit/TimedRecords.h"

#include "MorvCodes.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/Measures.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CLogTime.h"
#include "results/CDPoint.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDResp.h"

using expfit::detail::TimedPut;
using expfit::detail::TimedRequire;

// Column i of R, row i of Y and pts[i] must describe the same design. Both records are written
// only after the loop, so an exception while filling leaves them unchanged.
void AssembleIndepRespMatrix(CDB* db, CMatrix<double>& R, CJournal&, CMatrix<double>& Y,
                             int* nFailed, std::valarray<int>& pts) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    const long task = db->m_Task.TaskID;
    const std::size_t nPts = pts.size();
    const std::size_t m = db->m_Task.NumIndResp;
    if (m > 0)
      Y = CMatrix<double>(uint32_t(nPts), uint32_t(m), 0.0);
    CLock lock(pod, 0);
    std::valarray<int> passFail;
    TimedRequire<CDResp>(pod, {task, 0, 0}).IsPassFail(passFail);

    // Failures are only marked in the first pass; removing one there would shift the indices that
    // R, Y and pts share.
    std::valarray<bool> failed(false, nPts);
    *nFailed = 0;
    {
      CTimedStretch filling(dmodelTime);
      std::valarray<double> column;
      for (std::size_t i = 0; i < nPts; ++i) {
        R.column(uint32_t(i), column);
        ExtractIndResp(column, db->m_valnRespSeq, db->m_valnRespType, db->m_valdIResp);
        // The flag array may be shorter than the point list; a design beyond its end is judged by
        // the pass/fail check alone.
        bool bad = i < db->m_valbFailed.size() && db->m_valbFailed[i];
        if (!bad)
          PassFailPoint(db, passFail, &bad);
        if (bad) {
          failed[i] = true;
          ++*nFailed;
        }
        std::valarray<double> row(db->m_valdIResp);
        Y.ReplaceRow(uint32_t(i), row);
      }
      if (*nFailed > 0) {
        // With points 1 to 5 and i = 1 and 3 failed, kept is 3 and pts becomes 1, 3, 5. If all
        // fail, Y has no rows and pts is empty.
        const std::size_t kept = nPts - std::size_t(*nFailed);
        CMatrix<double> keptY(uint32_t(kept), uint32_t(m), 0.0);
        std::valarray<int> keptPts(kept);
        std::valarray<double> row;
        for (std::size_t i = 0, k = 0; i < nPts; ++i) {
          if (failed[i])
            continue;
          Y.row(uint32_t(i), row);
          keptY.ReplaceRow(uint32_t(k), row);
          keptPts[k++] = pts[i];
        }
        Y = keptY;
        // Sized first so that both sides of the valarray assignment have equal length.
        pts.resize(kept);
        pts = keptPts;
      }
    }

    CRDOE summary = TimedRequire<CRDOE>(pod, {task, 0, 0});
    summary.SetDOEPoints(pts);
    TimedPut(summary);
    CResult result = TimedRequire<CResult>(pod, {task, 0, 0});
    result.AnalysisCalls = nNumAnalyses;
    result.DOEStatus = kDOEResponsesGathered;
    TimedPut(result);
  });
}

// A first pass over the flags counts the columns, a second reads the points and fills them.
void AssembleDVMatrix(CDB* db, CMatrix<double>& X) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    const long task = db->m_Task.TaskID;
    CLock lock(pod, 0);
    CResult result = TimedRequire<CResult>(pod, {task, 0, 0});
    std::valarray<int> pts;
    TimedRequire<CRDOE>(pod, {task, 0, 0}).GetDOEPoints(pts);
    const int design = db->m_Task.TaskType == kRSATask ? int(db->m_Task.m_RSAControl.InitDOE)
                                                       : int(db->m_Task.m_DOEControl.Method);
    // Stored before X is built, so the status stands even when there is nothing to evaluate or a
    // point record is missing.
    result.RunStatus = kRunRunning;
    result.DOEStatus = kDOEAssembling;
    TimedPut(result);

    std::valarray<int> flags(1, pts.size());
    if (design == kDOEUserDefined) {
      db->m_Task.GetAnalyzeFlags(flags);
      // A point beyond the stored flags has nothing to say it was analysed.
      if (flags.size() < pts.size()) {
        // Flags 0, 1 for four points become 0, 1, 1, 1, which gives X three columns.
        std::valarray<int> all(1, pts.size());
        for (std::size_t i = 0; i < flags.size(); ++i)
          all[i] = flags[i];
        flags.resize(all.size());
        flags = all;
      }
    }
    const bool responses = db->m_Task.NumIndResp > 0;
    std::size_t k = 0;
    // Counts with the same test as the filling loop below, so col cannot run past k.
    if (responses)
      for (std::size_t i = 0; i < pts.size(); ++i)
        k += flags[i] == 1 ? 1 : 0;
    const std::size_t nDV = db->m_Task.NumIndDV + db->m_Task.NumLinkDV + db->m_Task.NumSynDV +
                            db->m_Task.NumConstDV;
    X = CMatrix<double>(uint32_t(nDV), uint32_t(k), 0.0);
    if (k == 0)
      return;
    std::size_t col = 0;
    std::valarray<double> full;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // Points that are not to be evaluated are read too, so a missing record throws for them as
      // well.
      const CDPoint point = TimedRequire<CDPoint>(pod, {task, pts[i], 0});
      point.GetIndDV(db->m_valdIDVar);
      point.GetLinkDV(db->m_valdLDVar);
      point.GetSynDV(db->m_valdSDVar);
      point.GetConstDV(db->m_valdCDVar);
      if (flags[i] != 1)
        continue;
      CTimedStretch filling(dmodelTime);
      SetXVector(db->m_valdIDVar, db->m_valdLDVar, db->m_valdSDVar, db->m_valdCDVar,
                 db->m_valnDVarSeq, db->m_valnDVarType, full);
      X.ReplaceCol(uint32_t(col++), full);
    }
  });
}

void ProcessIndepResp(CDB* db, const int point, CJournal&, bool skipLinkedSynthetic) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    // Must precede CurrentPoint, which builds the record from the values in the copy.
    if (!skipLinkedSynthetic) {
      EvalDependentDVs(*db);
      EvalDependentResps(*db);
    }
    CDPoint stored = CurrentPoint(*db, int(db->m_Task.TaskID), point);
    // Not recomputed, these values may belong to another design, so they are emptied rather than
    // stored.
    if (skipLinkedSynthetic) {
      stored.SetLinkResp(std::valarray<double>());
      stored.SetSynResp(std::valarray<double>());
    }
    TimedPut(stored);
    // The parameter is unnamed, so this journal is the global one.
    if (journal.GetDebugLevel() >= 1) {
      if (db->m_valdIResp.size() > 0)
        CDebugUtil::DumpDoubleArray("Independent Responses", fMLog, db->m_valdIResp);
      if (!skipLinkedSynthetic && db->m_valdLResp.size() > 0)
        CDebugUtil::DumpDoubleArray("Linked Responses", fMLog, db->m_valdLResp);
      if (!skipLinkedSynthetic && db->m_valdSResp.size() > 0)
        CDebugUtil::DumpDoubleArray("Synthetic Responses", fMLog, db->m_valdSResp);
    }
  });
}
