// The particle swarm module: start, members analysed, the core step, the
// request of the next generation, the start from the task's design points
// and the completion.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/BestDesign.h"
#include "evalkit/ConvergenceCheck.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/Measures.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunSummary.h"
#include "evalkit/Vectors.h"
#include "evalkit/WorstObjectives.h"
#include "expgen/GetDOEPoints.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CLogTime.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "swarmo/PSOCore.h"
#include "swarmo/PSOTables.h"
#include "swarmo/Swarmo.h"

namespace {

using Index = std::size_t;

// The objective and worst constraint a failed analysis stands for: the
// worst objective in the task's sense, a violated constraint (or, without
// constraint bounds, none).
constexpr double kFailed = 1e30;

struct State {
  int currentPoint = -1;
  int iteration = 0;
  int bestIndex = -1;
  int coreStatus = 0;
  int NCON = 0, NDV = 0, NDVTOT = 0, NRESPTOT = 0;
  double OBJ = 0.0;
  std::valarray<int> ints;
  std::valarray<double> reals;
  int P = 0, itrmop = 0, window = 0, itmin = 0, itmax = 0;
  double tol = 0.0, relHard = 0.0, absHard = 0.0, relSoft = 0.0, absSoft = 0.0;
  std::valarray<double> positions;
  std::valarray<int> counts;
  std::valarray<bool> discrete;
  std::valarray<double> searchLower, searchUpper;
  std::valarray<double> memberObj, memberCon; // what the core ranks
};

State& S() {
  static State state;
  return state;
}

void DumpIf(const char* title, const std::valarray<double>& v) {
  if (v.size())
    CDebugUtil::DumpDoubleArray(title, fMLog, v);
}

void Reshape(CMatrix<double>& m, int rows, int cols) {
  if (m.rows() != uint32_t(rows) || m.cols() != uint32_t(cols))
    m = CMatrix<double>(uint32_t(rows), uint32_t(cols));
}

// The problem copy's current design from member p's positions, into column
// `column` of X.
void MemberInto(CDB& db, int p, CMatrix<double>& X, uint32_t column) {
  State& s = S();
  for (int i = 0; i < s.NDV; ++i)
    db.m_valdIDVar[Index(i)] = s.positions[Index(p) * Index(s.NDV) + Index(i)];
  MapDiscrEntriesPSO(db.m_valdLower, db.m_valdUpper, db.m_valdIDVar, s.counts);
  EvalDependentDVs(db);
  if (db.m_nDebug > 1) {
    DumpIf("Independent Design Variables", db.m_valdIDVar);
    DumpIf("Linked Design Variables", db.m_valdLDVar);
    DumpIf("Synthetic Design Variables", db.m_valdSDVar);
  }
  std::valarray<double> x;
  SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
             db.m_valnDVarType, x);
  X.ReplaceCol(column, x);
}

// The task's result, the read timed; the caller holds the lock.
CResult ReadResult(POD* pod, int task) {
  CTimedStretch reading(dbReadTime);
  return results::Require<CResult>(pod, {task, 0, 0});
}

// The stop code of a finished run in the task's result.
void StoreStopCode(int task, int stop) {
  POD* pod = RunDatabase();
  CLock lock(pod, 0);
  CResult result = ReadResult(pod, task);
  result.StopCode = stop;
  CTimedStretch writing(dbWriteTime);
  result.PutObject();
}

// Resets the state for a run of the task; false when its population size
// cannot make a swarm.
bool Start(int task, CDB& db) {
  State& s = S();
  s = State{};
  s.NCON = int(db.m_valdConsBound.size());
  s.NDV = int(db.m_valdIDVar.size());
  s.NDVTOT = int(db.m_valnDVarSeq.size());
  s.NRESPTOT = int(db.m_valnRespSeq.size());
  GetPSOParams(task, s.ints, s.reals, &s.P, &s.itrmop, &s.window, &s.itmin, &s.itmax, &s.tol,
               &s.relHard, &s.absHard, &s.relSoft, &s.absSoft);
  // The core would make a swarm of 20 of a size below 1 while the module
  // kept its own: refused, as the design control refuses it.
  if (s.P < 2) {
    LError("Population size (%d) must be larger than 1.\n", s.P);
    UpdateResult(task, kRunTerminated, kKeepDOEStatus, "");
    return false;
  }
  ResetConvergenceCheck();
  swarmo::detail::ForgetDiscrTables();
  s.positions.resize(Index(s.NDV) * Index(s.P));
  std::valarray<double> values = db.m_valdIDVar;
  MapDiscrEntriesPSO(db.m_valdLower, db.m_valdUpper, values, s.counts);
  s.discrete.resize(s.counts.size());
  for (Index i = 0; i < s.counts.size(); ++i)
    s.discrete[i] = s.counts[i] != 0;
  CreateGABounds(s.counts, db.m_valdLower, db.m_valdUpper, s.searchLower, s.searchUpper);
  s.memberObj.resize(Index(s.P));
  s.memberCon.resize(Index(s.P));
  return true;
}

