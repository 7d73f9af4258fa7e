// The records of experiment-design and approximation tasks: the experiment
// summary CRDOE, the residuals CResidual, the approximation models
// CApproxModels and the final approximation CRApproxMod. Round trips,
// removal walks, term names, the variance analysis, and their reports, for
// sound records and for damaged ones whose lists disagree in length.
#include <functional>

#include "journal/MorvErr.h"
#include "results/CApproxModels.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/ReportSupport.h"
#include "results/experiment_records_fixture.h"
#include "results/results_fixture.h"
#include "support/field_text.h"

using morvtest::Fields;
using morvtest::Reals;

namespace {

constexpr int kTask = 6;
// The name has 72 characters, two more than the 70 that a report line of a response name takes, so
// it just spills onto a second line.
const std::string kLongResponse =
    "maximum_von_mises_stress_in_the_upper_skin_panel_of_the_wing_box_section";

template <class F> std::string Text(F&& report) { return morvtest::Captured(report); }

// The braces list elements: VA({0}) is one element of value 0, not an array of length 0.
std::valarray<double> VA(std::initializer_list<double> v) { return std::valarray<double>(v); }

// Builds a model without storing it. The exponents come term by term, one per variable, so {0, 0,
// 1, 0, 0, 1} over two variables means the constant, x1 and x2. The statistics follow from the
// coefficients: 1.5 gets the standard error 0.15 and the t value 15. The exponent list is not
// checked against the number of coefficients, which lets tests pass lists that disagree.
CApproxModels Model(POD* pod, int task, int iteration, int resp, std::valarray<int> model,
                    std::valarray<double> coeff) {
  CApproxModels m(pod);
  m.TaskID = task;
  m.Iteration = iteration;
  m.RespIndex = resp;
  m.SetModel(model);
  m.SetCoeff(coeff);
  m.SetStdErr(coeff * 0.1);
  m.SetTStat(coeff * 10.0);
  m.SetPValue(std::valarray<double>(0.0125, coeff.size()));
  m.SetWeights(std::valarray<double>(1.0, 4));
  return m;
}

// Builds a residual record without storing it. The eight lists are multiples of one ramp: four
// points give 1, 1.5, 2 and 2.5, hence responses 10, 15, 20 and 25. With points 0 the lists are
// empty.
CResidual Residual(POD* pod, int task, int resp, std::size_t points) {
  CResidual r(pod);
  r.TaskID = task;
  r.RespIndex = resp;
  std::valarray<double> a(points);
  for (std::size_t i = 0; i < points; ++i) a[i] = 1.0 + 0.5 * double(i);
  r.SetResponse(a * 10.0);
  r.SetResidual(a * 0.01);
  r.SetStdResidual(a * 0.1);
  r.SetStuResidual(a * 0.2);
  r.SetRStuResidual(a * 0.3);
  r.SetPRESSResidual(a * 0.02);
  r.SetHDiag(a * 0.15);
  r.SetCookDStat(a * 0.05);
  // k grows before it is assigned, so the fifteen statistics run from 2.25 to 19.75 in steps of
  // 1.25. They are distinct, to expose swapped fields, and do not form a consistent variance
  // analysis.
  double k = 1.0;
  for (vbFLOAT64* f : {&r.ErrorMeanSquare, &r.ModelSumSquares, &r.ModelMeanSquare,
                       &r.ErrorSumSquares, &r.TotalSumSquares, &r.ModelF0, &r.ModelP,
                       &r.SumResiduals, &r.PRESS, &r.RootMeanSquareError, &r.MeanResponse,
                       &r.CoeffOfVariation, &r.RSquared, &r.AdjustedRSquared, &r.PRESSRSquared})
    *f = (k += 1.25);
  return r;
}

// An experiment-design task over two variables, x1 and one whose name needs
// two term-name pieces, with two responses: mass (the objective) and a
// stress whose name needs two report lines, bounded above by 100.
class ExperimentRecords : public morvtest::SessionTest {
protected:
  // The base SetUp has to come first, because the lines after it store through m_pod.
  void SetUp() override {
    SessionTest::SetUp();
    morvtest::StoreExperimentTask(m_pod, kTask, {"x1", "wing_root_chord_thickness_ratio"},
                                  {"mass", kLongResponse},
                                  [](CTask& t) { t.m_DOEControl.DOptimalPoints = 8; });
    // The objective refers to response 0, mass, while the constraint stored by StoreExperimentTask
    // refers to response 1, the stress. Each response thus has one role in the reports.
    CDObj objs(m_pod);
    objs.TaskID = kTask;
    objs.SetSubj({0});
    objs.SetSubjType({kIndResp});
    objs.SetGoal(std::valarray<int>{kGoalMinimize});
    objs.SetFlag(std::valarray<int>{0});
    objs.SetWorst(VA({0}));
    objs.SetWeight(VA({1}));
    objs.SetTarget(VA({0}));
    objs.PutObject();
    // Point 0 keeps the stress bound of 100 with 90 and point 1 breaks it with 130. The iteration
    // record of StoreRecords names both, so both must exist before its report is written.
    morvtest::StorePoint(m_pod, kTask, 0, {{0.5, 0.5}, {}, {}, {}, {10, 90}, {}, {}});
    morvtest::StorePoint(m_pod, kTask, 1, {{0.5, 0.25}, {}, {}, {}, {12, 130}, {}, {}});
  }

