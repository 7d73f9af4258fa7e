// The constraint and objective set-ups (CTask::SetupDCons, CTask::SetupDObj):
// subjects named by kind and running index in transfer order, sides, scales,
// objective settings and the Minimize flag of a single objective.
#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "tables/CDCons.h"
#include "tables/CDObj.h"
#include "tasks/make_task_fixture.h"

using morvtest::AsVector;
using morvtest::In;
using morvtest::LogCapture;
using morvtest::Out;
using ConsObjSetup = morvtest::MakeTaskTest;

namespace {

// One constraint as its five lists hold it.
struct Row {
  // subj is a running index within the kind that type names, so 0 can occur once for linked
  // variables and again for linked responses. mult holds the side, kLowerSide or kUpperSide.
  int subj, type, mult;
  double bound, scale;
  // The doubles are compared exactly, without a tolerance, so expected rows must give the very
  // bounds and scales that the table stores.
  bool operator==(const Row& o) const {
    return subj == o.subj && type == o.type && mult == o.mult && bound == o.bound &&
           scale == o.scale;
  }
};
// GoogleTest finds this operator because it sits in the namespace of Row, and uses it to print the
// rows of a failed comparison in readable form.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "(" << r.subj << ", " << r.type << ", " << r.mult << ", " << r.bound << ", "
            << r.scale << ")";
}

// Zips the table's parallel lists into one row per constraint, so that a single vector comparison
// covers order, count and contents.
std::vector<Row> Rows(const CDCons& t) {
  std::vector<int> subj, type, mult;
  std::vector<double> bound, scale;
  t.GetSubj(subj);
  t.GetSubjType(type);
  t.GetMult(mult);
  t.GetBound(bound);
  t.GetScale(scale);
  std::vector<Row> rows;
  for (std::size_t i = 0; i < subj.size(); ++i)
    rows.push_back({subj[i], type[i], mult[i], bound.at(i), scale.at(i)});
  // The loop runs over the subjects alone, so surplus entries in these lists would go unnoticed
  // without the size checks.
  EXPECT_EQ(type.size(), subj.size());
  EXPECT_EQ(mult.size(), subj.size());
  EXPECT_EQ(scale.size(), subj.size());
  return rows;
}

// Response sides: flags, bounds and scales.
std::function<void(CResp&)> Sides(int lowerFlag, double lower, int upperFlag, double upper,
                                  int lowerScaleFlag = 0, double lowerScale = 1.0) {
  // The captures are by value because the returned function runs after Sides has returned. The
  // scale of the upper side is not set here, so the expected upper scales follow from the bound.
  return [=](CResp& r) {
    r.LowerBoundFlag = lowerFlag;
    r.LowerBound = lower;
    r.UpperBoundFlag = upperFlag;
    r.UpperBound = upper;
    r.LowerBoundScaleFlag = lowerScaleFlag;
    r.LowerBoundScale = lowerScale;
  };
}

} // namespace

