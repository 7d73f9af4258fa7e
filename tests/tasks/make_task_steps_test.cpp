// The companion steps of Make Task: the element counts of the study
// (CountInputs, CountResps) and the copy of the design control into the task
// record (SetupTask).
#include <functional>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CGPoint.h"
#include "tasks/make_task_fixture.h"

using morvtest::In;
using morvtest::LogCapture;
using morvtest::Out;
using MakeTaskSteps = morvtest::MakeTaskTest;

namespace {

// The fields stand in the order of CountInputs' nine arguments, and the printing below keeps it.
// All start at 0, so a case sets only the counts it expects and a stray count in another field
// fails the comparison.
struct InputCounts {
  int ind = 0, link = 0, syn = 0, cons = 0, comb = 0, discrete = 0, constraints = 0, obj = 0,
      random = 0;
  bool operator==(const InputCounts& o) const {
    return ind == o.ind && link == o.link && syn == o.syn && cons == o.cons && comb == o.comb &&
           discrete == o.discrete && constraints == o.constraints && obj == o.obj &&
           random == o.random;
  }
};
std::ostream& operator<<(std::ostream& os, const InputCounts& c) {
  return os << c.ind << " " << c.link << " " << c.syn << " " << c.cons << " " << c.comb << " "
            << c.discrete << " " << c.constraints << " " << c.obj << " " << c.random;
}

} // namespace

TEST_F(MakeTaskSteps, InputCounts) {
  struct Case {
    const char* name;
    In input;
    std::function<void(CInput&)> edit;
    InputCounts expected;
  };
  auto none = [](CInput&) {};
  auto objective = [](CInput& r) { r.ObjFlag = 1; };
  InputCounts discrete3, linkedUpper, linkedNone, random, constant, comb, objectiveCounts;
  // Counts go by element: an input of length 3 adds 3 to both fields, as a discrete variable is
  // also an independent one.
  discrete3.ind = 3, discrete3.discrete = 3;
  linkedUpper.link = 2, linkedUpper.constraints = 2;
  linkedNone.link = 1;
  random.ind = 1, random.random = 1;
  constant.cons = 1;
  // Combinatorial inputs have a field of their own here, whereas SetupDVar takes them as part of
  // its constant count.
  comb.comb = 2;
  objectiveCounts.ind = 1, objectiveCounts.obj = 1;
  // Copied after discrete3 is filled in, since integers count as discrete too; declaring it
  // earlier would copy zeros.
  InputCounts integer = discrete3, synBoth, notRandom;
  // A lower bound of -1e30 means none in the linked case, yet an upper bound of 1e31 counts, so a
  // value is not ignored just for being huge. With -2 below, this one element gives 2 constraints.
  synBoth.syn = 1, synBoth.constraints = 2;
  // A standard deviation belongs to the random variable of its parent and adds none of its own; a
  // mean or a first parameter opens one.
  notRandom.ind = 1;
  const Case cases[] = {
      {"a discrete input of three elements", {1, "d", CInput::kDiscrete, 0, 9, 0, 5, {}, {}, {}, 3},
       none, discrete3},
      {"an integer input of three elements", {1, "n", CInput::kInteger, 0, 9, 0, 0, {}, {}, {}, 3},
       none, integer},
      {"linked, no lower bound, upper bound 5, two elements",
       {1, "l", CInput::kLinked, -1e30, 5, 0, 0, {}, {}, {}, 2}, none, linkedUpper},
      {"linked without bounds", {1, "l", CInput::kLinked}, none, linkedNone},
      {"synthetic with a huge but real upper bound",
       {1, "s", CInput::kSynthetic, -2, 1e31}, none, synBoth},
      {"random mean", {1, "x"}, morvtest::RandomInput(kRandMean), random},
      {"random first parameter", {1, "x"}, morvtest::RandomInput(kRandParam1), random},
      {"random standard deviation", {1, "x"}, morvtest::RandomInput(kRandStdDev), notRandom},
      {"constant", {1, "k", CInput::kConstant}, none, constant},
      {"combinatorial of two", {1, "c", CInput::kCombinatorial, 0, 0, 0, 0, {}, {}, {}, 2}, none,
       comb},
      {"objective", {1, "x"}, objective, objectiveCounts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CountInputs goes over the inputs of the whole study, so one left from the case before would
    // be added in.
    ASSERT_TRUE(CInput::RemoveInputs(m_pod));
    Input(c.input, c.edit);
    InputCounts n;
    CTask task = Task();
    task.CountInputs(&n.ind, &n.link, &n.syn, &n.cons, &n.comb, &n.discrete, &n.constraints,
                     &n.obj, &n.random);
    EXPECT_EQ(n, c.expected);
  }
  // Type 8 is none of the known ones. It is stored beside the input of the last case, and that one
  // unknown input is enough to refuse the count.
  Input({2, "q", 8});
  int n[9] = {};
  CTask task = Task();
  EXPECT_THROW(task.CountInputs(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8]),
               CInvalidType);
}

