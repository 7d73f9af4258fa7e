// What a task's run left: the best design's figures and the run status, the
// Pareto set of a multi-objective run, one iteration record, one design
// point in the user's order of variables and responses, a point's type code
// and every design point at once.
#include <algorithm>
#include <valarray>

#include "ArgText.h"
#include "CMatrix.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "Readers.h"
#include "StoredTask.h"
#include "evalkit/CollectDesignPoints.h"
#include "evalkit/Vectors.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/TaskRuns.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

using namespace capi;

namespace {

// Results are keyed by their task, so the ID shown in this text is the task's.
std::string ResultNotStored(int taskID) {
  return "Could not get the result object with ID = " + Printed(taskID) + " from the database.\n";
}

// Settling comes before the load, so the run status read afterwards is already the corrected one.
// Both steps report a failure with the same text, and a failed settling ends the call without
// reading the result.
int LoadResult(const Call& c, CResult& result, int taskID) {
  const std::string readLine = "Could not get a result object from the database.\n";
  // A result left running by a process that is gone is reported (and
  // stored) terminated.
  if (const int rc = c.Region(Header(c.Function()) + readLine,
                              [&] { taskruns::SettleAbandoned(result.GetDatabase(), taskID); });
      rc != MORV_OK)
    return rc;
  // The key is the task ID alone: a task has one result record.
  return Load(
      c, result, [&](CResult& r) { r.TaskID = taskID; }, readLine, ResultNotStored(taskID));
}

// The task, read in the standard block; not stored: MORV_ERR_NOT_FOUND
// without a text.
int LoadTask(const Call& c, CTask& task, int taskID) {
  // The key has to be set before Fetch, which loads whatever record the key names.
  task.TaskID = taskID;
  return Fetch(c, task, GettingText(kTaskWord));
}

// Only a non-gradient task run with the multi-objective genetic algorithm
// keeps a Pareto set.
int RefuseWithoutPareto(const Call& c, const CTask& task, int taskID) {
  // Both conditions are needed, as the method is looked at only for a non-gradient task. 0 lets
  // the caller go on; otherwise the code of the refusal is returned.
  if (long(task.TaskType) == kNGOTask && long(task.m_NGOControl.Method) == kNGOMethodNSGA)
    return 0;
  return c.Refuse("The first argument (Task database ID) \n( " + Printed(taskID) +
                  " ) is not a valid task with Pareto Set \n"
                  "Please make sure this task has pareto set.\n");
}

// Steps 2 and 3, then the task, which must keep a Pareto set; body(pod)
// gives the code.
template <class Body> int OnParetoTask(const Call& c, int taskID, Body&& body) {
  // Shared start of the two Pareto readers. The task is loaded before its type can be judged, so a
  // task that is not stored gives MORV_ERR_NOT_FOUND and not the refusal about Pareto sets. The
  // body runs only after both checks pass, and its code becomes the result of the call.
  return OnDatabase([&](POD* pod) {
    CTask task(pod);
    if (const int rc = LoadTask(c, task, taskID); rc != MORV_OK)
      return rc;
    if (const int rc = RefuseWithoutPareto(c, task, taskID))
      return rc;
    return body(pod);
  });
}

// The Pareto set of an iteration record: n, the point numbers and their
// constraint violations. A violation list shorter than the set gives 0
// for the points it lacks; nothing is read past either list.
void CopyPareto(const CIter& iter, int* n, int* pointIDs, double* consViol) {
  // No capacity is passed in, so pointIDs and consViol must have room for the whole set. With
  // three points and two violations, for instance, n is 3 and the third violation reads 0.
  std::valarray<int> points;
  std::valarray<double> viol;
  iter.GetParetoFront(points);
  iter.GetConsViol(viol);
  *n = static_cast<int>(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    pointIDs[i] = points[i];
    consViol[i] = i < viol.size() ? viol[i] : 0.0;
  }
}

// An iteration record is found by task, iteration and subiteration together. The callers pass
// their own texts because the wording differs between entry points; the Pareto readers pass
// subiteration 0.
int LoadIter(const Call& c, CIter& iter, int taskID, int iteration, int sub,
             const std::string& readLine, const std::string& notStored) {
  // A result before its first iteration names iteration -1, which no record
  // can have: as missing as an unused number.
  if (iteration < 0)
    return c.Fail(MORV_ERR_NOT_FOUND, notStored);
  return Load(
      c, iter,
      [&](CIter& i) {
        i.TaskID = taskID;
        i.Iteration = iteration;
        i.SubIteration = sub;
      },
      readLine, notStored);
}

// A design point is keyed by its task and its number within that task, so the same number can
// occur under several tasks.
int LoadPoint(const Call& c, CDPoint& point, int taskID, int number) {
  return Load(
      c, point,
      [&](CDPoint& p) {
        p.TaskID = taskID;
        p.PointID = number;
      },
      "Could not get a D Point object from the database.\n",
      "Could not get the following D Point object from the database:\nTask ID = " +
          Printed(taskID) + "  Point # = " + Printed(number) + "\n");
}

// One of the task's tables (word "CDVar" or "CDResp").
template <class Table> int LoadTable(const Call& c, Table& table, int taskID, const char* word) {
  // Serves both the variable and the response table, each stored once per task. The word only goes
  // into the texts; the table type decides what is read.
  return Load(
      c, table, [&](Table& t) { t.TaskID = taskID; },
      std::string("Could not get the ") + word + " object from the database.\n",
      std::string("Could not get the ") + word + " object from the database for\nthe task with ID = " +
          Printed(taskID) + "\n");
}

} // namespace

