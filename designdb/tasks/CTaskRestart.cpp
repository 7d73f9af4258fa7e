// Task restart: a new unrun task with the definition and the tables of a
// stored one, starting from one of its design points. The multi-start driver
// runs every starting point and every combination of constant values as
// such a task; the front end restarts a task from a point the user chose.
#include <vector>

#include "MorvCodes.h"
#include "results/CIter.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"
#include "tasks/TaskCopy.h"

CTask CTask::NewTaskFrom(const CTask& source, int id, const std::string& title) {
  CTask task(source.GetDatabase());
  task.Copy(source);
  task.TaskID = id;
  task.Title = title;
  task.ChildTasks.clear();
  task.SetCreateTime();
  return task;
}

int CTask::RestartTask(int taskID, int point, std::string title, bool combChild,
                       bool singleStart) {
  return morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = m_pDatabase;
    if (!pod)
      throw CNoDatabaseOpen(__FILE__, __LINE__);
    CLock lock(pod, 0);
    CTask source = results::Require<CTask>(pod, {taskID, 0, 0});
    const long type = source.TaskType;
    // An experiment design has no starting point; a single analysis is
    // restarted only as a combination of constant values.
    if (type == kDOETask || (type == kANLTask && !combChild))
      throw CMakeTask(__FILE__, __LINE__);
    int start = point;
    if (point == kBestDesignPoint) {
      const CResult result = results::Require<CResult>(pod, {taskID, 0, 0});
      const CIter best =
          results::Require<CIter>(pod, {taskID, long(result.BestIter), long(result.BestSubIter)});
      start = static_cast<int>(long(best.BestPoint));
    }
    const CDPoint startPoint = taskcopy::ReadPoint(pod, taskID, start);

    // A response-surface task keeps as many user-supplied points as its
    // source had: the start point first, then the source's points without
    // it, or without the source's first point when the start point is not
    // one of them.
    std::vector<int> userPoints;
    const int n = static_cast<int>(static_cast<unsigned long>(source.NumUserPoints));
    const bool keepsUserPoints = type == kRSATask && n > 0;
    if (keepsUserPoints) {
      for (int p = (start > 0 && start < n) ? 0 : 1; p < n; ++p)
        if (p != start)
          userPoints.push_back(p);
    }
    const int points = 1 + static_cast<int>(userPoints.size());

    return taskcopy::WithNewTask(pod, [&](int id) {
      CTask task = NewTaskFrom(source, id, title);
      if (combChild)
        task.CombParentTask = taskID;
      if (singleStart)
        task.m_DGOControl.MultiPoint = 0;
      taskcopy::CopyTables<CDVar, CDResp, CDCons, CDObj, CDLink, CDEqn, CDSet>(pod, taskID, id);
      taskcopy::StoreRunRecords(pod, id, points);
      taskcopy::StorePointAs(startPoint, id, 0);
      for (std::size_t k = 0; k < userPoints.size(); ++k)
        taskcopy::StorePointAs(taskcopy::ReadPoint(pod, taskID, userPoints[k]), id,
                               static_cast<int>(k) + 1);
      if (keepsUserPoints) {
        task.NumUserPoints = static_cast<unsigned long>(points);
        task.SetAnalyzeFlags(std::vector<int>(static_cast<std::size_t>(points), 0));
      }
      task.PutObject();
      if (combChild) {
        source.CombChildTasks.push_back(vbINT32(id));
        source.PutObject();
      }
    });
  });
}
