// The readers of an experiment-design task's statistics on fixture tasks
// whose summary, residual and model records the tests write: which record a
// response reads (its place among the task's independent responses), the
// analysis of variance by meaning, residual lists that do not fit the
// task's points, short stored lists, and every refusal with its text.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <valarray>
#include <vector>

#include "capi/capi_fixture.h"
#include "execution/execution_fixture.h"
#include "results/CApproxModels.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "session/CResp.h"
#include "tables/CDResp.h"

using exectest::RunTest;
using exectest::TaskSpec;
using morvtest::CodeAndText;

namespace {

// Study responses by database ID, with their transfer index: 31 G (1),
// 32 LR (2), 33 F (3) and 34, which no task holds (4).
constexpr int kG = 31, kLR = 32, kF = 33, kOutside = 34;

// Task 1: the execution tests' responses in transfer order G (independent
// 1), LR (linked 0), F (independent 0); design points 0 to 2.
// Task 2: the same study with a response table that puts the linked
// response first: LR, F (independent 0), G (independent 1).
// Residual record (t, r) has mean response 10 t + r; model (t, 0, r) has
// 1 + t + r terms of the two design variables. Task 1 has a record 2 that
// no independent response names.
class DOEStatistics : public RunTest {
protected:
  // Runs the base set-up first, because the steps after it store through m_pod. The tasks come
  // next, since the response table of task 2 is then read back and changed.
  void SetUp() override {
    RunTest::SetUp();
    exectest::StoreTask(m_pod, 1, TaskSpec{.type = kDOETask});
    exectest::StoreTask(m_pod, 2, TaskSpec{.type = kDOETask});
    // The table is read before it is changed, so whatever else it holds for task 2 is written back
    // as it was. Type and Seq are parallel lists, one entry per transfer slot: slot 1 is linked,
    // slot 2 is independent 0 and slot 3 is independent 1.
    CDResp table(m_pod);
    table.TaskID = 2;
    ASSERT_TRUE(table.GetObject());
    table.SetSeq({0, 0, 1});
    table.SetType({kLinkResp, kIndResp, kIndResp});
    table.PutObject();
    for (int id = 1; id <= 2; ++id)
      StorePoint(1, id);
    // The order of the IDs matters: the position plus one becomes the transfer index, so kF gets
    // 3, and kOutside gets 4, one past the three slots of either task.
    const int ids[] = {kG, kLR, kF, kOutside};
    for (int i = 0; i < 4; ++i)
      StoreResp(ids[i], static_cast<unsigned long>(i + 1));
    // Record (1, 2) is a decoy. F sits in the third slot of task 1 but is independent 0, so a
    // reader that took the slot for the record number would return mean 12 instead of 10.
    for (const auto& [task, number] : {std::pair{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}}) {
      CResidual r = Residual(task, number);
      r.MeanResponse = 10.0 * task + number;
      r.PutObject();
      // The term count differs between the records of one task, so it identifies the record read:
      // (1, 0) has 2 terms, (2, 1) has 4.
      const std::size_t terms = static_cast<std::size_t>(1 + task + number);
      CApproxModels m = Model(task, number);
      // The valarray constructor takes the value first and the count second, the reverse of
      // std::vector. The model gets two exponents per term, so 4 terms need 8.
      m.SetCoeff(std::valarray<double>(1.0, terms));
      m.SetModel(std::valarray<int>(0, 2 * terms));
      m.PutObject();
    }
  }

  void StorePoint(int task, int id) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    p.PutObject();
  }

  // Index is the transfer index, counted from 1. It ties a response's database ID to its slot in a
  // task's response table.
  void StoreResp(int id, unsigned long index) {
    CResp r(m_pod);
    r.DB_ID = id;
    r.Name = "R" + std::to_string(id);
    r.Index = index;
    r.PutObject();
  }

  // Sets only the fields that pick the record and reads nothing from the database. A test that
  // fills the result and puts it therefore starts without the values SetUp stored for that record.
  CResidual Residual(int task, int number) {
    CResidual r(m_pod);
    r.TaskID = task;
    r.RespIndex = number;
    return r;
  }

  // Like Residual, this returns an object that is not loaded. Iteration must be 0, the iteration
  // under which these tests store their models.
  CApproxModels Model(int task, int number) {
    CApproxModels m(m_pod);
    m.TaskID = task;
    m.Iteration = 0;
    m.RespIndex = number;
    return m;
  }

