// The design-variable table set-up (CTask::SetupDVar) and the argument
// translation it shares with the response set-up (CTask::ID2Index): studies
// built from CInput/CAuxiliary and hand-made transfer vectors, the stored
// table compared field by field; refusals leave nothing stored.
#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "results/CDPoint.h"
#include "tables/CDVar.h"
#include "tasks/make_task_fixture.h"

using morvtest::AsVector;
using morvtest::Aux;
using morvtest::In;
using morvtest::LogCapture;
using morvtest::RandomInput;
using DVarSetup = morvtest::MakeTaskTest;

namespace {
// Inputs refer to these by their first number, and the table hands the same numbers back as its
// references. The gaps in set 50 matter: the tests put bounds between its members to see which one
// is taken.
const std::vector<Aux> kAux = {
    {50, CAuxiliary::kDiscreteSet, {1, 2, 4, 8}, "", "set"},
    {51, CAuxiliary::kLink, {0.0, 1.0, 2.0}, "", "lnk"},
    {52, CAuxiliary::kEquation, {}, "a,b", "eqn", "a*b"},
    {53, CAuxiliary::kDiscreteSet, {4, 5}, "", "comb"},
};

// The typed member pointer selects the valarray form of the getter and gives T. The copy into a
// vector is needed because == on two valarrays yields one result per element, not a single bool.
template <class T> std::vector<T> Got(const CDVar& t, void (CDVar::*get)(std::valarray<T>&) const) {
  std::valarray<T> v;
  (t.*get)(v);
  return AsVector(v);
}
} // namespace

