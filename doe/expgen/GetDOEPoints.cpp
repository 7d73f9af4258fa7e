/*
 * Turns the running task's settings into a set of design points and stores them with the task's
 * records. CPointRun::Run drives the steps in a fixed order: choose the design, count its points,
 * settle the model, fill the candidates from a generator or the user's points, cut them to a
 * D-optimal subset if asked, then build the matrices and close the result. The steps pass
 * candidates on as rows of m_cand; for a user design ids, m_analyze and m_userResp run parallel to
 * those rows. The run copy's variable and response vectors are scratch space, refilled for one
 * point after another.
 */
#include "expgen/GetDOEPoints.h"

#include <string>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/ApproxModel.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/Vectors.h"
#include "expgen/DOEErrors.h"
#include "expgen/DOEMessages.h"
#include "expgen/DOptimal.h"
#include "expgen/DesignMatrix.h"
#include "expgen/Scaling.h"
#include "expgen/StdDesigns.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CLogTime.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

namespace {

// The source name the exceptions leaving the point generation are logged
// with.
constexpr const char* kSource = "getdoepoints";

// The tolerance of the generators' and the scaling's degenerate ranges.
constexpr double kMachineEps = 2.220446049250313e-16;

// The value that marks a statistic not computed yet.
constexpr double kNotComputed = 1.0e30;

// GetObject is evaluated while the local stretch object still exists, so the database time is
// counted in dbReadTime. A false result is passed on for the caller to handle.
template <class Record> bool TimedRead(Record& r) {
  CTimedStretch reading(dbReadTime);
  return r.GetObject();
}
template <class Record> void TimedWrite(Record& r) {
  CTimedStretch writing(dbWriteTime);
  r.PutObject();
}

bool IsRSA(const CDB& db) { return db.m_Task.TaskType == kRSATask; }

// Has to run before the throw: the terminated status it sets is what Run's catch block tests, and
// without it the block would store the failure a second time.
void StoreFailure(CResult& result, int points) {
  result.NumPoints = points;
  result.TotalPoints = points;
  result.RunStatus = kRunTerminated;
  result.DOEStatus = kDOEPointsStored;
  TimedWrite(result);
}

// One run of the point generation: the steps share the task's settings, the
// candidates and the records being written.
class CPointRun {
public:
  CPointRun(CDB& db, POD* pod) : m_db(db), m_pod(pod), m_result(pod), m_summary(pod) {}

  void Run(int replicates, int starSets, double alpha, int centers, int nTries,
           std::valarray<int>& ids, CMatrix<double>& X, CMatrix<double>& R);

private:
  void ChooseDesign();
  void DefineModel();
  void Generate(int replicates, int starSets, double alpha, int centers, std::valarray<int>& ids);
  void ReadUserPoints(std::valarray<int>& ids);
  void SelectDOptimal(int nTries, std::valarray<int>& ids);
  void WriteEmptyModel();
  void Assemble(CMatrix<double>& X, CMatrix<double>& R);
  void Finish(int nOut);

  // Both counts unchanged or as given, run status 4, DOE status 2, the
  // message, then the exception.
  [[noreturn]] void NotEnough(int points, void (*log)(CDB*, int, int), int a, int b) {
    StoreFailure(m_result, points);
    log(&m_db, a, b);
    throw CNotEnoughDOEPoints(__FILE__, __LINE__);
  }
  // m_result goes in by reference, so the status stored there is also the one Run sees when the
  // exception arrives.
  [[noreturn]] void Fail(const char* text) {
    ThrowDOEPointsError1(m_design, m_nFinal, m_nPts, m_result, text);
  }
  CDPoint ReadPoint(int id);
  bool User() const { return m_design == kDOEUserDefined; }

