/*
 * Turns an evaluated design into stored records by passing it through the shared problem copy.
 * ProcessPoint and ProcessPointMultiObj split one matrix column into that copy, number it and hand
 * the responses to ProcessArrResps, which derives the rest and stores the point through SavePoint.
 * The objective step then evaluates whatever the copy holds, so variables must go in before
 * responses, and responses before objectives. Between calls, state lives in the caller's counter,
 * the best-design reference and the design list inside AdjustDOEPoints. The last two functions
 * select the columns to analyse and expand input vectors.
 */
#include "methodhub/PointBookkeeping.h"

#include <algorithm>
#include <cstddef>

#include "MorvCodes.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/Measures.h"
#include "evalkit/Vectors.h"
#include "journal/MorvErr.h"
#include "methodhub/DesignScope.h"
#include "morvkit/CDebugUtil.h"
#include "results/CDPoint.h"
#include "results/CRDOE.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"

namespace {

// The result's point counts := count(current total), marked set.
template <class Count> void StorePointCount(Count count) {
  // The record is read, changed and written back whole, so its other fields survive. The callback
  // decides the new count from the stored total: with 5 stored, SavePoint leaves 5 for point 2 but
  // makes it 6 for point 5.
  CResult result(RunDatabase());
  result.TaskID = RunCopy().m_Task.TaskID;
  {
    CTimedStretch reading(dbReadTime);
    if (!result.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  const int n = count(int(result.TotalPoints));
  result.NumPoints = n;
  result.TotalPoints = n;
  result.NPointsSet = 1;
  CTimedStretch writing(dbWriteTime);
  result.PutObject();
}

// The best-design reference of IsCurrentBestPoint, for the process.
struct BestReference {
  // While set, the next design becomes the reference without being compared.
  bool first = true;
  std::valarray<double> worst; // the worst-objective normalisers of the run
  double objective = 0.0;
  double constraint = 0.0;
};
// The reference outlives a run, so a later run in the same process compares with the earlier best
// until a call passes reset.
BestReference& Best() {
  static BestReference best;
  return best;
}

// The array holds one block of width values per slot: slot 2 with width 3 needs 9 elements. A
// width of 0 passes even for an empty array, which suits a task without constraints.
void CheckSlot(std::size_t slot, std::size_t width, const std::valarray<double>& a) {
  if ((slot + 1) * width > a.size())
    throw CInvalidArgument(__FILE__, __LINE__);
}

// Steps 1 to 3 shared by ProcessPoint and ProcessPointMultiObj.
void TakeAndStore(CMatrix<double>& designs, CMatrix<double>& responses, int column, int flag,
                  int* counter, std::valarray<int>& ids, int slot) {
  CDB& db = RunCopy();
  // Checked before anything changes, so a rejected call leaves the counter, ids and problem copy
  // as they were.
  if (!counter || column < 0 || std::uint32_t(column) >= designs.cols() ||
      std::uint32_t(column) >= responses.cols() || slot < 0 || std::size_t(slot) >= ids.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  std::valarray<double> x, r;
  designs.column(std::uint32_t(column), x);
  ExtractAllTypeDV(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                   db.m_valdLDVar, db.m_valdSDVar);
  responses.column(std::uint32_t(column), r);
  // The counter holds the last number used, so it goes up first: 4 becomes 5, and both ids[slot]
  // and the stored point get 5.
  ++*counter;
  ids[std::size_t(slot)] = *counter;
  // The variables are already in the copy, as the derived responses are computed from them. Those
  // are written back into the local r, not the caller's matrix.
  ProcessArrResps(*counter, flag, r, true, false);
}

} // namespace

void SavePoint(int number, int flag) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    DesignScope::Begin();
    // A snapshot of the copy as it stands now; later changes to the copy need another SavePoint to
    // be stored.
    CDPoint point = CurrentPoint(db, db.m_Task.TaskID, number);
    point.SamplePointFlag = flag;
    {
      // The point is written before the count, so a failed write cannot leave a count that
      // includes a point never stored.
      CTimedStretch writing(dbWriteTime);
      point.PutObject();
    }
    // Never below an existing higher number: a rewritten point (a retried
    // analysis) must not hide the points stored after it.
    StorePointCount([number](int total) { return std::max(total, number + 1); });
  });
}