TEST_F(ConsObjSetup, Constraints) {
  // Inputs in transfer order: X (independent, bounds never constraints), L
  // (linked, both bounds), S (synthetic, two elements, a huge but real upper
  // bound), M (linked, no bounds), L2 (linked, lower only).
  Input({1, "X", CInput::kIndependent, -1, 2, 0, 0, {}, {}, {}, 1, 0, 0.0, 1});
  Input({2, "L", CInput::kLinked, -2, 0.5, 0, 51, {-1}, {0}, {1}, 1, 0, 0.0, 2});
  Input({3, "S", CInput::kSynthetic, -1e30, 1e31, 0, 52, {-1}, {0}, {1}, 2, 0, 0.0, 3});
  // Bounds of exactly -1e30 and 1e30 stand for no bound, while the 1e31 of S lies beyond that mark
  // and still counts as a bound. M gives no constraint but takes a linked index.
  Input({4, "M", CInput::kLinked, -1e30, 1e30, 0, 51, {-1}, {0}, {1}, 1, 0, 0.0, 5});
  Input({5, "L2", CInput::kLinked, 3, 1e30, 0, 51, {-1}, {0}, {1}, 1, 0, 0.0, 6});
  // Responses: F (constrained, no side active), A (linked, two elements,
  // both sides, a user scale below 1 on the lower side), Z (not a
  // constraint whatever its sides say), P (pass/fail, lower side).
  Resp({1, "F"}, Sides(0, -5, 0, 5));
  Resp({2, "A", CResp::kLinked, 54, {}, {}, {}, 2}, Sides(1, -4, 1, 3, 1, 0.5));
  Resp({4, "Z", CResp::kIndependent, 0, {}, {}, {}, 1, 0}, Sides(1, -4, 1, 3));
  Resp({5, "P", CResp::kPassFail}, Sides(1, 0.5, 0, 0));

  CTask task = Task();
  // The count of 10 is L 2, S 2 and L2 1 from the inputs, then A 4 and P 1 from the responses. An
  // entry of -1 is the slot of a further element of the object before it.
  task.SetupDCons(10, {1, 2, 3, -1, 4, 5}, {1, 2, -1, 4, 5});
  CDCons t(m_pod);
  ASSERT_TRUE(Stored(t));
  // Without a user scale the scale is the magnitude of the bound, but at least 1: -2 gives 2 and
  // 0.5 gives 1. The user's 0.5 on the lower side of A is kept although it is below 1. Indexes
  // also count objects without constraints: M is linked variable 1, so L2 is 2, and F and Z are
  // independent responses 0 and 1, so the pass/fail P is 2.
  const std::vector<Row> expected = {
      {0, kLinkDVar, kLowerSide, -2.0, 2.0},   {0, kLinkDVar, kUpperSide, 0.5, 1.0},
      {0, kSynDVar, kUpperSide, 1e31, 1e31},   {1, kSynDVar, kUpperSide, 1e31, 1e31},
      {2, kLinkDVar, kLowerSide, 3.0, 3.0},    {0, kLinkResp, kLowerSide, -4.0, 0.5},
      {0, kLinkResp, kUpperSide, 3.0, 3.0},    {1, kLinkResp, kLowerSide, -4.0, 0.5},
      {1, kLinkResp, kUpperSide, 3.0, 3.0},    {2, kIndResp, kLowerSide, 0.5, 1.0},
  };
  EXPECT_EQ(Rows(t), expected);
}

TEST_F(ConsObjSetup, ConstraintRefusals) {
  CTask task = Task();
  Input({1, "L", CInput::kLinked, -2, 0.5, 0, 51, {}, {}, {}, 2});
  {
    LogCapture log;
    // Two active sides on each of two elements need four rows, one more than the count allows. The
    // elements come from the input's length, since the transfer list has a single entry here.
    EXPECT_THROW(task.SetupDCons(3, {1}, {}), CMakeTask) << "two elements give four";
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()),
              "\nERROR: (T) (Make Task) : Input L gives more constraints than the study counts "
              "(3).\n     Check the transfer indexes and lengths of the study.\n\n");
  }
  Input({2, "Q", 8});
  {
    LogCapture log;
    EXPECT_THROW(task.SetupDCons(4, {2}, {}), CInvalidType);
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()),
              "\nERROR: (T) Invalid Input object type (code = 8)!\n");
  }
  // The last 0 marks the response as not constrained. It is refused all the same, so the type is
  // examined before that flag.
  Resp({1, "R", 4, 0, {}, {}, {}, 1, 0});
  {
    LogCapture log;
    EXPECT_THROW(task.SetupDCons(0, {}, {1}), CInvalidType) << "even when not constrained";
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()), "\nERROR: (T) Invalid Resp object type!\n");
  }
  EXPECT_THROW(task.SetupDCons(0, {7}, {}), CObjectNotFound);
  CDCons t(m_pod);
  // None of the refused calls has left a table behind, so an input or response must be accepted
  // before anything is written.
  EXPECT_FALSE(Stored(t));
}

namespace {
// The edit takes a CStudyEntry, so the same settings can be applied to inputs and to responses.
std::function<void(CStudyEntry&)> Objective(int goal, double target = 0.0, double worst = 0.0,
                                            int worstFlag = 0, double weight = 1.0) {
  return [=](CStudyEntry& e) {
    e.ObjFlag = 1;
    e.Goal = goal;
    e.Target = target;
    e.Worst = worst;
    e.WorstFlag = worstFlag;
    e.Weight = weight;
  };
}
} // namespace

