// Make Task (CTask::DefineTask): a study becomes a stored task with every
// record of its ID; refusals store nothing; a failure after the ID was taken
// leaves nothing under it and TaskID 0.
#include <algorithm>
#include <functional>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "tasks/define_task_fixture.h"
#include "tasks/tasks_fixture.h"

using morvtest::Fields;
using morvtest::LogCapture;
using DefineTask = morvtest::DefineTaskTest;

namespace {

// The task record that Make Task stores for the fixture study with design
// control dc: the defaults, dc's settings and blocks, the study's counts.
CTask ExpectedTask(POD* pod, const CDesignControl& dc, int id) {
  CTask t(pod);
  t.TaskID = id;
  t.TaskType = dc.TaskType;
  t.m_DGOControl.Copy(dc.m_DGOControl);
  t.m_DGOControl.NDSCRT = 1; // d is discrete
  t.m_RSAControl.Copy(dc.m_RSAControl);
  t.m_RSAControl.NDSCRT = 1;
  t.m_RSAControl.SubModelCode = 0; // the default initial design, simplex
  t.m_DOEControl.Copy(dc.m_DOEControl);
  t.m_NGOControl.Copy(dc.m_NGOControl);
  t.m_NGOControl.PopSize = dc.m_NGOControl.RandSize; // random starting population
  t.m_ANLControl.Copy(dc.m_ANLControl);
  t.NumIndDV = 3u, t.NumLinkDV = 1u, t.NumSynDV = 1u, t.NumConstDV = 1u;
  t.NumIndResp = 2u, t.NumLinkResp = 1u, t.NumSynResp = 1u;
  t.NumConstraints = 2u; // lk below, g above
  t.NumObjectives = 1u;
  t.NumLinkSpecs = 1u, t.NumSynSpecs = 1u;
  t.NumDiscreteSets = 1u; // set 32 is not used
  return t;
}

} // namespace