extern "C" {

// taskID is both input and output: on success it names the task whose result was returned. If task
// 5 has a discrete solution from sub-task 9, the figures are those of 9 and *taskID becomes 9. A
// caller that reuses the variable must allow for this.
int MORV_Get_Results_Opt(int* taskID, double* bestObjective, double* worstConstraint,
                         int* bestIteration, int* bestSubIteration, int* stopCode,
                         int* runStatus) {
  return Entry("MORV_Get_Results_Opt", [&](const Call& c) {
    // This pointer is tested ahead of the others because its value is read in the next check.
    if (!taskID)
      return c.Refuse(NullPointer(Arg::First));
    if (*taskID < 1)
      return RefuseTaskID(c, *taskID);
    if (const int rc = RefuseNull(c, {bestObjective, worstConstraint, bestIteration,
                                      bestSubIteration, stopCode, runStatus},
                                  Arg::Second))
      return rc;
    return OnDatabase([&](POD* pod) {
      // The result is loaded before the task, so when neither is stored the error text speaks of
      // the missing result.
      CResult result(pod);
      if (const int rc = LoadResult(c, result, *taskID); rc != MORV_OK)
        return rc;
      CTask task(pod);
      if (const int rc = LoadTask(c, task, *taskID); rc != MORV_OK)
        return rc;
      // A branch-and-bound run whose best sub-task found a discrete design
      // answers with that sub-task's result; a response-surface task never.
      if (long(result.DiscreteSolution) == 1 && long(task.TaskType) != kRSATask) {
        // The sub-task's result goes through LoadResult too, so it is also settled before it is
        // read. If it cannot be loaded the call fails, and *taskID still holds the caller's value.
        const int sub = static_cast<int>(long(result.BestSubTask));
        CResult subResult(pod);
        if (const int rc = LoadResult(c, subResult, sub); rc != MORV_OK)
          return rc;
        // Replacing the whole record lets the assignments below serve both cases, and keeps the
        // figures from being a mix of two tasks.
        result = subResult;
        *taskID = sub;
      }
      *bestObjective = result.BestObjective;
      *worstConstraint = result.WorstConstraint;
      *bestIteration = static_cast<int>(long(result.BestIter));
      *bestSubIteration = static_cast<int>(long(result.BestSubIter));
      *stopCode = static_cast<int>(long(result.StopCode));
      *runStatus = static_cast<int>(long(result.RunStatus));
      return MORV_OK;
    });
  });
}

// Reads the set of the last iteration recorded in the result; MORV_Get_Iter_Pareto does the same
// for an iteration the caller names.
int MORV_Get_Results_Pareto(int taskID, int* n, int* pointIDs, double* consViol, int* stopCode,
                            int* runStatus) {
  return Entry("MORV_Get_Results_Pareto", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    if (const int rc =
            RefuseNull(c, {n, pointIDs, consViol, stopCode, runStatus}, Arg::Second))
      return rc;
    return OnParetoTask(c, taskID, [&](POD* pod) {
      CResult result(pod);
      if (const int rc = LoadResult(c, result, taskID); rc != MORV_OK)
        return rc;
      // The result must be read first, since it supplies the iteration number. A LastIter of -1
      // ends in MORV_ERR_NOT_FOUND through LoadIter, without a database read.
      CIter iter(pod);
      if (const int rc = LoadIter(c, iter, taskID, static_cast<int>(long(result.LastIter)), 0,
                                  "Could not get an iter object from the database.\n",
                                  "Could not get the iter object with ID = " + Printed(taskID) +
                                      " from the database.\n");
          rc != MORV_OK)
        return rc;
      // Output is written only from here on, after the task, result and iteration are all loaded,
      // so a failed call leaves the caller's variables as they were.
      CopyPareto(iter, n, pointIDs, consViol);
      *stopCode = static_cast<int>(long(result.StopCode));
      *runStatus = static_cast<int>(long(result.RunStatus));
      return MORV_OK;
    });
  });
}

