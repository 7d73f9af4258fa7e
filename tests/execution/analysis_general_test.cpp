// The design evaluation and its split form on the execution tests' study,
// with the analyses run by the real helper program: point numbering, the
// storing rule, the finite-difference retry, the mean-value restart.
#include "outside/evalkit/analysis_fixture.h"

#include <filesystem>

#include "evalkit/RunCounts.h"
#include "foundation/journal_fixture.h"
#include "methodhub/AnalysisGeneral.h"
#include "support/test_support.h"

namespace {

using namespace evaltest;
namespace fs = std::filesystem;

// Feasible designs (G = sum <= 10, L >= 2); F = sum + 2 is minimized.
const std::valarray<double> kA{1.0, 3.0, 2.0, 2.0}; // F 10
const std::valarray<double> kB{1.0, 3.0, 2.0, 3.0}; // F 11
const std::valarray<double> kC{1.0, 3.0, 2.0, 1.5}; // F 9.5
const std::valarray<double> kD{1.0, 3.0, 2.0, 4.0}; // F 12

// The outputs of one request.
struct Outputs {
  std::valarray<int> ids;
  std::valarray<double> objectives, constraints, table;
  CMatrix<double> responses;
};

class EvaluationTest : public AnalysisTest {
protected:
  void TearDown() override {
    // Class-wide values of a run: back to their values at load.
    CDB::m_nGradsCalc = -2;
    CDB::m_valdPerturbExport.resize(0);
    CDB::m_bIsRestartForDGOMeanValue = false;
    AnalysisTest::TearDown();
  }

  Outputs Evaluate(CMatrix<double>& designs, std::valarray<int> flags, int freshStart,
                   bool allAtOnce = false, CMatrix<double> responses = {}) {
    Outputs out;
    out.responses = responses;
    std::string excluded;
    AnalysisGeneral(designs, false, allAtOnce, 1, 0, "dvar_par.mef", "resp_par.mef", flags,
                    out.ids, out.objectives, out.constraints, out.table, out.responses, freshStart,
                    false, excluded);
    return out;
  }

