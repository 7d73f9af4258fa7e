// Combinatorial constants: a constant whose value runs over (part of) a
// discrete set. The task is solved once per combination of their values; each
// combination is a design point 1 .. N, a copy of point 0 with the
// combinatorial constants set. The first combinatorial constant in transfer
// order varies fastest: A over a1 a2 a3 and B over b1 b2 give the points
// (a1,b1) (a2,b1) (a3,b1) (a1,b2) (a2,b2) (a3,b2).
#include <algorithm>
#include <valarray>
#include <vector>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CLock.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

int CTask::SetupDPointsCombin(POD* pod, int taskID, bool createPoints) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    if (!pod)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(pod, 0);
    const CDVar vars = results::Require<CDVar>(pod, {taskID, 0, 0});
    std::vector<int> seq, type;
    vars.GetSeq(seq);
    vars.GetType(type);
    std::valarray<double> lower, upper;
    std::valarray<int> refs;
    vars.GetConstLower(lower);
    vars.GetConstUpper(upper);
    vars.GetConstRef(refs);
    // A constant without a reference (a what-if task's fixed variables have
    // none) is an ordinary constant.
    const auto refOf = [&](long c) {
      return c >= 0 && static_cast<std::size_t>(c) < refs.size() ? refs[static_cast<std::size_t>(c)]
                                                                   : 0;
    };
    if (std::none_of(std::begin(refs), std::end(refs), [](int r) { return r >= 1; }))
      return 0;

    const CDSet sets = results::Require<CDSet>(pod, {taskID, 0, 0});
    std::vector<std::vector<double>> members;
    std::vector<int> auxIDs;
    sets.GetSets(members);
    sets.GetAuxID(auxIDs);

    if (createPoints)
      CopyPointModifyConst(pod, taskID, 0, 1, 0, 0.0, false);
    int n = 1;
    int last = 1;
    for (std::size_t j = 0; j < type.size(); ++j) {
      if (type[j] != kConstDVar)
        continue;
      const long c = tables::At(seq, static_cast<long>(j), -1L);
      const int ref = refOf(c);
      if (ref < 1)
        continue;
      const auto found = std::find(auxIDs.begin(), auxIDs.end(), ref);
      if (found == auxIDs.end())
        throw CDiscreteSetErr(__FILE__, __LINE__);
      const std::size_t k = static_cast<std::size_t>(found - auxIDs.begin());
      const std::vector<double> none;
      const std::vector<double>& values = k < members.size() ? members[k] : none;
      const double lo = c < static_cast<long>(lower.size()) ? lower[static_cast<std::size_t>(c)] : 0.0;
      const double hi = c < static_cast<long>(upper.size()) ? upper[static_cast<std::size_t>(c)] : 0.0;
      int accepted = 0;
      for (double v : values) {
        if (v < lo || v > hi)
          continue;
        if (createPoints && n >= 1) {
          // The first value goes into the points written so far; each
          // further value repeats them all with the value set.
          for (int p = 1; p <= n; ++p) {
            if (accepted == 0) {
              CopyPointModifyConst(pod, taskID, p, p, static_cast<int>(c), v, true);
            } else {
              ++last;
              CopyPointModifyConst(pod, taskID, p, last, static_cast<int>(c), v, true);
            }
          }
        }
        ++accepted;
      }
      n *= accepted;
    }
    lock.UnLock();
    return n;
  });
}

void CTask::CopyPointModifyConst(POD* pod, int taskID, int fromPoint, int toPoint,
                                 int constIndex, double value, bool modify) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CDPoint point = results::Require<CDPoint>(pod, {taskID, fromPoint, 0});
    if (modify) {
      std::vector<double> constants;
      point.GetConstDV(constants);
      if (constIndex < 0 || static_cast<std::size_t>(constIndex) >= constants.size())
        throw CInvalidArgument(__FILE__, __LINE__);
      constants[static_cast<std::size_t>(constIndex)] = value;
      point.SetConstDV(constants);
    }
    point.PointID = toPoint;
    point.PutObject();
    CResult result = results::Require<CResult>(pod, {taskID, 0, 0});
    result.NumPoints = toPoint + 1;
    result.TotalPoints = toPoint + 1;
    result.PutObject();
  });
}