  // Stores one record set that fills the reports. Tests that need other contents call this first
  // and then store changed records under the same keys.
  void StoreRecords() {
    CRDOE doe(m_pod);
    doe.TaskID = kTask;
    doe.Resolution = 3;
    // With two variables, seven generators make three whole rows, and the 7 is left over.
    doe.SetGenerators({1, -1, 1, 1, -1, -1, 7});
    doe.LogDeterminant = 4.25;
    // The forty point numbers run from 95 to 134, so the list needs several report lines and
    // passes from two digits to three.
    std::valarray<int> points(40);
    for (int i = 0; i < 40; ++i) points[i] = 95 + i;
    doe.SetDOEPoints(points);
    doe.DEfficiency = 0.875;
    doe.AEfficiency = 0.75;
    doe.GEfficiency = 0.625;
    doe.ScaledAvgPredVariance = 0.5;
    doe.PutObject();
    // The exponent pairs are those of a full quadratic model in two variables: constant, x1, x2,
    // x1**2, x2**2 and x1 * x2, with one coefficient each.
    Model(m_pod, kTask, 0, 0, {0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 1, 1},
          VA({1.5, -2.25, 3.125, 0.5, -0.75, 1e-3}))
        .PutObject();
    Model(m_pod, kTask, 0, 1, {0, 0, 1, 0, 0, 1}, VA({90, 12.5, -7.25})).PutObject();
    Residual(m_pod, kTask, 0, 4).PutObject();
    Residual(m_pod, kTask, 1, 4).PutObject();
    CRApproxMod final(m_pod);
    final.TaskID = kTask;
    // The final true means that the values fill the matrix column by column. A row is a variable
    // and a column a term, so the columns (0, 0), (1, 0) and (0, 2) are the constant, x1 and the
    // square of the second variable.
    final.SetModel(CMatrix<int>(2, 3, std::valarray<int>{0, 0, 1, 0, 0, 2}, true));
    // Here a row is a term and a column a response: 1.5, -2.25 and 0.5 belong to mass, 90, 12.5
    // and -7.25 to the stress.
    final.SetCoeff(CMatrix<double>(3, 2, VA({1.5, -2.25, 0.5, 90, 12.5, -7.25}), true));
    final.PutObject();
    CIter it(m_pod);
    it.TaskID = kTask;
    // This point and the best point differ, so a report that mixed them up would show the wrong
    // values.
    it.ThisPoint = 1;
    it.BestPoint = 0;
    it.PutObject();
  }

  // The residual report is taken once in full, for response 0, and once as a summary, for response
  // 1. Each report is captured into its own string, so the order in which the operands of + are
  // evaluated cannot mix their output. Changing the order of the operands would change the
  // expected text.
  std::string AllReports() {
    return Text([&](FILE* f) { CRDOE::Dump(m_pod, f, kTask); }) +
           Text([&](FILE* f) { CApproxModels::Dump(m_pod, f, kTask, 0); }) +
           Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 0, false); }) +
           Text([&](FILE* f) { CApproxModels::Dump(m_pod, f, kTask, 1); }) +
           Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 1, true); }) +
           Text([&](FILE* f) { CRApproxMod::Dump(m_pod, f, kTask); }) +
           Text([&](FILE* f) { CIter::Dump(m_pod, f, kTask, false, 0, 0, false); });
  }
};

} // namespace