TEST_F(MakeTaskSteps, ResponseCounts) {
  struct Case {
    const char* name;
    Out resp;
    std::function<void(CResp&)> edit;
    std::vector<int> expected; // independent, linked, synthetic, constraints, objectives, random
  };
  // Returns an edit that bounds both sides. The flag is captured by value because the edit is
  // called after sides has returned.
  auto sides = [](int consFlag) {
    return [=](CResp& r) {
      r.ConsFlag = consFlag;
      r.LowerBoundFlag = 1;
      r.UpperBoundFlag = 1;
    };
  };
  // Two elements with two bounded sides give 4 constraints, but only with ConsFlag set; the same
  // bounds without it give 0. The random count takes a mean and the series and parallel
  // probabilities of failure but not kRandPOF, so the random flag alone is not enough to be
  // counted.
  const Case cases[] = {
      {"both sides of a constraint of two elements",
       {1, "g", CResp::kIndependent, 0, {}, {}, {}, 2}, sides(1), {2, 0, 0, 4, 0, 0}},
      {"sides of a response that is no constraint", {1, "g"}, sides(0), {1, 0, 0, 0, 0, 0}},
      {"pass/fail counts as independent", {1, "p", CResp::kPassFail, 0, {}, {}, {}, 1, 0},
       [](CResp&) {}, {1, 0, 0, 0, 0, 0}},
      {"linked objective", {1, "l", CResp::kLinked, 0, {}, {}, {}, 1, 0},
       [](CResp& r) { r.ObjFlag = 1; }, {0, 1, 0, 0, 1, 0}},
      {"synthetic", {1, "s", CResp::kSynthetic, 0, {}, {}, {}, 1, 0}, [](CResp&) {},
       {0, 0, 1, 0, 0, 0}},
      {"series probability of failure", {1, "r", CResp::kIndependent, 0, {}, {}, {}, 1, 0},
       morvtest::RandomResp(kRandSeriesPOF), {1, 0, 0, 0, 0, 1}},
      {"parallel probability of failure", {1, "r", CResp::kIndependent, 0, {}, {}, {}, 1, 0},
       morvtest::RandomResp(kRandParallelPOF), {1, 0, 0, 0, 0, 1}},
      {"random mean", {1, "r", CResp::kIndependent, 0, {}, {}, {}, 1, 0},
       morvtest::RandomResp(kRandMean), {1, 0, 0, 0, 0, 1}},
      {"probability of failure of a random response",
       {1, "r", CResp::kIndependent, 0, {}, {}, {}, 1, 0}, morvtest::RandomResp(kRandPOF),
       {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CResp::RemoveResps(m_pod));
    Resp(c.resp, c.edit);
    std::vector<int> n(6, 0);
    CTask task = Task();
    task.CountResps(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5]);
    EXPECT_EQ(n, c.expected);
  }
}