// The generation's members: their values for the core, the best design;
// true when the run ends here (converged or at the iteration limit).
bool MembersAnalysed(int task, CDB& db, std::valarray<int>& ids, std::valarray<double>& obj,
                     std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  State& s = S();
  if (X.cols() < uint32_t(s.P) || R.cols() < uint32_t(s.P) || ids.size() < Index(s.P) ||
      obj.size() < Index(s.P) || con.size() < Index(s.P))
    throw CInvalidArgument(__FILE__, __LINE__);
  if (db.m_nDebug > 0)
    LPrint("\n\n After responses are evaluated:\n");
  const int sense = db.GetKEPMinimize();
  int best = 0;
  double bestObj = 0.0, bestCon = 0.0;
  for (int j = 0; j < s.P; ++j) {
    const Index q = Index(j);
    std::valarray<double> x, r;
    X.column(uint32_t(j), x);
    R.column(uint32_t(j), r);
    ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                     db.m_valdLDVar, db.m_valdSDVar);
    ExtractAllTypeResp(r, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp, db.m_valdLResp,
                       db.m_valdSResp);
    s.currentPoint = ids[q];
    const bool failed = q < db.m_valbFailed.size() && db.m_valbFailed[q];
    double g = con[q];
    s.OBJ = obj[q];
    if (failed) {
      // The worst value in the task's sense: a maximization would otherwise
      // take a failed design for the best one.
      s.OBJ = sense == 1 ? -kFailed : kFailed;
      g = s.NCON > 0 ? kFailed : -kFailed;
    }
    if (db.m_nDebug > 0) {
      // The member's own constraint values for the dump (the evaluation
      // leaves those of the last design analysed).
      EvalConstr(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                 db.m_valdSResp, db.m_valdConsBound, db.m_valdConsScale, db.m_valnConsMult,
                 db.m_valdConsValue, db.m_valnConsSubj, db.m_valnConsSubjType);
      DumpIf("Independent Design Variables", db.m_valdIDVar);
      DumpIf("Linked Design Variables", db.m_valdLDVar);
      DumpIf("Synthetic Design Variables", db.m_valdSDVar);
      DumpIf("Constraints", db.m_valdConsValue);
      LPrint("Combined objective = %g  Worst constraint = %g\n", s.OBJ, g);
    }
    if (s.currentPoint == 0)
      StoreWorstObjectives(task, db);
    CheckBestDesign(task, s.iteration, &s.bestIndex, s.currentPoint, sense, s.OBJ, s.NCON, s.tol,
                    g, 1, true);
    s.memberObj[q] = sense == 1 ? -s.OBJ : s.OBJ;
    s.memberCon[q] = g;
    if (j == 0 || IsBetterPoint(s.NCON, sense, s.tol, s.OBJ, bestObj, g, bestCon) == 1) {
      best = j;
      bestObj = s.OBJ;
      bestCon = g;
    }
  }
  MaintainBest(task, &s.iteration, false);
  std::valarray<double> x;
  X.column(uint32_t(best), x);
  ExtractIndDVs(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar);
  const int code = ConvergenceCheck(bestObj, bestCon, db.m_valdIDVar, s.tol, s.relHard, s.absHard,
                                    s.relSoft, s.absSoft, s.itrmop, s.window, true);
  const bool converged = code != 0 && s.iteration + 1 >= s.itmin;
  if (!converged && s.iteration + 1 < s.itmax)
    return false;
  UpdateResult(task, kRunCompleted, kKeepDOEStatus, "");
  StoreStopCode(task, converged ? code : kStopMaxIter);
  PSODone();
  return true;
}

// One step of the core; false when it failed.
bool CoreStep(int code, int task) {
  State& s = S();
  {
    CTimedStretch timing(kepTime);
    MorvPSO(&s.coreStatus, s.NDV, s.NCON, s.ints, s.reals, s.searchLower, s.searchUpper,
            s.discrete, s.memberObj, s.memberCon, s.positions);
  }
  if (s.coreStatus != 2) {
    LError("Runtime error encountered inside PSO.\n");
    UpdateResult(task, kRunTerminated, kKeepDOEStatus, "");
    PSODone();
    return false;
  }
  // The first generation is iteration 0: the iteration ends with each
  // evaluated generation.
  if (code != kReqStart) {
    s.bestIndex = 0;
    MaintainBest(task, &s.iteration, true);
    if (!CDB::m_bIsAPI)
      UpdateBestPoint(task, task);
  }
  return true;
}