TEST_F(ExperimentRecords, Reports) {
  StoreRecords();
  EXPECT_TRUE(morvtest::MatchesGolden("results/experiment_reports.txt", AllReports()));
}

TEST_F(ExperimentRecords, NoRecordsNoReports) {
  // SetUp has stored the task and its tables but none of these four records. A missing record is
  // therefore an empty report, not an error.
  EXPECT_EQ(Text([&](FILE* f) {
              CRDOE::Dump(m_pod, f, kTask);
              CApproxModels::Dump(m_pod, f, kTask, 0);
              CResidual::Dump(m_pod, f, kTask, 0, false);
              CRApproxMod::Dump(m_pod, f, kTask);
            }),
            "");
  // Once the residual exists its report needs the model too, and a missing model throws instead of
  // leaving the report empty.
  Residual(m_pod, kTask, 0, 4).PutObject();
  EXPECT_THROW(Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 0, false); }), CGetObject)
      << "a residual without its model";
  // Task 9 has an experiment summary but no task record, which the report needs for the number of
  // variables.
  CRDOE doe(m_pod);
  doe.TaskID = 9;
  doe.PutObject();
  EXPECT_THROW(Text([&](FILE* f) { CRDOE::Dump(m_pod, f, 9); }), CGetObject) << "no task record";
}

TEST_F(ExperimentRecords, RoundTripsAndLengths) {
  StoreRecords();
  CRDOE doe(m_pod);
  doe.TaskID = kTask;
  ASSERT_TRUE(doe.GetObject());
  // Seven generators and forty point numbers take 4 bytes each: 60 + 28 + 160 = 248.
  EXPECT_EQ(doe.ObjectLength(), 60u + 4 * 7 + 4 * 40);
  CRDOE doeCopy(m_pod);
  doeCopy.Copy(doe);
  EXPECT_EQ(Fields(doeCopy), Fields(doe));
  // A new record starts at -1, the value for which the summary leaves out the line of the average
  // variance; see ExperimentSummaryParts.
  EXPECT_EQ(double(CRDOE(m_pod).ScaledAvgPredVariance), -1.0);

  // Built again from the arguments that StoreRecords used, so the stored record is compared with a
  // source that did not pass through the database.
  const CResidual resExpected = Residual(m_pod, kTask, 0, 4);
  CResidual res(m_pod);
  res.TaskID = kTask;
  ASSERT_TRUE(res.GetObject());
  EXPECT_EQ(Fields(res), Fields(resExpected));
  // Eight lists of four reals take 256 bytes and the fifteen statistics 120, which leaves 44 for
  // the rest.
  EXPECT_EQ(res.ObjectLength(), 420u);

  const CApproxModels modelExpected =
      Model(m_pod, kTask, 0, 1, {0, 0, 1, 0, 0, 1}, VA({90, 12.5, -7.25}));
  CApproxModels model(m_pod);
  model.TaskID = kTask;
  // The response index is part of the key; left at 0, the read would return the six-term model of
  // mass.
  model.RespIndex = 1;
  ASSERT_TRUE(model.GetObject());
  EXPECT_EQ(Fields(model), Fields(modelExpected));
  EXPECT_EQ(model.GetNumTerms(), 3);
  // Six exponents take 24 bytes. The reals are four weights and four lists of three terms, 16 in
  // all or 128 bytes, so the total is 192.
  EXPECT_EQ(model.ObjectLength(), 40u + 4 * 6 + 8 * (4 + 3 * 4));

  CRApproxMod final(m_pod);
  final.TaskID = kTask;
  ASSERT_TRUE(final.GetObject());
  EXPECT_EQ(final.ObjectLength(), 32u + 4 * 6 + 8 * 6);
  CMatrix<int> m;
  final.GetModel(m);
  ASSERT_EQ(m.rows(), 2u);
  ASSERT_EQ(m.cols(), 3u);
  std::valarray<int> column;
  // Column 2 is the third term, with exponents 0 and 2. Had the values been taken row by row, it
  // would read 1 and 2.
  m.column(2, column);
  EXPECT_EQ(std::vector<int>(std::begin(column), std::end(column)), (std::vector<int>{0, 2}));
  CMatrix<double> c;
  final.GetCoeff(c);
  std::valarray<double> row;
  c.row(1, row);
  EXPECT_EQ(std::vector<double>(std::begin(row), std::end(row)),
            (std::vector<double>{-2.25, 12.5}));
  final.m_nColMod = 4; // sizes that disagree with the entries
  // Two rows by four columns ask for eight exponents and six are stored, so the getter throws
  // rather than return a matrix that is partly filled.
  EXPECT_THROW(final.GetModel(m), CFileRead);
}

