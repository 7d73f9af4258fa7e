// The readers of a task's outcome on fixture tasks with a known history:
// design points in transfer order, iteration records, the best design and
// a branch-and-bound parent whose best discrete sub-task answers for it,
// the Pareto sets of a multi-objective run, and every refusal with its text.
#include <cfloat>
#include <sstream>

#include "capi/capi_fixture.h"
#include "execution/execution_fixture.h"
#include "results/CIter.h"
#include "tasks/CTask.h"

using exectest::RunTest;
using exectest::TaskSpec;
using morvtest::CodeAndText;

namespace {

// Task 1: the execution tests' study (design point 0: X0 1, C 3, L 1, X1 2;
// F 5, G 9.9, LR 5.5), run for two iterations: point 1 analysed, point 2 a
// sample point not analysed yet; iteration 1 has a sub-iteration whose
// design is the best.
class Readers : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    exectest::StoreTask(m_pod, 1, TaskSpec{});
    StorePoint(1, 1, {2, 1}, {1.5}, {4}, {6, 8.5, 5.25}, false);
    StorePoint(1, 2, {3, 2}, {1}, {3}, {}, true);
    StoreIter(1, 0, 0, 0, 0, 5, 9.9);
    StoreIter(1, 1, 0, 1, 0, 6, -0.5);
    StoreIter(1, 1, 1, 1, 1, 4.5, -0.25);
    CResult r = Result(1);
    r.LastIter = 1;
    r.BestIter = 1;
    r.BestSubIter = 1;
    r.BestObjective = 4.5;
    r.WorstConstraint = -0.25;
    r.StopCode = 3;
    r.RunStatus = 2;
    r.PutObject();
  }

  void StorePoint(int task, int id, std::vector<double> ind, std::vector<double> link,
                  std::vector<double> constant, std::vector<double> resp, bool sample) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    p.SamplePointFlag = sample ? 1 : 0;
    p.SetIndDV(ind);
    p.SetLinkDV(link);
    p.SetConstDV(constant);
    if (!resp.empty()) {
      // F and G are the independent responses 0 and 1, LR the linked one.
      p.SetIndResp(std::vector<double>{resp[2], resp[0]});
      p.SetLinkResp(std::vector<double>{resp[1]});
    }
    p.PutObject();
  }

  void StoreIter(int task, int iteration, int sub, int thisPoint, int bestPoint, double obj,
                 double worst, std::valarray<int> front = {}, std::valarray<double> viol = {}) {
    CIter i(m_pod);
    i.TaskID = task;
    i.Iteration = iteration;
    i.SubIteration = sub;
    i.ThisPoint = thisPoint;
    i.BestPoint = bestPoint;
    i.ThisObjective = obj + 1;
    i.ThisWorstConstraint = worst + 1;
    i.BestObjective = obj;
    i.BestWorstConstraint = worst;
    i.SetParetoFront(front);
    i.SetConsViol(viol);
    i.PutObject();
  }

  // A task of the given type (and non-gradient method) with a result.
  void StoreTypedTask(int task, int type, int method) {
    exectest::StoreTask(m_pod, task, TaskSpec{.type = type});
    CTask t(m_pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.m_NGOControl.Method = method;
    t.PutObject();
  }

  static std::string Values(const double* v, int n) {
    std::ostringstream out;
    for (int i = 0; i < n; ++i)
      out << (i ? " " : "") << v[i];
    return out.str();
  }
};

TEST_F(Readers, DesignPointsInTransferOrder) {
  double x[4], r[3];
  // Transfer order: X0, C, L, X1 and G, LR, F.
  struct Case {
    int point;
    const char* x;
    const char* r;
  };
  const Case cases[] = {{0, "1 3 1 2", "9.9 5.5 5"},
                        {1, "2 4 1.5 1", "6 8.5 5.25"},
                        {2, "3 3 1 2", "0 0 0"}}; // not analysed: no responses yet
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    ASSERT_EQ(MORV_Get_D_Point(1, c.point, x, r), MORV_OK);
    EXPECT_EQ(Values(x, 4), c.x);
    EXPECT_EQ(Values(r, 3), c.r);
  }
  int type = -7;
  EXPECT_EQ(MORV_Get_D_Point_Type(1, 1, &type), MORV_OK);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(MORV_Get_D_Point_Type(1, 2, &type), MORV_OK);
  EXPECT_EQ(type, 1);

  // All at once: one row per point, the flag marks the point that still
  // asks for an analysis.
  int info[16];
  ASSERT_EQ(MORV_Get_Task_Info(1, info), MORV_OK);
  EXPECT_EQ(info[12], 3);
  EXPECT_EQ(info[0], 2); // the stored counts around it
  EXPECT_EQ(info[13], 1);
  double X[12], R[9];
  int flags[3] = {-7, -7, -7};
  ASSERT_EQ(MORV_Get_D_Points_All(1, X, R, flags), MORV_OK);
  EXPECT_EQ(Values(X, 12), "1 3 1 2 2 4 1.5 1 3 3 1 2");
  EXPECT_EQ(Values(R, 9), "9.9 5.5 5 6 8.5 5.25 0 0 0");
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
}

