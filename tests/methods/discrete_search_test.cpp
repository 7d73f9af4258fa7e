// The branch-and-bound search as the dispatcher drives it, on a task stored
// in a fresh database whose runs are written by hand (a result, its best
// iteration record and best point): the sub-tasks it writes, what posting
// a solved sub-task stores, how the search ends, and its failures.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "discrete/CDiscreteNode.h"
#include "discrete/Discrete.h"
#include "discrete/SearchRecords.h"
#include "discrete_fixture.h"
#include "foundation/journal_fixture.h"
#include "results/CIter.h"

namespace {

using namespace dirextest;

// x0 integer in [0, 4.5], x1 from the set {1, 2, 4, 8} (stored unsorted),
// x2 continuous in [0, 1]; one constraint.
Problem Mixed() {
  Problem p;
  p.name = "mixed";
  p.start = {1.0, 2.0, 0.5};
  p.lower = {0.0, 1.0, 0.0};
  p.upper = {4.5, 8.0, 1.0};
  p.nresp = 2;
  p.bounds = {1.0};
  p.discrete = {-1, 12, 0};
  p.set = {8.0, 1.0, 4.0, 2.0};
  return p;
}

class DiscreteSearch : public DirexTest {
protected:
  // A stored task as a defined one is, with the records a run leaves none
  // of yet.
  void Define(int task, int type = kDGOTask) {
    StoreDefinedProblem(m_pod, task, Mixed(), Settings{});
    if (type != kDGOTask) {
      CTask t = Task(task);
      t.TaskType = type;
      t.PutObject();
    }
  }

  // What a finished run of the task leaves: points 0 .. 5, point 5 the best
  // design x (responses 7 and 0.5), iteration (2, 0) naming it, the result.
  void Solve(int task, double obj, double worst, const Vec& x) {
    CDPoint best(m_pod);
    best.TaskID = task;
    best.PointID = 5;
    best.SetIndDV(x);
    best.SetIndResp(Vec{7.0, 0.5});
    best.PutObject();
    CIter record(m_pod);
    record.TaskID = task;
    record.Iteration = 2;
    record.SubIteration = 0;
    record.BestPoint = 5;
    record.PutObject();
    CResult r = Result(task);
    r.BestIter = 2;
    r.BestSubIter = 0;
    r.BestObjective = obj;
    r.WorstConstraint = worst;
    r.NumPoints = r.TotalPoints = 6;
    r.RunStatus = kRunCompleted;
    r.PutObject();
  }

  CTask Task(int task) {
    CTask t(m_pod);
    t.TaskID = task;
    EXPECT_TRUE(t.GetObject()) << "task " << task;
    return t;
  }
  std::vector<int> Children(int task) { return ChildTasks(m_pod, task); }
  CDVar Vars(int task) {
    CDVar v(m_pod);
    v.TaskID = task;
    EXPECT_TRUE(v.GetObject()) << "task " << task;
    return v;
  }
  static Vec Lower(const CDVar& v) {
    std::vector<double> out;
    v.GetLower(out);
    return out;
  }
  static Vec Upper(const CDVar& v) {
    std::vector<double> out;
    v.GetUpper(out);
    return out;
  }
  CDPoint Point(int task, int id) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    EXPECT_TRUE(p.GetObject()) << "point " << task << "/" << id;
    return p;
  }
  static Vec Ind(const CDPoint& p) {
    std::valarray<double> v;
    p.GetIndDV(v);
    return Vec(std::begin(v), std::end(v));
  }
  template <class Table> bool Has(int task) {
    Table t(m_pod);
    t.TaskID = task;
    return t.GetObject();
  }
};

