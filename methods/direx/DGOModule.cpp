// The request handling of the direct gradient module: start, designs
// analysed, the optimizer step, the analysis request, the failed-analysis
// constraint and the completion of a run. The gradient work is in
// DGOGradients.cpp.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "MorvCodes.h"
#include "direx/DGOState.h"
#include "direx/Direx.h"
#include "evalkit/BestDesign.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/DiscrArrays.h"
#include "evalkit/Links.h"
#include "evalkit/Measures.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/RunSummary.h"
#include "evalkit/Synthetic.h"
#include "evalkit/Vectors.h"
#include "evalkit/WorstObjectives.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "steer/Steer.h"

namespace direx::detail {

// A function-local static is built on first use. References to it stay valid for the life of the
// process, because Reset assigns new values into the same object instead of replacing it.
State& S() {
  static State state;
  return state;
}

int EfficiencyLevel(const CDB& db) { return db.m_Task.m_DGOControl.SkipIterCnt; }
int GradMethod(const CDB& db) { return db.m_Task.m_DGOControl.IGRAD; }
bool FDSave(const CDB& db) { return db.m_Task.m_DGOControl.FDSaveFlag == 1; }
// Both ends of an exchange ask this: AnalysisRequest to build a multi-column X, DesignsAnalysed to
// take it apart. The method, gradient choice and level must therefore not change between a request
// and its answer. User gradients are excluded because they need no finite-difference designs.
bool IsBatch(const CDB& db) {
  return db.GetKEPMethod() == kOptSLP && GradMethod(db) != kGradUser && EfficiencyLevel(db) == 0;
}

void CompleteLinksSynth(CDB& db) { EvalDependentDVs(db); }

} // namespace direx::detail