void SetNPointsInResults(int n) {
  // The stored total is ignored, so this can also lower the count. SampledEvaluation uses that to
  // hold it at 0 while samples exist but point 0 does not.
  morv::Relog(__FILE__, __LINE__, [&] { StorePointCount([n](int) { return n; }); });
}

void ProcessArrResps(int number, int flag, std::valarray<double>& responses, bool store,
                     bool complete) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    ExtractAllTypeResp(responses, db.m_valnRespSeq, db.m_valnRespType, db.m_valdIResp,
                       db.m_valdLResp, db.m_valdSResp);
    // A complete vector is taken as it is. Sampled statistics come in this way, because
    // recomputing linked or synthetic values from means would replace their own statistics.
    if (!complete) {
      EvalDependentResps(db);
      SetRVector(db.m_valdIResp, db.m_valdLResp, db.m_valdSResp, db.m_valnRespSeq,
                 db.m_valnRespType, responses);
    }
    // The experiment summary is updated after the point is stored, so it does not list a point
    // that failed to save.
    if (store) {
      SavePoint(number, flag);
      AdjustDOEPoints(number, flag, false);
    }
    if (journal.GetDebugLevel() > 0) {
      const std::pair<const char*, const std::valarray<double>*> kinds[] = {
          {"Independent Responses", &db.m_valdIResp},
          {"Linked Responses", &db.m_valdLResp},
          {"Synthetic Responses", &db.m_valdSResp}};
      for (const auto& [title, values] : kinds)
        if (values->size())
          CDebugUtil::DumpDoubleArray(title, fMLog, *values);
    }
  });
}

void ProcessPoint(CMatrix<double>& designs, CMatrix<double>& responses, CMatrix<double>& third,
                  int column, int flag, int* counter, std::valarray<int>& ids, int slot,
                  std::valarray<double>& objectives, std::valarray<double>& constraints) {
  (void)third;
  morv::Relog(__FILE__, __LINE__, [&] {
    TakeAndStore(designs, responses, column, flag, counter, ids, slot);
    // The problem copy loads no objectives for an experiment-design task, so there is nothing to
    // rank and both output arrays stay untouched.
    if (RunCopy().m_Task.TaskType != kDOETask)
      IsCurrentBestPoint(slot, objectives, constraints, false);
  });
}

void ProcessPointMultiObj(CMatrix<double>& designs, CMatrix<double>& responses,
                          CMatrix<double>& third, int column, int flag, int* counter,
                          std::valarray<int>& ids, int slot, std::valarray<double>& objectives,
                          std::valarray<double>& constraints, std::valarray<double>& table) {
  (void)third;
  morv::Relog(__FILE__, __LINE__, [&] {
    TakeAndStore(designs, responses, column, flag, counter, ids, slot);
    PointForMultiObj(slot, objectives, constraints, table);
  });
}

