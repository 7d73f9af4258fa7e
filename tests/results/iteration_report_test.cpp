// The iteration report in its three forms: standard (gradient and
// non-gradient tasks), single point and Pareto front (NSGA-II), with the
// active and violated marks chosen by each task type's tolerances.
#include <functional>

#include "journal/MorvErr.h"
#include "results/ConstraintMark.h"
#include "results/results_fixture.h"

using IterationReport = morvtest::ResultsTest;

namespace {

std::string IterReport(POD* pod, int task, bool all, int iteration, int sub, bool single = false) {
  return morvtest::Captured(
      [&](FILE* f) { CIter::Dump(pod, f, task, all, iteration, sub, single); });
}

void StoreStep(POD* pod, int task, int iteration, int sub, int thisPoint, int bestPoint) {
  CIter it(pod);
  it.TaskID = task;
  it.Iteration = iteration;
  it.SubIteration = sub;
  it.ThisPoint = thisPoint;
  it.BestPoint = bestPoint;
  it.BestObjective = -1.25;
  it.BestWorstConstraint = 0.025;
  it.ThisObjective = -1.125;
  it.ThisWorstConstraint = 0.3;
  it.PutObject();
}

// The design evaluated at the reported steps: s_1 near its bound (active
// under the gradient tolerances), s_2 beyond it, free above its upper bound,
// n exactly on its lower bound and lk beyond the constraint on it.
morvtest::PointValues MarkedPoint() {
  morvtest::PointValues v = morvtest::StudyPoint(0);
  v.ind = {1.5, 2.5, 1, 1, 1.5};
  v.indResp = {9.9, 10.25, 8, 0};
  return v;
}

// A task of the study with the given type, method and tolerances.
void StoreTask(POD* pod, int task, int type, int method, std::function<void(CTask&)> edit = {}) {
  morvtest::StoreTaskRecord(pod, task, type, method, 7);
  morvtest::StoreStudyTables(pod, task);
  morvtest::StorePoint(pod, task, 0, morvtest::StudyPoint(0));
  morvtest::StorePoint(pod, task, 1, MarkedPoint());
  if (edit) {
    CTask t(pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    edit(t);
    t.PutObject();
  }
}

} // namespace

// The one formula of the marks: g = (x - b)/|s| above an upper bound,
// (b - x)/|s| below a lower one, a scale of 0 taken as 1.
TEST(ConstraintMark, ValueBoundScaleSide) {
  struct Case {
    double value, bound, scale;
    bool upper;
    double active, violated;
    double g;
    char mark;
  };
  const double ct = -0.03, ctmin = 0.003;
  const Case cases[] = {
      {9.9, 10, 0, true, ct, ctmin, -0.1, ' '},  // far inside
      {9.99, 10, 0, true, ct, ctmin, -0.01, '*'}, // near: active
      {10.01, 10, 0, true, ct, ctmin, 0.01, 'V'}, // beyond the violated tolerance
      {10, 10, 0, true, ct, ctmin, 0.0, '*'},     // on the bound
      {1, 2, -4, false, ct, ctmin, 0.25, 'V'},    // the scale's magnitude counts
      {3, 2, 4, false, ct, ctmin, -0.25, ' '},
      {1, 2, -4, false, 0.0, 0.5, 0.25, '*'},     // a non-gradient task: up to VioConsTol
      {1, 2, -4, false, 0.0, 0.0, 0.25, 'V'},     // experiments and analyses: never '*'
      {2, 2, 1, false, 0.0, 0.0, 0.0, ' '},
      {-5, -3, 2, false, 0.0, 0.0, 1.0, 'V'},
  };
  for (const Case& c : cases) {
    const double g = results::ConstraintValue(c.value, c.bound, c.scale, c.upper);
    EXPECT_NEAR(g, c.g, 1e-12) << c.value << " " << c.bound << " " << c.scale;
    EXPECT_EQ(results::ConstraintMark(g, c.active, c.violated), c.mark)
        << c.value << " " << c.bound << " " << c.scale;
  }
}

// A gradient task: an intermediate step with only its active and violated
// constraints, then the iteration's final record with all of them.
TEST_F(IterationReport, GradientTask) {
  StoreTask(m_pod, 5, kDGOTask, 0);
  StoreStep(m_pod, 5, 1, 2, 1, 0);
  StoreStep(m_pod, 5, 1, 0, 1, 1);
  const std::string text = IterReport(m_pod, 5, false, 1, 2) + IterReport(m_pod, 5, true, 1, 0);
  EXPECT_TRUE(morvtest::MatchesGolden("results/iter_report_gradient.txt", text));
}

// A non-gradient task: any positive distance is at least active, violated
// only above VioConsTol; one maximized objective shows the value maximized.
TEST_F(IterationReport, NonGradientTask) {
  StoreTask(m_pod, 5, kNGOTask, kNGOMethodGA, [](CTask& t) { t.m_NGOControl.VioConsTol = 0.05; });
  CDObj objs(m_pod);
  objs.TaskID = 5;
  objs.SetSubj({2});
  objs.SetSubjType({kIndDVar});
  objs.SetGoal(std::valarray<int>{kGoalMaximize});
  objs.SetFlag(std::valarray<int>{0});
  objs.SetWorst(std::valarray<double>{0});
  objs.SetWeight(std::valarray<double>{2});
  objs.SetTarget(std::valarray<double>{0});
  objs.PutObject();
  morvtest::PointValues v = MarkedPoint();
  v.ind[2] = 5;
  morvtest::StorePoint(m_pod, 5, 1, v);
  StoreStep(m_pod, 5, 0, 0, 1, 1);
  const std::string text = IterReport(m_pod, 5, false, 0, 0);
  EXPECT_TRUE(morvtest::MatchesGolden("results/iter_report_ngo.txt", text));
}

// NSGA-II: the Pareto front of an iteration, its single-point form, and an
// empty front. The first front point has no linked values: those columns
// have no name and no value.
TEST_F(IterationReport, ParetoTask) {
  StoreTask(m_pod, 5, kNGOTask, kNGOMethodNSGA);
  morvtest::PointValues noLinks = morvtest::StudyPoint(0);
  noLinks.link.clear();
  morvtest::StorePoint(m_pod, 5, 2, noLinks);
  CIter it(m_pod);
  it.TaskID = 5;
  it.Iteration = 2;
  it.ThisPoint = 1;
  it.ThisWorstConstraint = 0.3;
  it.SetParetoFront({2, 1});
  it.SetConsViol({-0.25, 0.5});
  it.PutObject();
  it.Iteration = 3;
  it.SetParetoFront({});
  it.SetConsViol({});
  it.PutObject();
  const std::string text = IterReport(m_pod, 5, false, 2, 0) +
                           IterReport(m_pod, 5, false, 2, 0, true) +
                           IterReport(m_pod, 5, false, 3, 0);
  EXPECT_TRUE(morvtest::MatchesGolden("results/iter_report_pareto.txt", text));
}

// A task without constraints: no worst-constraint lines and no constraint
// table, but the closing rule and the legend.
TEST_F(IterationReport, TaskWithoutConstraints) {
  StoreTask(m_pod, 5, kANLTask, 0, [](CTask& t) { t.NumConstraints = 0u; });
  StoreStep(m_pod, 5, 0, 1, 1, 0);
  const std::string text = IterReport(m_pod, 5, false, 0, 1);
  EXPECT_EQ(text.find("Worst Constraint"), std::string::npos) << text;
  EXPECT_EQ(text.find("CONSTRAINED RESPONSES"), std::string::npos) << text;
  EXPECT_NE(text.find("This Objective"), std::string::npos) << text;
  const std::string end = std::string(kRuleEquals) + "* - active bound    V - violated bound\n\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(IterationReport, MissingRecords) {
  StoreTask(m_pod, 5, kDGOTask, 0);
  StoreStep(m_pod, 5, 0, 0, 1, 1);
  StoreStep(m_pod, 5, 0, 1, 9, 1);
  struct Case {
    const char* what;
    int iteration, sub;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"no iteration record", 4, 0, [] {}},
      {"no design point ThisPoint", 0, 1, [] {}},
      {"no design point 0", 0, 0,
       [&] {
         CDPoint p(m_pod);
         p.TaskID = 5;
         ASSERT_TRUE(p.RemoveObject());
       }},
  };
  for (const Case& c : cases) {
    c.damage();
    EXPECT_THROW(IterReport(m_pod, 5, false, c.iteration, c.sub), CGetObject) << c.what;
  }
  EXPECT_THROW(IterReport(m_pod, 6, false, 0, 0), CGetObject) << "no task";

  StoreStep(m_pod, 7, 0, 0, 0, 0);
  morvtest::StoreTaskRecord(m_pod, 7, kANLTask + 1);
  morvtest::LogCapture log;
  EXPECT_THROW(IterReport(m_pod, 7, false, 0, 0), CInvalidType);
  EXPECT_NE(log.Text().find("ERROR: (T) Invalid functional module type!\n"), std::string::npos)
      << log.Text();
}