  // The stored point's independent design variables and responses.
  std::pair<std::valarray<double>, std::valarray<double>> Point(int id) {
    CDPoint p(m_pod);
    p.TaskID = kTask;
    p.PointID = id;
    EXPECT_TRUE(p.GetObject()) << "point " << id;
    std::valarray<double> x, r;
    p.GetIndDV(x);
    p.GetIndResp(r);
    return {x, r};
  }
};

int CountLines(const std::string& file) {
  if (!fs::exists(file))
    return 0;
  const std::string text = morvtest::ReadFile(file);
  return int(std::count(text.begin(), text.end(), '\n'));
}

// The run's first request stores its designs as points 0, 1, ...; a later
// design that is not better than the best is not stored unless its
// evaluation flag says it must be.
TEST_F(EvaluationTest, PointNumberingAndStoringRule) {
  for (bool allAtOnce : {false, true}) {
    SCOPED_TRACE(allAtOnce ? "all at once" : "column by column");
    RunWith(Helper(), HelperArgs("ok"));
    CMatrix<double> first = Designs({kA, kB});
    Outputs o = Evaluate(first, {1, 1}, 1, allAtOnce);
    EXPECT_EQ(o.ids[0], 0);
    EXPECT_EQ(o.ids[1], 1);
    ASSERT_EQ(o.responses.cols(), 2u);
    // G, LR (= 0.5 F + C, recomputed), F.
    EXPECT_EQ(o.responses.row(0)[0], 8.0);
    EXPECT_EQ(o.responses.row(1)[0], 0.5 * 10.0 + 3.0);
    EXPECT_EQ(o.responses.row(2)[0], 10.0);

    CMatrix<double> second = Designs({kB, kC, kD});
    o = Evaluate(second, {1, 1, 0}, 0, allAtOnce);
    EXPECT_EQ(o.ids[0], -1); // as good as the best: not stored
    EXPECT_EQ(o.ids[1], 2);  // better
    EXPECT_EQ(o.ids[2], 3);  // worse, but its flag asks for it
    EXPECT_TRUE(PointExists(kTask, 3));
    EXPECT_FALSE(PointExists(kTask, 4));
    EXPECT_EQ(Result(kTask).TotalPoints, 4);
    EXPECT_EQ(Point(2).second[0], 9.5);
    EXPECT_DOUBLE_EQ(o.constraints[1], 0.0); // L = 2 sits on its bound; G is 2.5 below
  }
}

// Analyse flags 1, 0, 1: the middle design keeps the responses it came
// with, two analyses run, the three are stored in column order.
TEST_F(EvaluationTest, AnalyseFlagsSkipDesigns) {
  for (bool allAtOnce : {false, true}) {
    SCOPED_TRACE(allAtOnce ? "all at once" : "column by column");
    fs::remove("calls.txt");
    CDB& db = RunWith(Helper(), HelperArgs("count", "calls.txt"));
    db.m_Task.SetAnalyzeFlags(std::vector<int>{1, 0, 1});
    CMatrix<double> designs = Designs({kA, kB, kC});
    CMatrix<double> given(kResp, 3, 0.0);
    std::valarray<double> known{5.0, 0.0, 7.0};
    given.ReplaceCol(1, known);
    Outputs o = Evaluate(designs, {1, 1, 1}, 1, allAtOnce, given);
    EXPECT_EQ(CountLines("calls.txt"), allAtOnce ? 1 : 2);
    EXPECT_EQ(o.ids[0], 0);
    EXPECT_EQ(o.ids[1], 1);
    EXPECT_EQ(o.ids[2], 2);
    EXPECT_EQ(o.responses.row(0)[1], 5.0);
    EXPECT_EQ(Point(1).second[0], 7.0); // F of the design as it came
    EXPECT_EQ(Point(2).second[0], 9.5);
  }
}

TEST_F(EvaluationTest, AllAnalyseFlagsZeroRunsNothing) {
  fs::remove("calls.txt");
  CDB& db = RunWith(Helper(), HelperArgs("count", "calls.txt"));
  db.m_Task.SetAnalyzeFlags(std::vector<int>{0, 0});
  CMatrix<double> designs = Designs({kA, kB});
  Outputs o = Evaluate(designs, {1, 1}, 1, false, CMatrix<double>(kResp, 2, 1.0));
  EXPECT_EQ(CountLines("calls.txt"), 0);
  EXPECT_EQ(o.ids[0], 0);
  EXPECT_EQ(o.ids[1], 1);
  EXPECT_EQ(o.objectives.size(), 2u);
  EXPECT_EQ(pDB->m_valbFailed.size(), 2u);
}

TEST_F(EvaluationTest, EmptyRequestChangesNothing) {
  RunWith(Helper(), HelperArgs("ok"));
  CMatrix<double> none;
  Outputs o;
  o.ids = {7};
  o.objectives = {1.5};
  std::valarray<int> flags{1};
  std::string excluded;
  AnalysisGeneral(none, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", flags, o.ids,
                  o.objectives, o.constraints, o.table, o.responses, 1, false, excluded);
  EXPECT_EQ(o.ids[0], 7);
  EXPECT_EQ(o.objectives[0], 1.5);
  EXPECT_FALSE(PointExists(kTask, 1));
}

// A failed analysis outside a finite-difference request is stored like any
// other and its flag goes back to the module.
TEST_F(EvaluationTest, FailedAnalysisIsStoredAndFlagged) {
  RunWith(Helper(), HelperArgs("failabove", "1.05"));
  CMatrix<double> designs = Designs({kA, {1.5, 3.0, 2.0, 2.0}});
  Outputs o = Evaluate(designs, {0, 0}, 1);
  EXPECT_EQ(o.ids[1], 1);
  ASSERT_EQ(pDB->m_valbFailed.size(), 2u);
  EXPECT_FALSE(pDB->m_valbFailed[0]);
  EXPECT_TRUE(pDB->m_valbFailed[1]);
}

// A perturbed design whose analysis fails is analysed again at the backward
// step; its point keeps its number and no failed flag is left.
TEST_F(EvaluationTest, FiniteDifferenceRetry) {
  struct Case {
    bool allAtOnce;
    double h1; // the second design's perturbation afterwards
  } cases[] = {{false, 0.1}, {true, -0.1}}; // all at once, the failure cuts the second off too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allAtOnce ? "all at once" : "column by column");
    RunWith(Helper(), HelperArgs("failabove", "1.05"));
    CDB::m_nGradsCalc = 0;
    CDB::m_valdPerturbExport = {0.1, 0.1};
    CMatrix<double> designs = Designs({{1.1, 3.0, 2.0, 2.0}, {1.0, 3.0, 2.0, 2.1}});
    Outputs o = Evaluate(designs, {0, 0}, 1, c.allAtOnce);
    EXPECT_DOUBLE_EQ(designs.row(0)[0], 0.9);
    EXPECT_DOUBLE_EQ(designs.row(2)[0], 1.0 + 2.0 * 0.9 - 2.0); // L by its link
    EXPECT_DOUBLE_EQ(CDB::m_valdPerturbExport[0], -0.1);
    EXPECT_DOUBLE_EQ(CDB::m_valdPerturbExport[1], c.h1);
    EXPECT_EQ(o.ids[0], 0);
    EXPECT_EQ(o.ids[1], 1);
    EXPECT_FALSE(PointExists(kTask, 2));
    EXPECT_DOUBLE_EQ(Point(0).first[0], 0.9);
    ASSERT_EQ(pDB->m_valbFailed.size(), 2u);
    EXPECT_FALSE(pDB->m_valbFailed[0]);
    EXPECT_FALSE(pDB->m_valbFailed[1]);
  }
}