int IsCurrentBestPoint(int slot, std::valarray<double>& objectives,
                       std::valarray<double>& constraints, bool reset) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    BestReference& best = Best();
    if (slot < 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    CheckSlot(std::size_t(slot), 1, objectives);
    CheckSlot(std::size_t(slot), 1, constraints);
    if (reset)
      best.first = true;
    const double con = EvalCurrentConstr(db);
    // The normalisers are fixed by the reference design and reused for later ones, which keeps
    // their combined objectives on one scale.
    if (best.first) {
      best.worst.resize(db.m_valdObjWorst.size());
      best.worst = db.m_valdObjWorst;
      SetWorstObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                  db.m_valdSResp, db.m_valnObjWorstDefined, db.m_valnObjSubj,
                  db.m_valnObjSubjType, best.worst);
    }
    // Must follow the block above, which fills best.worst for a reference design.
    const double obj = EvalCurrentObj(db, best.worst);
    if (journal.GetDebugLevel() > 0) {
      if (db.m_valdConsBound.size())
        CDebugUtil::DumpDoubleArray("Constraints", fMLog, db.m_valdConsValue);
      LPrint("Combined objective = %g\n", obj);
    }
    objectives[std::size_t(slot)] = obj;
    constraints[std::size_t(slot)] = con;
    int better = 1;
    if (!best.first) {
      const double ctmin = db.m_vdRPRM.size() > 1 ? db.m_vdRPRM[1] : 0.0; // RPRM(2)
      better = IsBetterPoint(int(db.m_valdConsBound.size()), db.GetKEPMinimize(), ctmin, obj,
                             best.objective, con, best.constraint);
    }
    // Cleared only after the evaluation succeeded; if it throws, the next call still sets the
    // reference.
    best.first = false;
    // A reference design arrives here with better at 1, so its values are recorded too. A design
    // that is not better leaves the reference alone.
    if (better == 1) {
      best.objective = obj;
      best.constraint = con;
    }
    return better;
  });
}

void PointForMultiObj(int slot, std::valarray<double>& objectives,
                      std::valarray<double>& constraints, std::valarray<double>& table) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    const std::size_t nObj = db.m_valnObjSubj.size(), nCon = db.m_valdConsBound.size();
    if (slot < 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    const std::size_t s = std::size_t(slot);
    CheckSlot(s, 1, constraints);
    CheckSlot(s, nObj, objectives);
    CheckSlot(s, nCon, table);
    const double con = EvalCurrentConstr(db);
    std::valarray<double> values;
    EvalMultiObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                 db.m_valdSResp, db.m_valnObjSubj, db.m_valnObjSubjType, db.m_valnObjGoal,
                 db.m_valdObjTarget, db.m_valdObjWeight, values);
    // Values are packed slot by slot: with 2 objectives, slot 3 fills elements 6 and 7.
    for (std::size_t i = 0; i < nObj; ++i)
      objectives[s * nObj + i] = values[i];
    for (std::size_t i = 0; i < nCon; ++i)
      table[s * nCon + i] = db.m_valdConsValue[i];
    constraints[s] = con;
    if (journal.GetDebugLevel() > 0 && nCon > 0) {
      CDebugUtil::DumpDoubleArray("Constraints", fMLog, db.m_valdConsValue);
      CDebugUtil::DumpDoubleArray("Objectives", fMLog, values);
    }
  });
}

void RemoveUnwantedPoints(int task, int* counter, int nRandomDV, int nRandomRespLess1, int method,
                          int count, bool removeCurrent) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    if (!counter)
      throw CNullPtr(__FILE__, __LINE__);
    // Held until the function ends, so the whole series of removals runs under one lock.
    CLock lock(pod, 0);
    const auto removeNewest = [&] {
      CDPoint point(pod);
      point.TaskID = task;
      point.PointID = *counter;
      // A missing number is passed over without an error and the counter still drops. The result's
      // counts are not changed here; SampledEvaluation sets them afterwards from the new counter.
      if (*counter >= 0 && point.GetObject())
        point.RemoveObject();
      --*counter;
    };
    if (removeCurrent)
      removeNewest();
    const bool sampling = method == 0 || method == 1;
    // count is the index of the last sample, hence the inclusive loop. With the counter at 9,
    // removeCurrent set and count 2, points 9, 8, 7 and 6 go and the counter ends at 5.
    if (nRandomDV > 0 && nRandomRespLess1 > 0 && sampling && count >= 0)
      for (int i = 0; i <= count; ++i)
        removeNewest();
  });
}