int MORV_Get_Iter_Pareto(int taskID, int iteration, int* n, int* pointIDs, double* consViol) {
  return Entry("MORV_Get_Iter_Pareto", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    // NULL pointers are refused before the iteration number is judged: a call with a NULL n and
    // iteration -1 reports the third argument.
    if (const int rc = RefuseNull(c, {n, pointIDs, consViol}, Arg::Third))
      return rc;
    return OnParetoTask(c, taskID, [&](POD* pod) {
      // The iteration is looked at only once the task is known to keep a
      // Pareto set.
      if (iteration < 0)
        return c.Refuse(IllegalValue(Arg::Second, "Iteration number", iteration, kNonNegativeRule));
      CIter iter(pod);
      if (const int rc = LoadIter(c, iter, taskID, iteration, 0,
                                  "Could not get an iter object from the database.\n",
                                  "Could not get the iter object with ID = " +
                                      Printed(iteration) + " from the database.\n");
          rc != MORV_OK)
        return rc;
      CopyPareto(iter, n, pointIDs, consViol);
      return MORV_OK;
    });
  });
}

// Returns two sets of figures from one record: those of the subiteration itself and those of the
// best point it has on record.
int MORV_Get_SubIter(int taskID, int iteration, int subIteration, int* thisPoint,
                     double* thisObjective, double* thisWorstConstraint, int* bestPoint,
                     double* bestObjective, double* bestWorstConstraint) {
  return Entry("MORV_Get_SubIter", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    // Iterations and subiterations count from 0, so 0 is accepted here, while a task ID must be at
    // least 1.
    if (iteration < 0)
      return c.Refuse(IllegalValue(Arg::Second, "Iteration number", iteration, kNonNegativeRule));
    if (subIteration < 0)
      return c.Refuse(
          IllegalValue(Arg::Third, "Subiteration number", subIteration, kNonNegativeRule));
    if (const int rc = RefuseNull(c, {thisPoint, thisObjective, thisWorstConstraint, bestPoint,
                                      bestObjective, bestWorstConstraint},
                                  Arg::Fourth))
      return rc;
    return OnDatabase([&](POD* pod) {
      CIter iter(pod);
      if (const int rc = LoadIter(
              c, iter, taskID, iteration, subIteration,
              "Could not get an iteration object from the database.\n",
              "Could not get the following iteration object from the database:\nTask ID = " +
                  Printed(taskID) + "  Iteration # = " + Printed(iteration) +
                  "  Subiteration # = " + Printed(subIteration) + "\n");
          rc != MORV_OK)
        return rc;
      *thisPoint = static_cast<int>(long(iter.ThisPoint));
      *thisObjective = iter.ThisObjective;
      *thisWorstConstraint = iter.ThisWorstConstraint;
      *bestPoint = static_cast<int>(long(iter.BestPoint));
      *bestObjective = iter.BestObjective;
      *bestWorstConstraint = iter.BestWorstConstraint;
      return MORV_OK;
    });
  });
}