// Each walk removes the task's records up to the first gap and no other
// task's; the approximation records report a task without any as false.
TEST_F(ExperimentRecords, RemovalWalks) {
  // Response 2 is missing, so a walk over the responses reaches 0 and 1 and leaves 3 behind.
  for (int resp : {0, 1, 3}) {
    Residual(m_pod, kTask, resp, 1).PutObject();
    Model(m_pod, kTask, 0, resp, {}, VA({1})).PutObject();
  }
  // This model belongs to iteration 1. It must go as well, although the responses of iteration 0
  // end at a gap: the walk goes on to the next iteration.
  Model(m_pod, kTask, 1, 0, {}, VA({1})).PutObject();
  Residual(m_pod, kTask + 1, 0, 1).PutObject();
  Model(m_pod, kTask + 1, 0, 0, {}, VA({1})).PutObject();
  CRApproxMod final(m_pod);
  final.TaskID = kTask;
  final.PutObject();

  EXPECT_TRUE(CResidual::RemoveResiduals(m_pod, kTask));
  // The list has one entry per stored record, so a single kTask means that one residual is left;
  // the next check shows that it is response 3.
  EXPECT_EQ(morvtest::StoredTasks<CResidual>(m_pod), (std::vector<int>{kTask, kTask + 1}));
  EXPECT_TRUE(morvtest::Stored<CResidual>(m_pod, {kTask, 3, 0}));
  EXPECT_TRUE(CResidual::RemoveResiduals(m_pod, 20)) << "no residuals is no failure";

  EXPECT_TRUE(CApproxModels::RemoveApproxModels(m_pod, kTask));
  EXPECT_EQ(morvtest::StoredTasks<CApproxModels>(m_pod), (std::vector<int>{kTask, kTask + 1}));
  // The key of a model is task, iteration, response, whereas a residual has its response in second
  // place.
  EXPECT_TRUE(morvtest::Stored<CApproxModels>(m_pod, {kTask, 0, 3}));
  EXPECT_FALSE(CApproxModels::RemoveApproxModels(m_pod, 20));

  EXPECT_TRUE(CRApproxMod::RemoveRApproxMod(m_pod, kTask));
  // The record went with the call before, so the same call now finds nothing and returns false.
  EXPECT_FALSE(CRApproxMod::RemoveRApproxMod(m_pod, kTask));
}

// Term names for each kind of model over x1 and x2, and with names cut to
// ten characters as the final approximation prints them.
TEST(TermNames, EveryModelKind) {
  // The names are plain strings and TermName needs no database, hence TEST without the fixture.
  const std::vector<std::string> names = {"x1", "x2"};
  struct Case {
    int model;
    std::vector<std::vector<int>> terms;
    std::vector<std::string> expected;
  };
  // A term lists one exponent per variable. Zeros are skipped, and a term of zeros alone is the
  // constant. The model kind goes only into the failure message; TermName is not given it.
  const Case cases[] = {
      {kModelLinear, {{0, 0}, {1, 0}, {0, 1}}, {"Constant", "x1", "x2"}},
      {kModelInteractions, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {"Constant", "x1", "x2", "x1 * x2"}},
      {kModelPureQuadratic,
       {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}},
       {"Constant", "x1", "x2", "x1**2", "x2**2"}},
      {kModelFullQuadratic,
       {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}},
       {"Constant", "x1", "x2", "x1**2", "x2**2", "x1 * x2"}},
      // A later factor shows no exponent of its own.
      {kModelMixedForward, {{1, 0}, {2, 2}, {1, 2}}, {"x1", "x1**2 * x2", "x1 * x2"}},
  };
  for (const Case& c : cases)
    for (std::size_t t = 0; t < c.terms.size(); ++t)
      EXPECT_EQ(results::TermName(c.terms[t], names), c.expected[t]) << "model " << c.model;
  // The name is cut before the exponent is added, so "chord_length" becomes "chord_leng**2" and
  // the exponent survives the cut.
  EXPECT_EQ(results::TermName({2, 1}, {"chord_length", "span"}, 10), "chord_leng**2 * span");
  // No exponents at all count as a term of zeros.
  EXPECT_EQ(results::TermName({}, {}), "Constant");
}

