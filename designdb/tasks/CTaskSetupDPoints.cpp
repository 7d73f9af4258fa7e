// The late steps of Make Task that concern design points: the user's design
// points become points of the task (CTask::SetupDPoints), and the constraint
// table of an experiment is trimmed to what design-variable values alone can
// decide (CTask::SetupDOEDCons), since the experiment places its points
// before any analysis runs.
#include <vector>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "results/CDPoint.h"
#include "results/CGPoint.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CLock.h"
#include "tables/CDCons.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

namespace {

// The value arrays of one design point, indexed by subject type.
struct PointValues {
  std::vector<double> indDV, linkDV, synDV, constDV, indResp, linkResp, synResp;

  std::vector<double>* Of(int subjectType) {
    switch (subjectType) {
    case kIndDVar: return &indDV;
    case kLinkDVar: return &linkDV;
    case kSynDVar: return &synDV;
    case kConstDVar: return &constDV;
    case kIndResp: return &indResp;
    case kLinkResp: return &linkResp;
    case kSynResp: return &synResp;
    default: return nullptr;
    }
  }
};

// Copies a matrix row into the arrays of the types given per transfer
// position. firstType .. lastType: the subject types this row may name; an
// entry outside them is refused with message.
void Scatter(PointValues& values, const std::vector<double>& row, const std::vector<int>& seq,
             const std::vector<int>& type, int firstType, int lastType, const char* message) {
  for (std::size_t j = 0; j < type.size(); ++j) {
    std::vector<double>* target =
        type[j] >= firstType && type[j] <= lastType ? values.Of(type[j]) : nullptr;
    if (!target) {
      LError("%s", message);
      throw CInvalidType(__FILE__, __LINE__);
    }
    const std::size_t at = j < seq.size() && seq[j] >= 0 ? static_cast<std::size_t>(seq[j]) : 0;
    // The point matrix was checked to have one column per element; a short
    // row leaves the slot as the previous row set it.
    if (at < target->size() && j < row.size())
      (*target)[at] = row[j];
  }
}

// The argument subject-type rows of the linked (or synthetic) entries.
std::vector<std::vector<int>> ArgumentTypes(const CDResp& resps, bool linked) {
  std::vector<int> refs;
  linked ? resps.GetLinkRef(refs) : resps.GetSynRef(refs);
  std::vector<std::vector<int>> rows(refs.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    linked ? resps.GetLinkSubjType(static_cast<int>(i), rows[i])
           : resps.GetSynSubjType(static_cast<int>(i), rows[i]);
  return rows;
}

// A linked or synthetic response whose arguments include a response needs an
// analysis to be evaluated.
bool UsesResponse(const std::vector<std::vector<int>>& rows, int subj) {
  if (subj < 0 || static_cast<std::size_t>(subj) >= rows.size())
    return false;
  for (int t : rows[static_cast<std::size_t>(subj)])
    if (t > kLastDVarType)
      return true;
  return false;
}

} // namespace

void CTask::SetupDPoints(const int nIndDV, const int nLinkDV, const int nSynDV,
                         const int nConstDV, const int nIndResp, const int nLinkResp,
                         const int nSynResp) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    CGPoint matrix(pod);
    if (!matrix.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    const int nUsed = matrix.NumUsedGPoints();
    if (nUsed == 0)
      return;
    if (nUsed < 0) {
      LError("Invalid number of user defined design points (%d)\n", nUsed);
      throw CMakeTask(__FILE__, __LINE__);
    }
    std::vector<int> used, analyze, locked;
    std::vector<std::vector<double>> dvRows, respRows;
    matrix.GetUsed(used);
    matrix.GetAnalyze(analyze);
    matrix.GetLocked(locked);
    matrix.GetDVMatrix(dvRows);
    matrix.GetRespMatrix(respRows);
    const CDVar vars = results::Require<CDVar>(pod, {TaskID, 0, 0});
    const CDResp resps = results::Require<CDResp>(pod, {TaskID, 0, 0});
    std::vector<int> dvSeq, dvType, respSeq, respType;
    vars.GetSeq(dvSeq);
    vars.GetType(dvType);
    resps.GetSeq(respSeq);
    resps.GetType(respType);

    using tasksetup::Size;
    PointValues values{std::vector<double>(Size(nIndDV)),   std::vector<double>(Size(nLinkDV)),
                       std::vector<double>(Size(nSynDV)),   std::vector<double>(Size(nConstDV)),
                       std::vector<double>(Size(nIndResp)), std::vector<double>(Size(nLinkResp)),
                       std::vector<double>(Size(nSynResp))};
    std::vector<int> analyzeFlags, lockedFlags;
    const long type = TaskType;
    // Gradient and response-surface tasks keep the start design as point 0;
    // the others start at the user's first point.
    int next = 0;
    if (type == kDGOTask || type == kRSATask) {
      next = 1;
      analyzeFlags.push_back(1);
      lockedFlags.push_back(0);
    }
    const std::vector<double> none;
    for (std::size_t r = 0; r < used.size(); ++r) {
      if (used[r] == 0)
        continue;
      const int analyzeRow = r < analyze.size() ? analyze[r] : 0;
      const int lockedRow = r < locked.size() ? locked[r] : 0;
      Scatter(values, r < dvRows.size() ? dvRows[r] : none, dvSeq, dvType, kFirstDVarType,
              kLastDVarType, "Invalid Input object type!\n");
      if (analyzeRow == 0)
        Scatter(values, r < respRows.size() ? respRows[r] : none, respSeq, respType,
                kFirstRespType, kLastRespType, "Invalid Resp object type!\n");
      analyzeFlags.push_back(analyzeRow);
      lockedFlags.push_back(lockedRow);
      CDPoint point(pod);
      point.TaskID = TaskID;
      point.PointID = next;
      point.SetIndDV(values.indDV);
      point.SetLinkDV(values.linkDV);
      point.SetSynDV(values.synDV);
      point.SetConstDV(values.constDV);
      // A point to be analysed carries no response values.
      if (analyzeRow == 0) {
        point.SetIndResp(values.indResp);
        point.SetLinkResp(values.linkResp);
        point.SetSynResp(values.synResp);
      }
      point.PutObject();
      ++next;
    }
    CResult result = results::Require<CResult>(pod, {TaskID, 0, 0});
    result.NumPoints = next;
    result.TotalPoints = next;
    result.PutObject();
    SetAnalyzeFlags(analyzeFlags);
    SetLockedFlags(lockedFlags);
    NumUserPoints = static_cast<unsigned long>(next);
  });
}