// The stored point keeps its values split by kind (independent, linked, synthetic and, for
// variables, constant). The sequence and type lists of the task's two tables are needed to put
// them back into one array each. No sizes are passed, so x and r must have room for all variables
// and all responses of the task.
int MORV_Get_D_Point(int taskID, int point, double* x, double* r) {
  return Entry("MORV_Get_D_Point", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    if (point < 0)
      return c.Refuse(IllegalValue(Arg::Second, "Point number", point, kNonNegativeRule));
    if (const int rc = RefuseNull(c, {x, r}, Arg::Third))
      return rc;
    return OnDatabase([&](POD* pod) {
      CDPoint p(pod);
      if (const int rc = LoadPoint(c, p, taskID, point); rc != MORV_OK)
        return rc;
      CDVar vars(pod);
      if (const int rc = LoadTable(c, vars, taskID, "CDVar"); rc != MORV_OK)
        return rc;
      // seq, type, ind, link, syn and full are filled for the variables first and used again for
      // the responses. Anything needed from the variables has to be copied out before the second
      // round starts.
      std::valarray<int> seq, type;
      std::valarray<double> ind, link, syn, constant, full;
      vars.GetSeq(seq);
      vars.GetType(type);
      p.GetIndDV(ind);
      p.GetLinkDV(link);
      p.GetSynDV(syn);
      p.GetConstDV(constant);
      SetXVector(ind, link, syn, constant, seq, type, full);
      // The response table is loaded before x is written, so a missing table leaves both output
      // arrays untouched.
      CDResp resps(pod);
      if (const int rc = LoadTable(c, resps, taskID, "CDResp"); rc != MORV_OK)
        return rc;
      std::copy(std::begin(full), std::end(full), x);
      resps.GetSeq(seq);
      resps.GetType(type);
      p.GetIndResp(ind);
      p.GetLinkResp(link);
      p.GetSynResp(syn);
      // A point not analysed yet holds no responses: they read as 0.
      full.resize(seq.size(), 0.0);
      // The resize above sets every element to 0, including those that held variables. With four
      // responses and no stored values, SetRVector is skipped and r receives four zeros. One
      // non-empty part is enough to have it called.
      if (ind.size() + link.size() + syn.size() > 0)
        SetRVector(ind, link, syn, seq, type, full);
      std::copy(std::begin(full), std::end(full), r);
      return MORV_OK;
    });
  });
}

int MORV_Get_D_Point_Type(int taskID, int point, int* type) {
  return Entry("MORV_Get_D_Point_Type", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    if (point < 0)
      return c.Refuse(IllegalValue(Arg::Second, "Point number", point, kNonNegativeRule));
    if (!type)
      return c.Refuse(NullPointer(Arg::Third));
    return OnDatabase([&](POD* pod) {
      // Only the point itself is read; the variable and response tables are not needed for its
      // type.
      CDPoint p(pod);
      if (const int rc = LoadPoint(c, p, taskID, point); rc != MORV_OK)
        return rc;
      *type = static_cast<int>(long(p.SamplePointFlag));
      return MORV_OK;
    });
  });
}

// X and R are filled row by row, one row per point. With three variables, the values of the point
// at position 2 start at X[6]. The number of points is not returned, so the caller must know it to
// size the arrays.
int MORV_Get_D_Points_All(int taskID, double* X, double* R, int* flags) {
  return Entry("MORV_Get_D_Points_All", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    if (const int rc = RefuseNull(c, {X, R, flags}, Arg::Second))
      return rc;
    // No lock of its own: the collection takes it.
    if (!GetPOD())
      return MORV_ERR_NO_DB;
    CMatrix<double> xm, rm;
    std::valarray<bool> analyse;
    // The return value is a point count when positive and a failure when -2. It is tested before
    // the matrices are used.
    const int n = CollectDesignPoints(taskID, xm, rm, analyse);
    if (n == -2)
      return c.Fail(MORV_ERR_NO_DB,
                    "Could not collect design points. (Function CollectDesignPoints)\n");
    // No points is a success: X, R and flags keep what they held.
    if (n < 1)
      return MORV_OK;
    // The count and the variable matrix must agree exactly, otherwise nothing is copied. A shorter
    // response matrix or flag list is no error and only lowers the number of points copied below.
    if (static_cast<int>(xm.rows()) != n)
      return c.Fail(MORV_ERR_NO_DB,
                    "Inconsistent number of points provided by function CollectDesignPoints:\n"
                    "Returned value: " +
                        Printed(n) + "  value from the matrix:  " +
                        Printed(static_cast<int>(xm.rows())) + "\n");
    // Nothing past the matrices and the flag list is read.
    const std::size_t points = std::min({static_cast<std::size_t>(n),
                                         static_cast<std::size_t>(rm.rows()), analyse.size()});
    // One buffer serves the rows of both matrices in turn, so each row is copied out before the
    // next one is fetched.
    std::valarray<double> row;
    for (std::size_t p = 0; p < points; ++p) {
      const auto at = static_cast<uint32_t>(p);
      xm.row(at, row);
      // The offset comes from the matrix's column count, so X and R each advance by their own row
      // length.
      std::copy(std::begin(row), std::end(row), X + p * xm.cols());
      rm.row(at, row);
      std::copy(std::begin(row), std::end(row), R + p * rm.cols());
      // The flags are written as plain 1 or 0, because the C interface has int where the
      // collection has bool.
      flags[p] = analyse[p] ? 1 : 0;
    }
    return MORV_OK;
  });
}

} // extern "C"
