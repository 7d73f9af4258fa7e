/*
 * Carries a one-design task through two calls. The start call loads design point 0 into the shared
 * problem copy, builds the matrices for one evaluation and requests it. The call after the
 * evaluation stores the responses, or marks the run terminated if the analysis failed, taking the
 * task's counts and failure flags from that same problem copy. A common entry checks code, matrix
 * widths and task type first, and logs a passing exception once more.
 */
#include "solorun/SingleAnalysisModule.h"

#include <string>
#include <valarray>

#include "MorvCodes.h"
#include "evalkit/Analysis.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

namespace {

// The starting design goes into designs as its only column; responses gets
// a zero column for the dispatcher's evaluation to fill.
int Start(int task, CMatrix<double>& designs, CMatrix<double>& responses) {
  POD* pod = RunDatabase();
  CDB& db = RunCopy();
  CLock lock(pod, 0);
  CDPoint start(pod);
  start.TaskID = task;
  start.PointID = 0;
  bool found;
  {
    CTimedStretch reading(dbReadTime);
    found = start.GetObject();
  }
  // A missing point leaves three EXCEPTION lines: this one, one from the CGetObject constructor
  // and one from Relog as the exception leaves SingleAnalysisModule.
  if (!found) {
    LException(__FILE__, __LINE__, "SingleAnalysisModule: GetDPoint");
    LPrint("Point ID: %i\n", 0);
    throw CGetObject(__FILE__, __LINE__);
  }
  start.GetIndDV(db.m_valdIDVar);
  start.GetConstDV(db.m_valdCDVar);

  // Runs after the independent and constant values are loaded and before SetXVector gathers all
  // four value arrays, so that derived values can enter the vector.
  EvalDependentDVs(db);

  {
    CTimedStretch building(dmodelTime);
    const CTask& t = db.m_Task;
    // Counts of 3, 1, 0 and 2, for instance, give a column of 6 rows.
    const unsigned nDV = t.NumIndDV + t.NumLinkDV + t.NumSynDV + t.NumConstDV;
    const unsigned nR = t.NumIndResp + t.NumLinkResp + t.NumSynResp;
    designs = CMatrix<double>(nDV, 1, 0.0);
    std::valarray<double> x(0.0, nDV);
    SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
               db.m_valnDVarType, x);
    designs.ReplaceCol(0, x);
    responses = CMatrix<double>(nR, 1, 0.0);
  }
  // Released before returning, so the evaluation that follows does not run under this lock.
  lock.UnLock();
  return kReqEvalMatrix;
}

// The evaluated design (its point stored by the evaluation as point 0 of
// the run) becomes the task's result. A design whose analysis failed has no
// responses to give: the run fails with the reason, never stored as
// completed.
int Store(int task, CMatrix<double>& responses) {
  const CDB& db = RunCopy();
  // An empty flag array counts as no failure; the size test keeps element 0 from being read then.
  if (db.m_valbFailed.size() > 0 && db.m_valbFailed[0]) {
    const std::string reason = "The analysis of the task's design failed: " + LastAnalysisFailure();
    LError("%s\n", reason.c_str());
    UpdateResult(task, kRunTerminated, kKeepDOEStatus, reason);
    return kReqFatal;
  }
  const CTask& t = db.m_Task;
  CMatrix<double> designRow(1, t.NumIndDV), responseRow(1, t.NumIndResp);
  std::valarray<double> objectives(0.0, 1), constraints(0.0, 1);
  std::valarray<int> ids, more;
  SetupResponses(task, 0, responses, ids, designRow, responseRow, objectives, constraints, 1, 0,
                 more);
  return kReqFinished;
}

} // namespace

int SingleAnalysisModule(const int code, int task, CMatrix<double>& designs,
                         CMatrix<double>& responses) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    // Only these two codes pass, so the last return can treat anything but kReqStart as the
    // evaluated step.
    if (code != kReqStart && code != kReqEvalMatrix) {
      LError("Wrong code specified on enter to Single Analysis module.\n");
      LPrint("     The only codes allowed are F_INIT and F_RESP.\n\n");
      return kReqFatal;
    }
    if (code == kReqEvalMatrix && designs.cols() != responses.cols()) {
      LError("Number of points for which to perform analysis is not equal\n");
      LPrint("     to the number of points where analysis was actually performed.\n");
      LPrint("     (# of columns in the design variables matrix is not equal\n");
      LPrint("     to the number of columns in the matrix of responses)\n\n");
      return kReqFatal;
    }
    RunDatabase();
    if (RunCopy().m_Task.TaskType != kANLTask) {
      UpdateResult(task, kRunTerminated, -1, "");
      LError("Wrong type of task specified (not ANL)\n\n");
      return kReqFatal;
    }
    return code == kReqStart ? Start(task, designs, responses) : Store(task, responses);
  });
}

void GetSoloRunVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