namespace {

using namespace direx::detail;

// A valarray resized with its leading values kept (valarray::resize does not
// keep them).
template <class T> void Keep(std::valarray<T>& a, std::size_t n, T fill) {
  // Works for growing and shrinking: {3, 5, 7} kept to length 1 gives {3}, and kept to length 4
  // with fill 0 gives {3, 5, 7, 0}. The values have to be copied out before the resize, which
  // overwrites them.
  std::valarray<T> b(fill, n);
  for (std::size_t i = 0; i < std::min(n, a.size()); ++i)
    b[i] = a[i];
  a.resize(n);
  a = b;
}

// Empty arrays are skipped, so a problem without linked or synthetic variables leaves no bare
// titles in the log.
void DumpIf(bool on, const char* title, const std::valarray<double>& v) {
  if (on && v.size())
    CDebugUtil::DumpDoubleArray(title, fMLog, v);
}

// Runs at code 0, before the first OPTIM call, which is thus entered with INFO 0 from the fresh
// State. The sizes are taken from the arrays of the problem copy, so those must already be filled.
void Reset(int task, CDB& db) {
  State& s = S();
  // These values must outlive the assignment of the fresh State: firstTask belongs to the whole
  // process, and AutoFailedAdjustKEP clears its own fields when it sees another task number.
  const int first = s.firstTask;
  const int afTask = s.afTask, afNAC = s.afNAC, afPos = s.afPos;
  const bool afRemoved = s.afRemoved;
  // The saved batch survives; everything else starts again.
  State fresh;
  fresh.batchX = s.batchX;
  fresh.batchR = s.batchR;
  fresh.batchFailed.resize(s.batchFailed.size());
  fresh.batchFailed = s.batchFailed;
  fresh.perturb.resize(s.perturb.size());
  fresh.perturb = s.perturb;
  s = fresh;
  s.firstTask = first;
  s.afTask = afTask, s.afNAC = afNAC, s.afPos = afPos, s.afRemoved = afRemoved;
  s.task = task;
  s.NCON = int(db.m_valdConsBound.size());
  s.NDV = int(db.m_valdIDVar.size());
  s.NRWK = int(db.m_valdWK.size());
  s.NRIWK = int(db.m_valnIWK.size());
  s.NDVTOT = int(db.m_valnDVarSeq.size());
  s.NRESPTOT = int(db.m_valnRespSeq.size());
  // At least one slot, so that the objective of a finished iteration has a place even when the
  // parameter is 0.
  const int itrmop = std::max(db.m_vnIPRM[kIprmITRMOP], 1);
  s.objChk.resize(std::size_t(itrmop));
  // NaN marks slots that no iteration has filled yet; an ordinary comparison with it is false,
  // whereas a 0 could pass for a real objective.
  s.objChk = std::numeric_limits<double>::quiet_NaN();
  db.m_valdWK = 0.0;
  db.m_valnIWK = 0;
  // The large-scale method reads the discrete tables only when IPRM(16)
  // says there are discrete variables; the task copy carries that as NDSCRT.
  if (db.GetKEPMethod() == kOptMAXKEP && db.IsDiscrete())
    db.m_vnIPRM[kIprmDiscrete] = std::max(int(db.m_Task.m_DGOControl.NDSCRT), 1);
  SetMAXKEPDiscrArrs(task, s.idscrt, s.dscrt);
}

// Takes the answer to AnalysisRequest: splits off a batch, spreads column 0 of X and R over the
// typed arrays of the problem copy, then evaluates constraints and objective from them. The
// evaluation reads only those arrays, so the extraction has to come first. OBJ and the constraint
// values are what the next OPTIM call receives.
void DesignsAnalysed(int task, CDB& db, std::valarray<int>& ids, std::valarray<double>& obj,
                     std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  State& s = S();
  // Counterpart of the saving call at the end of AnalysisRequest; it comes before the extraction,
  // so the values analysed in X have the last word.
  SaveRecallGlobDVs(false);
  if (IsBatch(db)) {
    s.batchX = X;
    s.batchR = R;
    s.batchFailed.resize(db.m_valbFailed.size());
    s.batchFailed = db.m_valbFailed;
    // The nominal column is copied out first because X and R are then replaced by one-column
    // matrices holding just that design.
    std::valarray<double> x0, r0;
    X.column(0, x0);
    R.column(0, r0);
    X = CMatrix<double>(uint32_t(x0.size()), 1, x0, true);
    R = CMatrix<double>(uint32_t(r0.size()), 1, r0, true);
    s.batchX.EraseCol(0);
    s.batchR.EraseCol(0);
    // The nominal's values go last; the finite-difference designs' first.
    s.batchIds.resize(ids.size());
    // With ids {7, 8, 9} the batch keeps {8, 9, 7}: after column 0 is erased from batchX, entry i
    // belongs to column i and the nominal is the extra last entry. batchFailed is not rotated and
    // still has the nominal first.
    s.batchIds = ids.cshift(1);
    s.batchObj.resize(obj.size());
    s.batchObj = obj.cshift(1);
    s.batchCon.resize(con.size());
    s.batchCon = con.cshift(1);
    // From here on the caller's arrays describe the nominal alone, as they would without a batch.
    Keep(ids, 1, -1);
    Keep(obj, 1, 0.0);
    Keep(con, 1, 0.0);
  }
  if (X.cols() < 1 || R.cols() < 1 || ids.size() < 1)
    throw CInvalidArgument(__FILE__, __LINE__);
  std::valarray<double> x, r;
  X.column(0, x);
  R.column(0, r);
  ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                   db.m_valdLDVar, db.m_valdSDVar);
  ExtractAllTypeResp(r, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp, db.m_valdLResp,
                     db.m_valdSResp);
  s.currentPoint = ids[0];
  const double g = EvalConstr(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp,
                              db.m_valdLResp, db.m_valdSResp, db.m_valdConsBound,
                              db.m_valdConsScale, db.m_valnConsMult, db.m_valdConsValue,
                              db.m_valnConsSubj, db.m_valnConsSubjType);
  // True only while both fields still have their values from Reset, that is before a best design
  // or an iteration has been recorded.
  if (s.iteration == 0 && s.bestIndex == -1)
    StoreWorstObjectives(task, db);
  s.OBJ = EvalObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp,
                  db.m_valdLResp, db.m_valdSResp, db.m_valnObjWorstDefined, db.m_valnObjSubj,
                  db.m_valnObjSubjType, db.m_valdObjWorst, db.m_valnObjGoal, db.m_valdObjTarget,
                  db.m_valdObjWeight);
  if (db.m_nDebug > 0) {
    DumpIf(true, "Constraints", db.m_valdConsValue);
    LPrint("Combined objective = %g\n", s.OBJ);
  }
  // An empty failure array counts as success, and only the design in column 0 decides.
  const bool valid = db.m_valbFailed.size() == 0 || !db.m_valbFailed[0];
  CheckBestDesign(task, s.iteration, &s.bestIndex, s.currentPoint, db.GetKEPMinimize(), s.OBJ,
                  s.NCON, db.m_vdRPRM[kRprmCTMIN], g, 1, valid);
}