  // The run copy is changed along the way: its variables and responses keep whichever point was
  // handled last, and Finish replaces its task's analyze flags.
  CDB& m_db;
  POD* m_pod;
  CResult m_result;
  CRDOE m_summary;
  int m_n = 0;             // independent design variables
  int m_design = 0, m_option = 0;
  int m_nPts = 0;          // candidates counted (user design: the user points)
  // Starts as the D-optimal count or the full count; without a D-optimal cut ReadUserPoints lowers
  // it to the points that pass the constraints. The extra point 0 of a response-surface task is
  // not counted here.
  int m_nFinal = 0;        // points the run ends with
  int m_nCand = 0;         // candidates after the constraint filter
  int m_model = 0;         // the model the point set is made for
  int m_nTerms = 0;
  bool m_approx = false;
  std::valarray<int> m_exponents;
  // Only the first m_nCand rows mean anything after filtering, and Assemble reads just the first
  // m_nFinal.
  std::valarray<double> m_cand;      // point-major, m_n values per candidate
  std::valarray<int> m_analyze;      // user design: the flag of each candidate
  std::vector<std::valarray<double>> m_userResp; // user design: responses per candidate
};

CDPoint CPointRun::ReadPoint(int id) {
  CDPoint p(m_pod);
  p.TaskID = m_db.m_Task.TaskID;
  p.PointID = id;
  if (!TimedRead(p)) {
    LException(kSource, __LINE__, "GetDOEPoints: GetDPoint");
    LPrint("Point ID: %i\n", id);
    throw CGetObject(__FILE__, __LINE__);
  }
  return p;
}

// Only the design and its option depend on the kind of task; the model and the D-optimal settings
// come from m_DOEControl for every kind.
void CPointRun::ChooseDesign() {
  const CTask& t = m_db.m_Task;
  if (t.TaskType == kRSATask) {
    m_design = t.m_RSAControl.InitDOE;
    m_option = t.m_RSAControl.SubModelCode;
  } else if (t.TaskType == kNGOTask) {
    const int strategy = t.m_NGOControl.InitDOE;
    if (strategy == kDOERandom) {
      m_design = kDOERandom;
      m_option = t.m_NGOControl.PopSize;
    } else if (strategy == kDOEUserDefined) {
      m_design = kDOEUserDefined;
      m_option = 0;
    } else {
      // The point counts stay as they were read, since no design has been counted yet.
      m_result.RunStatus = kRunTerminated;
      m_result.DOEStatus = kDOEPointsStored;
      TimedWrite(m_result);
      LError("The supplied DOE method (%i) is not supported in NGO.\n", strategy);
      LPrint("      The supported DOE methods are: Random and UserDOE.\n\n");
      throw CNotEnoughDOEPoints(__FILE__, __LINE__);
    }
  } else {
    const CDOEControl& c = t.m_DOEControl;
    m_design = c.Method;
    // A method outside Options gets option 0 instead of an out-of-range read. Whether a generated
    // design exists at all is decided later, by the sign of NPtDOE's count in Run.
    m_option = m_design >= 0 && std::size_t(m_design) < c.Options.size()
                   ? int(c.Options[std::size_t(m_design)])
                   : 0;
  }
}

// With a D-optimal cut the number of points can override the chosen model. For n = 3 the limits
// are 4, 7 and 10: 3 points fail, 4 to 6 give the linear model, 7 to 9 the pure quadratic, and
// from 10 on the setting stands. The stepwise setting is represented by the full quadratic terms.
void CPointRun::DefineModel() {
  const CDOEControl& c = m_db.m_Task.m_DOEControl;
  const int nD = c.DOptimalPoints;
  m_model = c.Model == kModelMixedForward ? kModelFullQuadratic : int(c.Model);
  if (c.DOptimalFlag) {
    const int n = m_n;
    if (nD < n + 1) {
      m_result.RunStatus = kRunTerminated;
      m_result.DOEStatus = kDOEPointsStored;
      TimedWrite(m_result);
      LError("The final number of D-optimal points (%i) is too small to fit\n", nD);
      LPrint("      the linear model.\n");
      LPrint("      At least %i (Number of independent design variables + 1) points are needed\n\n",
             n + 1);
      throw CNotEnoughDOEPoints(__FILE__, __LINE__);
    }
    // The term counts of the linear, the pure quadratic and the full
    // quadratic model.
    if (nD < 2 * n + 1)
      m_model = kModelLinear;
    else if (nD < (n + 1) * (n + 2) / 2)
      m_model = kModelPureQuadratic;
  }
  CTimedStretch building(mbuildTime);
  m_nTerms = DefineApproxModel(m_n, m_nFinal, m_model, 0, m_approx, m_exponents);
  if (m_nTerms < 0)
    Fail("DOE encountered an unknown type of DOE model\n\n");
}

void CPointRun::Generate(int replicates, int starSets, double alpha, int centers,
                         std::valarray<int>& ids) {
  // Copies, so that nothing done to these arrays during generation can reach the run copy's own
  // bounds.
  std::valarray<double> lower = m_db.m_valdLower, upper = m_db.m_valdUpper;
  std::valarray<int> generators;
  int resolution = 0;
  const int count = DesMatrStd(m_n, m_design, m_option, replicates, starSets, alpha, centers,
                               lower, upper, &m_db, kMachineEps, m_cand, &resolution, generators);
  // m_nFinal and the model were already settled from NPtDOE's count, so a generator that made a
  // different number of points would leave them out of step with m_cand.
  if (count != m_nPts)
    Fail("DOE found an internal discrepancy in calculating the number of points\n\n");
  m_summary.Resolution = resolution;
  m_summary.SetGenerators(generators);
  TimedWrite(m_summary);
  m_nCand = m_nPts;
  // A response-surface task keeps its point 0 in front of the design.
  const int shift = IsRSA(m_db) ? 1 : 0;
  // With 8 generated points a response-surface task gets ids 0 .. 8, candidate k being point k +
  // 1; other tasks get 0 .. 7.
  ids.resize(std::size_t(m_nPts + shift));
  for (int k = 0; k < m_nPts + shift; ++k)
    ids[std::size_t(k)] = k;
}

// Packs the accepted points to the front, writing at kept, which never passes p. Of points 0, 1, 2
// with 1 rejected, ids ends as 0, 2, 0 with kept at 2, and Run later cuts off the unused tail.
void CPointRun::ReadUserPoints(std::valarray<int>& ids) {
  const CDOEControl& c = m_db.m_Task.m_DOEControl;
  const std::size_t n = std::size_t(m_n);
  ids.resize(std::size_t(m_nPts));
  ids = 0;
  m_cand.resize(std::size_t(m_nPts) * n);
  m_cand = 0.0;
  m_analyze.resize(std::size_t(m_nPts));
  m_userResp.assign(std::size_t(m_nPts), std::valarray<double>(0.0, m_db.m_valdIResp.size()));
  std::valarray<int> flags;
  m_db.m_Task.GetAnalyzeFlags(flags);
  int kept = 0;
  for (int p = 0; p < m_nPts; ++p) {
    // A point without a flag has its responses computed.
    const int flag = std::size_t(p) < flags.size() ? flags[std::size_t(p)] : 1;
    CDPoint point = ReadPoint(p);
    std::valarray<double> ind;
    point.GetIndDV(ind);
    if (ind.size() != n)
      throw CInvalidArgument(__FILE__, __LINE__);
    // CheckPtValid is handed only the run copy, so the point's variables, and its responses where
    // it brings them, must be in place before the call.
    m_db.m_valdIDVar = ind;
    point.GetConstDV(m_db.m_valdCDVar);
    if (flag != 1)
      point.GetIndResp(m_db.m_valdIResp);
    // A negative result accepts the point; zero or more drops it.
    if (CheckPtValid(&m_db) >= 0)
      continue;
    ids[std::size_t(kept)] = p;
    m_cand[std::slice(std::size_t(kept) * n, n, 1)] = ind;
    m_analyze[std::size_t(kept)] = flag;
    if (flag != 1)
      m_userResp[std::size_t(kept)] = m_db.m_valdIResp;
    ++kept;
  }
  m_nCand = kept;
  if (c.Action == kDOEApproximations) {
    const bool stepwise = c.Model == kModelMixedForward;
    // A fixed model needs at least one point per term, while a stepwise one is let through with
    // two.
    if ((!stepwise && kept < m_nTerms) || (stepwise && kept < 2))
      NotEnough(m_nPts, LErrorDOEFiltering1, kept, m_nTerms);
  }
  if (!c.DOptimalFlag)
    m_nFinal = kept;
}

// Assemble takes the first nD rows of m_cand as the chosen points, so this step relies on
// DMatrDOpt leaving them there in the order of selected. Only the ids, flags and responses are
// moved here.
void CPointRun::SelectDOptimal(int nTries, std::valarray<int>& ids) {
  const CDOEControl& c = m_db.m_Task.m_DOEControl;
  const int nD = c.DOptimalPoints;
  // Every kind of task: the columns below need nD candidates.
  if (nD > m_nCand)
    NotEnough(User() ? m_nPts : int(m_result.NumPoints), LErrorDOEFiltering2, m_nCand, nD);
  // With nothing to leave out, the candidates, ids and model stay as they are and no
  // log-determinant is stored.
  if (nD == m_nCand)
    return;
  double logDet = 0.0;
  {
    CTimedStretch selecting(dmodelTime);
    const std::size_t n = std::size_t(m_n);
    std::valarray<double> lo, hi, minus(-1.0, n), plus(1.0, n);
    // The selection works on values scaled to -1 .. 1 from the candidates' own bounds; lo and hi
    // are kept to undo the scaling afterwards.
    ValMatrixBounds(m_n, m_nCand, m_cand, lo, hi);
    ScaleDGen(m_n, m_nCand, m_cand, lo, hi, minus, plus, kMachineEps, m_cand);
    // The locked flags belong to the user's points: candidate k is user
    // point ids[k]. A generated design has nothing locked.
    std::valarray<int> locked(0, std::size_t(m_nCand));
    if (User()) {
      std::valarray<int> userLocked;
      m_db.m_Task.GetLockedFlags(userLocked);
      for (int k = 0; k < m_nCand; ++k) {
        // Filtering shifts the rows: with ids 0, 2 the second candidate takes the flag of user
        // point 2, not 1. A point beyond the flags counts as unlocked.
        const std::size_t p = std::size_t(ids[std::size_t(k)]);
        locked[std::size_t(k)] = p < userLocked.size() && userLocked[p] == 1 ? 1 : 0;
      }
    }
    std::valarray<int> selected;
    if (DMatrDOpt(m_n, m_nTerms, m_exponents, m_nCand, nD, locked, nTries, m_cand, selected,
                  &logDet) != 0)
      Fail("DOE did not find a full rank starting design for use in D-Optimal design\n\n");
    ScaleDGen(m_n, m_nCand, m_cand, minus, plus, lo, hi, kMachineEps, m_cand);
    if (User()) {
      // Moves the entries in place, which is right only while selected[k] >= k, as in an ascending
      // selection: 1, 3, 4 reads each entry before it is overwritten, whereas 2, 0 would read
      // entry 0 after it was replaced.
      for (int k = 0; k < nD; ++k) {
        const std::size_t from = std::size_t(selected[std::size_t(k)]);
        ids[std::size_t(k)] = ids[from];
        m_analyze[std::size_t(k)] = m_analyze[from];
        m_userResp[std::size_t(k)] = m_userResp[from];
      }
    } else {
      const int shift = IsRSA(m_db) ? 1 : 0;
      // The chosen points are numbered afresh from 0, so these ids do not tell which candidates
      // were taken.
      ids.resize(std::size_t(nD + shift));
      for (int k = 0; k < nD + shift; ++k)
        ids[std::size_t(k)] = k;
    }
  }
  m_summary.LogDeterminant = logDet;
  TimedWrite(m_summary);
  // The smaller model served only the selection. For n = 3 and 8 points it had 7 terms, and the
  // stepwise model stored next needs the 10 full quadratic ones.
  if (c.Model == kModelMixedForward && m_model != kModelFullQuadratic) {
    CTimedStretch building(mbuildTime);
    m_nTerms = DefineApproxModel(m_n, m_nFinal, kModelFullQuadratic, 0, m_approx, m_exponents);
    if (m_nTerms < 0)
      Fail("DOE encountered an unknown type of DOE model...\n\n");
  }
}

// Depends on m_nTerms and m_exponents belonging together, so it follows the last redefinition in
// SelectDOptimal.
void CPointRun::WriteEmptyModel() {
  CApproxModels model(m_pod);
  model.TaskID = m_db.m_Task.TaskID;
  model.Iteration = 0;
  model.RespIndex = 0;
  const std::size_t terms = std::size_t(m_nTerms);
  model.SetModel(m_exponents);
  model.SetWeights(std::valarray<double>(1.0, terms));
  const std::valarray<double> none(kNotComputed, terms);
  model.SetCoeff(none);
  model.SetStdErr(none);
  model.SetTStat(none);
  model.SetPValue(none);
  TimedWrite(model);
}

void CPointRun::Assemble(CMatrix<double>& X, CMatrix<double>& R) {
  CDB& db = m_db;
  const std::size_t n = std::size_t(m_n);
  CDPoint start = ReadPoint(0);
  // Reading user points leaves the last one's constants in the run copy; those of point 0 replace
  // them and serve all columns.
  start.GetConstDV(db.m_valdCDVar);
  std::valarray<double> startInd;
  start.GetIndDV(startInd);
  const int shift = IsRSA(db) && !User() ? 1 : 0;
  const int nOut = m_nFinal + shift;
  X = CMatrix<double>(uint32_t(db.m_valnDVarSeq.size()), uint32_t(nOut), 0.0);
  R = CMatrix<double>(uint32_t(db.m_valnRespSeq.size()), uint32_t(nOut), 0.0);
  std::valarray<double> column;
  for (int k = 0; k < nOut; ++k) {
    // Column 0 is the stored start point, so candidate k - 1 fills column k.
    if (shift && k == 0) {
      if (startInd.size() != n)
        throw CInvalidArgument(__FILE__, __LINE__);
      db.m_valdIDVar = startInd;
    } else {
      db.m_valdIDVar = m_cand[std::slice(std::size_t(k - shift) * n, n, 1)];
    }
    // The dependent variables follow from the independent ones just set, and SetXVector gathers
    // both, so this order matters.
    EvalDependentDVs(db);
    SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar, db.m_valnDVarSeq,
               db.m_valnDVarType, column);
    X.ReplaceCol(uint32_t(k), column);
    // Only a point that brought its responses fills its column of R; the others keep the zeros.
    if (User() && m_analyze[std::size_t(k)] != 1) {
      db.m_valdIResp = m_userResp[std::size_t(k)];
      EvalDependentResps(db);
      SetRVector(db.m_valdIResp, db.m_valdLResp, db.m_valdSResp, db.m_valnRespSeq,
                 db.m_valnRespType, column);
      R.ReplaceCol(uint32_t(k), column);
    }
  }
}