// Every kind of variable, an array, integer and discrete working bounds, user
// scale, a link and an equation over them and a combinatorial constant.
TEST_F(DVarSetup, EveryKindFieldByField) {
  morvtest::StoreStudy(m_pod, kAux, {});
  // X fills table places 1 to 3, so the last field, the transfer index, is 1 for X and 4 for N.
  // The initial values of N and D lie outside their working ranges and so test the clamping as
  // well.
  Input({1, "X", CInput::kIndependent, -1.0, 2.0, 0.5, 0, {}, {}, {}, 3, 1, 2.5, 1});
  Input({4, "N", CInput::kInteger, 0.2, 3.9, 5.0, 0, {}, {}, {}, 1, 0, 0.0, 4});
  Input({5, "D", CInput::kDiscrete, 1.5, 7.0, 1.7, 50, {}, {}, {}, 1, 0, 0.0, 5});
  // Inputs are named as arguments by their negated IDs: -1 is X and -7 is C. Beside them run the
  // zero-based starts, here the second element of X and the first of C, and the lengths.
  Input({6, "L", CInput::kLinked, -2.0, 0.5, 0.0, 51, {-1, -7}, {1, 0}, {1, 1}, 1, 0, 0.0, 6});
  Input({7, "C", CInput::kConstant, 0.0, 10.0, 7.0, 0, {}, {}, {}, 1, 0, 0.0, 7});
  Input({8, "S", CInput::kSynthetic, -1e30, 1e30, 0.0, 52, {-1, -6}, {0, 0}, {2, 1}, 1, 0, 0.0, 8});
  Input({9, "K", CInput::kCombinatorial, 4.0, 5.0, 4.0, 53, {}, {}, {}, 1, 0, 0.0, 9});

  CTask task = Task();
  // The counts are elements, not inputs: 5 independent (three of X, then N and D), 1 linked, 1
  // synthetic, 2 constant, 0 random. K is combinatorial but counts as a constant beside C. A -1 in
  // the vector continues the array before it.
  task.SetupDVar(5, 1, 1, 2, 0, {1, -1, -1, 4, 5, 6, 7, 8, 9});

  CDVar t(m_pod);
  ASSERT_TRUE(Stored(t));
  std::vector<int> ints;
  // The sequence number restarts for each kind: D is the fifth independent variable (4), K the
  // second constant (1). With the type it locates an entry in the per-kind lists below.
  t.GetSeq(ints);
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 3, 4, 0, 0, 0, 1}));
  t.GetType(ints);
  EXPECT_EQ(ints, (std::vector<int>{kIndDVar, kIndDVar, kIndDVar, kIndDVar, kIndDVar, kLinkDVar,
                                    kConstDVar, kSynDVar, kConstDVar}));
  t.GetIndIDs(ints);
  EXPECT_EQ(ints, (std::vector<int>{1, 1, 1, 4, 5}));
  t.GetLinkIDs(ints);
  EXPECT_EQ(ints, std::vector<int>{6});
  t.GetSynIDs(ints);
  EXPECT_EQ(ints, std::vector<int>{8});
  t.GetConstIDs(ints);
  EXPECT_EQ(ints, (std::vector<int>{7, 9}));
  std::vector<std::string> names;
  t.GetIndName(names);
  EXPECT_EQ(names, (std::vector<std::string>{"X_1", "X_2", "X_3", "N", "D"}));
  t.GetConstName(names);
  EXPECT_EQ(names, (std::vector<std::string>{"C", "K"}));
  EXPECT_EQ(t.GetName(kLinkDVar, 0), "L");
  EXPECT_EQ(t.GetName(kSynDVar, 0), "S");

  std::vector<double> reals;
  t.GetLowerUser(reals);
  EXPECT_EQ(reals, (std::vector<double>{-1, -1, -1, 0.2, 1.5}));
  t.GetUpperUser(reals);
  EXPECT_EQ(reals, (std::vector<double>{2, 2, 2, 3.9, 7}));
  // N is rounded inwards from 0.2 .. 3.9 to 1 .. 3; D takes the outermost members of its set
  // within 1.5 .. 7, which are 2 and 4 because 8 is too large.
  t.GetLower(reals);
  EXPECT_EQ(reals, (std::vector<double>{-1, -1, -1, 1, 2})) << "integer rounded in, set members";
  t.GetUpper(reals);
  EXPECT_EQ(reals, (std::vector<double>{2, 2, 2, 3, 4}));
  t.GetScaleUser(reals);
  EXPECT_EQ(reals, (std::vector<double>{2.5, 2.5, 2.5, 0, 0}));
  t.GetDiscreteRef(ints);
  EXPECT_EQ(ints, (std::vector<int>{kContinuousDVar, kContinuousDVar, kContinuousDVar,
                                    kIntegerDVar, 50}));
  EXPECT_EQ(Got(t, &CDVar::GetLinkLower), std::vector<double>{-2.0});
  EXPECT_EQ(Got(t, &CDVar::GetLinkUpper), std::vector<double>{0.5});
  EXPECT_EQ(Got(t, &CDVar::GetSynLower), std::vector<double>{-1e30});
  EXPECT_EQ(Got(t, &CDVar::GetSynUpper), std::vector<double>{1e30});
  EXPECT_EQ(Got(t, &CDVar::GetConstLower), (std::vector<double>{0, 4}));
  EXPECT_EQ(Got(t, &CDVar::GetConstUpper), (std::vector<double>{10, 5}));
  EXPECT_EQ(Got(t, &CDVar::GetConstRef), (std::vector<int>{0, 53}));
  t.GetLinkRef(ints);
  EXPECT_EQ(ints, std::vector<int>{51});
  t.GetSynRef(ints);
  EXPECT_EQ(ints, std::vector<int>{52});

  // L: X from its second element (position 0 + 1) and C (constant 0).
  t.GetLinkSubj(0, ints);
  EXPECT_EQ(ints, (std::vector<int>{1, 0}));
  t.GetLinkSubjType(0, ints);
  EXPECT_EQ(ints, (std::vector<int>{kIndDVar, kConstDVar}));
  // S: two elements of X and the linked L.
  t.GetSynSubj(0, ints);
  EXPECT_EQ(ints, (std::vector<int>{0, 0}));
  t.GetSynSubjType(0, ints);
  EXPECT_EQ(ints, (std::vector<int>{kIndDVar, kLinkDVar}));
  t.GetSynSubjLength(0, ints);
  EXPECT_EQ(ints, (std::vector<int>{2, 1}));
  // The marker survives the request for a second row, so the getter leaves its output untouched
  // when there is no such row.
  ints = {-5};
  t.GetLinkSubj(1, ints);
  EXPECT_EQ(ints, std::vector<int>{-5}) << "one row per linked variable";

  // Without random variables the index list still has one -1 per table place, but the parameter
  // list is empty, so it cannot be read by place without a check.
  t.GetRBOIndices(ints);
  EXPECT_EQ(ints, std::vector<int>(9, -1));
  t.GetRBOParams(ints);
  EXPECT_TRUE(ints.empty()) << "no random variables";
  t.GetRBODists(ints);
  EXPECT_TRUE(ints.empty());

  // The set-up stores the initial point too. N drops from 5.0 to its working upper bound 3 and D
  // rises from 1.7 to 2, while each element of X keeps 0.5.
  CDPoint start(m_pod);
  ASSERT_TRUE(Stored(start));
  std::valarray<double> v;
  start.GetIndDV(v);
  EXPECT_EQ(AsVector(v), (std::vector<double>{0.5, 0.5, 0.5, 3, 2})) << "initial values in bounds";
  start.GetLinkDV(v);
  EXPECT_EQ(AsVector(v), std::vector<double>{0.0});
  start.GetSynDV(v);
  EXPECT_EQ(AsVector(v), std::vector<double>{0.0});
  start.GetConstDV(v);
  EXPECT_EQ(AsVector(v), (std::vector<double>{7, 4}));
  start.GetIndResp(v);
  EXPECT_EQ(v.size(), 0u);
}

