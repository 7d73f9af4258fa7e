/*
 * Keeps a task's result record and its iteration history in step, so that LastIter and the
 * best-design fields point at records that exist. Each public function opens the run database,
 * takes the lock, loads the records it needs, changes them in memory and writes them back under
 * that same lock. CheckBestDesign is the centre: SetupResponses feeds it a single analysis, and it
 * shares CarryForward with MaintainBest to fill gaps in the history. WriteBestPoint follows the
 * chain the other way, from result to iteration record to design point, and writes that point out
 * as transfer files.
 */
#include "evalkit/ResultRecords.h"

#include <algorithm>
#include <cfloat>
#include <ctime>
#include <memory>
#include <span>

#include "MorvCodes.h"
#include "evalkit/Measures.h"
#include "evalkit/RecordIO.h"
#include "evalkit/Vectors.h"
#include "journal/MorvErr.h"
#include "morvkit/CTransferFile.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

using evalkit::LoadResult;
using evalkit::Read;
using evalkit::Write;

namespace {

// Returns null when the record is not stored, which callers treat as a normal answer and not as an
// error. Only sub-iteration 0 is looked up.
std::unique_ptr<CIter> LoadIteration(POD* pod, int task, int iteration) {
  auto record = std::make_unique<CIter>(pod);
  record->TaskID = task;
  record->Iteration = iteration;
  record->SubIteration = 0;
  if (!Read(*record))
    return nullptr;
  return record;
}

// Iteration `iteration` as a copy of `from` that shows the best design so far
// as its own: an iteration in which nothing was checked.
void WriteCarried(const CIter& from, int iteration) {
  CIter carried(from.GetDatabase());
  carried.Copy(from);
  carried.Iteration = iteration;
  carried.SubIteration = 0;
  // The Best fields come over with Copy; only the This fields need replacing, since the source's
  // own design was not checked in this iteration.
  carried.ThisPoint = from.BestPoint;
  carried.ThisObjective = from.BestObjective;
  carried.ThisWorstConstraint = from.BestWorstConstraint;
  Write(carried);
}

// Writes the missing records after the result's LastIter up to `upto`,
// carrying the best design forward, and moves LastIter there. Nothing when
// the run has no record yet (LastIter -1) or its last record is missing.
void CarryForward(POD* pod, int task, CResult& result, int upto) {
  // LastIter changes only in the caller's copy of the result, so the caller has to write the
  // result afterwards.
  const int last = result.LastIter;
  if (last < 0 || upto <= last)
    return;
  std::unique_ptr<CIter> from = LoadIteration(pod, task, last);
  if (!from)
    return;
  // With LastIter 2 and upto 5, records 3, 4 and 5 are visited. If 4 is already stored it is kept
  // and becomes the source for 5, so a better design recorded there is not overwritten by the
  // older one from 2.
  for (int i = last + 1; i <= upto; ++i) {
    std::unique_ptr<CIter> own = LoadIteration(pod, task, i);
    if (own) {
      from = std::move(own);
      continue;
    }
    WriteCarried(*from, i);
    from = LoadIteration(pod, task, i);
  }
  result.LastIter = upto;
}

// The ctime text of now, without its line end (the form of RunStarted).
std::string Now() {
  const std::time_t now = std::time(nullptr);
  // ctime_r needs room for at least 26 characters.
  char text[64] = "";
  if (!ctime_r(&now, text))
    return "";
  std::string s = text;
  const auto end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

// Each text ends in a space because SetStopCode appends the index directly. An unknown type gives
// an empty text, leaving just the number in the message.
const char* SubjectKind(int type) {
  switch (type) {
  case kLinkDVar: return "linked design variable ";
  case kSynDVar: return "synthetic design variable ";
  case kIndResp: return "independent response ";
  case kLinkResp: return "linked response ";
  case kSynResp: return "synthetic response ";
  default: return "";
  }
}

// A transfer file of the best design, in the analysis programs' format.
void WriteValues(const std::string& path, const std::valarray<double>& values) {
  // An empty valarray has no element 0 to take the address of, so it becomes a null span of length
  // 0.
  const std::span<const double> all(values.size() ? &values[0] : nullptr, values.size());
  if (!CTransferFile::Write(path, all).Ok())
    throw CFileWrite(__FILE__, __LINE__);
}

} // namespace

void UpdateResult(int task, int status, int doeStatus, const std::string& text) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    result.RunStatus = status;
    if (doeStatus != kKeepDOEStatus)
      result.DOEStatus = doeStatus;
    // Starting a run leaves RunStopped and LastMessage as they were, and ending one with an empty
    // text keeps the earlier message.
    if (status == kRunRunning) {
      result.RunStarted = text;
    } else {
      result.RunStopped = Now();
      if (!text.empty())
        result.LastMessage = text;
    }
    Write(result);
  });
}