// Appends (before the optimizer call) or removes (after it) the constraint
// that makes a design infeasible when its analysis failed, so that the
// optimizer backs away from regions where the analysis cannot run. Its
// gradient is never requested: after a gradient request its number is taken
// out of the active list, and put back at the same place before the next
// call with a zero gradient block.
void AutoFailedAdjustKEP(bool before, int task, int ncon, int npoints, int info, int* control) {
  State& s = S();
  CDB& db = RunCopy();
  // Without constraints of its own the problem gets no failed-analysis constraint either, and
  // control stays as the caller built it.
  if (ncon <= 0)
    return;
  // Positions remembered from another task would point into the wrong active list. Setting npoints
  // to 0 also keeps old failure flags from counting, so the constraint starts out satisfied.
  if (s.afTask != task) {
    s.afTask = task;
    s.afRemoved = false;
    s.afNAC = 0;
    s.afPos = -1;
    npoints = 0;
  }
  std::valarray<double>& g = db.m_valdConsValue;
  std::vector<int>& IPRM = db.m_vnIPRM;
  std::valarray<int>& IWK = db.m_valnIWK;
  std::valarray<double>& WK = db.m_valdWK;
  const std::size_t ndv = std::size_t(s.NDV);
  if (before) {
    control[steer::kNCON] = ncon + 1;
    bool failed = false;
    // One failed column is enough. After a batch has been split X has a single column, so there
    // only the nominal's failure counts.
    for (int p = 0; p < npoints && std::size_t(p) < db.m_valbFailed.size(); ++p)
      failed = failed || db.m_valbFailed[std::size_t(p)];
    Keep(g, std::size_t(ncon) + 1, 0.0);
    // The added constraint is the last one: with ncon 3 it is g[3] and has the number 4 in the
    // active list.
    g[std::size_t(ncon)] = failed ? 1.0 : -1.0;
    if (s.afRemoved && s.afPos >= 0) {
      IPRM[kIprmNAC] = s.afNAC;
      const std::size_t pos = std::size_t(s.afPos), nac = std::size_t(s.afNAC);
      // Both shifts run from the end down to pos, since going upward would overwrite entries
      // before they are moved. With the list {1, 2, 0}, afNAC 3 and afPos 1, the result is {1, 4,
      // 2} for ncon 3.
      for (std::size_t k = nac - 1; k > pos; --k)
        IWK[k] = IWK[k - 1];
      IWK[pos] = ncon + 1;
      // Gradient blocks follow the objective's: block k at NDV * (k + 1).
      for (std::size_t k = nac - 1; k > pos; --k)
        for (std::size_t j = 0; j < ndv; ++j)
          WK[ndv * (k + 1) + j] = WK[ndv * k + j];
      // With NDV 2 and pos 1 this clears WK[4] and WK[5]; the block that was there has just moved
      // to WK[6] and WK[7].
      for (std::size_t j = 0; j < ndv; ++j)
        WK[ndv * (pos + 1) + j] = 0.0;
    }
    return;
  }
  control[steer::kNCON] = ncon;
  Keep(g, std::size_t(ncon), 0.0);
  // Cleared after each OPTIM call and set again only when the number is found below, so a request
  // without it in the list leads to no reinsertion.
  s.afRemoved = false;
  if (info != 2)
    return;
  // The count before the removal is kept, because the reinsertion needs the full length.
  s.afNAC = IPRM[kIprmNAC];
  // For ncon 3 and the active list {1, 4, 2}, afPos becomes 1, the count drops from 3 to 2 and the
  // list becomes {1, 2, 0}. The gradient code therefore sees only the problem's real constraints.
  for (int k = 0; k < s.afNAC; ++k) {
    if (IWK[std::size_t(k)] != ncon + 1)
      continue;
    s.afPos = k;
    IPRM[kIprmNAC] -= 1;
    for (int m = k; m < s.afNAC - 1; ++m)
      IWK[std::size_t(m)] = IWK[std::size_t(m) + 1];
    IWK[std::size_t(s.afNAC - 1)] = 0;
    s.afRemoved = true;
    return;
  }
}