TEST_F(Readers, IterationsAndTheBestDesign) {
  int thisPoint, bestPoint;
  double thisObj, thisWorst, bestObj, bestWorst;
  ASSERT_EQ(MORV_Get_SubIter(1, 1, 1, &thisPoint, &thisObj, &thisWorst, &bestPoint, &bestObj,
                             &bestWorst),
            MORV_OK);
  EXPECT_EQ(thisPoint, 1);
  EXPECT_EQ(bestPoint, 1);
  EXPECT_EQ(thisObj, 5.5);
  EXPECT_EQ(thisWorst, 0.75);
  EXPECT_EQ(bestObj, 4.5);
  EXPECT_EQ(bestWorst, -0.25);

  int task = 1, bestIter, bestSub, stop, status;
  double obj, worst;
  ASSERT_EQ(MORV_Get_Results_Opt(&task, &obj, &worst, &bestIter, &bestSub, &stop, &status),
            MORV_OK);
  EXPECT_EQ(task, 1);
  EXPECT_EQ(obj, 4.5);
  EXPECT_EQ(worst, -0.25);
  EXPECT_EQ(bestIter, 1);
  EXPECT_EQ(bestSub, 1);
  EXPECT_EQ(stop, 3);
  EXPECT_EQ(status, 2);
}

// A branch-and-bound run answers with its best sub-task's figures when that
// sub-task found a discrete design, and rewrites the task ID; a
// response-surface task never does, and a parent without a discrete
// solution answers for itself.
TEST_F(Readers, BranchAndBoundParent) {
  struct Case {
    int type;
    int discrete;
    int answering; // the task whose figures come back
  };
  const Case cases[] = {{kDGOTask, 1, 7}, {kRSATask, 1, 6}, {kDGOTask, 0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.discrete);
    StoreTypedTask(6, c.type, 0);
    exectest::StoreTask(m_pod, 7, TaskSpec{});
    CResult parent = Result(6);
    parent.BestSubTask = 7;
    parent.DiscreteSolution = c.discrete;
    parent.BestObjective = 60;
    parent.PutObject();
    CResult sub = Result(7);
    sub.BestObjective = 70;
    sub.StopCode = 1;
    sub.PutObject();
    int task = 6, bestIter, bestSub, stop, status;
    double obj, worst;
    ASSERT_EQ(MORV_Get_Results_Opt(&task, &obj, &worst, &bestIter, &bestSub, &stop, &status),
              MORV_OK);
    EXPECT_EQ(task, c.answering);
    EXPECT_EQ(obj, c.answering * 10);
  }
}