void SetStopCode(int task, int status, double ctmin, int constraint, int subjectType,
                 int subjectIndex, int iteration, int iterLimit, int stopCode) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    // The optimizer's own failure statuses (its IPRM(18)).
    constexpr int kStatusStorage = 1, kStatusBounds = 2, kStatusActiveSet = 3,
                  kStatusGradientStorage = 4;
    // The order of the tests is the precedence: an optimizer status wins over a zero-gradient
    // constraint, and that wins over the iteration limit. The limit replaces only a normal end,
    // and an iterLimit of 0 or less means no limit.
    int code = stopCode;
    if (status == kStatusStorage)
      code = kStopOptimizerFirst;
    else if (status == kStatusBounds)
      code = kStopOptimizerFirst + 1;
    else if (status == kStatusActiveSet || status == kStatusGradientStorage)
      code = kStopOptimizerFirst + 2;
    else if (status != 0)
      code = kStopOptimizerLast;
    else if (constraint > 0) {
      code = kStopOptimizerLast;
      result.LastMessage = std::string("Constraint associated with ") + SubjectKind(subjectType) +
                           std::to_string(subjectIndex) + " is violated but has a zero gradient.";
    } else if (code == kStopNormal && iterLimit > 0 && iteration >= iterLimit)
      code = kStopMaxIter;
    const bool error = code >= kStopOptimizerFirst && code <= kStopOptimizerLast;
    // Comes last because it may replace the code chosen above, except an optimizer error. With
    // iteration 20 of 20 a normal end first becomes kStopMaxIter; if the worst constraint is 0.05
    // and ctmin 0.003, it then becomes kStopNoFeasible. A worst value of -DBL_MAX is exempt from
    // the test.
    const double worst = result.WorstConstraint;
    if (!error && worst != -DBL_MAX && worst > ctmin)
      code = kStopNoFeasible;
    result.StopCode = code;
    Write(result);
  });
}