// A gradient task from multiple starting points: the task and its result,
// the seven tables, the start design as point 0 and the two used user
// points as points 1 and 2, the empty message record.
TEST_F(DefineTask, GradientTaskFromUserPoints) {
  StoreFullStudy();
  EditControl([](CDesignControl& d) {
    d.m_DGOControl.MultiPoint = 1;
    d.TaskTitle = "beam";
  });
  const CDesignControl dc = StoredControl();
  const CTask made = Define();
  ASSERT_EQ(long(made.TaskID), 1);

  const CTask stored = morvtest::Stored<CTask>(m_pod, {1, 0, 0});
  CTask expected = ExpectedTask(m_pod, dc, 1);
  expected.Title = "beam";
  expected.NumUserPoints = 3u;
  expected.SetAnalyzeFlags(std::vector<int>{1, 1, 0});
  expected.SetLockedFlags({0, 0, 1});
  EXPECT_FALSE(stored.CreateTime.empty());
  expected.CreateTime = stored.CreateTime;
  EXPECT_EQ(morvtest::TaskFields(stored), morvtest::TaskFields(expected));
  EXPECT_EQ(morvtest::TaskFields(made), morvtest::TaskFields(expected)) << "the caller's object";

  CResult result(m_pod);
  result.TaskID = 1;
  result.NumPoints = 3;
  result.TotalPoints = 3;
  EXPECT_EQ(Fields(morvtest::Stored<CResult>(m_pod, {1, 0, 0})), Fields(result));

  // The tables, as whole records: transfer order x_1 x_2 d lk sy k and
  // f g lr sr; d's working bounds are the set members inside [0, 4].
  const struct {
    const char* table;
    std::string got, expected;
  } tables[] = {
      {"CDVar", Fields(morvtest::Stored<CDVar>(m_pod, {1, 0, 0})),
       "1 [0 1 2 0 0 0 ] [20 20 20 21 22 23 ] [1 1 2 ] [3 ] [4 ] [5 ] [0 0 0 ] [0 0 1 ] "
       "[10 10 4 ] [10 10 3 ] [0 0 0 ] [-5 ] [1e+30 ] [-1e+30 ] [1e+30 ] "
       "[\"x_1\" \"x_2\" \"d\" ] [\"lk\" ] [\"sy\" ] [\"k\" ] [0 ] [-1e+30 ] [1e+30 ] [21 ] "
       "[22 ] [[0 ] ] [[20 ] ] [[0 ] ] [[20 ] ] [[2 ] ] [0 0 31 ] [-1 -1 -1 -1 -1 -1 ] [] [] "},
      {"CDResp", Fields(morvtest::Stored<CDResp>(m_pod, {1, 0, 0})),
       "1 [0 1 0 0 ] [24 24 25 26 ] [1 2 ] [3 ] [4 ] [\"f\" \"g\" ] [\"lr\" ] [\"sr\" ] [21 ] "
       "[22 ] [0 0 ] [[1 ] ] [[24 ] ] [[0 ] ] [[24 ] ] [[1 ] ] [-1 -1 -1 -1 ] [] "},
      {"CDCons", Fields(morvtest::Stored<CDCons>(m_pod, {1, 0, 0})),
       "1 [0 1 ] [21 24 ] [-5 3 ] [-1 1 ] [5 3 ] "},
      {"CDObj", Fields(morvtest::Stored<CDObj>(m_pod, {1, 0, 0})), "1 [0 ] [24 ] [0 ] [0 ] [0 ] [1 ] [0 ] "},
      {"CDLink", Fields(morvtest::Stored<CDLink>(m_pod, {1, 0, 0})), "1 [21 ] [\"lin\" ] [[1 2 ] ] "},
      {"CDEqn", Fields(morvtest::Stored<CDEqn>(m_pod, {1, 0, 0})),
       "1 [\"twice\" ] [\"a\" ] [\"2*a\" ] [22 ] "},
      {"CDSet", Fields(morvtest::Stored<CDSet>(m_pod, {1, 0, 0})), "1 [\"steps\" ] [31 ] [[1 2 3 5 ] ] "},
      // Start design, then rows 0 and 2 of the matrix; only row 2 gives
      // its responses.
      {"point 0", Fields(morvtest::Stored<CDPoint>(m_pod, {1, 0, 0})),
       "1 0 0 [1 1 2 ] [0 ] [0 ] [7 ] [] [] [] "},
      {"point 1", Fields(morvtest::Stored<CDPoint>(m_pod, {1, 1, 0})),
       "1 1 0 [1 2 3 ] [4 ] [5 ] [6 ] [] [] [] "},
      {"point 2", Fields(morvtest::Stored<CDPoint>(m_pod, {1, 2, 0})),
       "1 2 0 [2 3 1 ] [8 ] [9 ] [7 ] [10 20 ] [30 ] [40 ] "},
      {"CMessage", Fields(morvtest::Stored<CMessage>(m_pod, {1, 0, 0})), "1 [] "},
  };
  for (const auto& t : tables)
    EXPECT_EQ(t.got, t.expected) << t.table;
  EXPECT_EQ(RecordCounts()["CDPoint"], 3);
  EXPECT_FALSE(results::Find<CDPoint>(m_pod, {1, 3, 0}));
}