void AdjustDOEPoints(int number, int flag, bool start) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDB& db = RunCopy();
    // The point numbers of the task's experimental design, taken at the
    // start of each evaluation pass.
    static std::valarray<int> design;
    // This also applies to the start call, which therefore needs a flag of 0 and a number that is
    // not negative. Other cases return before the summary is read.
    if (db.m_Task.TaskType != kDOETask || db.m_Task.m_DOEControl.Action == kDOEPointsOnly || number < 0 ||
        flag != 0)
      return;
    CRDOE summary(RunDatabase());
    summary.TaskID = db.m_Task.TaskID;
    {
      CTimedStretch reading(dbReadTime);
      if (!summary.GetObject())
        throw CGetObject(__FILE__, __LINE__);
    }
    if (start) {
      // Taken before the summary's list is overwritten below; from then on the full design is kept
      // only in the static list.
      summary.GetDOEPoints(design);
      // The valarray arguments are value, then length: one element of 0, not an empty list.
      summary.SetDOEPoints(std::valarray<int>(0, 1));
    } else {
      // With the list 0, 3, 5, 7 and number 5, the position is 2 and the summary gets 0, 3, 5. The
      // list's order decides, not the size of the numbers.
      const auto at = std::find(std::begin(design), std::end(design), number);
      if (at == std::end(design))
        return;
      const std::size_t evaluated = std::size_t(at - std::begin(design)) + 1;
      summary.SetDOEPoints(std::valarray<int>(design[std::slice(0, evaluated, 1)]));
    }
    CTimedStretch writing(dbWriteTime);
    summary.PutObject();
  });
}

void AdjustMORVMatrices(std::valarray<int>& flags, CMatrix<double>& designs,
                        CMatrix<double>& responses, CMatrix<double>& analysedDesigns,
                        CMatrix<double>& analysedResponses, std::valarray<int>& map) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const std::uint32_t n = designs.cols();
    // Only a flag of exactly 1 selects a column; other values leave it out.
    std::size_t m = 0;
    for (int f : flags)
      m += f == 1 ? 1 : 0;
    if (flags.size() != n || m == n) {
      analysedDesigns = designs;
      analysedResponses = responses;
      map.resize(n);
      for (std::uint32_t j = 0; j < n; ++j)
        map[j] = int(j);
      return;
    }
    // Built in local matrices and assigned at the end, so an output may be the same object as an
    // input.
    CMatrix<double> x(designs.rows(), std::uint32_t(m)), r(responses.rows(), std::uint32_t(m));
    std::valarray<int> index(m);
    std::valarray<double> column;
    // j walks the designs and k the selected columns: flags 1, 0, 1 give two columns and the map
    // 0, 2.
    for (std::uint32_t j = 0, k = 0; j < n; ++j) {
      if (flags[j] != 1)
        continue;
      designs.column(j, column);
      x.ReplaceCol(k, column);
      // The responses may have fewer columns than the designs; there is then nothing to copy for
      // this one.
      if (j < responses.cols()) {
        responses.column(j, column);
        r.ReplaceCol(k, column);
      }
      index[k++] = int(j);
    }
    analysedDesigns = x;
    analysedResponses = r;
    map.resize(m);
    map = index;
  });
}

void MORVDVsFromAnalysisInpsArray(std::valarray<double>& inputs, std::valarray<int>& map,
                                  std::valarray<double>& vector) {
  morv::Relog(__FILE__, __LINE__, [&] {
    std::valarray<double> out(0.0, map.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
      // Map 4, 4, -1, -1, 2 with inputs 1, 2, 3, 4 gives 1, 0, 2, 3, 4: the second 4 repeats,
      // while negative entries each take a value. Testing i == 0 first keeps map[i - 1] in range.
      const bool takes = i == 0 || map[i] < 0 || map[i] != map[i - 1];
      if (!takes)
        continue;
      if (next >= inputs.size())
        throw CInvalidArgument(__FILE__, __LINE__);
      out[i] = inputs[next++];
    }
    // Assigned only after the loop, so vector is unchanged when the inputs run out. Surplus inputs
    // are ignored.
    vector.resize(map.size());
    vector = out;
  });
}