// Degrees of freedom from n fitted points and p coefficients: p - 1, n - p,
// n - 1; the point tables only with points and without summaryOnly.
TEST_F(ExperimentRecords, VarianceAnalysis) {
  struct Case {
    std::size_t points, coefficients;
    bool summaryOnly;
    const char* model;
    const char* error;
    const char* total;
    bool pointTables;
  };
  // Ten points and six coefficients give 5, 4 and 9. With no points the results turn negative, 0 -
  // 3 = -3 and 0 - 1 = -1, and are printed as they are. The third case has points, so there it is
  // summaryOnly that keeps the tables out.
  const Case cases[] = {
      {10, 6, false, " Model           5", " Error           4", " Total           9", true},
      {0, 3, false, " Model           2", " Error          -3", " Total          -1", false},
      {4, 3, true, " Model           2", " Error           1", " Total           3", false},
  };
  for (const Case& c : cases) {
    // Every pass writes under the same keys, so these records replace those of the pass before.
    Residual(m_pod, kTask, 0, c.points).PutObject();
    Model(m_pod, kTask, 0, 0, {}, std::valarray<double>(1.0, c.coefficients)).PutObject();
    const std::string text =
        Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 0, c.summaryOnly); });
    EXPECT_NE(text.find(c.model), std::string::npos) << text;
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    EXPECT_NE(text.find(c.total), std::string::npos) << text;
    // The column heading stands for the point tables: it must be there exactly when the case
    // expects them.
    EXPECT_EQ(text.find("Design     Predicted") != std::string::npos, c.pointTables) << text;
    EXPECT_NE(text.find("R**2 from PRESS"), std::string::npos) << text;
  }
}

TEST_F(ExperimentRecords, ResponseNameOnSeveralLines) {
  CDResp resps(m_pod);
  resps.TaskID = kTask;
  ASSERT_TRUE(resps.GetObject());
  // The 150 characters change letter at 70 and 140, so the text shows where each line was broken.
  resps.IndName[0] = std::string(70, 'a') + std::string(70, 'b') + std::string(10, 'c');
  resps.PutObject();
  Residual(m_pod, kTask, 0, 1).PutObject();
  Model(m_pod, kTask, 0, 0, {}, VA({1})).PutObject();
  const std::string text = Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 0, true); });
  // Later lines are indented by ten blanks, the width of "Response: ". The last piece is padded
  // with 60 blanks to the full 70, so the expected text includes trailing blanks.
  const std::string expected = "Response: " + std::string(70, 'a') + "\n          " +
                               std::string(70, 'b') + "\n          " + std::string(10, 'c') +
                               std::string(60, ' ') + "\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(ExperimentRecords, ExperimentSummaryParts) {
  struct Case {
    unsigned variables;
    std::valarray<int> generators;
    int dOptimal;
    double variance;
    std::vector<std::string> present, absent;
  };
  // A row takes as many generators as the task has variables: six over three make two rows, and a
  // seventh alone makes none. The determinant line depends on DOptimalPoints and the variance line
  // on a value other than -1, so a variance of 0 is printed. With no variables there is no row
  // length, and just the heading appears.
  const Case cases[] = {
      {3, {1, 2, 3, 4, 5, 6}, 0, -1.0, {"     1  1 2 3 \n     2  4 5 6 \n"},
       {"     3  ", "Logarithm", "Scaled average"}},
      {3, {1, 2, 3, 4, 5, 6, 7}, 1, 0.0,
       {"     2  4 5 6 \n---", "Logarithm of the determinant of the D-optimal design = 0\n",
        "Scaled average predicted variance (all responses) = 0\n"},
       {"     3  "}},
      {0, {1, 2}, 0, -1.0, {"Number                Generators"}, {"     1  "}},
  };
  for (const Case& c : cases) {
    CTask t(m_pod);
    t.TaskID = kTask;
    ASSERT_TRUE(t.GetObject());
    // The row length comes from the task record, not from the experiment summary, so the task has
    // to be stored again before the report. Its variable table still lists two variables.
    t.NumIndDV = c.variables;
    t.m_DOEControl.DOptimalPoints = c.dOptimal;
    t.PutObject();
    CRDOE doe(m_pod);
    doe.TaskID = kTask;
    doe.SetGenerators(c.generators);
    doe.ScaledAvgPredVariance = c.variance;
    doe.PutObject();
    const std::string text = Text([&](FILE* f) { CRDOE::Dump(m_pod, f, kTask); });
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << text;
  }
}