void CTask::SetupDOEDCons() {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    CDCons cons = tasksetup::RequireTable<CDCons>(pod, TaskID);
    const CDResp resps = tasksetup::RequireTable<CDResp>(pod, TaskID);
    std::vector<int> subj, subjType, mult;
    std::vector<double> bound, scale;
    cons.GetSubj(subj);
    cons.GetSubjType(subjType);
    cons.GetBound(bound);
    cons.GetMult(mult);
    cons.GetScale(scale);
    const std::vector<std::vector<int>> linkArgs = ArgumentTypes(resps, true);
    const std::vector<std::vector<int>> synArgs = ArgumentTypes(resps, false);

    std::vector<int> keptSubj, keptType, keptMult;
    std::vector<double> keptBound, keptScale;
    for (std::size_t i = 0; i < subjType.size(); ++i) {
      const int type = subjType[i];
      const int s = i < subj.size() ? subj[i] : 0;
      bool keep = false;
      if (type >= kFirstDVarType && type <= kLastDVarType)
        keep = true;
      else if (type == kIndResp)
        keep = false;
      else if (type == kLinkResp)
        keep = !UsesResponse(linkArgs, s);
      else if (type == kSynResp)
        keep = !UsesResponse(synArgs, s);
      else {
        LError("Invalid Input/Resp object type!\n");
        throw CInvalidType(__FILE__, __LINE__);
      }
      if (!keep)
        continue;
      keptSubj.push_back(s);
      keptType.push_back(type);
      keptBound.push_back(i < bound.size() ? bound[i] : 0.0);
      keptMult.push_back(i < mult.size() ? mult[i] : 0);
      keptScale.push_back(i < scale.size() ? scale[i] : 0.0);
    }
    if (keptType.size() == subjType.size())
      return;
    cons.SetSubj(keptSubj);
    cons.SetSubjType(keptType);
    cons.SetBound(keptBound);
    cons.SetMult(keptMult);
    cons.SetScale(keptScale);
    cons.PutObject();
    NumConstraints = static_cast<unsigned long>(keptType.size());
  });
}
