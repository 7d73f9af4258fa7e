// The module entry of the genetic algorithm: the start of a run, a
// generation's analysed members, the core step and the analysis request,
// and the completion summary.
//
// States (Genalg.h draws the protocol): Start -> CoreStep -> Request
// answers a start; Evaluated -> (finished) or CoreStep -> Request answers
// an analysed generation. Any other code goes to CoreStep as a generation.
#include <algorithm>
#include <string>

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
#include "genalg/GAState.h"
#include "genalg/Genalg.h"
#include "genalg/MorvGA.h"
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

namespace {

using namespace genalg::detail;

constexpr int kCoreDone = 2;

// What a run keeps between calls; a start replaces all of it.
struct State {
  int currentPoint = -1;
  int iteration = 0;  // advanced by MaintainBest
  int bestIndex = -1; // CheckBestDesign's count of checked designs
  int coreStatus = 0;
  int NCON = 0, NDV = 0, NDVTOT = 0, NRESPTOT = 0;
  double OBJ = 0.0;
  std::valarray<int> ints;
  std::valarray<double> reals;
  int P = 0, ITRMOP = 0, window = 0, ITMIN = 0, ITMAX = 0;
  double tolerance = 0.0, relHard = 0.0, absHard = 0.0, relSoft = 0.0, absSoft = 0.0;
  std::valarray<int> population, counts;
  std::valarray<double> memberObj, memberCon; // per population slot, for the core
  bool firstGeneration = true;
};

State& S() {
  static State state;
  return state;
}

void DumpIf(const char* title, const std::valarray<double>& v) {
  if (v.size())
    CDebugUtil::DumpDoubleArray(title, fMLog, v);
}

void Reshape(CMatrix<double>& m, std::size_t rows, std::size_t cols) {
  if (m.rows() != rows || m.cols() != cols)
    m = CMatrix<double>(uint32_t(rows), uint32_t(cols));
}

class GARun {
public:
  GARun(int task, std::valarray<int>& ids, std::valarray<double>& obj,
        std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R)
      : m_task(task), m_ids(ids), m_obj(obj), m_con(con), m_X(X), m_R(R), m_db(RunCopy()),
        m_s(S()) {}