TEST_F(Readers, ParetoSets) {
  StoreTypedTask(3, kNGOTask, kNGOMethodNSGA);
  StoreIter(3, 0, 0, 0, 0, 1, 0, {}, {});
  StoreIter(3, 1, 0, 0, 0, 1, 0, {4, 7, 9}, {0, 0.5}); // one violation short
  CResult r = Result(3);
  r.LastIter = 1;
  r.StopCode = 5;
  r.RunStatus = 4;
  r.PutObject();
  int n = -7, points[4] = {-7, -7, -7, -7}, stop = -7, status = -7;
  double viol[4] = {-7, -7, -7, -7};
  ASSERT_EQ(MORV_Get_Results_Pareto(3, &n, points, viol, &stop, &status), MORV_OK);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(points[2], 9);
  EXPECT_EQ(Values(viol, 4), "0 0.5 0 -7");
  EXPECT_EQ(stop, 5);
  EXPECT_EQ(status, 4);
  // An empty front writes nothing.
  points[0] = -7;
  viol[0] = -7;
  ASSERT_EQ(MORV_Get_Iter_Pareto(3, 0, &n, points, viol), MORV_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(points[0], -7);
  EXPECT_EQ(viol[0], -7);
}

// Every refusal and missing record of the readers, with its exact text.
TEST_F(Readers, RefusalsAndMissingRecords) {
  StoreTypedTask(4, kNGOTask, kNGOMethodPSO);
  StoreTypedTask(5, kNGOTask, kNGOMethodNSGA);
  int n, points[4], type, flags[4], p;
  double v[16], o, w, bo, bw;
  int task0 = 0, task9 = 9, a, b, s, st;
  struct Case {
    const char* what;
    std::function<int()> call;
    const char* result;
  };
  const Case cases[] = {
      {"task ID", [&] { return MORV_Get_SubIter(0, 0, 0, &p, &o, &w, &p, &bo, &bw); },
       "-10 ERROR in the function MORV_Get_SubIter:\nThe first argument (Task database ID) has \n"
       "an illegal value ( 0 )\nThis value should be positive.\n"},
      {"iteration", [&] { return MORV_Get_SubIter(1, -1, 0, &p, &o, &w, &p, &bo, &bw); },
       "-10 ERROR in the function MORV_Get_SubIter:\nThe second argument (Iteration number) has \n"
       "an illegal value ( -1 )\nThis value should be >= 0.\n"},
      {"sub-iteration", [&] { return MORV_Get_SubIter(1, 0, -2, &p, &o, &w, &p, &bo, &bw); },
       "-10 ERROR in the function MORV_Get_SubIter:\nThe third argument (Subiteration number) has \n"
       "an illegal value ( -2 )\nThis value should be >= 0.\n"},
      {"missing iteration", [&] { return MORV_Get_SubIter(7, 2, 0, &p, &o, &w, &p, &bo, &bw); },
       "-11 ERROR in the function MORV_Get_SubIter:\n"
       "Could not get the following iteration object from the database:\n"
       "Task ID = 7  Iteration # = 2  Subiteration # = 0\n"},
      {"result of task 0", [&] { return MORV_Get_Results_Opt(&task0, &o, &w, &a, &b, &s, &st); },
       "-10 ERROR in the function MORV_Get_Results_Opt:\n"
       "The first argument (Task database ID) has \nan illegal value ( 0 )\n"
       "This value should be positive.\n"},
      {"missing result", [&] { return MORV_Get_Results_Opt(&task9, &o, &w, &a, &b, &s, &st); },
       "-11 ERROR in the function MORV_Get_Results_Opt:\n"
       "Could not get the result object with ID = 9 from the database.\n"},
      {"particle swarm has no Pareto set",
       [&] { return MORV_Get_Results_Pareto(4, &n, points, v, &s, &st); },
       "-10 ERROR in the function MORV_Get_Results_Pareto:\n"
       "The first argument (Task database ID) \n( 4 ) is not a valid task with Pareto Set \n"
       "Please make sure this task has pareto set.\n"},
      {"missing Pareto iteration", [&] { return MORV_Get_Results_Pareto(5, &n, points, v, &s, &st); },
       "-11 ERROR in the function MORV_Get_Results_Pareto:\n"
       "Could not get the iter object with ID = 5 from the database.\n"},
      {"missing iteration of the front", [&] { return MORV_Get_Iter_Pareto(5, 3, &n, points, v); },
       "-11 ERROR in the function MORV_Get_Iter_Pareto:\n"
       "Could not get the iter object with ID = 3 from the database.\n"},
      {"iteration of the front", [&] { return MORV_Get_Iter_Pareto(5, -1, &n, points, v); },
       "-10 ERROR in the function MORV_Get_Iter_Pareto:\n"
       "The second argument (Iteration number) has \nan illegal value ( -1 )\n"
       "This value should be >= 0.\n"},
      {"point number", [&] { return MORV_Get_D_Point(1, -1, v, v); },
       "-10 ERROR in the function MORV_Get_D_Point:\nThe second argument (Point number) has \n"
       "an illegal value ( -1 )\nThis value should be >= 0.\n"},
      {"missing point", [&] { return MORV_Get_D_Point(1, 3, v, v); },
       "-11 ERROR in the function MORV_Get_D_Point:\n"
       "Could not get the following D Point object from the database:\n"
       "Task ID = 1  Point # = 3\n"},
      {"missing point's type", [&] { return MORV_Get_D_Point_Type(2, 0, &type); },
       "-11 ERROR in the function MORV_Get_D_Point_Type:\n"
       "Could not get the following D Point object from the database:\n"
       "Task ID = 2  Point # = 0\n"},
      {"NULL result", [&] { return MORV_Get_D_Point_Type(1, 0, nullptr); },
       "-10 ERROR in the function MORV_Get_D_Point_Type:\n"
       "The third argument of the function is a null pointer.\n"},
      {"points of a task without tables", [&] { return MORV_Get_D_Points_All(9, v, v, flags); },
       "-2 ERROR in the function MORV_Get_D_Points_All:\n"
       "Could not collect design points. (Function CollectDesignPoints)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CodeAndText(c.call()), c.result);
  }
}

// A point without its task's tables, and a task without points.
TEST_F(Readers, PointsWithoutTables) {
  CDPoint orphan(m_pod);
  orphan.TaskID = 8;
  orphan.PointID = 0;
  orphan.PutObject();
  double v[8];
  EXPECT_EQ(CodeAndText(MORV_Get_D_Point(8, 0, v, v)),
            "-11 ERROR in the function MORV_Get_D_Point:\n"
            "Could not get the CDVar object from the database for\nthe task with ID = 8\n");
  exectest::StoreTask(m_pod, 2, TaskSpec{});
  ASSERT_TRUE(CDPoint::RemoveDPoints(m_pod, 2, 0));
  double X[4] = {-7}, R[4] = {-7};
  int flags[2] = {-7};
  EXPECT_EQ(MORV_Get_D_Points_All(2, X, R, flags), MORV_OK);
  EXPECT_EQ(X[0], -7);
  EXPECT_EQ(flags[0], -7);
}

} // namespace