TEST_F(EvaluationTest, FiniteDifferenceFailingBothWaysStopsTheRun) {
  for (bool allAtOnce : {false, true}) {
    SCOPED_TRACE(allAtOnce ? "all at once" : "column by column");
    RunWith(Helper(), HelperArgs("exit", "1"));
    CDB::m_nGradsCalc = 0;
    CDB::m_valdPerturbExport = {0.1, 0.1};
    CMatrix<double> designs = Designs({{1.1, 3.0, 2.0, 2.0}});
    morvtest::LogCapture log;
    EXPECT_THROW(Evaluate(designs, {0}, 1, allAtOnce), CFileNotReady);
    const std::string text = morvtest::MaskTimes(log.text());
    const size_t at = text.find("\nERROR: (TIME) Was not able to perform");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_TRUE(morvtest::MatchesGolden("execution/finite_difference_failure.txt",
                                        text.substr(at, text.find("\n\n", at + 1) + 2 - at)));
  }
}

// The mean-value restart throws one request away per run: nothing stored,
// and the numbering goes on from where it was.
TEST_F(EvaluationTest, MeanValueRestartOncePerRun) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    RunWith(Helper(), HelperArgs("ok"));
    CDB::m_bIsRestartForDGOMeanValue = true;
    CMatrix<double> designs = Designs({kA});
    Outputs o = Evaluate(designs, {0}, 1, true);
    EXPECT_EQ(o.ids[0], -1);
    EXPECT_FALSE(PointExists(kTask, 1));
    o = Evaluate(designs, {0}, 0, true);
    EXPECT_EQ(o.ids[0], 0);
  }
}

TEST_F(EvaluationTest, ExperimentDesignWithoutResponsesIsNotAnalysed) {
  fs::remove("calls.txt");
  exectest::TaskSpec spec;
  spec.type = kDOETask;
  spec.doeAction = kDOEPointsOnly;
  RunWith(Helper(), HelperArgs("count", "calls.txt"), spec);
  CMatrix<double> designs = Designs({kA, kB});
  CMatrix<double> given(kResp, 2, 4.0);
  Outputs o = Evaluate(designs, {1, 1}, 1, false, given);
  EXPECT_EQ(CountLines("calls.txt"), 0);
  EXPECT_EQ(o.ids[0], 0);
  EXPECT_EQ(o.ids[1], 1);
  EXPECT_EQ(Point(1).second[0], 4.0);
}