  int Step(int code) {
    // Only a started run has a population to step.
    if (code != kReqStart && m_s.population.size() == 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    switch (code) {
    case kReqStart:
      return Start();
    case kReqEvalMatrix:
      return Evaluated();
    default:
      return CoreStep(code);
    }
  }

private:
  // Code 0: a fresh state, the settings, the value tables of this task and
  // the first population.
  int Start() {
    m_s = State();
    m_s.NCON = int(m_db.m_valdConsBound.size());
    m_s.NDV = int(m_db.m_valdIDVar.size());
    m_s.NDVTOT = int(m_db.m_valnDVarSeq.size());
    m_s.NRESPTOT = int(m_db.m_valnRespSeq.size());
    GetGAParams(m_task, m_s.ints, m_s.reals, &m_s.P, &m_s.ITRMOP, &m_s.window, &m_s.ITMIN,
                &m_s.ITMAX, &m_s.tolerance, &m_s.relHard, &m_s.absHard, &m_s.relSoft,
                &m_s.absSoft);
    // The core and the module must agree on the population: a size the
    // core would replace is refused here.
    if (m_s.P < 2) {
      LError("Population size (%d) must be larger than 1.\n", m_s.P);
      UpdateResult(m_task, kRunTerminated, kKeepDOEStatus, "");
      return kReqFatal;
    }
    m_s.population.resize(std::size_t(m_s.NDV) * std::size_t(m_s.P));
    m_s.memberObj.resize(std::size_t(m_s.P));
    m_s.memberCon.resize(std::size_t(m_s.P));
    ResetConvergenceCheck();
    Tables().built = false;
    std::valarray<int> none;
    MapDiscrEntriesGA(m_db.m_valdLower, m_db.m_valdUpper, none, m_db.m_valdIDVar, m_s.counts);
    return CoreStep(kReqStart);
  }

  // Code 2: the analysed members into the core's arrays, the best design,
  // convergence.
  int Evaluated() {
    State& s = m_s;
    CDB& db = m_db;
    const int minmax = db.GetKEPMinimize();
    const uint32_t cols = m_X.cols();
    // The elite was not analysed again: its values from its slot of the
    // generation before, before the new members overwrite them.
    if (!s.firstGeneration) {
      const std::size_t elite = std::size_t(s.ints[kIntElite]);
      s.memberObj[0] = s.memberObj[elite];
      s.memberCon[0] = s.memberCon[elite];
    }
    if (db.m_nDebug > 0)
      LPrint("\n\n After responses are evaluated:\n");
    uint32_t bestColumn = 0;
    double bestObj = 0.0, bestCon = 0.0;
    std::valarray<double> full;
    for (uint32_t j = 0; j < cols; ++j) {
      const std::size_t slot = s.firstGeneration ? j : j + 1;
      m_X.column(j, full);
      ExtractAllTypeDV(full, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar,
                       db.m_valdCDVar, db.m_valdLDVar, db.m_valdSDVar);
      m_R.column(j, full);
      ExtractAllTypeResp(full, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp,
                         db.m_valdLResp, db.m_valdSResp);
      s.currentPoint = j < m_ids.size() ? m_ids[j] : -1;
      double g;
      if (j < db.m_valbFailed.size() && db.m_valbFailed[j]) {
        // The worst value in the task's sense, so that neither the best
        // design nor the core chases a failed analysis.
        s.OBJ = minmax == 1 ? -kFailedValue : kFailedValue;
        g = s.NCON > 0 ? kFailedValue : -kFailedValue;
      } else {
        s.OBJ = m_obj[j];
        g = m_con[j];
      }
      if (db.m_nDebug > 0) {
        DumpIf("Independent Design Variables", db.m_valdIDVar);
        DumpIf("Linked Design Variables", db.m_valdLDVar);
        DumpIf("Synthetic Design Variables", db.m_valdSDVar);
        DumpIf("Constraints", db.m_valdConsValue);
        LPrint("Combined objective = %g  Worst constraint = %g\n", s.OBJ, g);
      }
      // The task's first design point sets the normalisers of its objectives.
      if (s.currentPoint == 0)
        StoreWorstObjectives(m_task, db);
      CheckBestDesign(m_task, s.iteration, &s.bestIndex, s.currentPoint, minmax, s.OBJ, s.NCON,
                      s.tolerance, g, 1, true);
      if (slot < s.memberObj.size()) {
        s.memberObj[slot] = minmax == 1 ? -s.OBJ : s.OBJ;
        s.memberCon[slot] = g;
      }
      if (j == 0 || IsBetterPoint(s.NCON, minmax, s.tolerance, s.OBJ, bestObj, g, bestCon) == 1) {
        bestColumn = j;
        bestObj = s.OBJ;
        bestCon = g;
      }
    }
    MaintainBest(m_task, &s.iteration, false);
    if (cols > 0) {
      m_X.column(bestColumn, full);
      ExtractIndDVs(full, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar);
    }
    const int converged = ConvergenceCheck(bestObj, bestCon, db.m_valdIDVar, s.tolerance,
                                           s.relHard, s.absHard, s.relSoft, s.absSoft, s.ITRMOP,
                                           s.window, true);
    const bool atLimit = s.iteration + 1 >= s.ITMAX;
    if ((s.iteration + 1 >= s.ITMIN && converged != 0) || atLimit) {
      StoreStopCode(converged != 0 && s.iteration + 1 >= s.ITMIN ? converged : kStopMaxIter);
      UpdateResult(m_task, kRunCompleted, kKeepDOEStatus, "");
      GADone();
      return kReqFinished;
    }
    s.firstGeneration = false;
    return CoreStep(kReqEvalMatrix);
  }

  // The next generation from the core (the first at code 0).
  int CoreStep(int code) {
    State& s = m_s;
    {
      CTimedStretch timing(kepTime);
      morvga(&s.coreStatus, s.NDV, s.NCON, &s.ints[0], &s.reals[0], &s.counts[0],
             &s.memberObj[0], &s.memberCon[0], &s.population[0]);
    }
    if (s.coreStatus != kCoreDone) {
      LError("Was not able to allocate memory inside GA.\n");
      UpdateResult(m_task, kRunTerminated, kKeepDOEStatus, "");
      GADone();
      return kReqFatal;
    }
    if (code != kReqStart)
      s.bestIndex = 0;
    MaintainBest(m_task, &s.iteration, true);
    if (code != kReqStart && !s.firstGeneration && !CDB::m_bIsAPI)
      UpdateBestPoint(m_task, m_task);
    return Request(code);
  }

  // The members to analyse into X: all of them in the first generation,
  // the elite left out afterwards.
  int Request(int code) {
    State& s = m_s;
    CDB& db = m_db;
    const int first = s.firstGeneration ? 0 : 1;
    const std::size_t cols = std::size_t(s.P - first);
    Reshape(m_X, std::size_t(s.NDVTOT), cols);
    Reshape(m_R, std::size_t(s.NRESPTOT), cols);
    if (db.m_nDebug > 1)
      LPrint("\n\nEvaluating Responses at the points ...\n");
    if (code == kReqStart && int(db.m_Task.m_NGOControl.InitDOE) != kDOERandom) {
      GAInitialFromDOE(s.P, s.counts, s.population, m_X, m_R);
      return kReqEvalMatrix;
    }
    const std::size_t n = std::size_t(s.NDV);
    std::valarray<double> x;
    for (int p = first; p < s.P; ++p) {
      std::valarray<int> genes = s.population[std::slice(std::size_t(p) * n, n, 1)];
      MapDiscrEntriesGA(db.m_valdLower, db.m_valdUpper, genes, db.m_valdIDVar, s.counts);
      EvalDependentDVs(db);
      if (db.m_nDebug > 1) {
        DumpIf("Independent Design Variables", db.m_valdIDVar);
        DumpIf("Linked Design Variables", db.m_valdLDVar);
        DumpIf("Synthetic Design Variables", db.m_valdSDVar);
      }
      SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                 db.m_valnDVarSeq, db.m_valnDVarType, x);
      m_X.ReplaceCol(uint32_t(p - first), x);
    }
    return kReqEvalMatrix;
  }

  // Why the run stopped: the convergence code, or the iteration limit.
  void StoreStopCode(int code) {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = [&] {
      CTimedStretch reading(dbReadTime);
      return results::Require<CResult>(pod, {m_task, 0, 0});
    }();
    result.StopCode = code;
    CTimedStretch writing(dbWriteTime);
    result.PutObject();
  }

  int m_task;
  std::valarray<int>& m_ids;
  std::valarray<double>& m_obj;
  std::valarray<double>& m_con;
  CMatrix<double>& m_X;
  CMatrix<double>& m_R;
  CDB& m_db;
  State& m_s;
};

} // namespace

int GAModule(int code, const int task, std::valarray<int>& ids, std::valarray<double>& obj,
             std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    RunDatabase();
    GARun run(task, ids, obj, con, X, R);
    return run.Step(code);
  });
}

void GADone() {
  if (journal.GetDebugLevel() <= 0)
    return;
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    const int task = int(RunCopy().m_Task.TaskID);
    const CResult result = [&] {
      CLock lock(pod, 0);
      CTimedStretch reading(dbReadTime);
      return results::Require<CResult>(pod, {task, 0, 0});
    }();
    LogRunSummary("GA", result, false);
  });
}