TEST_F(ConsObjSetup, Objectives) {
  // X is two elements long and gives two objective rows with identical settings. With one row each
  // for D, L and G that makes the count of 5 passed below.
  Input({1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 2, 0, 0.0, 1},
        Objective(kGoalTarget, 1.5, 4.0, 1, 2.0));
  Input({2, "N", CInput::kInteger, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 3});
  Input({3, "D", CInput::kDiscrete, 0, 1, 0, 50, {}, {}, {}, 1, 0, 0.0, 4},
        Objective(kGoalMinimize));
  Input({4, "L", CInput::kLinked, 0, 1, 0, 51, {}, {}, {}, 1, 0, 0.0, 5},
        Objective(kGoalMaximize, 0.0, 9.0, 1, 0.5));
  Input({5, "C", CInput::kConstant, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 6});
  Resp({1, "F"});
  Resp({2, "P", CResp::kPassFail});
  Resp({3, "G", CResp::kSynthetic, 55}, Objective(kGoalMinimize, 0.0, 0.0, 0, 3.0));

  CTask task = Task(kDGOTask);
  // 7 is a marker that the set-up would not write itself, so finding it afterwards shows that the
  // flag was left alone.
  task.m_DGOControl.Minimize = 7;
  task.SetupDObj(5, {1, -1, 2, 3, 4, 5}, {1, 2, 3});
  CDObj t(m_pod);
  ASSERT_TRUE(Stored(t));
  std::vector<int> v;
  t.GetSubj(v);
  // Independent, integer and discrete inputs share one index sequence. X takes 0 and 1, N takes 2
  // without being an objective, and D therefore gets 3. L and G are each the first of their kind.
  EXPECT_EQ(v, (std::vector<int>{0, 1, 3, 0, 0}));
  t.GetSubjType(v);
  EXPECT_EQ(v, (std::vector<int>{kIndDVar, kIndDVar, kIndDVar, kLinkDVar, kSynResp}));
  std::valarray<int> ints;
  t.GetGoal(ints);
  EXPECT_EQ(AsVector(ints), (std::vector<int>{kGoalTarget, kGoalTarget, kGoalMinimize,
                                              kGoalMaximize, kGoalMinimize}));
  t.GetFlag(ints);
  EXPECT_EQ(AsVector(ints), (std::vector<int>{1, 1, 0, 1, 0}));
  std::valarray<double> reals;
  t.GetWorst(reals);
  EXPECT_EQ(AsVector(reals), (std::vector<double>{4, 4, 0, 9, 0}));
  t.GetWeight(reals);
  EXPECT_EQ(AsVector(reals), (std::vector<double>{2, 2, 1, 0.5, 3}));
  t.GetTarget(reals);
  EXPECT_EQ(AsVector(reals), (std::vector<double>{1.5, 1.5, 0, 0, 0}));
  EXPECT_EQ(long(task.m_DGOControl.Minimize), 7) << "several objectives: left alone";
}

TEST_F(ConsObjSetup, SingleObjectiveSetsMinimize) {
  struct Case {
    int taskType, goal;
    int dgo, rsa, ngo; // Minimize of the three controls afterwards (7: untouched)
  };
  // Only the control that belongs to the task type is written: maximizing gives 0, minimizing and
  // aiming at a target give 1. Experiments and single analyses leave all three controls untouched.
  const Case cases[] = {
      {kDGOTask, kGoalMaximize, 0, 7, 7}, {kDGOTask, kGoalMinimize, 1, 7, 7},
      {kRSATask, kGoalTarget, 7, 1, 7},   {kNGOTask, kGoalMaximize, 7, 7, 0},
      {kDOETask, kGoalMaximize, 7, 7, 7}, {kANLTask, kGoalMaximize, 7, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "task type " << k.taskType << ", goal " << k.goal);
    // F is stored again under the same ID, so each pass works with the goal of its own case.
    Resp({1, "F"}, Objective(k.goal));
    CTask task = Task(k.taskType);
    task.m_DGOControl.Minimize = 7;
    task.m_RSAControl.Minimize = 7;
    task.m_NGOControl.Minimize = 7;
    task.SetupDObj(1, {}, {1});
    EXPECT_EQ(long(task.m_DGOControl.Minimize), k.dgo);
    EXPECT_EQ(long(task.m_RSAControl.Minimize), k.rsa);
    EXPECT_EQ(long(task.m_NGOControl.Minimize), k.ngo);
  }

  // Type 9 is none of the types in the cases above. It is refused, unlike kDOETask and kANLTask,
  // which are accepted although they set no flag.
  CTask odd = Task(9);
  LogCapture log;
  EXPECT_THROW(odd.SetupDObj(1, {}, {1}), CInvalidType);
  EXPECT_EQ(morvtest::BeforeExceptions(log.Text()),
            "\nERROR: (T) Invalid functional module type!\n");
  CDObj t(m_pod);
  EXPECT_TRUE(Stored(t)) << "the table is stored before the task type is looked at";
}