// A gradient task from one start: point 0 only, one analyze flag; the log
// holds the two banners and nothing else.
TEST_F(DefineTask, GradientTaskFromOneStart) {
  StoreFullStudy();
  const CDesignControl dc = StoredControl();
  LogCapture log;
  ASSERT_EQ(long(Define().TaskID), 1);
  EXPECT_EQ(log.Text(), "\n***** Start -- Make Task *****\n\n***** End -- Make Task *****\n");
  CTask expected = ExpectedTask(m_pod, dc, 1);
  expected.NumUserPoints = 1u;
  expected.SetAnalyzeFlags(std::vector<int>{1});
  const CTask stored = morvtest::Stored<CTask>(m_pod, {1, 0, 0});
  expected.CreateTime = stored.CreateTime;
  EXPECT_EQ(morvtest::TaskFields(stored), morvtest::TaskFields(expected));
  EXPECT_EQ(RecordCounts()["CDPoint"], 1);
  const CResult result = morvtest::Stored<CResult>(m_pod, {1, 0, 0});
  EXPECT_EQ(long(result.NumPoints), 1);
  EXPECT_EQ(long(result.TotalPoints), 1);

  // Consecutive IDs, and a removed task's ID is taken again.
  ASSERT_EQ(long(Define().TaskID), 2);
  CTask::RemoveSpecifiedTask(m_pod, 1);
  ASSERT_EQ(long(Define().TaskID), 1);
  ASSERT_EQ(long(Define().TaskID), 3);
}

namespace {

// A task type made from the fixture study: the design-control settings, what
// differs in the task record from ExpectedTask, and the design points stored.
struct TypeCase {
  const char* name;
  std::function<void(CDesignControl&)> set;
  std::function<void(CTask&)> expect;
  std::vector<std::string> points; // Fields of points 0, 1, ...
  const char* cons;                // Fields of the constraint table
  bool objectives;                 // an objective table is stored
};

} // namespace

TEST_F(DefineTask, EveryTaskType) {
  // Points as "ID flag values"; no point is a sample point.
  const char* start = "0 0 [1 1 2 ] [0 ] [0 ] [7 ] [] [] [] ";
  const char* row0 = "0 [1 2 3 ] [4 ] [5 ] [6 ] [] [] [] ";
  const char* row2 = "0 [2 3 1 ] [8 ] [9 ] [7 ] [10 20 ] [30 ] [40 ] ";
  const char* allCons = "[0 1 ] [21 24 ] [-5 3 ] [-1 1 ] [5 3 ] ";
  auto at = [](int p, const char* rest) { return std::to_string(p) + " " + rest; };
  const TypeCase cases[] = {
      {"response surface from the user points",
       [](CDesignControl& d) {
         d.TaskType = kRSATask;
         d.m_RSAControl.InitDOE = kDOEUserDefined;
       },
       [](CTask& t) {
         t.m_RSAControl.SubModelCode = 2; // the used user points
         t.NumUserPoints = 3u;
         t.SetAnalyzeFlags(std::vector<int>{1, 1, 0});
         t.SetLockedFlags({0, 0, 1});
       },
       {start, at(1, row0), at(2, row2)}, allCons, true},
      {"experiment of the user points, constraints filtered",
       [](CDesignControl& d) {
         d.TaskType = kDOETask;
         d.m_DOEControl.Method = kDOEUserDefined;
         d.m_DOEControl.DVarConstFlag = 1;
       },
       [](CTask& t) {
         // The user's first point replaces the start design; only the
         // constraint on lk can be decided without an analysis.
         t.NumUserPoints = 2u;
         t.NumConstraints = 1u;
         t.SetAnalyzeFlags(std::vector<int>{1, 0});
         t.SetLockedFlags({0, 1});
       },
       {at(0, row0), at(1, row2)}, "[0 ] [21 ] [-5 ] [-1 ] [5 ] ", false},
      {"experiment without constraint filtering",
       [](CDesignControl& d) {
         d.TaskType = kDOETask;
         d.m_DOEControl.Method = kDOEFactorial;
       },
       [](CTask& t) {
         t.NumUserPoints = 0u;
         t.NumConstraints = 0u;
       },
       {start}, allCons, false},
      {"non-gradient from the user points",
       [](CDesignControl& d) {
         d.TaskType = kNGOTask;
         d.m_NGOControl.InitDOE = kDOEUserDefined;
       },
       [](CTask& t) {
         t.m_NGOControl.PopSize = 2;
         t.NumUserPoints = 2u;
         t.SetAnalyzeFlags(std::vector<int>{1, 0});
         t.SetLockedFlags({0, 1});
       },
       {at(0, row0), at(1, row2)}, allCons, true},
      {"single analysis",
       [](CDesignControl& d) { d.TaskType = kANLTask; },
       [](CTask& t) {
         t.NumUserPoints = 1u;
         t.SetAnalyzeFlags(std::vector<int>{1});
       },
       {start}, allCons, true},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreFullStudy();
    EditControl(c.set);
    LogCapture log;
    const CTask made = Define();
    ASSERT_EQ(long(made.TaskID), 1) << log.Text();
    // As the checks left it: they fill in the response-surface point counts.
    const CDesignControl dc = StoredControl();
    const CTask stored = morvtest::Stored<CTask>(m_pod, {1, 0, 0});
    CTask expected = ExpectedTask(m_pod, dc, 1);
    c.expect(expected);
    expected.CreateTime = stored.CreateTime;
    EXPECT_EQ(morvtest::TaskFields(stored), morvtest::TaskFields(expected));
    std::vector<std::string> points;
    for (const CDPoint& p : study::LoadAll<CDPoint>(m_pod))
      points.push_back(Fields(p).substr(2)); // without the task ID
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, c.points);
    const CResult result = morvtest::Stored<CResult>(m_pod, {1, 0, 0});
    EXPECT_EQ(long(result.NumPoints), static_cast<long>(c.points.size()));
    EXPECT_EQ(long(result.TotalPoints), static_cast<long>(c.points.size()));
    EXPECT_EQ(Fields(morvtest::Stored<CDCons>(m_pod, {1, 0, 0})), std::string("1 ") + c.cons);
    EXPECT_EQ(results::Find<CDObj>(m_pod, {1, 0, 0}).has_value(), c.objectives);
    for (const char* table : {"CDVar", "CDResp", "CDLink", "CDEqn", "CDSet", "CMessage"})
      EXPECT_EQ(RecordCounts()[table], 1) << table;
  }
}

