// The response table set-up (CTask::SetupDResp) over a design-variable table
// made by SetupDVar: kinds, arrays, pass/fail responses, argument rows of
// linked and synthetic responses and random groups, compared field by field.
#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/make_task_fixture.h"

using morvtest::In;
using morvtest::LogCapture;
using morvtest::Out;
using morvtest::RandomResp;

namespace {

// Gives each test a study whose design-variable table is already made, because SetupDResp looks up
// response arguments in it. A test adds responses with Resp, calls SetupDResp with its counts and
// a vector of IDs, and reads the stored table back through Table or Stored. In the vector an ID
// starts a response and each further element is -1.
class DRespSetup : public morvtest::MakeTaskTest {
protected:
  // The design variables the responses refer to: X (independent, 3
  // elements) and N (integer).
  void SetUp() override {
    MakeTaskTest::SetUp();
    Input({1, "X", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 3, 0, 0.0, 1});
    Input({2, "N", CInput::kInteger, 0, 5, 0, 0, {}, {}, {}, 1, 0, 0.0, 4});
    CTask task = Task();
    // X fills entries 0 to 2 and N entry 3; the argument indices expected below count in this
    // order.
    task.SetupDVar(4, 0, 0, 0, 0, {1, -1, -1, 2});
  }

  // A missing table is reported with EXPECT, since the fatal ASSERT macros cannot be used in a
  // function that returns a value; the table is returned even then.
  CDResp Table() {
    CDResp t(m_pod);
    EXPECT_TRUE(Stored(t));
    return t;
  }
};

using Getter = void (tables::TransferLists::*)(std::vector<int>&) const;
// Takes getters that CDResp inherits from TransferLists. One declared in CDResp itself would not
// convert to Getter, because a member pointer does not go implicitly from derived to base class.
std::vector<int> Ints(const CDResp& t, Getter get) {
  std::vector<int> v;
  (t.*get)(v);
  return v;
}

} // namespace

