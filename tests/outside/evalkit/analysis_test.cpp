// Analysis, Gradients and the approximation models: the user's program is
// run for real, its failures become failed designs, never errors.
#include "outside/evalkit/analysis_fixture.h"

#include <filesystem>
#include <fstream>

#include "evalkit/Analysis.h"
#include "evalkit/Approx.h"
#include "evalkit/RunCounts.h"
#include "morvkit/CTransferFile.h"
#include "results/CApproxModels.h"
#include "support/test_support.h"

namespace {

using namespace evaltest;
namespace fs = std::filesystem;

const std::valarray<double> kX0{1.0, 3.0, 1.0, 2.0};
const std::valarray<double> kX1{2.0, 3.0, 4.0, 0.5};

// Runs Analysis on the two designs (responses start at -1) and hands back
// the response matrix.
CMatrix<double> Analyse(CDB& db, CMatrix<double> designs, int allAtOnce, int design = -1) {
  CMatrix<double> responses(kResp, designs.cols(), -1.0);
  db.m_valbFailed.resize(designs.cols());
  db.m_valbFailed = false;
  Analysis(designs, responses, db.m_Task.DVTransferFile, db.m_Task.RespTransferFile,
           db.m_Task.AnalysisProgram, db.m_Task.ProgramArguments, allAtOnce, 0, design);
  return responses;
}

std::valarray<double> Column(const CMatrix<double>& m, uint32_t j) {
  std::valarray<double> c;
  m.column(j, c);
  return c;
}

void ExpectColumn(const CMatrix<double>& m, uint32_t j, const std::valarray<double>& expected) {
  const std::valarray<double> c = Column(m, j);
  ASSERT_EQ(c.size(), expected.size());
  for (size_t i = 0; i < c.size(); ++i)
    EXPECT_DOUBLE_EQ(c[i], expected[i]) << "row " << i << " of column " << j;
}

using AnalysisProgramTest = AnalysisTest;

// One design through every kind of program the users write; a failure marks
// the design and keeps its responses as they were.
TEST_F(AnalysisProgramTest, ProgramOutcomesTable) {
  // Copies of the helper under names a shell would split or unquote.
  const std::string blank = m_dir.file("my analysis"), quote = m_dir.file("it's \"q\"");
  fs::copy_file(Helper(), blank);
  fs::copy_file(Helper(), quote);
  fs::permissions(blank, fs::perms::owner_all);
  fs::permissions(quote, fs::perms::owner_all);
  struct Case {
    const char* name;
    std::string program, args;
    bool failed;
  } cases[] = {
      {"correct", Helper(), HelperArgs("ok"), false},
      {"exits non-zero", Helper(), HelperArgs("exit", "2"), true},
      {"killed by a signal", Helper(), HelperArgs("signal", "9"), true},
      {"too few values", Helper(), HelperArgs("few"), true},
      {"text", Helper(), HelperArgs("text"), true},
      // A value that is not finite is no answer either.
      {"-nan", Helper(), HelperArgs("word", "-nan"), true},
      {"-inf", Helper(), HelperArgs("word", "-inf"), true},
      {"overflow", Helper(), HelperArgs("word", "1e999"), true},
      {"writes nothing", Helper(), HelperArgs("none"), true},
      {"cannot be started", m_dir.file("no-such-program"), HelperArgs("ok"), true},
      {"name with a blank", blank, HelperArgs("ok"), false},
      {"name with quotes", quote, HelperArgs("ok"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDB& db = RunWith(c.program, c.args);
    // A response file of an earlier design must never be read as this one's.
    morvtest::WriteFile("resp.mef", "1\n2\n3\n");
    const int before = nNumAnalyses;
    const CMatrix<double> r = Analyse(db, Designs({kX0}), 0);
    EXPECT_EQ(nNumAnalyses, before + 1);
    ASSERT_EQ(db.m_valbFailed.size(), 1u);
    EXPECT_EQ(db.m_valbFailed[0], c.failed);
    ExpectColumn(r, 0, c.failed ? std::valarray<double>(-1.0, kResp) : HelperResponses(kX0));
  }
}

// The stored argument text reaches the program as words, nothing expanded.
TEST_F(AnalysisProgramTest, ArgumentTextIsNeverShellSyntax) {
  CDB& db = RunWith(Helper(), HelperArgs("args", "seen.txt") +
                                  " '$(touch injected)' $(touch injected2) `id` \"a b\" ';' x>y");
  const CMatrix<double> r = Analyse(db, Designs({kX0}), 0);
  EXPECT_FALSE(db.m_valbFailed[0]);
  EXPECT_EQ(morvtest::ReadFile("seen.txt"),
            "seen.txt\n$(touch injected)\n$(touch\ninjected2)\n`id`\na b\n;\nx>y\n");
  EXPECT_FALSE(fs::exists("injected"));
  EXPECT_FALSE(fs::exists("injected2"));
}

TEST_F(AnalysisProgramTest, DesignIndexNamesTheFailedFlag) {
  CDB& db = RunWith(Helper(), HelperArgs("exit", "1"));
  db.m_valbFailed = std::valarray<bool>(false, 3);
  CMatrix<double> designs = Designs({kX0}), responses(kResp, 1);
  Analysis(designs, responses, "dvar.mef", "resp.mef", Helper(), HelperArgs("exit", "1"), 0, 0, 2);
  EXPECT_FALSE(db.m_valbFailed[0]);
  EXPECT_FALSE(db.m_valbFailed[1]);
  EXPECT_TRUE(db.m_valbFailed[2]);
}

TEST_F(AnalysisProgramTest, TransferNamesOutsideTheWorkingDirectoryAreRefused) {
  for (const char* name : {"/tmp/dvar.mef", "../dvar.mef", ""}) {
    SCOPED_TRACE(name);
    CDB& db = RunWith(Helper(), HelperArgs("ok"));
    db.m_Task.DVTransferFile = name;
    EXPECT_THROW(Analyse(db, Designs({kX0}), 0), CTransferNameErr);
  }
}

// All at once: one run of the program for every design; a short response
// file fails the designs whose values are missing, not the others.
TEST_F(AnalysisProgramTest, AllAtOnceRunsTheProgramOnce) {
  struct Case {
    const char* mode;
    bool failed0, failed1;
  } cases[] = {{"count", false, false}, {"few", false, true}, {"exit", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fs::remove("calls.txt");
    const std::string value = std::string(c.mode) == "count" ? "calls.txt" : "1";
    CDB& db = RunWith(Helper(), HelperArgs(c.mode, value));
    const CMatrix<double> r = Analyse(db, Designs({kX0, kX1}), 1);
    EXPECT_EQ(db.m_valbFailed[0], c.failed0);
    EXPECT_EQ(db.m_valbFailed[1], c.failed1);
    ExpectColumn(r, 0, c.failed0 ? std::valarray<double>(-1.0, kResp) : HelperResponses(kX0));
    ExpectColumn(r, 1, c.failed1 ? std::valarray<double>(-1.0, kResp) : HelperResponses(kX1));
    if (value == "calls.txt") {
      EXPECT_EQ(morvtest::ReadFile("calls.txt"), "run\n");
    }
  }
}

TEST_F(AnalysisProgramTest, SerialRunsOncePerDesign) {
  CDB& db = RunWith(Helper(), HelperArgs("count", "calls.txt"));
  const CMatrix<double> r = Analyse(db, Designs({kX0, kX1}), 0);
  EXPECT_EQ(morvtest::ReadFile("calls.txt"), "run\nrun\n");
  ExpectColumn(r, 0, HelperResponses(kX0));
  ExpectColumn(r, 1, HelperResponses(kX1));
}

TEST_F(AnalysisProgramTest, GradientsTakeTheRequestedRows) {
  RunWith(Helper(), HelperArgs("ok"));
  CMatrix<double> x = Designs({kX0}), g;
  std::valarray<int> requested{1, 0};
  Gradients(x, g, requested, "gdvar.mef", "gresp.mef", Helper(),
            "grad gdvar.mef gresp.mef 4 2");
  ASSERT_EQ(g.rows(), 2u);
  ASSERT_EQ(g.cols(), 4u);
  for (uint32_t j = 0; j < 4; ++j) {
    EXPECT_EQ(g.row(0)[j], 100.0 + j);
    EXPECT_EQ(g.row(1)[j], 0.0 + j);
  }
  EXPECT_EQ(morvtest::ReadFile("gdvar.mef").size(), 4u * 25u);
}

TEST_F(AnalysisProgramTest, FailedGradientProgramStopsTheRun) {
  RunWith(Helper(), HelperArgs("ok"));
  CMatrix<double> x = Designs({kX0}), g;
  std::valarray<int> requested{0};
  EXPECT_THROW(Gradients(x, g, requested, "gdvar.mef", "gresp.mef", Helper(),
                         "exit gdvar.mef gresp.mef 4 2 1"),
               CAnalysisErr);
  std::valarray<int> bad{2};
  EXPECT_THROW(Gradients(x, g, bad, "gdvar.mef", "gresp.mef", Helper(),
                         "grad gdvar.mef gresp.mef 4 2"),
               CInvalidArgument);
}

// Models of task 5: F = 1 + 2*X0 + X0*X1^2, G = 3 * X1.
TEST_F(AnalysisProgramTest, ApproximationModelsGiveTheIndependentResponses) {
  RunWith(Helper(), HelperArgs("ok"));
  auto store = [&](int resp, std::valarray<int> model, std::valarray<double> coeff) {
    CApproxModels m(m_pod);
    m.TaskID = 5;
    m.Iteration = 0;
    m.RespIndex = resp;
    m.SetModel(model);
    m.SetCoeff(coeff);
    m.PutObject();
  };
  store(0, {0, 0, 1, 0, 1, 2}, {1.0, 2.0, 1.0});
  store(1, {0, 1}, {3.0});
  CMatrix<double> x = Designs({kX0, kX1}), r(kResp, 2, -1.0);
  ApproxAnalysisPar(5, x, r);
  // Transfer order G, LR, F; the linked response is left to the caller.
  ExpectColumn(r, 0, {6.0, -1.0, 1.0 + 2.0 + 4.0});
  ExpectColumn(r, 1, {1.5, -1.0, 1.0 + 4.0 + 0.5});
  std::valarray<double> x0 = kX0, one;
  ApproxAnalysis(5, kDV, kResp, x0, one);
  ASSERT_EQ(one.size(), size_t(kResp));
  EXPECT_DOUBLE_EQ(one[2], 7.0);
  EXPECT_THROW(ApproxAnalysisPar(6, x, r), CGetObject);
}

} // namespace
