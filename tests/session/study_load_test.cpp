// Turning a stored task back into the study: inputs, responses and auxiliary
// objects rebuilt from the task's tables, compared field by field with the
// study that the tables describe; the objective settings put back; and a
// load that cannot find its task, tables or point changing nothing.
#include <functional>

#include "journal/MorvErr.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/task_fixture.h"
#include "session/CAuxiliary.h"
#include "session/CInput.h"
#include "session/CResp.h"
#include "session/session_fixture.h"
#include "session/study_fixture.h"
#include "support/field_text.h"

using morvtest::Fields;

namespace {

// SetUp stores a task under this id only; the failing loads use 99 and 0 instead.
constexpr int kTask = 4;

// One row of the expected inputs, filled by position, so the order of the fields matters to
// StudyInputs. The trailing defaults describe an input without user scale, arguments or random
// data.
struct ExpectedInput {
  int id;
  std::string name;
  unsigned index, length;
  int type, aux;
  double lower, upper, initial;
  double scale = 0.0;
  std::vector<int> args{}, idx{}, len{};
  int randParam = 0, randDist = 0; // random when randParam != 0
};

// Builds the expected record in memory and does not store it, so it can be compared with what a
// load wrote without adding to the count of stored records.
CInput MakeInput(POD* pod, const ExpectedInput& e) {
  CInput r(pod);
  r.DB_ID = e.id;
  r.Name = e.name;
  r.Index = e.index;
  r.Length = e.length;
  r.Type = e.type;
  r.AuxDB_ID = e.aux;
  r.LowerBound = e.lower;
  r.UpperBound = e.upper;
  r.InitialValue = e.initial;
  r.ScaleFactor = e.scale;
  // The flag follows from the factor: 2.0 gives 1 and 0.0 gives 0. A test that clears a row's
  // scale therefore expects the flag to be cleared too.
  r.ScaleFlag = e.scale > 0.0 ? 1 : 0;
  r.SetArgs(e.args);
  r.SetIdx(e.idx);
  r.SetLen(e.len);
  if (e.randParam != 0) {
    r.IsRandomFlag = 1;
    r.RandParam = e.randParam;
    r.RandDist = e.randDist;
  }
  return r;
}

// The inputs of the fixture study with the values of StudyPoint(shift).
// Index counts elements: the array panel_thickness_x takes transfer
// positions 1 and 2, so n starts at 3.
std::vector<ExpectedInput> StudyInputs(double shift) {
  // A negative argument is the id of an input. In lk, {-3, -5} with {1, 0} means the second
  // element of panel_thickness_x and then n; in sy, -3 with index 0 and length 2 takes both
  // elements of the array. Only rows 3, 7 and 8 move with shift. Tests edit the first two rows by
  // position, so those must stay in front.
  return {
      {3, "panel_thickness_x", 1, 2, CInput::kIndependent, 0, 0.5, 10, 2.5 + shift, 2.0},
      {5, "n", 3, 1, CInput::kInteger, 0, 1, 8, 3, 0.0, {}, {}, {}, -1, 2},
      {6, "d", 4, 1, CInput::kDiscrete, 40, 0, 9, 1},
      {13, "free", 5, 1, CInput::kIndependent, 0, -1, 1, 0.25},
      {7, "lk", 6, 1, CInput::kLinked, 41, -5, 5, 7 + shift, 0.0, {-3, -5}, {1, 0}, {1, 1}},
      {14, "lk0", 7, 1, CInput::kLinked, 0, -1e30, 1e30, 0},
      {8, "sy", 8, 1, CInput::kSynthetic, 42, 0, 20, 4 + shift, 0.0, {-3}, {0}, {2}},
      {9, "c", 9, 1, CInput::kCombinatorial, 40, -1e30, 1e30, 2},
      {10, "k", 10, 1, CInput::kConstant, 0, -1e30, 1e30, 6},
  };
}

// Index counts elements here as well: s has length 3 and takes 1 to 3, so pf starts at 4. The
// objectives test edits the first entry and the test without random data the second, both by
// position.
std::vector<CResp> StudyResponses(POD* pod) {
  std::vector<CResp> all;
  // Sets what the responses have in common and leaves bounds and random data to the callback,
  // which must run after the defaults so that it can override them.
  const auto add = [&](int id, const std::string& name, unsigned index, unsigned length,
                       int type, int aux, std::vector<int> args, std::vector<int> idx,
                       std::function<void(CResp&)> sides) {
    CResp r(pod);
    r.DB_ID = id;
    r.Name = name;
    r.Index = index;
    r.Length = length;
    r.Type = type;
    r.AuxDB_ID = aux;
    r.SetArgs(args);
    r.SetIdx(idx);
    // One length of 1 for each argument, so a response without arguments gets an empty list.
    r.SetLen(std::vector<int>(args.size(), 1));
    // Unconstrained unless the callback says otherwise; pf relies on this, as its callback sets
    // random data only.
    r.ConsFlag = 0;
    sides(r);
    all.push_back(r);
  };
  add(1, "s", 1, 3, CResp::kIndependent, 0, {}, {}, [](CResp& r) {
    r.ConsFlag = 1;
    r.UpperBoundFlag = 1;
    r.UpperBound = 10;
    r.UpperBoundScale = 10; // the bound's magnitude: no user scale
  });
  add(2, "pf", 4, 1, CResp::kPassFail, 0, {}, {}, [](CResp& r) {
    r.IsRandomFlag = 1;
    r.RandParam = -3;
  });
  // Mixes both kinds of subject: -3 with index 1 is the second element of input 3, and the
  // positive 1 with index 0 is the first element of response 1.
  add(11, "lr", 5, 1, CResp::kLinked, 41, {-3, 1}, {1, 0}, [](CResp& r) {
    r.ConsFlag = 1;
    r.LowerBoundFlag = 1;
    r.LowerBound = 0;
    r.LowerBoundScale = 1; // the stand-in scale of a bound of 0
  });
  // The two sides differ on purpose: the lower scale of 4 is a user scale and carries its flag,
  // while the upper scale of 5 is just the bound's magnitude and carries none.
  add(12, "sr", 6, 1, CResp::kSynthetic, 42, {2}, {0}, [](CResp& r) {
    r.ConsFlag = 1;
    r.LowerBoundFlag = 1;
    r.LowerBound = 2;
    r.LowerBoundScale = 4;
    r.LowerBoundScaleFlag = 1;
    r.UpperBoundFlag = 1;
    r.UpperBound = 5;
    r.UpperBoundScale = 5;
  });
  return all;
}

// The three objects are of different types and all have Index 1, so Index alone does not identify
// an auxiliary object; the id does.
std::vector<CAuxiliary> StudyAuxiliaries(POD* pod) {
  CAuxiliary link = morvtest::AuxObject(pod, 41, CAuxiliary::kLink, "lin", {1, 2, 3});
  link.Index = 1;
  link.SetDesc({"Arg__1", "Arg__2", "Arg__3"});
  CAuxiliary eqn = morvtest::AuxObject(pod, 42, CAuxiliary::kEquation, "f");
  eqn.Index = 1;
  eqn.ArgsString = "a,b";
  eqn.Body = "a+b";
  CAuxiliary set = morvtest::AuxObject(pod, 40, CAuxiliary::kDiscreteSet, "steps", {1, 2, 3});
  set.Index = 1;
  return {link, eqn, set};
}

// Each expected record against the stored record with its id, field by
// field, and no other record of the class stored.
template <class Rec> void ExpectStored(POD* pod, const std::vector<Rec>& expected) {
  for (const Rec& e : expected) {
    Rec got(pod);
    got.DB_ID = e.DB_ID;
    // A failed assertion leaves only this helper, so the calling test goes on with its later
    // checks.
    ASSERT_TRUE(got.GetObject()) << "id " << long(e.DB_ID);
    EXPECT_EQ(Fields(got), Fields(e)) << "id " << long(e.DB_ID);
  }
  // The loop above finds records that are absent or differ; only the count reveals a record that
  // should not be there.
  Rec any(pod);
  EXPECT_EQ(any.CountObjects(), static_cast<int>(expected.size()));
}

std::vector<CInput> Inputs(POD* pod, const std::vector<ExpectedInput>& wanted) {
  std::vector<CInput> all;
  for (const ExpectedInput& e : wanted) all.push_back(MakeInput(pod, e));
  return all;
}

// Every stored record of the three study classes, in storage order.
std::string StudyText(POD* pod) {
  // Serves as a snapshot: equal texts before and after a call show that no record of these classes
  // was added, removed or changed.
  std::string s;
  for (const CInput& r : study::LoadAll<CInput>(pod)) s += Fields(r) + "\n";
  for (const CResp& r : study::LoadAll<CResp>(pod)) s += Fields(r) + "\n";
  for (const CAuxiliary& r : study::LoadAll<CAuxiliary>(pod)) s += Fields(r) + "\n";
  return s;
}

// Stores one task with its tables and two points. Point 1 is shifted by 100, so the initial values
// show which point a load used: panel_thickness_x starts at 2.5 from point 0 and at 102.5 from
// point 1.
class StudyLoad : public morvtest::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    morvtest::StoreTaskRecord(m_pod, kTask, kDGOTask);
    morvtest::StoreStudyTables(m_pod, kTask);
    morvtest::StorePoint(m_pod, kTask, 0, morvtest::StudyPoint(0));
    morvtest::StorePoint(m_pod, kTask, 1, morvtest::StudyPoint(100));
  }
  // Only the inputs depend on the point; responses and auxiliary objects come from the task alone.
  void LoadAll(int point) {
    CInput::LoadInputs(kTask, m_pod, point);
    CResp::LoadResps(kTask, m_pod);
    CAuxiliary::LoadAuxillaries(kTask, m_pod);
  }
};

} // namespace