int Request(int code, CDB& db, CMatrix<double>& X, CMatrix<double>& R) {
  State& s = S();
  Reshape(X, s.NDVTOT, s.P);
  Reshape(R, s.NRESPTOT, s.P);
  if (db.m_nDebug > 1)
    LPrint("\n\nEvaluating Responses at the points ...\n");
  if (code == kReqStart && db.m_Task.m_NGOControl.InitDOE != kDOERandom) {
    PSOInitialFromDOE(s.P, s.counts, s.positions, X, R);
    return kReqEvalMatrix;
  }
  for (int p = 0; p < s.P; ++p)
    MemberInto(db, p, X, uint32_t(p));
  return kReqEvalMatrix;
}

int Step(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
         std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  RunDatabase();
  CDB& db = RunCopy();
  if (code == kReqStart) {
    if (!Start(task, db))
      return kReqFatal;
  } else if (code == kReqEvalMatrix) {
    if (MembersAnalysed(task, db, ids, obj, con, X, R))
      return kReqFinished;
  }
  if (!CoreStep(code, task))
    return kReqFatal;
  return Request(code, db, X, R);
}

} // namespace

int PSOModule(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
              std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  return morv::Relog(__FILE__, __LINE__, [&] { return Step(code, task, ids, obj, con, X, R); });
}

void GetPSOParams(int task, std::valarray<int>& ints, std::valarray<double>& reals, int* P,
                  int* itrmop, int* window, int* itmin, int* itmax, double* tol,
                  double* relHard, double* absHard, double* relSoft, double* absSoft) {
  (void)task;
  const CNGOControl& c = RunCopy().m_Task.m_NGOControl;
  const int fixed = c.FixedSeedFlag, seed = c.RandSeed;
  const int rule = fixed == 0 ? 0 : (seed >= 2 ? seed : 1);
  ints.resize(std::max(ints.size(), Index(kPSOIntCount)));
  reals.resize(std::max(reals.size(), Index(kPSORealCount)));
  ints[kPSORandomVelocity] = ints[kPSOCraziness] = ints[kPSOVelocityReset] =
      ints[kPSOInertiaUpdate] = 1;
  ints[kPSOSize] = c.PopSize;
  ints[kPSOSeed] = rule;
  const double r[kPSORealCount] = {c.Inertia, c.TrustParam1, c.TrustParam2, 0.1, c.VioConsTol,
                                   0.35,      0.2,           0.975,         0.1, 1.0,
                                   1e6,       0.001};
  for (int i = 0; i < kPSORealCount; ++i)
    reals[Index(i)] = r[i];
  *P = c.PopSize;
  *itrmop = c.IterConv;
  *window = int(std::round(double(c.IterConv) * 5.0));
  *itmin = c.MinIter;
  *itmax = c.MaxIter;
  *tol = c.VioConsTol;
  *relHard = c.RelObjTol;
  *absHard = c.AbsObjTol;
  *relSoft = c.RelDVTol;
  *absSoft = c.AbsDVTol;
}

void PSOInitialFromDOE(int P, std::valarray<int>& counts, std::valarray<double>& positions,
                       CMatrix<double>& X, CMatrix<double>& R) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    const int n = int(db.m_valdIDVar.size());
    std::valarray<int> ids;
    CMatrix<double> D, DR;
    GetDOEPoints(&db, 0, 0, 0.0, 0, 10, ids, D, DR);
    const int m = int(D.cols());
    Reshape(X, int(db.m_valnDVarSeq.size()), P);
    Reshape(R, int(db.m_valnRespSeq.size()), P);
    for (int j = 0; j < std::min(P, m); ++j) {
      std::valarray<double> x, r;
      D.column(uint32_t(j), x);
      DR.column(uint32_t(j), r);
      X.ReplaceCol(uint32_t(j), x);
      R.ReplaceCol(uint32_t(j), r);
    }
    // The user's points first, then as many random members as are missing.
    for (int j = m; j < P; ++j)
      MemberInto(db, j - m, X, uint32_t(j));
    for (int p = 0; p < P; ++p) {
      std::valarray<double> x, ind(0.0, Index(n));
      X.column(uint32_t(p), x);
      ExtractIndDVs(x, db.m_valnDVarSeq, db.m_valnDVarType, ind);
      for (int i = 0; i < n; ++i) {
        double v = ind[Index(i)];
        // An integer or set variable's position is its offset among the
        // admissible values, as the swarm moves it.
        if (Index(i) < counts.size() && counts[Index(i)] != 0)
          v = swarmo::detail::EncodeOffset(i, v, db.m_valdLower[Index(i)],
                                           db.m_valdUpper[Index(i)], counts[Index(i)]);
        positions[Index(p) * Index(n) + Index(i)] = v;
      }
    }
  });
}

void PSODone() {
  morv::Relog(__FILE__, __LINE__, [&] {
    const CDB& db = RunCopy();
    if (db.m_nDebug <= 0)
      return;
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    const CResult result = ReadResult(pod, db.m_Task.TaskID);
    LogRunSummary("PSO", result, false);
  });
}

void GetPSOVersion(int* major, int* minor, int* build) {
  if (major)
    *major = 6;
  if (minor)
    *minor = 21;
  if (build)
    *build = 0;
}