TEST_F(DVarSetup, IntegerAndDiscreteWorkingBounds) {
  struct Case {
    int kind;
    double lower, upper, initial;
    double workLower, workUpper, start;
  };
  // Integer bounds are rounded inwards for negatives too: -2.5 .. -0.5 becomes -2 .. -1. With no
  // whole number inside, as in 0.6 .. 0.8, both ends become 1 and nothing is thrown. Unbounded
  // sides stop at 2147483600, which still fits a 32-bit int. The start is clamped but not rounded:
  // an integer keeps 2.5, and a discrete variable keeps 3, which its set lacks. A continuous start
  // is not even clamped, so 9 stays above the bound 3.
  const Case cases[] = {
      {CInput::kInteger, 0.2, 3.9, 0.0, 1, 3, 1},
      {CInput::kInteger, 1, 3, 2.5, 1, 3, 2.5},
      {CInput::kInteger, -2.5, -0.5, 0.0, -2, -1, -1},
      {CInput::kInteger, 0.6, 0.8, 0.7, 1, 1, 1},
      {CInput::kInteger, -1e30, 1e30, 7.0, -2147483600.0, 2147483600.0, 7},
      {CInput::kDiscrete, 1.5, 7, 1.7, 2, 4, 2},
      {CInput::kDiscrete, 1.5, 7, 5, 2, 4, 4},
      {CInput::kDiscrete, 1.5, 7, 3, 2, 4, 3},
      {CInput::kDiscrete, 1, 20, 0, 1, 8, 1},
      {CInput::kDiscrete, 2, 2, 2, 2, 2, 2},
      {CInput::kIndependent, -3, 3, 9, -3, 3, 9},
  };
  morvtest::StoreStudy(m_pod, kAux, {});
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.kind << " " << k.lower << " .. " << k.upper);
    Input({1, "V", k.kind, k.lower, k.upper, k.initial, 50});
    CTask task = Task();
    task.SetupDVar(1, 0, 0, 0, 0, {1});
    CDVar t(m_pod);
    ASSERT_TRUE(Stored(t));
    std::vector<double> v;
    t.GetLower(v);
    EXPECT_EQ(v, std::vector<double>{k.workLower});
    t.GetUpper(v);
    EXPECT_EQ(v, std::vector<double>{k.workUpper});
    t.GetLowerUser(v);
    EXPECT_EQ(v, std::vector<double>{k.lower}) << "the user's bounds are kept";
    t.GetUpperUser(v);
    EXPECT_EQ(v, std::vector<double>{k.upper});
    CDPoint start(m_pod);
    ASSERT_TRUE(Stored(start));
    std::valarray<double> x;
    start.GetIndDV(x);
    EXPECT_EQ(AsVector(x), std::vector<double>{k.start});
  }
}