TEST_F(StudyLoad, RebuildsEveryObjectOfTheTask) {
  LoadAll(0);
  ExpectStored(m_pod, Inputs(m_pod, StudyInputs(0)));
  ExpectStored(m_pod, StudyResponses(m_pod));
  ExpectStored(m_pod, StudyAuxiliaries(m_pod));
}

TEST_F(StudyLoad, ObjectivesGoBackOnTheirSubjects) {
  // The objects have to be in the study first, because UpdateObj changes stored records and throws
  // when a subject is not there.
  LoadAll(0);
  CInput::UpdateObj(kTask, m_pod);
  CResp::UpdateObj(kTask, m_pod);
  std::vector<CInput> inputs = Inputs(m_pod, StudyInputs(0));
  CInput& n = inputs[1];
  // Only n among the inputs and s among the responses carry an objective. Comparing the full lists
  // also shows that the other records were left as loaded.
  n.ObjFlag = 1, n.Goal = kGoalMaximize, n.WorstFlag = 1, n.Worst = 4, n.Weight = 2;
  std::vector<CResp> resps = StudyResponses(m_pod);
  CResp& s = resps[0];
  s.ObjFlag = 1, s.Goal = kGoalTarget, s.WorstFlag = 1, s.Worst = 9, s.Target = 3, s.Weight = 0.5;
  ExpectStored(m_pod, inputs);
  ExpectStored(m_pod, resps);
}