// The used rows of the point matrix, and of them those to analyze and those
// locked; the counters are added to.
TEST_F(MakeTaskSteps, PointCounts) {
  CGPoint points(m_pod);
  ASSERT_TRUE(points.GetObject());
  // A value of 2 marks a used row as well as 1 does, so the first, third and fourth rows count.
  // The second is flagged for analysis and locked but unused, and must be left out of both other
  // totals.
  points.SetUsed({1, 0, 2, 1});
  points.SetAnalyze({1, 1, 0, 1});
  points.SetLocked({0, 1, 1, 1});
  points.PutObject();
  // The first counter starts at 1 to show the adding: three used rows bring it to 4, so a caller
  // that wants plain totals must set the counters to 0 itself.
  int used = 1, analyze = 0, locked = 0;
  CTask task = Task();
  task.CountGPoints(&used, &analyze, &locked);
  EXPECT_EQ(used, 4);
  EXPECT_EQ(analyze, 2);
  EXPECT_EQ(locked, 2);
}

TEST_F(MakeTaskSteps, DesignControlIntoTheTask) {
  struct Case {
    const char* name;
    std::function<void(CDesignControl&)> set;
    int nDiscrete, usedPoints;
    std::function<void(const CTask&)> check;
  };
  // Each text falls back separately: in the second case the empty RCPCopyFrom leaves the scp
  // default beside the rsh and rcp templates. The discrete count becomes a flag, 2 giving NDSCRT
  // 1. Koshal and Taylor designs overwrite SubModelCode with 10 and 0, and user points put their
  // number, 3, in SubModelCode and PopSize.
  const Case cases[] = {
      {"empty texts keep the task's defaults",
       [](CDesignControl& d) {
         d.TaskTitle = d.ExeName = d.ExeInFile = d.ExeOutFile = d.SSHConnect = d.UserName = "";
         d.TimeOut = 30;
       },
       0, 0,
       [](const CTask& t) {
         EXPECT_EQ(t.Title, "");
         EXPECT_EQ(t.AnalysisProgram, "analyze.exe");
         EXPECT_EQ(t.DVTransferFile, "dvar.mef");
         EXPECT_EQ(t.RespTransferFile, "resp.mef");
         EXPECT_EQ(t.ConnectTemplate, "ssh ${RMT_HOST} -x -l ${USER} \"${COMMAND}\"");
         EXPECT_EQ(t.RemoteUser, "user");
         EXPECT_EQ(long(t.RemoteTimeout), 30);
         EXPECT_EQ(long(t.m_DGOControl.NDSCRT), 0);
       }},
      {"the RSH templates when SSH is off; discrete variables",
       [](CDesignControl& d) {
         d.SSHConnectionFlag = 0;
         d.RSHConnect = "rsh ${RMT_HOST}";
         d.RCPCopyTo = "rcp to";
         d.RCPCopyFrom = "";
         d.TaskTitle = "t";
         d.ExeName = "run.sh";
       },
       2, 0,
       [](const CTask& t) {
         EXPECT_EQ(t.ConnectTemplate, "rsh ${RMT_HOST}");
         EXPECT_EQ(t.CopyToTemplate, "rcp to");
         EXPECT_EQ(t.CopyFromTemplate, "scp -r ${USER}@${RMT_HOST}:${RMT_DIR}${FILE} .");
         EXPECT_EQ(t.Title, "t");
         EXPECT_EQ(t.AnalysisProgram, "run.sh");
         EXPECT_EQ(long(t.m_DGOControl.NDSCRT), 1);
         EXPECT_EQ(long(t.m_RSAControl.NDSCRT), 1);
       }},
      {"response surface over a Koshal design",
       [](CDesignControl& d) { d.m_RSAControl.InitDOE = kDOEKoshal; }, 0, 0,
       [](const CTask& t) { EXPECT_EQ(long(t.m_RSAControl.SubModelCode), 10); }},
      {"response surface over a Taylor series",
       [](CDesignControl& d) {
         d.m_RSAControl.InitDOE = kDOETaylorSeries;
         // A value other than 0 is set first, so the check proves that the code is reset and not
         // merely left.
         d.m_RSAControl.SubModelCode = 4;
       },
       0, 0, [](const CTask& t) { EXPECT_EQ(long(t.m_RSAControl.SubModelCode), 0); }},
      {"response surface and non-gradient over the user points",
       [](CDesignControl& d) {
         d.m_RSAControl.InitDOE = kDOEUserDefined;
         d.m_NGOControl.InitDOE = kDOEUserDefined;
       },
       0, 3,
       [](const CTask& t) {
         EXPECT_EQ(long(t.m_RSAControl.SubModelCode), 3);
         EXPECT_EQ(long(t.m_NGOControl.PopSize), 3);
       }},
      {"random starting population",
       [](CDesignControl& d) { d.m_NGOControl.RandSize = 40; }, 0, 0,
       [](const CTask& t) { EXPECT_EQ(long(t.m_NGOControl.PopSize), 40); }},
      {"experiment filtered by the design-variable constraints",
       [](CDesignControl& d) {
         d.m_DOEControl.Method = kDOERandom;
         d.m_DOEControl.DVarConstFlag = 1;
       },
       0, 0, [](const CTask& t) { EXPECT_EQ(long(t.NumConstraints), 5); }},
      {"experiment of another method: no constraints",
       [](CDesignControl& d) {
         d.m_DOEControl.Method = kDOEFactorial;
         d.m_DOEControl.DVarConstFlag = 1;
       },
       0, 0, [](const CTask& t) { EXPECT_EQ(long(t.NumConstraints), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing it this way leaves a control that can still be read, as EditControl requires, while
    // the settings of the case before are gone.
    ASSERT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
    EditControl(c.set);
    CGPoint points(m_pod);
    ASSERT_TRUE(points.GetObject());
    points.SetUsed(std::vector<int>(static_cast<std::size_t>(c.usedPoints), 1));
    points.PutObject();
    CTask task = Task();
    // The 5 is the number of design-variable constraints; it reaches NumConstraints in the random
    // design with DVarConstFlag set, while the factorial design leaves 0 despite the flag.
    task.SetupTask(1, 5, c.nDiscrete, 0, 0);
    c.check(task);
  }

  const struct {
    const char* name;
    std::function<void(CDesignControl&)> set;
    std::string line;
  } refused[] = {
      {"response surface over user points without any",
       [](CDesignControl& d) { d.m_RSAControl.InitDOE = kDOEUserDefined; },
       "User defined DOE was specified for RSA but no user defined design points exist!\n"},
      {"response surface over an unknown design",
       [](CDesignControl& d) { d.m_RSAControl.InitDOE = 7; },
       "Unknown DOE design method (code = 7) was specified for RSA.\n"},
      {"non-gradient over user points without any",
       [](CDesignControl& d) { d.m_NGOControl.InitDOE = kDOEUserDefined; },
       "User defined DOE was specified for NGO but no user defined design points exist!\n"},
      {"non-gradient over an unknown start",
       [](CDesignControl& d) { d.m_NGOControl.InitDOE = 3; },
       "Unknown DOE design method (code = 3) was specified for NGO.\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
    EditControl(c.set);
    CGPoint points(m_pod);
    ASSERT_TRUE(points.GetObject());
    // A used value of 2 is counted by CountGPoints but not here: the set-up takes these rows as no
    // user-defined points at all and refuses, so the two must not be assumed to agree.
    points.SetUsed({0, 2});
    points.PutObject();
    CTask task = Task();
    LogCapture log;
    EXPECT_THROW(task.SetupTask(1, 0, 0, 0, 0), CMakeTask);
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()), "\nERROR: (T) " + c.line);
  }
  // Comes last because it takes away the control itself: unlike RemoveDesignControl above,
  // RemoveObject leaves nothing to read, and SetupTask throws CObjectNotFound instead of
  // CMakeTask.
  CDesignControl dc(m_pod);
  ASSERT_TRUE(dc.RemoveObject());
  CTask task = Task();
  EXPECT_THROW(task.SetupTask(1, 0, 0, 0, 0), CObjectNotFound);
}