// A whole search: the continuous optimum has x0 = 2.5; the up branch
// (x0 >= 3) is discrete and feasible, the down branch (x0 <= 2) infeasible;
// the search ends with the up branch as the best discrete design.
TEST_F(DiscreteSearch, WholeSearch) {
  Define(1);
  Solve(1, 10.0, -0.5, {2.5, 4.0, 0.5});
  morvtest::LogCapture log;

  const int up = GenDiscreteTask(1, &log.journal());
  ASSERT_EQ(up, 2);
  EXPECT_EQ(Result(1).DiscreteSolution, 0);
  // A copy of the parent with the cut bounds, a child of it, with its own
  // tables, result, messages and start design.
  const CTask sub = Task(up);
  EXPECT_EQ(sub.ParentTask, 1);
  EXPECT_EQ(sub.TaskType, kDGOTask);
  EXPECT_EQ(sub.Title, "mixed");
  EXPECT_TRUE(Children(up).empty());
  EXPECT_EQ(Children(1), std::vector<int>{up});
  EXPECT_EQ(Lower(Vars(up)), (Vec{3.0, 1.0, 0.0}));
  EXPECT_EQ(Upper(Vars(up)), (Vec{4.5, 8.0, 1.0}));
  EXPECT_TRUE(Has<CDResp>(up) && Has<CDObj>(up) && Has<CDCons>(up) && Has<CDLink>(up) &&
              Has<CDEqn>(up) && Has<CDSet>(up));
  CMessage messages(m_pod);
  messages.m_nTaskID = up;
  EXPECT_TRUE(messages.GetObject());
  EXPECT_EQ(Result(up).NumPoints, 1);
  EXPECT_EQ(Result(up).TotalPoints, 1);
  EXPECT_EQ(Result(up).RunStatus, kRunNotRun);
  // The parent's best design, moved into the bounds: it needs an analysis.
  const CDPoint start = Point(up, 0);
  EXPECT_EQ(Ind(start), (Vec{3.0, 4.0, 0.5}));
  std::valarray<double> responses;
  start.GetIndResp(responses);
  EXPECT_EQ(responses.size(), 0u);

  Solve(up, 12.0, -0.1, {3.0, 4.0, 0.7});
  nNumAnalyses = 42;
  nNumGradCalc = 7;
  PostDiscreteTask(up, false);
  CResult r = Result(1);
  EXPECT_EQ(r.BestSubTask, up);
  EXPECT_EQ(r.DiscreteSolution, 1);
  EXPECT_EQ(r.AnalysisCalls, 42);
  EXPECT_EQ(r.GradientRequests, 7);
  EXPECT_EQ(r.TotalPoints, 12); // its own 6 and the sub-task's 6
  EXPECT_EQ(Result(up).DiscreteSolution, 1);

  // The root's second child: x0 <= 2, started from the root's best design.
  const int down = GenDiscreteTask(0, nullptr);
  ASSERT_EQ(down, 3);
  EXPECT_EQ(Task(down).ParentTask, 1);
  EXPECT_EQ(Lower(Vars(down)), (Vec{0.0, 1.0, 0.0}));
  EXPECT_EQ(Upper(Vars(down)), (Vec{2.0, 8.0, 1.0}));
  EXPECT_EQ(Ind(Point(down, 0)), (Vec{2.0, 4.0, 0.5}));
  EXPECT_EQ(Children(1), (std::vector<int>{up, down}));

  Solve(down, 9.0, 0.5, {2.0, 4.0, 0.2}); // better, but infeasible
  PostDiscreteTask(down, false);
  r = Result(1);
  EXPECT_EQ(r.BestSubTask, down); // the last posted, until the search ends
  EXPECT_EQ(r.DiscreteSolution, 0);
  EXPECT_EQ(r.TotalPoints, 18);

  // Every node is closed: the search ends with the incumbent.
  EXPECT_EQ(GenDiscreteTask(0, nullptr), 0);
  r = Result(1);
  EXPECT_EQ(r.BestSubTask, up);
  EXPECT_EQ(r.DiscreteSolution, 1);
  EXPECT_EQ(Children(1).size(), 2u);
  // No debug output below level 3.
  EXPECT_EQ(log.text().find("New Node's values"), std::string::npos);
}

// How the first call ends when the continuous optimum needs no branching.
TEST_F(DiscreteSearch, FirstCallEndsTheSearch) {
  struct Case {
    const char* what;
    double worst;
    Vec x;
    int subTask;  // BestSubTask afterwards (77: the value before, kept)
    int discrete; // DiscreteSolution afterwards
  };
  const Case cases[] = {
      {"infeasible optimum: the root is closed", 0.5, {2.5, 4.0, 0.5}, 77, 0},
      {"discrete optimum: the root is the incumbent", -0.5, {3.0, 4.0 + 1e-13, 0.5}, 0, 1},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Define(++task);
    Solve(task, 10.0, c.worst, c.x);
    CResult before = Result(task);
    before.BestSubTask = 77;
    before.PutObject();
    EXPECT_EQ(GenDiscreteTask(task, nullptr), 0);
    const CResult r = Result(task);
    EXPECT_EQ(r.BestSubTask, c.subTask == 0 ? task : c.subTask);
    EXPECT_EQ(r.DiscreteSolution, c.discrete);
    EXPECT_TRUE(Children(task).empty());
    // No sub-task was written.
    CTask next(m_pod);
    next.TaskID = task + 1;
    EXPECT_FALSE(next.GetObject());
  }
}

// A start design inside the node's bounds keeps its responses: x0 sits on
// its upper bound 4.5 (not integral, but a value on a bound is not
// branched), so x1 = 4, a member, is cut upwards and stays where it is.
TEST_F(DiscreteSearch, StartDesignInsideTheBoundsKeepsItsResponses) {
  Define(1);
  Solve(1, 10.0, -0.5, {4.5, 4.0, 0.5});
  const int sub = GenDiscreteTask(1, nullptr);
  ASSERT_EQ(sub, 2);
  EXPECT_EQ(Lower(Vars(sub)), (Vec{0.0, 4.0, 0.0}));
  const CDPoint start = Point(sub, 0);
  EXPECT_EQ(Ind(start), (Vec{4.5, 4.0, 0.5}));
  std::valarray<double> responses;
  start.GetIndResp(responses);
  ASSERT_EQ(responses.size(), 2u);
  EXPECT_EQ(responses[0], 7.0);
}