// The split evaluation of a finite-difference request: the caller's failed
// analysis comes back as one backward-step design, which is then stored
// under its first point number.
TEST_F(EvaluationTest, SplitEvaluationRetrySequence) {
  CDB& db = RunWith(Helper(), HelperArgs("ok"));
  CDB::m_nGradsCalc = 0;
  CDB::m_valdPerturbExport = {0.1, 0.1};
  CMatrix<double> designs = Designs({{1.1, 3.0, 2.0, 2.0}, {1.0, 3.0, 2.0, 2.1}});
  CMatrix<double> responses, ad, ar, inputs, outputs;
  std::valarray<int> ids, map, flags{0, 0};
  std::valarray<double> objectives, constraints, table;
  int counter = 12;
  ASSERT_TRUE(AnalysisGeneralInp(&counter, designs, ids, map, objectives, constraints, table,
                                 responses, ad, ar, inputs, outputs, 1));
  EXPECT_EQ(counter, -1);
  ASSERT_EQ(inputs.cols(), 2u);
  auto analyse = [&] {
    outputs = CMatrix<double>(kResp, inputs.cols());
    std::valarray<double> x;
    for (uint32_t c = 0; c < inputs.cols(); ++c) {
      inputs.column(c, x);
      std::valarray<double> r = HelperResponses(x);
      outputs.ReplaceCol(c, r);
    }
  };
  analyse();
  db.m_valbFailed[0] = true; // the caller's analysis of the first design failed
  const int before = nNumAnalyses;
  ASSERT_EQ(AnalysisGeneralOut(&counter, map, designs, ad, ar, inputs, outputs, flags, ids,
                               objectives, constraints, table, responses, 1),
            1);
  EXPECT_EQ(nNumAnalyses, before + 2);
  ASSERT_EQ(inputs.cols(), 1u);
  EXPECT_DOUBLE_EQ(inputs.row(0)[0], 0.9);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 1);
  const double objective1 = objectives[1], constraint1 = constraints[1];

  analyse();
  EXPECT_EQ(AnalysisGeneralOut(&counter, map, designs, ad, ar, inputs, outputs, flags, ids,
                               objectives, constraints, table, responses, 1),
            0);
  EXPECT_EQ(nNumAnalyses, before + 3);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(objectives[1], objective1);
  EXPECT_EQ(constraints[1], constraint1);
  EXPECT_DOUBLE_EQ(Point(0).first[0], 0.9);
  EXPECT_DOUBLE_EQ(Point(0).second[0], 0.9 + 3.0 + 0.8 + 2.0 + 2.0);
  EXPECT_FALSE(db.m_valbFailed[0]);
}

TEST_F(EvaluationTest, SplitEvaluationWithoutAnalyses) {
  CDB& db = RunWith(Helper(), HelperArgs("ok"));
  db.m_Task.SetAnalyzeFlags(std::vector<int>{0, 0});
  CMatrix<double> designs = Designs({kA, kB});
  CMatrix<double> responses(kResp, 2, 1.0), ad, ar, inputs, outputs;
  std::valarray<int> ids(-1, 2), map, flags{1, 1};
  std::valarray<double> objectives, constraints, table;
  int counter = 4;
  EXPECT_FALSE(AnalysisGeneralInp(&counter, designs, ids, map, objectives, constraints, table,
                                  responses, ad, ar, inputs, outputs, 0));
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(ids[1], 6);
  EXPECT_EQ(AnalysisGeneralOut(&counter, map, designs, ad, ar, inputs, outputs, flags, ids,
                               objectives, constraints, table, responses, 0),
            0);
  EXPECT_EQ(counter, 6);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(ids[1], 6);
}

} // namespace