// Damaged records whose lists disagree print up to the shortest list and
// nothing for the cells they lack; nothing is read past a list.
TEST_F(ExperimentRecords, DamagedRecords) {
  // The sound records come first. The damaged ones below replace some of them, and the model and
  // residual of response 1 stay as they were.
  StoreRecords();
  CResidual res = Residual(m_pod, kTask, 0, 4);
  // The other lists keep four points, while these three are cut to 2, 3 and 1 entries. The lengths
  // differ so that the output shows which list sets the limit.
  res.SetResidual(VA({0.5, 0.25}));
  res.SetRStuResidual(VA({1, 2, 3}));
  res.SetHDiag(VA({0.125}));
  res.PutObject();
  // Three coefficients but exponents for one term and a half, two p-values.
  CApproxModels model = Model(m_pod, kTask, 0, 0, {1, 0, 2}, VA({1, 2, 3}));
  model.SetPValue(VA({0.5, 0.25}));
  model.PutObject();
  // Four model columns against three coefficient rows, and coefficients
  // that fill one response and a half of the two named.
  CRApproxMod final(m_pod);
  final.TaskID = kTask;
  ASSERT_TRUE(final.GetObject());
  // The record still holds six exponents, while two rows by four columns claim eight.
  // RoundTripsAndLengths shows GetModel throwing on such sizes, yet the report has to get through
  // without an exception.
  final.m_nColMod = 4;
  final.m_nColCoeff = 7;
  final.SetCoeff(CMatrix<double>(1, 5, VA({1, 2, 3, 4, 5}), true));
  // The counts are set after SetCoeff, which brings the sizes of its own matrix. They now claim 3
  // by 7 values where five are stored: down the columns, 1, 2 and 3 belong to mass, 4 and 5 to the
  // stress, whose third coefficient is missing.
  final.m_nRowCoeff = 3;
  final.m_nColCoeff = 7;
  final.PutObject();
  CIter it(m_pod);
  it.TaskID = kTask;
  ASSERT_TRUE(it.GetObject());
  // The front has three entries, one point twice, against a single violation value.
  it.SetParetoFront({0, 1, 0});
  it.SetConsViol(VA({0.5}));
  it.PutObject();
  CTask t(m_pod);
  t.TaskID = kTask;
  ASSERT_TRUE(t.GetObject());
  // The task becomes an NSGA-II run, the kind whose iterations have Pareto fronts. It is stored
  // before the reports because Dump gets the database and the task number, not this object.
  t.TaskType = kNGOTask;
  t.m_NGOControl.Method = kNGOMethodNSGA;
  t.PutObject();
  // An exception from any of the four reports would fail the test, so the comparison also shows
  // that damage of this kind does not stop a report.
  const std::string text =
      Text([&](FILE* f) { CResidual::Dump(m_pod, f, kTask, 0, false); }) +
      Text([&](FILE* f) { CApproxModels::Dump(m_pod, f, kTask, 0); }) +
      Text([&](FILE* f) { CRApproxMod::Dump(m_pod, f, kTask); }) +
      Text([&](FILE* f) { CIter::Dump(m_pod, f, kTask, false, 0, 0, false); });
  EXPECT_TRUE(morvtest::MatchesGolden("results/damaged_reports.txt", text));
}