TEST_F(ConsObjSetup, ObjectiveRefusals) {
  struct Case {
    const char* name;
    // The objects are stored by a function and not while the table of cases is built, because each
    // case needs them only after the loop has cleared the previous ones.
    std::function<void()> study;
    std::vector<int> inputs, resps;
    int nObj;
    std::string lines;
    // Selects the expected exception: CMakeTask when the count is exceeded, CInvalidType when a
    // type is refused.
    bool makeTask;
  };
  const Case cases[] = {
      {"constant objective",
       [&] { Input({1, "C", CInput::kConstant}, Objective(kGoalMinimize)); }, {1}, {}, 1,
       "\nERROR: (T) A constant design variable cannot be part\n     of the objective function\n",
       false},
      {"combinatorial objective",
       [&] { Input({1, "K", CInput::kCombinatorial, 0, 1, 0, 53}, Objective(kGoalMinimize)); },
       {1}, {}, 1,
       "\nERROR: (T) A combinatorial design variable cannot be part\n     of the objective "
       "function\n",
       false},
      {"unknown input type", [&] { Input({1, "Q", 8}, Objective(kGoalMinimize)); }, {1}, {}, 1,
       "\nERROR: (T) Invalid Input object type (code = 8)!\n", false},
      {"unknown response type", [&] { Resp({1, "Q", 5}, Objective(kGoalMinimize)); }, {}, {1}, 1,
       "\nERROR: (T) Invalid Resp object type!\n", false},
      {"more objective elements than counted",
       [&] { Resp({1, "F", CResp::kIndependent, 0, {}, {}, {}, 2}, Objective(kGoalMinimize)); },
       {}, {1}, 1,
       "\nERROR: (T) (Make Task) : Response F gives more objectives than the study counts (1).\n"
       "     Check the transfer indexes and lengths of the study.\n\n",
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases reuse ID 1 for inputs and responses, so both classes are emptied first to keep one
    // case from seeing the objects of another.
    ASSERT_TRUE(CInput::RemoveInputs(m_pod));
    ASSERT_TRUE(CResp::RemoveResps(m_pod));
    k.study();
    CTask task = Task();
    LogCapture log;
    // EXPECT_THROW needs the exception type at compile time, hence a branch instead of a field
    // that holds the type.
    if (k.makeTask)
      EXPECT_THROW(task.SetupDObj(k.nObj, k.inputs, k.resps), CMakeTask);
    else
      EXPECT_THROW(task.SetupDObj(k.nObj, k.inputs, k.resps), CInvalidType);
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()), k.lines);
    CDObj t(m_pod);
    EXPECT_FALSE(Stored(t));
  }
  // Objects that are no objectives are passed over whatever their type.
  Input({2, "Q", 8});
  Resp({2, "R", 5});
  CTask task = Task();
  // Here the objective flag is looked at before the type, the reverse of SetupDCons with an
  // unconstrained response. With no objective and a count of 0 an empty table is still stored.
  EXPECT_NO_THROW(task.SetupDObj(0, {2}, {2}));
  CDObj t(m_pod);
  ASSERT_TRUE(Stored(t));
  // The vector starts with one element, so it ends up empty only if GetSubj replaces its contents.
  std::vector<int> subj{-1};
  t.GetSubj(subj);
  EXPECT_TRUE(subj.empty());
}