void CPointRun::Finish(int nOut) {
  // One analyze flag per column: the user point's own, 1 for a generated
  // design (every design is still to be analysed).
  std::valarray<int> flags(1, std::size_t(nOut));
  if (User())
    for (int k = 0; k < nOut; ++k)
      flags[std::size_t(k)] = m_analyze[std::size_t(k)];
  m_db.m_Task.SetAnalyzeFlags(flags);
  // A user design reports all the points supplied, even those filtered out or not selected: 10
  // points with 3 rejected give 7 flags but a count of 10.
  const int points = User() ? m_nPts : nOut;
  m_result.NumPoints = points;
  m_result.TotalPoints = points;
  m_result.LastMessage = "";
  m_result.RunStatus = kRunRunning;
  m_result.DOEStatus = kDOEPointsStored;
  TimedWrite(m_result);
}

void CPointRun::Run(int replicates, int starSets, double alpha, int centers, int nTries,
                    std::valarray<int>& ids, CMatrix<double>& X, CMatrix<double>& R) {
  const CTask& t = m_db.m_Task;
  m_result.TaskID = t.TaskID;
  if (!TimedRead(m_result))
    throw CGetObject(__FILE__, __LINE__);
  m_result.RunStatus = kRunRunning;
  m_result.DOEStatus = kDOEGenerating;
  TimedWrite(m_result);
  try {
    m_summary.TaskID = t.TaskID;
    m_n = int(m_db.m_valdIDVar.size());
    ChooseDesign();
    if (User()) {
      m_nPts = int(t.NumUserPoints);
    } else {
      m_nPts = NPtDOE(m_n, m_design, m_option, replicates, starSets, centers);
    }
    if (m_nPts < 0)
      Fail("DOE encountered an unknown design\n\n");
    const CDOEControl& c = t.m_DOEControl;
    m_nFinal = c.DOptimalFlag ? int(c.DOptimalPoints) : m_nPts;
    m_approx = !c.DOptimalFlag && c.Action == kDOEApproximations;
    // Must precede ReadUserPoints, which compares the points kept with m_nTerms.
    DefineModel();
    if (User())
      ReadUserPoints(ids);
    else
      Generate(replicates, starSets, alpha, centers, ids);
    if (c.DOptimalFlag)
      SelectDOptimal(nTries, ids);
    // The point numbers of the columns (a response-surface task's point 0
    // included), nothing beyond.
    const int nOut = m_nFinal + (IsRSA(m_db) && !User() ? 1 : 0);
    // The slice is copied into a new array before the assignment, so ids can be shortened from its
    // own contents.
    ids = std::valarray<int>(ids[std::slice(0, std::size_t(nOut), 1)]);
    m_summary.SetDOEPoints(ids);
    TimedWrite(m_summary);
    WriteEmptyModel();
    Assemble(X, R);
    Finish(nOut);
  } catch (...) {
    // Whatever ended the generation, the result must not stay "running,
    // generating": the handled failures stored their counts already.
    if (m_result.RunStatus != kRunTerminated) {
      // An exception from this write is swallowed so that the original one is still what the
      // caller receives.
      try {
        m_result.RunStatus = kRunTerminated;
        m_result.DOEStatus = kDOEPointsStored;
        TimedWrite(m_result);
      } catch (...) {
      }
    }
    throw;
  }
}

} // namespace

void ThrowDOEPointsError1(int design, int nFinal, int nUser, CResult& result, const char* text) {
  // There is no run copy among the arguments, so the kind of task is looked up through RunCopy().
  const int points =
      design == kDOEUserDefined ? nUser : nFinal + (IsRSA(RunCopy()) ? 1 : 0);
  StoreFailure(result, points);
  LError("%s", text);
  throw CGetDOEPoints(__FILE__, __LINE__);
}

void GetDOEPoints(CDB* db, int replicates, int starSets, double alpha, int centers, int nTries,
                  std::valarray<int>& ids, CMatrix<double>& X, CMatrix<double>& R) {
  morv::Relog(kSource, __LINE__, [&] {
    POD* pod = RunDatabase();
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    // Declared before run, so the lock outlives the records that run holds.
    CLock lock(pod, 0);
    CPointRun run(*db, pod);
    run.Run(replicates, starSets, alpha, centers, nTries, ids, X, R);
  });
}