// Parents and children interleave by element and share their random number;
// a child with no parent before it gets no entry and its counted slots keep
// their defaults.
TEST_F(DVarSetup, RandomGroups) {
  // P and Q are one group of two elements each. O follows W, which is not random, and so has no
  // parent. R and T form a second group although T is a constant: a group may span kinds.
  Input({1, "P", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 2, 0, 0.0, 1},
        RandomInput(kRandMean, 2));
  Input({2, "Q", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 2, 0, 0.0, 3},
        RandomInput(kRandStdDev));
  Input({3, "W", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 5});
  Input({4, "O", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 6},
        RandomInput(kRandStdDev));
  Input({5, "R", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 7},
        RandomInput(kRandParam1, 3));
  Input({6, "T", CInput::kConstant, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 8},
        RandomInput(kRandParam2));

  CTask task = Task();
  // O is among the 7 independent elements counted, though it will not be written. The random count
  // takes parents only, by element: two for P and one for R.
  task.SetupDVar(7, 0, 0, 1, 3, {1, -1, 2, -1, 3, 4, 5, 6});
  CDVar t(m_pod);
  ASSERT_TRUE(Stored(t));
  std::vector<int> ints;
  // Dropping O leaves no hole: R follows W at independent position 5, T moves up behind it, and
  // the unfilled place comes last, with type 0, ID 0 and an empty name.
  t.GetSeq(ints);
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0}));
  t.GetType(ints);
  EXPECT_EQ(ints, (std::vector<int>{kIndDVar, kIndDVar, kIndDVar, kIndDVar, kIndDVar, kIndDVar,
                                    kConstDVar, 0}));
  t.GetIndIDs(ints);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 1, 2, 3, 5, 0}));
  std::vector<std::string> names;
  t.GetIndName(names);
  EXPECT_EQ(names, (std::vector<std::string>{"P_1", "Q_1", "P_2", "Q_2", "W", "R", ""}));
  t.GetRBOIndices(ints);
  EXPECT_EQ(ints, (std::vector<int>{0, 0, 1, 1, -1, 2, 2, -1}));
  t.GetRBOParams(ints);
  EXPECT_EQ(ints, (std::vector<int>{kRandMean, kRandStdDev, kRandMean, kRandStdDev, 0,
                                    kRandParam1, kRandParam2, 0}));
  // The distributions come from the parents; the 0 that Q and T carry is not stored.
  t.GetRBODists(ints);
  EXPECT_EQ(ints, (std::vector<int>{2, 2, 3})) << "one per random variable";
}

namespace {
struct Refusal {
  const char* name;
  std::vector<In> inputs;
  std::vector<std::function<void(CInput&)>> edits; // by position in inputs; may be shorter
  std::vector<int> counts;                          // SetupDVar's five counts
  std::vector<int> vector;
  std::string lines; // before the exception trail
  // A type cannot be stored in a table, so this tag stands for the exception class until the
  // switch in the test picks the matching EXPECT_THROW.
  enum { MakeTask, Index, Type, NotFound } thrown;
};
} // namespace