// Works in three steps: fill the history up to the previous iteration, compare the design with
// this iteration's This and Best, then write the iteration record before the result that refers to
// it. The design is judged against This and Best separately, so it can replace one without the
// other.
int CheckBestDesign(int task, int iteration, int* checked, int pointId, int minmax, double obj,
                    int nCon, double ctmin, double con, int updateResult, bool valid) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!checked || iteration < 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    // Leaves before the lock and before *checked is raised, so a failed first design does not use
    // up the place of the iteration's first design.
    if (!valid || pointId < 0)
      return 0;
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    // Stops at iteration - 1 because this iteration's own record is handled below.
    CarryForward(pod, task, result, iteration - 1);
    // Asks whether the offered design beats a recorded one with objective o and worst constraint
    // c; any answer other than 1 keeps the recorded design.
    const auto better = [&](double o, double c) {
      return IsBetterPoint(nCon, minmax, ctmin, obj, o, con, c) == 1;
    };

    std::unique_ptr<CIter> record = LoadIteration(pod, task, iteration);
    const bool existed = record != nullptr;
    // A counter of -1 or 0 both mean nothing has been checked yet; the first accepted design sets
    // it to 1 and the second to 2. A missing record also counts as a fresh iteration, since there
    // is no This to compare with.
    const bool firstOfIteration = *checked <= 0 || !existed;
    // The run's best before this design: this iteration's record holds it
    // once it exists (designs checked in it, or the best carried into it),
    // else the previous iteration's.
    std::unique_ptr<CIter> previous;
    if (!record) {
      // Iteration 0 has no predecessor. For later ones the earlier Best is copied into the new
      // record, so that the comparison below is against the whole run and not just this iteration.
      if (iteration > 0)
        previous = LoadIteration(pod, task, iteration - 1);
      record = std::make_unique<CIter>(pod);
      record->TaskID = task;
      record->Iteration = iteration;
      record->SubIteration = 0;
      if (previous) {
        record->BestPoint = previous->BestPoint;
        record->BestObjective = previous->BestObjective;
        record->BestWorstConstraint = previous->BestWorstConstraint;
      }
    }
    // Without a stored record or a predecessor the Best fields hold no design yet, so the
    // comparison is skipped and this design becomes the best.
    const bool hadBest = existed || previous;
    const bool newThis = firstOfIteration || better(record->ThisObjective, record->ThisWorstConstraint);
    if (newThis) {
      record->ThisPoint = pointId;
      record->ThisObjective = obj;
      record->ThisWorstConstraint = con;
    }
    const bool newBest = !hadBest || better(record->BestObjective, record->BestWorstConstraint);
    if (newBest) {
      record->BestPoint = pointId;
      record->BestObjective = obj;
      record->BestWorstConstraint = con;
    }
    // Stored before the loop below, which copies its Best fields into earlier iterations.
    Write(*record);
    *checked = std::max(*checked, 0) + 1;

    // A history that starts after iteration 0 shows this design before it.
    if (result.LastIter < 0)
      for (int i = 0; i < iteration; ++i)
        if (!LoadIteration(pod, task, i))
          WriteCarried(*record, i);
    // If the first design of a run arrives in iteration 2, records 0 and 1 have just been written,
    // and LastIter goes from -1 to 2. The maximum keeps a design offered for an older iteration
    // from moving LastIter back.
    result.LastIter = std::max(int(result.LastIter), iteration);
    // The best-design fields change together, so BestIter names the record whose Best values the
    // result repeats.
    if (updateResult && newBest) {
      result.BestIter = iteration;
      result.BestSubIter = 0;
      result.BestObjective = obj;
      result.WorstConstraint = con;
    }
    Write(result);
    return newThis || newBest ? 1 : 0;
  });
}

// Fills the history through *iteration itself, unlike CheckBestDesign, which stops one short. The
// counter is advanced last, after the records for the finished iteration are written.
void MaintainBest(int task, int* iteration, bool endOfIteration) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!iteration)
      throw CInvalidArgument(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result = LoadResult(pod, task);
    // Skipped while LastIter is negative, as there is no best design to carry, and when the
    // history already reaches this iteration, which saves a write.
    if (result.LastIter >= 0 && *iteration > result.LastIter) {
      CarryForward(pod, task, result, *iteration);
      Write(result);
    }
    if (endOfIteration)
      ++*iteration;
  });
}