namespace {

const std::string kStart = "\n***** Start -- Make Task *****\n";
const std::string kEnd = "\n***** End -- Make Task *****\n";
const std::string kErrorsFound = "\nWARN:  (T) Could not define the task. Errors found!";

// A change of the fixture study and what Make Task must say about it.
struct StudyCase {
  const char* name;
  std::function<void(POD*)> edit;
  std::vector<std::string> says; // texts the log holds, in this order
};

void Control(POD* pod, const std::function<void(CDesignControl&)>& edit) {
  CDesignControl dc(pod);
  ASSERT_TRUE(dc.GetObject());
  edit(dc);
  dc.PutObject();
}

// The combinatorial constant c over set 31 (transfer index 7), with the
// point matrix grown by its column.
void AddCombinatorial(POD* pod, int aux = 31) {
  morvtest::Store(pod, morvtest::In{6, "c", CInput::kCombinatorial, 1, 3, 1, aux, {}, {}, {}, 1,
                                    0, 0.0, 7});
  CGPoint points(pod);
  ASSERT_TRUE(points.GetObject());
  points.SetDVMatrix({{1, 2, 3, 4, 5, 6, 1}, {9, 9, 9, 9, 9, 9, 9}, {2, 3, 1, 8, 9, 7, 2}});
  points.PutObject();
}

const std::string kCombinatorialRefusal =
    "\nERROR: (T) (Create Task): Cannot create a task that contains combinatorial\n"
    "      design variables and performs optimization starting from\n"
    "      multiple initial starting points.\n";

} // namespace