// Each refusal throws before anything is stored: no table, no initial point.
TEST_F(DVarSetup, Refusals) {
  const std::string MT = "\nERROR: (T) (Make Task) : ";
  // Counts are checked as a total and by kind: three elements of X break the total of 2, while X
  // and C fit that total but not the constant count of 0. An argument must end within its input:
  // start 2 with length 2 needs four elements where X has three, and the message gives the start
  // 1-based, as 3. A link passes no lengths, so its message says 0 and the start alone is too far.
  const Refusal cases[] = {
      {"random child shorter than its parent",
       {{1, "P", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 2, 0, 0.0, 1},
        {2, "Q", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 3}},
       {RandomInput(kRandMean), RandomInput(kRandStdDev)},
       {3, 0, 0, 0, 2},
       {1, -1, 2},
       MT + "Random input Q has 1 elements, but its random parent\n"
            "     P has 2.  Every member of a random group must be as long as its parent.\n\n",
       Refusal::MakeTask},
      {"random child longer than its parent: the lists would overrun",
       {{1, "P", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 1},
        {2, "Q", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 3, 0, 0.0, 2}},
       {RandomInput(kRandMean), RandomInput(kRandStdDev)},
       {4, 0, 0, 0, 1},
       {1, 2, -1, -1},
       MT + "Random input Q has 3 elements, but its random parent\n"
            "     P has 1.  Every member of a random group must be as long as its parent.\n\n",
       Refusal::MakeTask},
      {"more elements than counted",
       {{1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 3, 0, 0.0, 1}},
       {},
       {2, 0, 0, 0, 0},
       {1, -1},
       MT + "Input X gives more design variables than the study counts (2).\n"
            "     Check the transfer indexes and lengths of the study.\n\n",
       Refusal::MakeTask},
      {"one kind fuller than counted",
       {{1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 1},
        {2, "C", CInput::kConstant, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 2}},
       {},
       {2, 0, 0, 0, 0},
       {1, 2},
       MT + "Input C gives more constant design variables than the study counts (0).\n"
            "     Check the transfer indexes and lengths of the study.\n\n",
       Refusal::MakeTask},
      {"random variable not counted",
       {{1, "P", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 1}},
       {RandomInput(kRandMean)},
       {1, 0, 0, 0, 0},
       {1},
       MT + "Input P gives more random design variables than the study counts (0).\n"
            "     Check the transfer indexes and lengths of the study.\n\n",
       Refusal::MakeTask},
      {"discrete bounds between two members",
       {{1, "D", CInput::kDiscrete, 1.5, 1.8, 1.6, 50}},
       {},
       {1, 0, 0, 0, 0},
       {1},
       MT + "The bounds (1.5, 1.8) of discrete design variable D\n"
            "     enclose no value of its discrete set.\n\n",
       Refusal::MakeTask},
      {"link argument with no entry in the table",
       {{1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 1},
        {2, "L", CInput::kLinked, 0, 1, 0, 51, {-1}, {0}, {1}, 1, 0, 0.0, 2}},
       {},
       {1, 1, 0, 0, 0},
       {-1, 2},
       MT + "Argument X of linked design variable L\n"
            "     is not among the task's independent design variables.\n\n",
       Refusal::Index},
      {"synthetic argument range past the argument's end",
       {{1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 3, 0, 0.0, 1},
        {2, "S", CInput::kSynthetic, 0, 1, 0, 52, {-1}, {2}, {2}, 1, 0, 0.0, 4}},
       {},
       {3, 0, 1, 0, 0},
       {1, -1, -1, 2},
       "\nERROR: (T) Invalid synthetic function argument starting index/length combination\n"
       "     Synthetic design variable S\n"
       "     Input argument X has total length of 3\n"
       "     but is specified with starting index 3 and length 2\n"
       "     This starting index/length combination will exceed the total\n"
       "     length of the argument\n",
       Refusal::Index},
      {"link argument start past the argument's end",
       {{1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 1},
        {2, "L", CInput::kLinked, 0, 1, 0, 51, {-1}, {2}, {1}, 1, 0, 0.0, 2}},
       {},
       {1, 1, 0, 0, 0},
       {1, 2},
       "\nERROR: (T) Invalid synthetic function argument starting index/length combination\n"
       "     Input argument X has total length of 1\n"
       "     but is specified with starting index 3 and length 0\n"
       "     This starting index/length combination will exceed the total\n"
       "     length of the argument\n",
       Refusal::Index},
      {"unknown input type",
       {{1, "X", 9, 0, 1, 0}},
       {},
       {1, 0, 0, 0, 0},
       {1},
       "\nERROR: (T) Invalid Input object type!\n",
       Refusal::Type},
      {"input named by the vector is missing",
       {{1, "X", CInput::kIndependent, 0, 1, 0}},
       {},
       {2, 0, 0, 0, 0},
       {1, 5},
       "",
       Refusal::NotFound},
  };
  morvtest::StoreStudy(m_pod, kAux, {});
  for (const Refusal& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases reuse IDs 1 and 2, so the inputs of the case before must go; the sets and
    // equations stay.
    ASSERT_TRUE(CInput::RemoveInputs(m_pod));
    for (std::size_t i = 0; i < k.inputs.size(); ++i)
      Input(k.inputs[i], i < k.edits.size() ? k.edits[i] : [](CInput&) {});
    CTask task = Task();
    LogCapture log;
    auto run = [&] {
      task.SetupDVar(k.counts[0], k.counts[1], k.counts[2], k.counts[3], k.counts[4], k.vector);
    };
    switch (k.thrown) {
    case Refusal::MakeTask: EXPECT_THROW(run(), CMakeTask); break;
    case Refusal::Index: EXPECT_THROW(run(), CIndexError); break;
    case Refusal::Type: EXPECT_THROW(run(), CInvalidType); break;
    case Refusal::NotFound: EXPECT_THROW(run(), CObjectNotFound); break;
    }
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()), k.lines);
    EXPECT_NE(log.Text().find("\nEXCEPTION:     (T) "), std::string::npos)
        << "logged once more on its way out";
    // The loop clears only the inputs, so a partial write would also fail the cases after it.
    CDVar t(m_pod);
    EXPECT_FALSE(Stored(t));
    CDPoint start(m_pod);
    EXPECT_FALSE(Stored(start));
  }
}