// The order matters: the responses are first spread into the problem copy, because both the stored
// point and the constraint and objective evaluations read them from there. The design variables
// must already be in the problem copy.
int SetupResponses(int task, int point, CMatrix<double>& responses, std::valarray<int>& ids,
                   CMatrix<double>& designRow, CMatrix<double>& responseRow,
                   std::valarray<double>& objectives, std::valarray<double>& constraints,
                   int nPoints, int flag, std::valarray<int>& more) {
  (void)ids, (void)designRow, (void)responseRow, (void)nPoints, (void)flag, (void)more;
  return morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    if (responses.cols() < 1)
      throw CInvalidArgument(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    // Still held when CheckBestDesign takes the same lock below, so this relies on the lock being
    // nestable within one process.
    CLock lock(pod, 0);
    std::valarray<double> r;
    responses.column(0, r);
    ExtractAllTypeResp(r, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp, db.m_valdLResp,
                       db.m_valdSResp);
    // Read first and then changed, so the fields of the point other than its responses are written
    // back as they were stored.
    CDPoint stored(pod);
    stored.TaskID = task;
    stored.PointID = point;
    if (!Read(stored))
      throw CGetObject(__FILE__, __LINE__);
    stored.SetIndResp(db.m_valdIResp);
    stored.SetLinkResp(db.m_valdLResp);
    stored.SetSynResp(db.m_valdSResp);
    Write(stored);

    const double con = EvalConstr(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp,
                                  db.m_valdLResp, db.m_valdSResp, db.m_valdConsBound,
                                  db.m_valdConsScale, db.m_valnConsMult, db.m_valdConsValue,
                                  db.m_valnConsSubj, db.m_valnConsSubjType);
    // SetWorstObj and EvalObj work on this local copy, which leaves the worst values in the
    // problem copy unchanged.
    std::valarray<double> worst = db.m_valdObjWorst;
    SetWorstObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                db.m_valdSResp, db.m_valnObjWorstDefined, db.m_valnObjSubj, db.m_valnObjSubjType,
                worst);
    const double obj = EvalObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp,
                               db.m_valdLResp, db.m_valdSResp, db.m_valnObjWorstDefined,
                               db.m_valnObjSubj, db.m_valnObjSubjType, worst, db.m_valnObjGoal,
                               db.m_valdObjTarget, db.m_valdObjWeight);
    if (objectives.size())
      objectives[0] = obj;
    if (constraints.size())
      constraints[0] = con;
    // Starts as for a new run, so this design becomes the This of iteration 0 even if a record is
    // already stored there; the Best is replaced only by a better design.
    int checked = -1;
    // The constraint tolerance handed to the comparison falls back to 0 when the parameter array
    // is too short to hold element 1.
    const double ctmin = db.m_vdRPRM.size() > 1 ? db.m_vdRPRM[1] : 0.0;
    CheckBestDesign(task, 0, &checked, point, db.GetKEPMinimize(), obj,
                    int(db.m_valdConsBound.size()), ctmin, con, 1, true);
    return 1;
  });
}

// Every record is read and both vectors are built before the first file is opened, so a missing
// table throws without leaving a file behind.
bool WriteBestPoint(int task, const std::string& dvFile, const std::string& respFile) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    CResult result(pod);
    result.TaskID = task;
    if (!Read(result))
      return false;
    int owner = task;
    // When the sub-task's result can be read, it replaces the whole result, so BestIter and
    // BestSubIter below are the sub-task's and match owner. Otherwise the search stays with the
    // task itself.
    if (result.BestSubTask > 0) {
      CResult sub(pod);
      sub.TaskID = result.BestSubTask;
      if (Read(sub)) {
        owner = sub.TaskID;
        result.Copy(sub);
      }
    }
    CIter record(pod);
    record.TaskID = owner;
    record.Iteration = result.BestIter;
    record.SubIteration = result.BestSubIter;
    if (!Read(record))
      return false;
    CDPoint best(pod);
    best.TaskID = owner;
    best.PointID = record.BestPoint;
    if (!Read(best))
      return false;

    // Reached only once a best design is found: without one the function returns false whatever
    // the names are.
    CTransferFile::CheckName(dvFile, ENameRule::kInWorkDir);
    CTransferFile::CheckName(respFile, ENameRule::kInWorkDir);
    CDVar vars(pod);
    CDResp resps(pod);
    // The tables are looked up under the owner too, since they give the order and type of the
    // values in the point just read.
    vars.TaskID = resps.TaskID = owner;
    if (!Read(vars) || !Read(resps))
      throw CGetObject(__FILE__, __LINE__);
    std::valarray<int> seq, type;
    std::valarray<double> ind, link, syn, constant, x, r;
    best.GetIndDV(ind);
    best.GetLinkDV(link);
    best.GetSynDV(syn);
    best.GetConstDV(constant);
    vars.GetSeq(seq);
    vars.GetType(type);
    SetXVector(ind, link, syn, constant, seq, type, x);
    // The three value arrays and the seq and type arrays are reused for the responses, so x has to
    // be complete before this line.
    best.GetIndResp(ind);
    best.GetLinkResp(link);
    best.GetSynResp(syn);
    resps.GetSeq(seq);
    resps.GetType(type);
    SetRVector(ind, link, syn, seq, type, r);
    WriteValues(dvFile, x);
    WriteValues(respFile, r);
    return true;
  });
}