TEST_F(StudyLoad, BestPointGivesTheInitialValues) {
  CResult result(m_pod);
  result.TaskID = kTask;
  // The best point is found in two steps: the result names iteration 2, subiteration 1, and the
  // iteration record with that same pair names point 1. The load is asked for it with point -1.
  result.BestIter = 2;
  result.BestSubIter = 1;
  result.PutObject();
  CIter iter(m_pod);
  iter.TaskID = kTask;
  iter.Iteration = 2;
  iter.SubIteration = 1;
  iter.BestPoint = 1;
  iter.PutObject();
  CInput::LoadInputs(kTask, m_pod, -1);
  ExpectStored(m_pod, Inputs(m_pod, StudyInputs(100)));
}

TEST_F(StudyLoad, TablesWithoutScalesOrRandomData) {
  CDVar vars = morvtest::StudyVars(m_pod, kTask);
  // The changed tables are stored before the load, which reads them from the database and not from
  // these objects.
  vars.SetScaleUser(std::vector<double>{});
  vars.SetRBOIndices({});
  vars.PutObject();
  CDResp resps = morvtest::StudyResps(m_pod, kTask);
  resps.SetRBOIndices({});
  resps.PutObject();
  CInput::LoadInputs(kTask, m_pod, 0);
  CResp::LoadResps(kTask, m_pod);
  std::vector<ExpectedInput> wanted = StudyInputs(0);
  wanted[0].scale = 0.0;
  wanted[1].randParam = wanted[1].randDist = 0;
  ExpectStored(m_pod, Inputs(m_pod, wanted));
  std::vector<CResp> expected = StudyResponses(m_pod);
  // Only the random data goes: the bound scales of sr, including its user scale, are still
  // expected.
  expected[1].IsRandomFlag = 0;
  expected[1].RandParam = 0;
  ExpectStored(m_pod, expected);
}