// Refused before an ID is taken: nothing is stored, TaskID stays 0.
TEST_F(DefineTask, RefusalsStoreNothing) {
  const StudyCase cases[] = {
      {"only linked, synthetic and constant inputs",
       [](POD* pod) {
         for (int id : {1, 2}) {
           CInput in(pod);
           in.DB_ID = id;
           ASSERT_TRUE(in.RemoveObject());
         }
       },
       {kStart + "\nERROR: (T) (Make Task) : 0 independent design variables\n"
                 "     Every task needs at least 1 independent design variable!\n" + kEnd}},
      {"no response", [](POD* pod) { ASSERT_TRUE(CResp::RemoveResps(pod)); },
       {kStart + "\nERROR: (T) (Make Task) : 0 design responses defined\n"
                 "     Every task needs at least 1 design response!\n" + kEnd}},
      {"an input check and a design-control check both fail",
       [](POD* pod) {
         Control(pod, [](CDesignControl& d) { d.m_DGOControl.SkipIterCnt = 5; });
         CInput x(pod);
         x.DB_ID = 1;
         ASSERT_TRUE(x.GetObject());
         x.LowerBound = 20; // above its upper bound
         x.PutObject();
       },
       {"\nERROR: (T) (Design Control): The gradient iteration skip count (5)",
        "\nERROR: (T) (Check Inputs) : Lower bound > Upper bound for Input (x - index=1)",
        kErrorsFound + kEnd}},
      {"two inputs on one transfer slot",
       [](POD* pod) {
         CInput d(pod);
         d.DB_ID = 2;
         ASSERT_TRUE(d.GetObject());
         d.Index = 2u; // x holds slots 1 and 2
         d.PutObject();
       },
       {"\nERROR: (T) (Make Task) : Inputs x and d share transfer index 2.\n\n",
        kErrorsFound + kEnd}},
      {"combinatorial constants with multiple starting points",
       [](POD* pod) {
         AddCombinatorial(pod);
         Control(pod, [](CDesignControl& d) { d.m_DGOControl.MultiPoint = 1; });
       },
       {kStart + kCombinatorialRefusal + kEnd}},
      // The combination points would overwrite the user points.
      {"combinatorial constants in a response surface from user points",
       [](POD* pod) {
         AddCombinatorial(pod);
         Control(pod, [](CDesignControl& d) {
           d.TaskType = kRSATask;
           d.m_RSAControl.InitDOE = kDOEUserDefined;
         });
       },
       {kStart + kCombinatorialRefusal + kEnd}},
      // An experiment never takes them; its check says so first.
      {"combinatorial constants in an experiment of the user points",
       [](POD* pod) {
         AddCombinatorial(pod);
         Control(pod, [](CDesignControl& d) {
           d.TaskType = kDOETask;
           d.m_DOEControl.Method = kDOEUserDefined;
         });
       },
       {"\nERROR: (T) (Design Control): Combinatroial design variables can not be used with "
        "DOE.\n",
        kErrorsFound + kEnd}},
      {"combinatorial constants in a non-gradient task from user points",
       [](POD* pod) {
         AddCombinatorial(pod);
         Control(pod, [](CDesignControl& d) {
           d.TaskType = kNGOTask;
           d.m_NGOControl.InitDOE = kDOEUserDefined;
         });
       },
       {kStart + kCombinatorialRefusal + kEnd}},
  };
  for (const StudyCase& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreFullStudy();
    c.edit(m_pod);
    const auto before = RecordCounts();
    LogCapture log;
    EXPECT_EQ(long(Define().TaskID), 0);
    EXPECT_EQ(RecordCounts(), before);
    const std::string text = log.Text();
    std::size_t at = 0;
    for (const std::string& s : c.says) {
      at = text.find(s, at);
      ASSERT_NE(at, std::string::npos) << s << "\nin\n" << text;
    }
    EXPECT_EQ(text.substr(text.size() - kEnd.size()), kEnd);
  }
}