// The last two calls have a count of 0 and empty lists and still throw: the database is checked
// even when there is nothing to store.
TEST_F(DVarSetup, NoDatabase) {
  CTask unbound;
  unbound.TaskID = kTask;
  EXPECT_THROW(unbound.SetupDVar(1, 0, 0, 0, 0, {1}), CNoDatabaseOpen);
  EXPECT_THROW(unbound.SetupDResp(1, 0, 0, 0, {1}), CNoDatabaseOpen);
  EXPECT_THROW(unbound.SetupDCons(0, {}, {}), CNoDatabaseOpen);
  EXPECT_THROW(unbound.SetupDObj(0, {}, {}), CNoDatabaseOpen);
}

// ID2Index writes only the arguments of its own type and subject type, at
// the position of the argument's first entry plus its start.
TEST_F(DVarSetup, ArgumentTranslation) {
  Input({1, "A", CInput::kIndependent});
  Input({2, "B", CInput::kDiscrete, 0, 1, 0, 0, {}, {}, {}, 3});
  Input({3, "C", CInput::kConstant});
  morvtest::Store(m_pod, morvtest::Out{4, "F"});
  // Each entry is the input ID at that table position: A sits at 1, B at 2 to 4. The arguments
  // below are A, an empty slot, B, C and, as a positive ID, the response F. B starts at 2 and its
  // start 1 is added, giving the expected 3.
  std::vector<int> kind = {9, 1, 2, 2, 2};
  std::vector<int> args = {-1, 0, -2, -3, 4}, starts = {0, 0, 1, 0, 0};
  std::vector<int> lengths = {1, 1, 2, 1, 1};
  struct Case {
    int inputType, subjectType;
    std::vector<int> lengths;
    std::vector<int> subjects, types, lengthsOut;
  };
  // The input type and the subject type must both fit: B is skipped when constants are asked for,
  // and C when the input type is discrete. C has no entry in the list either, so a skipped
  // argument needs none. Without lengths, as in the third case, 0 is written.
  const Case cases[] = {
      {CInput::kIndependent, kIndDVar, lengths, {1, -7, -7, -7, -7}, {20, -7, -7, -7, -7},
       {1, -7, -7, -7, -7}},
      {CInput::kDiscrete, kIndDVar, lengths, {-7, -7, 3, -7, -7}, {-7, -7, 20, -7, -7},
       {-7, -7, 2, -7, -7}},
      {CInput::kDiscrete, kIndDVar, {}, {-7, -7, 3, -7, -7}, {-7, -7, 20, -7, -7},
       {-7, -7, 0, -7, -7}},
      {CInput::kDiscrete, kConstDVar, lengths, {-7, -7, -7, -7, -7}, {-7, -7, -7, -7, -7},
       {-7, -7, -7, -7, -7}},
  };
  CTask task = Task();
  for (const Case& k : cases) {
    // The fill -7 marks slots the call left alone; because it leaves them, calls for different
    // types can fill the same lists in turn.
    std::vector<int> subjects(5, -7), types(5, -7), out(5, -7), in = k.lengths;
    task.ID2Index(kLinkDVar, "L", kind, k.inputType, k.subjectType, args, starts, in, subjects,
                  types, out);
    EXPECT_EQ(subjects, k.subjects);
    EXPECT_EQ(types, k.types);
    EXPECT_EQ(out, k.lengthsOut);
  }
}