// A load whose task, tables or point cannot be found throws CGetObject
// before it writes anything: the current study stays as it was.
TEST_F(StudyLoad, MissingSourceChangesNothing) {
  // The ids 40, 3 and 1 also occur in the task, but with other names and values, so a load that
  // wrote even one object before failing would show up in the text.
  morvtest::StoreStudy(m_pod, {{40, CAuxiliary::kDiscreteSet, {5, 6}, "", "old"}},
                       {{3, "thickness", CInput::kIndependent, 1, 2, 1.5}},
                       {{1, "mass"}});
  const std::string before = StudyText(m_pod);
  struct Case {
    const char* what;
    std::function<void(POD*)> load;
  };
  const Case cases[] = {
      {"no such task", [](POD* p) { CInput::LoadInputs(99, p, 0); }},
      {"no such point", [](POD* p) { CInput::LoadInputs(kTask, p, 7); }},
      {"best point without result", [](POD* p) { CInput::LoadInputs(kTask, p, -1); }},
      {"task id 0", [](POD* p) { CInput::LoadInputs(0, p, 0); }},
      {"responses of no task", [](POD* p) { CResp::LoadResps(99, p); }},
      {"auxiliaries of no task", [](POD* p) { CAuxiliary::LoadAuxillaries(99, p); }},
      {"input objectives of no task", [](POD* p) { CInput::UpdateObj(99, p); }},
      {"response objectives of no task", [](POD* p) { CResp::UpdateObj(99, p); }},
  };
  // The cases share one database, and each must leave it untouched for the next to start from the
  // same study.
  for (const Case& c : cases) {
    EXPECT_THROW(c.load(m_pod), CGetObject) << c.what;
    EXPECT_EQ(StudyText(m_pod), before) << c.what;
  }

  // A task that lacks one of its tables is no source either.
  CDSet sets(m_pod);
  // Comes last because the task cannot be loaded afterwards. Inputs and responses are both tried,
  // since each load needs this table.
  sets.TaskID = kTask;
  ASSERT_TRUE(sets.RemoveObject());
  EXPECT_THROW(CInput::LoadInputs(kTask, m_pod, 0), CGetObject);
  EXPECT_THROW(CResp::LoadResps(kTask, m_pod), CGetObject);
  EXPECT_EQ(StudyText(m_pod), before);
}

TEST_F(StudyLoad, ObjectiveOnAMissingObjectWritesNothing) {
  LoadAll(0);
  CInput n(m_pod);
  n.DB_ID = 5;
  ASSERT_TRUE(n.RemoveObject());
  // Taken after the removal, so the comparison covers only what UpdateObj does. Id 5 is n, the
  // input with the objective.
  const std::string before = StudyText(m_pod);
  EXPECT_THROW(CInput::UpdateObj(kTask, m_pod), CGetObject);
  EXPECT_EQ(StudyText(m_pod), before);
}

TEST_F(StudyLoad, ArgumentsAndElementIndex) {
  CDVar vars = morvtest::StudyVars(m_pod, kTask);
  CDResp resps = morvtest::StudyResps(m_pod, kTask);
  CInput in(m_pod);
  // The result here is the number of earlier positions with the same id: position 1 of {3, 3, 5}
  // has one 3 before it, and position 3 of {4, 3, 3, 3} has two.
  EXPECT_EQ(in.GetIndex(0, {3, 3, 5}), 0);
  EXPECT_EQ(in.GetIndex(1, {3, 3, 5}), 1);
  EXPECT_EQ(in.GetIndex(2, {3, 3, 5}), 0);
  EXPECT_EQ(in.GetIndex(3, {4, 3, 3, 3}), 2);
  // An input's arguments name design variables only.
  EXPECT_THROW(in.CreateAuxInfo(vars, {0}, {kIndResp}, {}), CInvalidType);
  CResp r(m_pod);
  // Each subject is a position, from 0, in the list of its kind. Position 2 of the independent
  // responses is the third element of s, which gives argument 1 with index 2. The constant k
  // becomes -10 because it is an input, and the linked response lr becomes 11.
  r.CreateAuxInfo(vars, resps, {2, 1, 0}, {kIndResp, kConstDVar, kLinkResp},
                  {1, 1, 1});
  std::vector<int> args, idx, len;
  r.GetArgs(args), r.GetIdx(idx), r.GetLen(len);
  EXPECT_EQ(args, (std::vector<int>{1, -10, 11}));
  EXPECT_EQ(idx, (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(len, (std::vector<int>{1, 1, 1}));
  // A subject outside its kind's list names nothing.
  EXPECT_THROW(r.CreateAuxInfo(vars, resps, {9}, {kIndResp}, {}),
               CObjectNotFound);
}