// An argument whose element range runs past its argument's length is
// refused by the input and response checks, before any ID is taken, so
// nothing is written; the table set-ups' own text of that case ("Invalid
// synthetic function argument ...", CIndexError) never shows here. It stays
// for callers that skip the checks and reach the set-up directly, as the
// second half of each case does with the same arguments.
TEST_F(DefineTask, ElementRangesRefusedByTheChecks) {
  struct Case {
    const char* name;
    std::function<void(POD*)> edit;
    const char* check; // the check's line
    const char* owner; // the set-up's call with the same argument
    int ownerType, argument, start, length, inputType, subjectType;
    const char* setup; // its text
  };
  const Case cases[] = {
      {"a synthetic input over elements 1 and 2 of x (2 long)",
       [](POD* pod) {
         CInput sy(pod);
         sy.DB_ID = 4;
         ASSERT_TRUE(sy.GetObject());
         sy.Idx = {1};
         sy.PutObject();
       },
       "(Check Inputs) : Argument 1 (DB_ID=1) for Input (sy - index=5) references elements (1 to 2) that do "
       "not exist\n",
       "sy", kSynDVar, -1, 1, 2, CInput::kIndependent, kIndDVar,
       "Invalid synthetic function argument starting index/length combination\n"
       "     Synthetic design variable sy\n"
       "     Input argument x has total length of 2\n"
       "     but is specified with starting index 2 and length 2\n"
       "     This starting index/length combination will exceed the total\n"
       "     length of the argument\n"},
      {"a synthetic response over elements 0 and 1 of f (1 long)",
       [](POD* pod) {
         CResp sr(pod);
         sr.DB_ID = 4;
         ASSERT_TRUE(sr.GetObject());
         sr.Len = {2};
         sr.PutObject();
       },
       "(Check Resps) : Argument 1 for Response (sr - index=4) references elements (0 to 1) that do not "
       "exist\n",
       "sr", kSynResp, 1, 0, 2, CResp::kIndependent, kIndResp,
       "Invalid synthetic function argument starting index/length combination\n"
       "     Synthetic response variable sr\n"
       "     Input argument f has total length of 1\n"
       "     but is specified with starting index 1 and length 2\n"
       "     This starting index/length combination will exceed the total\n"
       "     length of the argument\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreFullStudy();
    c.edit(m_pod);
    const auto before = RecordCounts();
    {
      LogCapture log;
      EXPECT_EQ(long(Define().TaskID), 0);
      const std::string text = log.Text();
      EXPECT_NE(text.find(std::string("\nERROR: (T) ") + c.check), std::string::npos) << text;
      EXPECT_EQ(text.find("Invalid synthetic function argument"), std::string::npos) << text;
    }
    EXPECT_EQ(RecordCounts(), before);

    LogCapture log;
    CTask task(m_pod);
    std::vector<int> ids = {1}, args = {c.argument}, starts = {c.start}, lengths = {c.length}, subjects(1),
                     types(1), lengthsOut(1);
    EXPECT_THROW(task.ID2Index(c.ownerType, c.owner, ids, c.inputType, c.subjectType, args, starts, lengths,
                               subjects, types, lengthsOut),
                 CIndexError);
    EXPECT_NE(log.Text().find(std::string("\nERROR: (T) ") + c.setup), std::string::npos) << log.Text();
  }
}

// Failures after the ID was taken: whatever was stored under it is removed
// and TaskID is 0; a refusal of a table set-up returns, anything else is
// passed on.
TEST_F(DefineTask, FailuresAfterTheIDLeaveNothing) {
  struct Case {
    const char* name;
    std::function<void(POD*)> edit;
    bool throws;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"discrete bounds between two set members (design-variable set-up)",
       [](POD* pod) {
         CInput d(pod);
         d.DB_ID = 2;
         ASSERT_TRUE(d.GetObject());
         d.LowerBound = 3.5;
         d.UpperBound = 4;
         d.PutObject();
       },
       false,
       {"(Make Task) : The bounds (3.5, 4) of discrete design variable d\n",
        kErrorsFound + kEnd}},
      {"a random response without random design variables (random checks)",
       [](POD* pod) {
         CResp g(pod);
         g.DB_ID = 2;
         ASSERT_TRUE(g.GetObject());
         g.IsRandomFlag = 1;
         g.RandParam = kRandSeriesPOF;
         g.PutObject();
       },
       false,
       {"\nERROR: (T) (Make Task) : Cannot have random design variables\n"
        "     without random responses or random responses\n"
        "     without random design variables.  The current\n"
        "     task has (0) random design variables\n"
        "     and (1) random responses defined.\n",
        kErrorsFound + kEnd}},
      {"a combinatorial constant over a link (combination points)",
       [](POD* pod) {
         // Link 24 holds values, but only discrete sets are copied into the
         // task, so the combinations find no set for it.
         CAuxiliary spare(pod);
         spare.DB_ID = 24;
         ASSERT_TRUE(spare.GetObject());
         spare.SetDiscreteSet({1, 2});
         spare.PutObject();
         AddCombinatorial(pod, 24);
       },
       true, {"EXCEPTION:", "DiscreteSetErr", kEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreFullStudy();
    // A task already stored keeps its records.
    ASSERT_EQ(long(Define().TaskID), 1);
    c.edit(m_pod);
    const auto before = RecordCounts();
    CTask task(m_pod);
    LogCapture log;
    if (c.throws)
      EXPECT_THROW(task.DefineTask(false, true), CDiscreteSetErr);
    else
      task.DefineTask(false, true);
    EXPECT_EQ(long(task.TaskID), 0);
    EXPECT_EQ(RecordCounts(), before);
    EXPECT_EQ(morvtest::ClassesHolding(m_pod, 2), std::vector<std::string>{});
    // Task, result, seven tables, point and message of the first task.
    EXPECT_EQ(morvtest::ClassesHolding(m_pod, 1).size(), 11u);
    const std::string text = log.Text();
    std::size_t at = 0;
    for (const std::string& s : c.says) {
      at = text.find(s, at);
      ASSERT_NE(at, std::string::npos) << s << "\nin\n" << text;
    }
  }
}

// A gradient task with a combinatorial constant gets one point per value in
// its range after the start design; more than 100 make Make Task warn.
TEST_F(DefineTask, CombinationPointsAndTheirWarning) {
  const std::string many =
      "\nWARN:  (T) (Creat Task): There is a total of 101 combinations for the current\n"
      "     combinatiorial optimization problem.  The total time required\n"
      "     to solve 101 sub-optimization problems may be large.\n ";
  for (int values : {100, 101}) {
    SCOPED_TRACE(values);
    morvtest::FreshDatabase(m_dir, "comb" + std::to_string(values), m_pod);
    StoreFullStudy();
    std::vector<double> members;
    for (int v = 1; v <= values + 2; ++v)
      members.push_back(v);
    morvtest::Store(m_pod, morvtest::Aux{33, CAuxiliary::kDiscreteSet, members, "", "many"});
    // Range [2, values + 1]: every member but the first and the last.
    Input({6, "c", CInput::kCombinatorial, 2, values + 1.0, 2, 33, {}, {}, {}, 1, 0, 0.0, 7});
    LogCapture log;
    const CTask made = Define();
    ASSERT_EQ(long(made.TaskID), 1) << log.Text();
    EXPECT_EQ(log.Text(), kStart + (values > 100 ? many : "") + kEnd);
    EXPECT_EQ(RecordCounts()["CDPoint"], values + 1);
    const CResult result = morvtest::Stored<CResult>(m_pod, {1, 0, 0});
    EXPECT_EQ(long(result.TotalPoints), values + 1);
    std::vector<double> c;
    morvtest::Stored<CDPoint>(m_pod, {1, values, 0}).GetConstDV(c);
    EXPECT_EQ(c, (std::vector<double>{7, double(values + 1)}));
    EXPECT_EQ(long(made.NumDiscreteSets), 2) << "sets 31 and 33";
  }
}