  // A refusal whose text the calls that follow must leave in place.
  static std::string SetKnownText() {
    double v[15];
    // Response ID -5 is refused as an argument, so the combined string starts with "-10 ".
    // Dropping those four characters leaves the bare text, which a test can put behind another
    // return code.
    return CodeAndText(MORV_Get_DOE_ANOVA(1, -5, v)).substr(4);
  }

  // Uses the stream's default format, which the expected strings rely on: 0.5 prints as "0.5", 1.0
  // as "1" and the 1e30 placeholder as "1e+30". Values are separated by single blanks with none at
  // the end.
  template <class T> static std::string Values(const T* v, int n) {
    std::ostringstream out;
    for (int i = 0; i < n; ++i)
      out << (i ? " " : "") << v[i];
    return out.str();
  }
};

TEST_F(DOEStatistics, ArgumentRefusals) {
  double v[8][16];
  int a, b, e[16];
  struct Case {
    const char* what;
    // The call is stored rather than made here, so that it runs in the loop just before its text
    // is read. Made while the table is built, each refusal would replace the text of the one
    // before it.
    std::function<int()> call;
    const char* text;
  };
  const Case cases[] = {
      {"efficiencies of task 0", [&] { return MORV_Get_DOE_Effic(0, v[0], &a); },
       "ERROR in the function MORV_Get_DOE_Effic:\nThe first argument (Task database ID) has \n"
       "an illegal value ( 0 )\nThis value should be positive.\n"},
      {"NULL efficiencies", [&] { return MORV_Get_DOE_Effic(1, nullptr, &a); },
       "ERROR in the function MORV_Get_DOE_Effic:\n"
       "The second argument of the function is a null pointer.\n"},
      {"NULL resolution", [&] { return MORV_Get_DOE_Effic(1, v[0], nullptr); },
       "ERROR in the function MORV_Get_DOE_Effic:\n"
       "The third argument of the function is a null pointer.\n"},
      {"ANOVA of task -1", [&] { return MORV_Get_DOE_ANOVA(-1, kF, v[0]); },
       "ERROR in the function MORV_Get_DOE_ANOVA:\nThe first argument (Task database ID) has \n"
       "an illegal value ( -1 )\nThis value should be positive.\n"},
      {"ANOVA of response 0", [&] { return MORV_Get_DOE_ANOVA(1, 0, v[0]); },
       "ERROR in the function MORV_Get_DOE_ANOVA:\n"
       "The second argument (Response database ID) has \n"
       "an illegal value ( 0 )\nThis value should be positive.\n"},
      {"both IDs wrong: the first is told", [&] { return MORV_Get_DOE_ANOVA(0, 0, v[0]); },
       "ERROR in the function MORV_Get_DOE_ANOVA:\nThe first argument (Task database ID) has \n"
       "an illegal value ( 0 )\nThis value should be positive.\n"},
      {"NULL statistics", [&] { return MORV_Get_DOE_ANOVA(1, kF, nullptr); },
       "ERROR in the function MORV_Get_DOE_ANOVA:\n"
       "The third argument of the function is a null pointer.\n"},
      {"residuals of response -2",
       [&] { return MORV_Get_DOE_Residuals(1, -2, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
       "ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The second argument (Response database ID) has \n"
       "an illegal value ( -2 )\nThis value should be positive.\n"},
      {"NULL predicted responses",
       [&] {
         // The texts count arguments from one, and the task and response IDs come first. Point
         // list k, counted from 0, is therefore argument k + 3: the predicted responses are the
         // third, Cook's D the ninth and the hat diagonal the tenth.
         return MORV_Get_DOE_Residuals(1, kF, nullptr, v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
       },
       "ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The third argument of the function is a null pointer.\n"},
      {"NULL hat diagonal",
       [&] {
         return MORV_Get_DOE_Residuals(1, kF, v[0], v[1], v[2], v[3], v[4], v[5], v[6], nullptr);
       },
       "ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The tenth argument of the function is a null pointer.\n"},
      {"NULL Cook's D",
       [&] {
         return MORV_Get_DOE_Residuals(1, kF, v[0], v[1], v[2], v[3], v[4], v[5], nullptr, v[7]);
       },
       "ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The ninth argument of the function is a null pointer.\n"},
      {"term count of task 0", [&] { return MORV_Get_DOE_NTerms(0, kF, &a, &b); },
       "ERROR in the function MORV_Get_DOE_NTerms:\nThe first argument (Task database ID) has \n"
       "an illegal value ( 0 )\nThis value should be positive.\n"},
      {"NULL model length", [&] { return MORV_Get_DOE_NTerms(1, kF, &a, nullptr); },
       "ERROR in the function MORV_Get_DOE_NTerms:\n"
       "The fourth argument of the function is a null pointer.\n"},
      {"model of response -7", [&] { return MORV_Get_DOE_Model(1, -7, v[0], e, v[1], v[2], v[3]); },
       "ERROR in the function MORV_Get_DOE_Model:\n"
       "The second argument (Response database ID) has \n"
       "an illegal value ( -7 )\nThis value should be positive.\n"},
      {"NULL exponents", [&] { return MORV_Get_DOE_Model(1, kF, v[0], nullptr, v[1], v[2], v[3]); },
       "ERROR in the function MORV_Get_DOE_Model:\n"
       "The fourth argument of the function is a null pointer.\n"},
      {"NULL p values", [&] { return MORV_Get_DOE_Model(1, kF, v[0], e, v[1], v[2], nullptr); },
       "ERROR in the function MORV_Get_DOE_Model:\n"
       "The seventh argument of the function is a null pointer.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares code and text in one string, so a refusal with the right code but the wrong
    // function name or argument position still fails.
    EXPECT_EQ(CodeAndText(c.call()), std::string("-10 ") + c.text);
  }
  // Refused before the database is looked at.
  CloseDatabase();
  EXPECT_EQ(MORV_Get_DOE_NTerms(1, 0, &a, &b), MORV_ERR_ARG);
  // With valid arguments the same call reports the missing database. This shows that the database
  // really is closed, and so that the argument check above came first.
  EXPECT_EQ(MORV_Get_DOE_NTerms(1, kF, &a, &b), MORV_ERR_NO_DB);
  // Leaves the database open again, as it was when the test body began.
  OpenDatabase(m_dir.file("study"));
}

TEST_F(DOEStatistics, Efficiencies) {
  // The values are all different and exactly representable in binary, so a swapped pair would show
  // and the text comparison suffers no rounding.
  CRDOE doe(m_pod);
  doe.TaskID = 1;
  doe.Resolution = 4;
  doe.DEfficiency = 0.875;
  doe.AEfficiency = 0.75;
  doe.GEfficiency = 0.625;
  doe.ScaledAvgPredVariance = 1.5;
  doe.LogDeterminant = -2.25;
  doe.PutObject();
  // Five figures are expected. The sixth element is a guard that must still be -7 after the call,
  // which catches a write past the end.
  double eff[6] = {-7, -7, -7, -7, -7, -7};
  int resolution = -7;
  ASSERT_EQ(MORV_Get_DOE_Effic(1, eff, &resolution), MORV_OK);
  EXPECT_EQ(Values(eff, 6), "0.875 0.75 0.625 1.5 -2.25 -7");
  EXPECT_EQ(resolution, 4);
}

// Task 3 was never run: it has no summary and no per-response records.
TEST_F(DOEStatistics, NeverRunTask) {
  exectest::StoreTask(m_pod, 3, TaskSpec{.type = kDOETask});
  double v[8][4];
  int a = -7, b = -7, e[4];
  EXPECT_EQ(CodeAndText(MORV_Get_DOE_Effic(3, v[0], &a)),
            "-11 ERROR in the function MORV_Get_DOE_Effic:\n"
            "Could not get the DOE object from the database.\nTask ID = 3\n");
  // A failed call must not touch the caller's output; the -7 set beforehand has to survive.
  EXPECT_EQ(a, -7);
  // Unlike MORV_Get_DOE_Effic, these four return -11 without writing a text of their own, so they
  // are checked against a text planted before each call.
  const std::function<int()> calls[] = {
      [&] { return MORV_Get_DOE_ANOVA(3, kF, v[0]); },
      [&] { return MORV_Get_DOE_Residuals(3, kF, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); },
      [&] { return MORV_Get_DOE_NTerms(3, kF, &a, &b); },
      [&] { return MORV_Get_DOE_Model(3, kF, v[0], e, v[1], v[2], v[3]); },
  };
  for (const auto& call : calls) {
    // Planted anew for each call and before it, so that a text changed by one reader cannot hide a
    // change made by the next.
    const std::string known = SetKnownText();
    EXPECT_EQ(CodeAndText(call()), "-11 " + known);
  }
  EXPECT_EQ(a, -7);
  EXPECT_EQ(b, -7);
}

// Every figure is stored in its own field; each must come back at the
// place its meaning has in the caller's order.
TEST_F(DOEStatistics, AnalysisOfVarianceByMeaning) {
  struct Figure {
    const char* meaning;
    // A pointer to member lets one loop store each figure in its own field and another find it at
    // its place, with no code per figure.
    vbFLOAT64 CResidual::*field;
    int place;
  };
  // The places 0 to 14 each occur once, so the whole result is covered. The row order is
  // independent of them and only decides which value a figure gets.
  const Figure figures[] = {
      {"error mean square", &CResidual::ErrorMeanSquare, 4},
      {"model sum of squares", &CResidual::ModelSumSquares, 0},
      {"model mean square", &CResidual::ModelMeanSquare, 3},
      {"error sum of squares", &CResidual::ErrorSumSquares, 1},
      {"total sum of squares", &CResidual::TotalSumSquares, 2},
      {"F0", &CResidual::ModelF0, 5},
      {"P", &CResidual::ModelP, 6},
      {"sum of residuals", &CResidual::SumResiduals, 7},
      {"PRESS", &CResidual::PRESS, 8},
      {"root mean square error", &CResidual::RootMeanSquareError, 9},
      {"mean response", &CResidual::MeanResponse, 10},
      {"coefficient of variation", &CResidual::CoeffOfVariation, 11},
      {"R**2", &CResidual::RSquared, 12},
      {"adjusted R**2", &CResidual::AdjustedRSquared, 13},
      {"R**2 from PRESS", &CResidual::PRESSRSquared, 14},
  };
  // Record 0 is the one response F reads in task 1, where it is independent 0.
  CResidual r = Residual(1, 0);
  // Row k stores 0.5 + 3.25 k, a different and exact value for each figure: the error mean square
  // gets 0.5 and is expected at place 4, the model sum of squares gets 3.75 and is expected at
  // place 0.
  for (std::size_t k = 0; k < std::size(figures); ++k)
    r.*figures[k].field = 0.5 + static_cast<double>(k) * 3.25;
  r.PutObject();
  double stats[16];
  // One element more than the fifteen figures, kept as a guard.
  stats[15] = -7;
  ASSERT_EQ(MORV_Get_DOE_ANOVA(1, kF, stats), MORV_OK);
  for (std::size_t k = 0; k < std::size(figures); ++k) {
    SCOPED_TRACE(figures[k].meaning);
    EXPECT_EQ(stats[figures[k].place], 0.5 + static_cast<double>(k) * 3.25);
  }
  EXPECT_EQ(stats[15], -7);
}

// A response reads the records of its place among the task's independent
// responses, taken from the task's table at its transfer slot; the mean
// response and the term count tell which record was read.
TEST_F(DOEStatistics, RecordOfAResponse) {
  struct Case {
    const char* what;
    int task, resp;
    double mean; // 0: not found
    int terms;
  };
  // Traced for LR in task 2: transfer index 2 selects the second slot, which that table marks as
  // independent 0. Record (2, 0) has mean 10 * 2 + 0 = 20 and 1 + 2 + 0 = 3 terms.
  const Case cases[] = {
      {"first slot, independent 1", 1, kG, 11, 3},
      {"third slot, independent 0, not record 2", 1, kF, 10, 2},
      {"linked response", 1, kLR, 0, 0},
      {"transfer index past the task's responses", 1, kOutside, 0, 0},
      {"no such response", 1, 99, 0, 0},
      {"linked response first: the first slot has no records", 2, kG, 0, 0},
      {"behind a linked response, independent 0", 2, kLR, 20, 3},
      {"behind a linked response, independent 1", 2, kF, 21, 4},
      {"task without a response table", 7, kF, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double stats[15];
    int terms = -7, length = -7;
    // Has to come before both calls: the text is compared only after the two have run, so one
    // comparison covers them both.
    const std::string known = SetKnownText();
    const int anova = MORV_Get_DOE_ANOVA(c.task, c.resp, stats);
    const int nterms = MORV_Get_DOE_NTerms(c.task, c.resp, &terms, &length);
    if (c.mean == 0) {
      EXPECT_EQ(CodeAndText(anova), "-11 " + known);
      EXPECT_EQ(nterms, MORV_ERR_NOT_FOUND);
      EXPECT_EQ(CodeAndText(nterms), "-11 " + known);
      EXPECT_EQ(terms, -7);
      continue;
    }
    ASSERT_EQ(anova, MORV_OK);
    // Place 10 is the mean response, the figure SetUp made different in each record.
    EXPECT_EQ(stats[10], c.mean);
    ASSERT_EQ(nterms, MORV_OK);
    EXPECT_EQ(terms, c.terms);
    // The length counts exponents, two design variables for each term.
    EXPECT_EQ(length, 2 * c.terms);
  }
}

// Task 1 has three design points; the arrays are sized for them and two
// guard values each.
TEST_F(DOEStatistics, Residuals) {
  struct Case {
    const char* what;
    // Listed in the order of the function's output arguments, so lists[k] is what array k is
    // expected to return.
    std::vector<std::vector<double>> lists; // predicted ... hat diagonal
    const char* failure;                    // code and text; "" for a success
    const char* arrays;
  };
  const std::vector<double> three = {1, 2, 3};
  // A refusal must come before anything is copied: all eight arrays keep their fill, including
  // those whose own list would have fitted.
  const char* untouched = "-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|"
                          "-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|-7 -7 -7 -7 -7|";
  // In the short case the longest list holds 2 values, so two places per array are filled although
  // the task has 3 points. A shorter list is padded with 1e+30 up to that count: Cook's D {0.25}
  // gives "0.25 1e+30", and the empty hat diagonal gives 1e+30 twice. The third place keeps its
  // -7.
  const Case cases[] = {
      {"as many values as points",
       {three, {0.1, 0.2, 0.3}, {1.5, 2.5, 3.5}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12},
        {0.25, 0.5, 0.75}, {0.3, 0.6, 0.9}},
       "",
       "1 2 3 -7 -7|0.1 0.2 0.3 -7 -7|1.5 2.5 3.5 -7 -7|4 5 6 -7 -7|7 8 9 -7 -7|"
       "10 11 12 -7 -7|0.25 0.5 0.75 -7 -7|0.3 0.6 0.9 -7 -7|"},
      {"short lists: the values they lack were not computed",
       {{1, 2}, {0.1, 0.2}, {1.5, 2.5}, {4, 5}, {7, 8}, {10, 11}, {0.25}, {}},
       "",
       "1 2 -7 -7 -7|0.1 0.2 -7 -7 -7|1.5 2.5 -7 -7 -7|4 5 -7 -7 -7|7 8 -7 -7 -7|"
       "10 11 -7 -7 -7|0.25 1e+30 -7 -7 -7|1e+30 1e+30 -7 -7 -7|"},
      {"more predicted responses than points",
       {{1, 2, 3, 4}, three, three, three, three, three, three, three},
       "-2 ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The residual object holds 4 values per point list, more than the 3 design points of "
       "the task.\n",
       untouched},
      {"a longer hat diagonal",
       {three, three, three, three, three, three, three, {1, 2, 3, 4, 5, 6}},
       "-2 ERROR in the function MORV_Get_DOE_Residuals:\n"
       "The residual object holds 6 values per point list, more than the 3 design points of "
       "the task.\n",
       untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that no list of the case before is carried over into this
    // one.
    CResidual r = Residual(1, 0);
    // Each setter is paired with the index of its list. The indices must follow the argument order
    // of MORV_Get_DOE_Residuals, because the arrays are later compared by position.
    const auto set = [&](void (CResidual::*setter)(const std::valarray<double>&), int k) {
      (r.*setter)(std::valarray<double>(c.lists[k].data(), c.lists[k].size()));
    };
    set(&CResidual::SetResponse, 0);
    set(&CResidual::SetResidual, 1);
    set(&CResidual::SetStdResidual, 2);
    set(&CResidual::SetStuResidual, 3);
    set(&CResidual::SetRStuResidual, 4);
    set(&CResidual::SetPRESSResidual, 5);
    set(&CResidual::SetCookDStat, 6);
    set(&CResidual::SetHDiag, 7);
    r.PutObject();
    double a[8][5];
    for (auto& row : a)
      std::fill(std::begin(row), std::end(row), -7.0);
    const std::string known = SetKnownText();
    const int rc = MORV_Get_DOE_Residuals(1, kF, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    // A success returns 1 and must leave the last-error text alone, so the planted text is
    // expected behind it. A refusal is expected to replace that text with its own.
    EXPECT_EQ(CodeAndText(rc), *c.failure ? std::string(c.failure) : "1 " + known);
    std::string arrays;
    for (const auto& row : a)
      arrays += Values(row, 5) + "|";
    EXPECT_EQ(arrays, c.arrays);
  }
}

TEST_F(DOEStatistics, Models) {
  struct Case {
    const char* what;
    std::vector<int> model;
    std::vector<double> coeff, stdErr, tStat, pValue;
    int terms, length;
    const char* values; // coefficients|exponents|errors|t|p, two guards each
  };
  // The coefficients set the term count, and the error, t and p lists are fitted to it. With 3
  // terms and t values {3, -16} the third place becomes 1e+30; with 1 term and errors {1, 2} only
  // the 1 is handed out.
  const Case cases[] = {
      {"one term of two variables", {1, 1}, {4}, {0.5}, {8}, {0.001}, 1, 2,
       "4 -7 -7|1 1 -7 -7|0.5 -7 -7|8 -7 -7|0.001 -7 -7"},
      {"three terms, the tests partly stored",
       {0, 0, 1, 0, 0, 1}, {1.5, -2, 0.25}, {0.5, 0.125, 0.75}, {3, -16}, {}, 3, 6,
       "1.5 -2 0.25 -7 -7|0 0 1 0 0 1 -7 -7|0.5 0.125 0.75 -7 -7|3 -16 1e+30 -7 -7|"
       "1e+30 1e+30 1e+30 -7 -7"},
      {"more tests stored than terms", {2, 0}, {7}, {1, 2}, {3, 4}, {5, 6}, 1, 2,
       "7 -7 -7|2 0 -7 -7|1 -7 -7|3 -7 -7|5 -7 -7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored as record 0 of task 1, in place of the model from SetUp, because that is the record
    // response F reads.
    CApproxModels m = Model(1, 0);
    const auto values = [](const std::vector<double>& v) {
      return std::valarray<double>(v.data(), v.size());
    };
    m.SetModel(std::valarray<int>(c.model.data(), c.model.size()));
    m.SetCoeff(values(c.coeff));
    m.SetStdErr(values(c.stdErr));
    m.SetTStat(values(c.tStat));
    m.SetPValue(values(c.pValue));
    m.PutObject();
    int terms = -7, length = -7;
    // The counts size the arrays below, so a failure has to end the test here: a terms value still
    // at -7 would turn into a huge unsigned size.
    ASSERT_EQ(MORV_Get_DOE_NTerms(1, kF, &terms, &length), MORV_OK);
    EXPECT_EQ(terms, c.terms);
    EXPECT_EQ(length, c.length);
    // Two elements more than the terms need, filled with -7, so that a write past the last term
    // shows up in the compared string.
    const std::size_t n = static_cast<std::size_t>(terms) + 2;
    std::vector<double> coeff(n, -7), err(n, -7), t(n, -7), p(n, -7);
    std::vector<int> exps(static_cast<std::size_t>(length) + 2, -7);
    ASSERT_EQ(MORV_Get_DOE_Model(1, kF, coeff.data(), exps.data(), err.data(), t.data(), p.data()),
              MORV_OK);
    const int ni = static_cast<int>(n);
    // The guards are printed along with the values, so a single comparison checks both the content
    // and the extent of all five arrays.
    EXPECT_EQ(Values(coeff.data(), ni) + "|" + Values(exps.data(), length + 2) + "|" +
                  Values(err.data(), ni) + "|" + Values(t.data(), ni) + "|" +
                  Values(p.data(), ni),
              c.values);
  }
}

} // namespace