// Reads a real of the engine's work array, NaN outside it (the comparisons
// that use it then fail).
double WKAt(const CDB& db, long i) {
  return i >= 0 && std::size_t(i) < db.m_valdWK.size() ? db.m_valdWK[std::size_t(i)]
                                                       : std::numeric_limits<double>::quiet_NaN();
}
// The value outside the array is far enough below zero that adding the offsets used in KEPDone
// still gives a negative index, so a missing table ends as NaN in WKAt and not as a wrong read.
long IWKAt(const CDB& db, long i) {
  return i >= 0 && std::size_t(i) < db.m_valnIWK.size() ? db.m_valnIWK[std::size_t(i)] : -1000;
}

// The stop code, the result's multipliers and last iteration, the summary.
// Returns the stop code stored.
int KEPDone(int task, CDB& db) {
  State& s = S();
  const int method = db.GetKEPMethod();
  const bool constrained = s.NCON > 0;
  // Unconstrained runs and methods below SLP are limited by ITMAX, the others by JTMAX.
  const int limit = !constrained || method < kOptSLP ? db.m_vnIPRM[kIprmITMAX]
                                                      : db.m_vnIPRM[kIprmJTMAX];
  // Three convergence values the engine leaves behind (its layout table at
  // IWK[NRIWK-1]).
  const long p = IWKAt(db, s.NRIWK - 1);
  const long q = p >= 0 ? IWKAt(db, p + 25) : -1000;
  const double c = WKAt(db, q + 24), a = WKAt(db, q + 38), b = WKAt(db, q + 39);
  int stop = kStopNormal;
  // When the table could not be read, a and b are NaN, this test and the next are false, and the
  // decision falls to the objective history.
  if (constrained && a <= b)
    stop = method == kOptSQP ? kStopNullSearch : kStopKuhnTucker;
  else if (!constrained && a <= b)
    stop = kStopNullSearch;
  else {
    stop = CheckHardConvergence(s.OBJ, s.objChk, db.m_vdRPRM[kRprmDABOBJ],
                                db.m_vdRPRM[kRprmDELOBJ], false);
    // The history gave no verdict, so the method decides. A constrained SLP run with c at most
    // 1e-6 ends as Kuhn-Tucker; with a larger c it stays normal here and becomes soft convergence
    // below.
    if (stop == kStopNormal) {
      if (constrained && method < kOptSLP)
        stop = kStopKuhnTucker;
      else if (constrained && method == kOptSQP)
        stop = kStopNullSearch;
      else if (c <= 1e-6)
        stop = kStopKuhnTucker;
    }
  }
  if (constrained && (method == kOptSLP || method == kOptSQP) && stop == kStopNormal)
    stop = kStopSoftConv;
  // Has to come before the result is read: PutObject writes the whole record back, and the code
  // returned is the one found in it.
  SetStopCode(task, db.m_vnIPRM[kIprmStatus], db.m_vdRPRM[kRprmCTMIN], 0, 0, 0, s.iteration,
              limit, stop);

  POD* pod = RunDatabase();
  // Held until the function returns, so reading, changing and writing the result happen under one
  // lock.
  CLock lock(pod, 0);
  CResult result(pod);
  result.TaskID = task;
  {
    CTimedStretch reading(dbReadTime);
    if (!result.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  result.SetLagrangeMult(db.m_valnIWK, db.m_valdWK, db.m_vnIPRM[kIprmNAC]);
  result.LastIter = s.iteration;
  {
    CTimedStretch writing(dbWriteTime);
    result.PutObject();
  }
  if (db.m_nDebug > 0)
    LogRunSummary("DGO", result, true);
  return result.StopCode;
}

// The optimizer's own errors that leave no result to trust: storage too
// small (10), bounds that contradict each other (11), any other failure
// status (13). Code 12 is not among them: the engine also reports with it
// that it cut its list of retained constraints and went on.
bool OptimizerFailed(int stop) {
  return stop == kStopOptimizerFirst || stop == kStopOptimizerFirst + 1 || stop == kStopOptimizerLast;
}

// A matrix that already has the right shape is left alone, contents included.
void Reshape(CMatrix<double>& m, std::size_t rows, std::size_t cols) {
  if (m.rows() != rows || m.cols() != cols)
    m = CMatrix<double>(uint32_t(rows), uint32_t(cols));
}

// The reverse of ExtractAllTypeDV: it joins the four kinds of variables into one full design
// vector. Linked and synthetic values must be up to date before the call.
void FullDesignInto(CDB& db, CMatrix<double>& X, uint32_t column) {
  std::valarray<double> x;
  SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
             db.m_valnDVarType, x);
  X.ReplaceCol(column, x);
}

// Prepares X, R and flags for a return of code 2. A batch has the design in column 0 and its
// finite-difference designs after it; otherwise there is one column.
int AnalysisRequest(CDB& db, CMatrix<double>& X, CMatrix<double>& R, std::valarray<int>& flags) {
  State& s = S();
  // Stays at -2 unless a forward-difference batch sets it to 0 and exports its perturbations
  // below.
  CDB::m_nGradsCalc = -2;
  const bool batch = IsBatch(db);
  if (batch) {
    SetupFiniteDiff(1, X, s.perturb);
    // Column 0 is the design itself: no perturbation.
    std::valarray<double> rest(s.perturb.size() ? s.perturb.size() - 1 : 0);
    for (std::size_t i = 0; i < rest.size(); ++i)
      rest[i] = s.perturb[i + 1];
    s.perturb.resize(rest.size());
    s.perturb = rest;
    if (db.m_nDebug > 2) {
      CDebugUtil::DumpDoubleMatrix("Gradient design points (no nominal point)", fMLog, X, 0, 0);
      DumpIf(true, "Perturbations", s.perturb);
    }
    if (R.cols() != X.cols())
      R = CMatrix<double>(uint32_t(s.NRESPTOT), X.cols());
    flags.resize(X.cols());
    // For three columns this gives {0, 1, 1}, or {0, 0, 0} when finite-difference designs are to
    // be saved; the design itself is stored either way.
    flags = FDSave(db) ? 0 : 1;
    if (flags.size())
      flags[0] = 0;
    if (GradMethod(db) == kGradForward) {
      CDB::m_nGradsCalc = 0;
      CDB::m_valdPerturbExport.resize(s.perturb.size());
      CDB::m_valdPerturbExport = s.perturb;
    }
  }
  // OPTIM changes only the independent variables, so the dependent ones are recomputed before
  // FullDesignInto copies them.
  CompleteLinksSynth(db);
  if (db.m_nDebug > 0) {
    LPrint("Evaluating Responses...\n");
    CDebugUtil::DumpDoubleArray("Independent Design Variables", fMLog, db.m_valdIDVar);
    DumpIf(true, "Linked Design Variables", db.m_valdLDVar);
    DumpIf(true, "Synthetic Design Variables", db.m_valdSDVar);
  }
  if (!batch) {
    Reshape(X, std::size_t(s.NDVTOT), 1);
    Reshape(R, std::size_t(s.NRESPTOT), 1);
    flags.resize(1);
    flags = 0;
  }
  FullDesignInto(db, X, 0);
  // Saved last, when the dependent values are complete; DesignsAnalysed recalls them when the
  // answer comes.
  SaveRecallGlobDVs(true);
  return kReqEvalMatrix;
}

// Makes one OPTIM call and turns the INFO it leaves into the next request: 0 ends the run, 1 asks
// for an analysis, 2 for gradients. Designs and constraint values must be in the problem copy
// beforehand.
Next OptimizerStep(int task, CDB& db, CMatrix<double>& X, CMatrix<double>& R,
                   std::valarray<int>& flags, std::valarray<int>& gradList) {
  State& s = S();
  int control[steer::kControlSize] = {s.NDV, s.NCON, db.GetKEPMethod(), db.GetKEPMinimize(),
                                      s.NRWK, s.NRIWK, db.GetKEPPrint()};
  // The two adjusting calls must enclose OPTIM: the first lengthens the constraint array and
  // count, the second restores them, so the rest of the module works with NCON constraints. The
  // second call is given the new INFO.
  AutoFailedAdjustKEP(true, task, s.NCON, int(X.cols()), s.INFO, control);
  // Scaling is switched on just for OPTIM and undone right after it, since analysis and storage
  // use the unscaled variables.
  ScaleDVs(s.NDV, db.m_valdIDVar, db.m_valdLower, db.m_valdUpper, db.m_vnIPRM, 1);
  {
    CTimedStretch timing(kepTime);
    OPTIM(&s.INFO, control, db.m_valdIDVar, db.m_valdLower, db.m_valdUpper, db.m_valdConsValue,
          db.m_vdRPRM, db.m_vnIPRM, db.m_valdWK, db.m_valnIWK, &s.OBJ, s.dscrt, s.idscrt);
  }
  ScaleDVs(s.NDV, db.m_valdIDVar, db.m_valdLower, db.m_valdUpper, db.m_vnIPRM, 0);
  AutoFailedAdjustKEP(false, task, s.NCON, int(X.cols()), s.INFO, control);

  if (s.INFO == 0 && db.IsDiscrete() && db.GetKEPMethod() == kOptMAXKEP)
    SetBestDesign(task, db.m_valdIDVar, 1e-12);
  MaintainBest(task, &s.iteration, false);
  if (s.INFO == 0) {
    // The stop code is known only after KEPDone, so the completed status is written first and
    // replaced below if the optimizer failed.
    UpdateResult(task, kRunCompleted, kKeepDOEStatus, "");
    const int stop = KEPDone(task, db);
    if (OptimizerFailed(stop)) {
      // A run that stopped on an error is never stored as completed.
      const std::string reason = "The gradient optimizer stopped on an error (its status " +
                                 std::to_string(db.m_vnIPRM[kIprmStatus]) + ", stop code " +
                                 std::to_string(stop) + ")";
      LError("%s\n", reason.c_str());
      UpdateResult(task, kRunTerminated, kKeepDOEStatus, reason);
      return {kReqFatal};
    }
    return {kReqFinished};
  }
  // A value of 0 or more means that OPTIM has just finished an iteration; the history and best
  // point move on only then, not at each design tried.
  if (db.m_vnIPRM[kIprmIterEnd] >= 0) {
    s.bestIndex = 0;
    MaintainBest(task, &s.iteration, true);
    if (s.objChk.size()) {
      // The newest objective is at index 0: {5, 4, 3} shifts to {0, 5, 4}, and an OBJ of 2 then
      // makes it {2, 5, 4}. The oldest value drops out.
      s.objChk = s.objChk.shift(-1);
      s.objChk[0] = s.OBJ;
    }
    if (!CDB::m_bIsAPI)
      UpdateBestPoint(s.firstTask, task);
  }
  if (s.INFO == 1)
    return {AnalysisRequest(db, X, R, flags)};
  if (s.INFO != 2)
    return {kReqFinished};
  ++nNumGradCalc;
  // The answer can be internal, in which case Step goes round again instead of returning to the
  // dispatcher.
  return GradientRequest(task, X, R, flags, gradList);
}

// First digests what the caller brings for this code, then runs the optimizer, repeating both
// while the answer is internal.
int Step(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
         std::valarray<double>& con, std::valarray<int>& flags, CMatrix<double>& X,
         CMatrix<double>& R, std::valarray<int>& gradList, int* started) {
  RunDatabase();
  CDB& db = RunCopy();
  State& s = S();
  if (s.firstTask == 0)
    s.firstTask = task;
  // Cleared on each call and set only by the start case, so the caller can tell a start from a
  // continuation; a null pointer is accepted.
  if (started)
    *started = 0;
  for (;;) {
    switch (code) {
    case kReqStart:
      Reset(task, db);
      if (started)
        *started = 1;
      break;
    case kReqEvalMatrix: DesignsAnalysed(task, db, ids, obj, con, X, R); break;
    case kReqEvalDesign:
    case kReqGradients:
      if (!GradientsArrived(code, task, ids, obj, con, X, R))
        return kReqFatal;
      break;
    default: break;
    }
    // Reached by each code that did not return above, including unknown ones, which go to the
    // optimizer with the problem copy as it stands.
    const Next next = OptimizerStep(task, db, X, R, flags, gradList);
    if (!next.internal)
      return next.code;
    code = next.code;
  }
}

} // namespace

int DGO_Continuous(int code, const int task, std::valarray<int>& ids,
                   std::valarray<double>& obj, std::valarray<double>& con,
                   std::valarray<int>& flags, CMatrix<double>& X, CMatrix<double>& R,
                   std::valarray<int>& gradList, int* started) {
  // The lambda holds references to the arguments, which is sound because its result is needed
  // before this function can return.
  return morv::Relog(__FILE__, __LINE__, [&] {
    return Step(code, task, ids, obj, con, flags, X, R, gradList, started);
  });
}

// A caller may pass null for a part it does not want.
void GetDGOVersion(int* major, int* minor, int* build) {
  if (major)
    *major = 6;
  if (minor)
    *minor = 20;
  if (build)
    *build = 0;
}