// A response-surface parent: every sub-task starts from the continuous
// task's point 0 and takes its other points as user-supplied designs.
TEST_F(DiscreteSearch, ResponseSurfaceParentTakesTheContinuousPoints) {
  Define(1, kRSATask);
  Solve(1, 10.0, -0.5, {2.5, 4.0, 0.5});
  CResult r = Result(1);
  r.NumPoints = r.TotalPoints = 3;
  r.PutObject();
  for (int k = 1; k <= 2; ++k) {
    CDPoint extra(m_pod);
    extra.TaskID = 1;
    extra.PointID = k;
    extra.SetIndDV(Vec{double(k), 2.0, 0.0});
    extra.PutObject();
  }
  const int sub = GenDiscreteTask(1, nullptr);
  ASSERT_EQ(sub, 2);
  // Point 0 is the continuous start, unmoved (only a gradient parent's
  // start is moved into the bounds); points 1 and 2 are copies.
  EXPECT_EQ(Ind(Point(sub, 0)), Mixed().start);
  EXPECT_EQ(Ind(Point(sub, 1)), (Vec{1.0, 2.0, 0.0}));
  EXPECT_EQ(Ind(Point(sub, 2)), (Vec{2.0, 2.0, 0.0}));
  EXPECT_EQ(Result(sub).NumPoints, 3);
  const CTask t = Task(sub);
  EXPECT_EQ(t.m_RSAControl.InitDOE, kDOEUserDefined);
  EXPECT_EQ(unsigned(t.NumUserPoints), 3u);
  EXPECT_EQ(t.m_RSAControl.MaxPoints, 4);
  std::valarray<int> analyze;
  t.GetAnalyzeFlags(analyze);
  ASSERT_EQ(analyze.size(), 3u);
  EXPECT_EQ(analyze.sum(), 0);
}

TEST_F(DiscreteSearch, CopyingPointsFromAMissingParent) {
  morvtest::LogCapture log;
  EXPECT_THROW(discrete::UseParentPoints(2, 9, 3, 0), CGetObject);
  EXPECT_NE(log.text().find("Specified PARENT task ID (9) does not exist in the database.\n"),
            std::string::npos)
      << log.text();
}

TEST_F(DiscreteSearch, Failures) {
  // Neither a gradient nor a response-surface task.
  for (int type : {kDOETask, kNGOTask, kANLTask}) {
    SCOPED_TRACE(type);
    Define(type + 10, type);
    Solve(type + 10, 10.0, -0.5, {2.5, 4.0, 0.5});
    morvtest::LogCapture log;
    EXPECT_THROW(GenDiscreteTask(type + 10, nullptr), CInvalidType);
    EXPECT_NE(log.text().find("Invalid functional module type for generating discrete subtask!\n"),
              std::string::npos)
        << log.text();
    EXPECT_TRUE(Children(type + 10).empty());
  }
  // A discrete reference to a set the task's table does not hold.
  Define(30);
  Solve(30, 10.0, -0.5, {2.5, 4.0, 0.5});
  CDVar vars = Vars(30);
  vars.SetDiscreteRef(std::valarray<int>{-1, 99, 0});
  vars.PutObject();
  EXPECT_THROW(GenDiscreteTask(30, nullptr), CDiscreteSetErr);
  EXPECT_TRUE(Children(30).empty());
  // A run without its best iteration record.
  Define(40);
  Solve(40, 10.0, -0.5, {2.5, 4.0, 0.5});
  CIter record(m_pod);
  record.TaskID = 40;
  record.Iteration = 2;
  record.SubIteration = 0;
  ASSERT_TRUE(record.RemoveObject());
  EXPECT_THROW(GenDiscreteTask(40, nullptr), CGetObject);

  int major = 0, minor = 0, build = -1;
  GetDiscreteVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 21);
  EXPECT_EQ(build, 0);
}

// At debug level 3 the search dumps its discrete variables and every new
// node under fixed captions; node numbers go on from search to search.
TEST_F(DiscreteSearch, DebugDumpsAndNodeNumbers) {
  morvtest::LogCapture log;
  log.journal().SetDebugLevel(3);
  Define(1);
  Solve(1, 10.0, -0.5, {2.5, 4.0, 0.5});
  const int first = CDiscreteNode::m_nNODE;
  ASSERT_EQ(GenDiscreteTask(1, &log.journal()), 2);
  // The root took one number, its child the next.
  EXPECT_EQ(CDiscreteNode::m_nNODE, first + 2);
  const std::string text = log.text();
  for (const std::string caption :
       {"Indices of discrete variables", "Set references", "New Node's values",
        "New Node's Lower Bounds", "New Node's Upper Bounds"})
    EXPECT_NE(text.find("\n" + caption + "\n"), std::string::npos) << caption;
  const std::string node = "Node Number: " + std::to_string(first + 1) +
                           "  Parent Node: " + std::to_string(first) + "\n";
  EXPECT_NE(text.find(node), std::string::npos) << text;
}

} // namespace