// Puts every kind of response in one table. The 9 entries are 6 independent, 2 linked and 1
// synthetic; the random responses count among the independent ones, and their groups are counted
// apart, as 2.
TEST_F(DRespSetup, KindsArgumentsAndRandomGroups) {
  Resp({1, "F"});
  Resp({2, "P", CResp::kPassFail});
  // In the argument list a negative number is an input and a positive one a response; the next
  // list holds offsets. So -1 with offset 2 is the third element of X, table index 2, and 1 is F.
  Resp({3, "A", CResp::kLinked, 54, {-1, 1}, {2, 0}, {1, 1}, 2});
  Resp({5, "G", CResp::kSynthetic, 55, {-2, 3, 1, 2}, {0, 1, 0, 0}, {1, 1, 1, 1}});
  Resp({6, "R"}, RandomResp(kRandMean));
  Resp({7, "Rs"}, RandomResp(kRandStdDev));
  Resp({8, "Rp"}, RandomResp(kRandPOF));
  Resp({9, "Sys"}, RandomResp(kRandSeriesPOF));

  CTask task = Task();
  // The -1 after 3 is the second element of A; ID 4 is not used.
  task.SetupDResp(6, 2, 1, 2, {1, 2, 3, -1, 5, 6, 7, 8, 9});
  const CDResp t = Table();
  // Positions run within each kind: A has 0 and 1 among the linked responses, while R continues
  // the independent ones at 2 after F and P.
  EXPECT_EQ(Ints(t, &CDResp::GetSeq), (std::vector<int>{0, 1, 0, 1, 0, 2, 3, 4, 5}));
  EXPECT_EQ(Ints(t, &CDResp::GetType), (std::vector<int>{kIndResp, kIndResp, kLinkResp, kLinkResp,
                                                         kSynResp, kIndResp, kIndResp, kIndResp,
                                                         kIndResp}));
  EXPECT_EQ(Ints(t, &CDResp::GetIndIDs), (std::vector<int>{1, 2, 6, 7, 8, 9}));
  // Lists of a kind hold one entry for each element, so A's ID appears twice, and its names get
  // the suffixes _1 and _2.
  EXPECT_EQ(Ints(t, &CDResp::GetLinkIDs), (std::vector<int>{3, 3}));
  EXPECT_EQ(Ints(t, &CDResp::GetSynIDs), std::vector<int>{5});
  EXPECT_EQ(t.IndName, (std::vector<std::string>{"F", "P", "R", "Rs", "Rp", "Sys"}));
  EXPECT_EQ(t.LinkName, (std::vector<std::string>{"A_1", "A_2"}));
  EXPECT_EQ(t.SynName, std::vector<std::string>{"G"});
  std::vector<int> v;
  t.IsPassFail(v);
  EXPECT_EQ(v, (std::vector<int>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Ints(t, &CDResp::GetLinkRef), (std::vector<int>{54, 54}));
  EXPECT_EQ(Ints(t, &CDResp::GetSynRef), std::vector<int>{55});

  // A: X from its third element, F; the same row for both elements.
  for (int j = 0; j < 2; ++j) {
    t.GetLinkSubj(j, v);
    EXPECT_EQ(v, (std::vector<int>{2, 0}));
    t.GetLinkSubjType(j, v);
    EXPECT_EQ(v, (std::vector<int>{kIndDVar, kIndResp}));
  }
  // G: N (the fourth design variable), A's second element, F; the pass/fail
  // P is never matched as an argument and keeps 0.
  t.GetSynSubj(0, v);
  EXPECT_EQ(v, (std::vector<int>{3, 1, 0, 0}));
  t.GetSynSubjType(0, v);
  EXPECT_EQ(v, (std::vector<int>{kIndDVar, kLinkResp, kIndResp, 0}));
  t.GetSynSubjLength(0, v);
  // The length 0 tells the unmatched last argument from a real one; its subject 0 alone would look
  // like the first entry.
  EXPECT_EQ(v, (std::vector<int>{1, 1, 1, 0}));

  // R with its two children is random response 0; the system probability
  // of failure right after it is a random response of its own.
  EXPECT_EQ(Ints(t, &CDResp::GetRBOIndices), (std::vector<int>{-1, -1, -1, -1, -1, 0, 0, 0, 1}));
  EXPECT_EQ(Ints(t, &CDResp::GetRBOParams),
            (std::vector<int>{-1, -1, -1, -1, -1, kRandMean, kRandStdDev, kRandPOF,
                              kRandSeriesPOF}));
}

// Checks how random parents and children are ordered and grouped. Two responses of length 2 come
// out as R_1, S_1, R_2, S_2, and each element pair is a random response of its own, giving indices
// 0, 0, 1, 1.
TEST_F(DRespSetup, RandomLayouts) {
  struct Case {
    const char* name;
    std::vector<std::pair<Out, int>> resps; // with RandParam, or 99: not random
    std::vector<int> counts;                // independent, random
    std::vector<int> vector;
    // One name for each counted independent response, empty where nothing filled the place: F, S,
    // R with S lacking a parent gives F, R and an empty name.
    std::vector<std::string> names;
    // Both hold -1 for entries that are not random, but params is empty when the whole table has
    // no random response.
    std::vector<int> indices, params;
  };
  const Case cases[] = {
      {"no random responses",
       {{Out{1, "F", CResp::kIndependent, 0, {}, {}, {}, 2}, 99}},
       {2, 0},
       {1, -1},
       {"F_1", "F_2"},
       {-1, -1},
       {}},
      {"array parent and child interleave by element",
       {{Out{1, "R", CResp::kIndependent, 0, {}, {}, {}, 2}, kRandMean},
        {Out{3, "S", CResp::kIndependent, 0, {}, {}, {}, 2}, kRandStdDev}},
       {4, 2},
       {1, -1, 3, -1},
       {"R_1", "S_1", "R_2", "S_2"},
       {0, 0, 1, 1},
       {kRandMean, kRandStdDev, kRandMean, kRandStdDev}},
      {"a child with no parent before it gives no entry",
       {{Out{1, "F"}, 99}, {Out{2, "S"}, kRandStdDev}, {Out{3, "R"}, kRandParam1}},
       {3, 1},
       {1, 2, 3},
       {"F", "R", ""},
       {-1, 0, -1},
       {-1, kRandParam1, -1}},
      {"parallel-system probability of failure stands alone",
       {{Out{1, "R"}, kRandMean}, {Out{2, "Par"}, kRandParallelPOF}, {Out{3, "S"}, kRandStdDev}},
       {3, 2},
       {1, 2, 3},
       {"R", "Par", ""},
       {0, 1, -1},
       {kRandMean, kRandParallelPOF, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The cases use the same IDs for different responses, so those of the case before must go
    // first.
    ASSERT_TRUE(CResp::RemoveResps(m_pod));
    for (const auto& [r, param] : k.resps) {
      if (param == 99)
        Resp(r);
      else
        Resp(r, RandomResp(param));
    }
    CTask task = Task();
    task.SetupDResp(k.counts[0], 0, 0, k.counts[1], k.vector);
    const CDResp t = Table();
    EXPECT_EQ(t.IndName, k.names);
    EXPECT_EQ(Ints(t, &CDResp::GetRBOIndices), k.indices);
    EXPECT_EQ(Ints(t, &CDResp::GetRBOParams), k.params);
  }
}

// Runs studies that SetupDResp must refuse, and checks the exception type, the exact message and
// that no table was stored.
TEST_F(DRespSetup, Refusals) {
  const std::string MT = "\nERROR: (T) (Make Task) : ";
  struct Case {
    const char* name;
    std::function<void()> study;
    // These are the first four arguments of SetupDResp; some cases make them too small on purpose,
    // such as 1 linked response for one of length 2.
    std::vector<int> counts; // independent, linked, synthetic, random
    std::vector<int> vector;
    std::string lines;
    enum { MakeTask, Index, Type } thrown;
  };
  const Case cases[] = {
      {"random child of another length",
       [&] {
         Resp({1, "R", CResp::kIndependent, 0, {}, {}, {}, 2}, RandomResp(kRandMean));
         Resp({3, "S"}, RandomResp(kRandStdDev));
       },
       {3, 0, 0, 2},
       {1, -1, 3},
       MT + "Random response S has 1 elements, but its random parent\n"
            "     R has 2.  Every member of a random group must be as long as its parent.\n\n",
       Case::MakeTask},
      {"more linked responses than counted",
       [&] { Resp({1, "A", CResp::kLinked, 54, {}, {}, {}, 2}); },
       {0, 1, 0, 0},
       {1, -1},
       MT + "Response A gives more responses than the study counts (1).\n"
            "     Check the transfer indexes and lengths of the study.\n\n",
       Case::MakeTask},
      {"random response not counted", [&] { Resp({1, "Sys"}, RandomResp(kRandSeriesPOF)); },
       {1, 0, 0, 0},
       {1},
       MT + "Response Sys gives more random responses than the study counts (0).\n"
            "     Check the transfer indexes and lengths of the study.\n\n",
       Case::MakeTask},
      {"unknown response type", [&] { Resp({1, "Q", 7}); },
       {1, 0, 0, 0},
       {1},
       "\nERROR: (T) Invalid Resp object type!\n",
       Case::Type},
      {"synthetic response argument with no entry in the table",
       [&] {
         // Y joins the study after SetUp has made the design-variable table, so the input exists
         // but has no entry there.
         Input({3, "Y", CInput::kIndependent, 0, 1, 0, 0, {}, {}, {}, 1, 0, 0.0, 9});
         Resp({1, "G", CResp::kSynthetic, 55, {-3}, {0}, {1}});
       },
       {0, 0, 1, 0},
       {1},
       MT + "Argument Y of synthetic response G\n"
            "     is not among the task's independent design variables.\n\n",
       Case::Index},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Only responses are cleared between cases. Y stays in the study, so a case added after that
    // one would still find it.
    ASSERT_TRUE(CResp::RemoveResps(m_pod));
    k.study();
    CTask task = Task();
    LogCapture log;
    auto run = [&] {
      task.SetupDResp(k.counts[0], k.counts[1], k.counts[2], k.counts[3], k.vector);
    };
    // EXPECT_THROW needs its type at compile time, hence a branch for each exception instead of a
    // value in the table.
    switch (k.thrown) {
    case Case::MakeTask: EXPECT_THROW(run(), CMakeTask); break;
    case Case::Index: EXPECT_THROW(run(), CIndexError); break;
    case Case::Type: EXPECT_THROW(run(), CInvalidType); break;
    }
    EXPECT_EQ(morvtest::BeforeExceptions(log.Text()), k.lines);
    CDResp t(m_pod);
    // A refusal must come before the table is written, or a half-filled one would remain.
    EXPECT_FALSE(Stored(t));
  }
}

TEST_F(DRespSetup, MissingObjects) {
  Resp({1, "F"});
  CTask task = Task();
  // Response 1 exists, so the failure comes at the second ID, after part of the work is done.
  EXPECT_THROW(task.SetupDResp(2, 0, 0, 0, {1, 4}), CObjectNotFound) << "response 4";
  CDResp t(m_pod);
  EXPECT_FALSE(Stored(t));
  // The same task object works after the failure once the vector names only existing responses.
  task.SetupDResp(1, 0, 0, 0, {1});
  EXPECT_TRUE(Stored(t));

  CDVar dvar(m_pod);
  dvar.TaskID = kTask;
  ASSERT_TRUE(dvar.RemoveObject());
  // The table from the successful call has to go too, or the last check would find it and fail.
  ASSERT_TRUE(t.RemoveObject());
  EXPECT_THROW(task.SetupDResp(1, 0, 0, 0, {1}), CObjectNotFound) << "no design-variable table";
  EXPECT_FALSE(Stored(t));
}
