// The task's own copies of the auxiliary objects its tables refer to (links,
// equations, discrete sets), so that the task stays complete when the study's
// auxiliaries change later. Of the candidates Make Task collected only the
// referenced ones are copied, once each, in ascending ID order.
#include <algorithm>
#include <set>
#include <valarray>
#include <vector>

#include "session/CAuxiliary.h"
#include "session/CLock.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskSetupSupport.h"

namespace {

template <class T> std::vector<int> Ints(const std::valarray<T>& a) {
  return std::vector<int>(std::begin(a), std::end(a));
}

// The one procedure behind the three copies: the table of the task gets one
// entry per candidate in `candidates` that first or second names; add
// appends it. Returns the number of entries.
template <class Table, class Add>
unsigned long CopyReferenced(CTask& task, POD* pod, std::set<int>& candidates,
                             std::vector<int>& first, std::vector<int>& second, Add&& add) {
  Table table(pod);
  table.TaskID = task.TaskID;
  unsigned long entries = 0;
  for (int id : candidates) {
    if (!task.IsAuxRef(id, first, second))
      continue;
    add(table, tasksetup::Load<CAuxiliary>(pod, id));
    ++entries;
  }
  table.PutObject();
  return entries;
}

} // namespace

bool CTask::IsAuxRef(const int id, std::vector<int>& first, std::vector<int>& second) {
  return std::find(first.begin(), first.end(), id) != first.end() ||
         std::find(second.begin(), second.end(), id) != second.end();
}

void CTask::SetupDLink(std::set<int>& links) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    std::vector<int> fromVars, fromResps;
    tasksetup::RequireTable<CDVar>(pod, TaskID).GetLinkRef(fromVars);
    tasksetup::RequireTable<CDResp>(pod, TaskID).GetLinkRef(fromResps);
    NumLinkSpecs = CopyReferenced<CDLink>(*this, pod, links, fromVars, fromResps,
                                          [](CDLink& t, const CAuxiliary& a) { t.AddLink(a); });
  });
}

void CTask::SetupDEqn(std::set<int>& equations) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    std::vector<int> fromVars, fromResps;
    tasksetup::RequireTable<CDVar>(pod, TaskID).GetSynRef(fromVars);
    tasksetup::RequireTable<CDResp>(pod, TaskID).GetSynRef(fromResps);
    NumSynSpecs = CopyReferenced<CDEqn>(*this, pod, equations, fromVars, fromResps,
                                        [](CDEqn& t, const CAuxiliary& a) { t.AddEqn(a); });
  });
}

void CTask::SetupDSet(std::set<int>& discreteSets) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = tasksetup::Database(*this);
    CLock lock(pod, 0);
    const CDVar vars = tasksetup::RequireTable<CDVar>(pod, TaskID);
    std::vector<int> discrete;
    vars.GetDiscreteRef(discrete);
    std::valarray<int> constRef;
    vars.GetConstRef(constRef);
    std::vector<int> combinatorial = Ints(constRef);
    NumDiscreteSets = CopyReferenced<CDSet>(*this, pod, discreteSets, discrete, combinatorial,
                                            [](CDSet& t, const CAuxiliary& a) { t.AddSet(a); });
  });
}
