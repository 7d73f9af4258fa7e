// The front end's verification of a design with the real analysis, run on
// the problem copy of a stored task in the test's process: a task without
// random variables analysed once, a Monte Carlo task analysed once per
// sample and reduced to the statistics of those samples, response bounds
// laid on the constraints before the evaluation, and a database left as it
// was.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "evalkit/Measures.h"
#include "execution/jobexec_fixture.h"
#include "execution/random_study_fixture.h"
#include "relia/AnalysisVerif.h"
#include "relia/ApproxFit.h"
#include "relia/ReliaEntries.h"
#include "runstore/CDB.h"
#include "support/test_support.h"

namespace {

using namespace exectest;
using V = std::valarray<double>;

// The run fixture's analysis (G = X0 X1, LR placeholder, F = X0 + X1),
// counting its runs in calls.txt.
const std::string kCountedAnalysis = std::string(kAnalysis) + "echo run >> calls.txt\n";

// The random analysis program, each run's design-variable file appended to
// samples.txt.
std::string LoggedRandomAnalysis(const std::string& terms, int inputs) {
  return "#!/bin/sh\ncat dv.txt >> samples.txt\nexec " + kRandomAnalysis + " " + terms + " " +
         std::to_string(inputs) + " dv.txt resp.txt\n";
}

class VerifyDesign : public JobexecRun {
protected:
  void SetUp() override {
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
  }
  void TearDown() override {
    delete pDB;
    pDB = nullptr;
    JobexecRun::TearDown();
    std::filesystem::current_path(m_oldDir);
  }
  // The problem copy of the task, as the front end keeps it.
  CDB& Copy(int task) {
    Open();
    delete pDB;
    pDB = new CDB(task, 0);
    return *pDB;
  }
  struct Outcome {
    V objective, constraint;
    CMatrix<double> Xfull, R;
  };
  Outcome Verify(CDB& db, CMatrix<double> X, V lower, V upper) {
    Outcome o;
    std::string s1, s2;
    AnalysisVerif(&db, X, lower, upper, 0, 0, -1, 0, s1, s2, o.objective, o.constraint, o.Xfull,
                  o.R, false);
    return o;
  }
  int Lines(const std::string& file) {
    std::ifstream in(m_dir.file(file));
    int n = 0;
    for (std::string line; std::getline(in, line);)
      ++n;
    return n;
  }
  std::string Files() {
    std::string all;
    for (const char* f : {"study.mrb", "study.mrx", "study.mrc"}) {
      std::ifstream in(m_dir.file(f), std::ios::binary);
      all += std::string(f) + ":" +
             std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  }
  std::filesystem::path m_oldDir;
};

// The run fixture's study, X0 = 2 and X1 = 1: L = 1 + 2 X0 - X1 = 4, G = 2,
// F = 3, LR = 0.5 F + C = 4.5. Constraints G <= 10 (scale 0: G - 10) and
// L >= 2 (scale -4: (2 - L) / 4 = -0.5). One analysis; the bounds given
// move the constraints on responses only (L is a design variable).
TEST_F(VerifyDesign, WithoutRandomVariables) {
  const double keep = 1e30;
  struct Case {
    const char* what;
    V lower, upper; // per response entry G, LR, F
    double worst;
  };
  const Case cases[] = {
      {"the task's bounds", {-keep, -keep, -keep}, {keep, keep, keep}, -0.5},
      {"G bounded above by 1", {-keep, -keep, -keep}, {1.0, keep, keep}, 1.0},
      {"G bounded above by 2.5", {-keep, -keep, -keep}, {2.5, keep, keep}, -0.5},
      {"a lower bound with no constraint on its side", {5.0, 5.0, 5.0}, {keep, keep, keep}, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(m_dir.file("calls.txt"));
    CloseDatabase();
    for (const char* f : {"study.mrb", "study.mrx", "study.mrc"})
      std::filesystem::remove(m_dir.file(f));
    StoreTask(1, SingleAnalysis(), kCountedAnalysis);
    CDB& db = Copy(1);
    const std::string before = Files();
    const Outcome o = Verify(db, CMatrix<double>(2, 1, V{2.0, 1.0}, true), c.lower, c.upper);
    EXPECT_EQ(Lines("calls.txt"), 1);
    ASSERT_EQ(o.Xfull.rows(), 4u);
    ASSERT_EQ(o.Xfull.cols(), 1u);
    CMatrix<double> Xfull = o.Xfull, R = o.R;
    const double x[] = {2.0, 3.0, 4.0, 1.0}; // X0, C, L, X1
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(Xfull[i][0], x[i]) << "variable " << i;
    ASSERT_EQ(R.rows(), 3u);
    const double r[] = {2.0, 4.5, 3.0}; // G, LR, F
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(R[i][0], r[i]) << "response " << i;
    ASSERT_EQ(o.constraint.size(), 1u);
    EXPECT_DOUBLE_EQ(o.constraint[0], c.worst);
    // The objective of the evaluation library on the same values.
    V ind = {2.0, 1.0}, link = {4.0}, syn, iresp = {3.0, 2.0}, lresp = {4.5}, sresp;
    const double objective = EvalObj(ind, link, syn, iresp, lresp, sresp, db.m_valnObjWorstDefined,
                                     db.m_valnObjSubj, db.m_valnObjSubjType, db.m_valdObjWorst,
                                     db.m_valnObjGoal, db.m_valdObjTarget, db.m_valdObjWeight);
    ASSERT_EQ(o.objective.size(), 1u);
    EXPECT_DOUBLE_EQ(o.objective[0], objective);
    CloseDatabase();
    Open();
    EXPECT_EQ(Files(), before);
  }
}

// Monte Carlo with 100 samples: 100 analyses, and the statistics those of
// AdjustRespsMatrices on the very samples the program was given (read back
// from what it logged). Entries: the series probability, then mean,
// standard deviation and probability of failure of x0 - x1 >= 0 and of
// x0 + x1 - 9 <= 0.
TEST_F(VerifyDesign, MonteCarloSamples) {
  RandomStudy s;
  s.vars = {{0, true, {4.0, 1.0}}, {0, true, {2.0, 1.0}}};
  s.resps = {{kLowerSide, 0.0}, {kUpperSide, 0.0}};
  s.terms = "d,s9";
  s.method = 0;
  s.samples = 100;
  StoreRandomStudy(Open(), 1, s);
  UseScript(1, LoggedRandomAnalysis("d,s9", 2));
  CloseDatabase();
  std::filesystem::remove(m_dir.file("samples.txt"));
  CDB& db = Copy(1);
  const std::string before = Files();
  const double keep = 1e30;
  const Outcome o = Verify(db, CMatrix<double>(2, 1, V{4.5, 2.5}, true), V(-keep, 7),
                           V(keep, 7));
  CloseDatabase();
  Open();
  EXPECT_EQ(Files(), before);
  // The samples as analysed, and their responses.
  std::ifstream in(m_dir.file("samples.txt"));
  std::vector<double> values{std::istream_iterator<double>(in), std::istream_iterator<double>()};
  ASSERT_EQ(values.size(), 200u);
  CMatrix<double> Xa(2, 100), Ra(2, 100);
  for (uint32_t k = 0; k < 100; ++k) {
    const double x0 = values[2 * k], x1 = values[2 * k + 1];
    Xa[0][k] = x0;
    Xa[1][k] = x1;
    Ra[0][k] = x0 - x1;
    Ra[1][k] = x0 + x1 - 9.0;
  }
  CMatrix<double> Xfull = o.Xfull, want;
  db.m_valbFailed.resize(100);
  db.m_valbFailed = false;
  AdjustRespsMatrices(&db, Xa, Xfull, Ra, want, -1);
  CMatrix<double> R = o.R;
  ASSERT_EQ(R.rows(), 7u);
  ASSERT_EQ(want.rows(), 7u);
  for (uint32_t i = 0; i < 7; ++i)
    EXPECT_NEAR(R[i][0], want[i][0], 1e-12 * (1 + std::fabs(want[i][0]))) << "entry " << i;
  // The samples are of the design given: means near 4.5 and 2 (sd 1/10).
  EXPECT_NEAR(R[1][0], 2.0, 0.5);
  EXPECT_NEAR(R[2][0], std::sqrt(2.0), 0.5);
}

} // namespace

namespace {

using namespace exectest;
using V = std::valarray<double>;

// The mean value method verifies designs on the surface their analyses
// determine: three designs fit the linear model of x0 - x1 and get its
// exact first-order statistics; one design alone determines no surface,
// and the verification fails rather than give statistics never computed.
TEST_F(VerifyDesign, MeanValue) {
  RandomStudy s;
  s.vars = {{0, true, {4.0, 1.0}}, {0, true, {2.0, 1.0}}};
  s.resps = {{kLowerSide, 0.0}};
  s.terms = "d";
  s.method = 2;
  StoreRandomStudy(Open(), 1, s);
  CloseDatabase();
  CDB& db = Copy(1);
  const double keep = 1e30;
  V lower(-keep, 4), upper(keep, 4);
  std::string s1, s2;
  V objective, constraint;
  CMatrix<double> Xfull, R;
  CMatrix<double> three(2, 3, V{4.0, 2.0, 5.0, 2.0, 4.0, 3.5}, true);
  AnalysisVerif(&db, three, lower, upper, 0, 0, -1, 0, s1, s2, objective, constraint, Xfull, R,
                false);
  ASSERT_EQ(R.cols(), 3u);
  const double means[] = {2.0, 3.0, 0.5};
  for (uint32_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const double pof = 0.5 * std::erfc(means[j] / 2.0); // Phi(-mean / sqrt(2))
    EXPECT_NEAR(R[1][j], means[j], 1e-12);
    EXPECT_NEAR(R[2][j], std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(R[3][j], pof, 1e-9);
  }
  // Another task's copy: its history starts empty, and one design is not
  // enough.
  StoreRandomStudy(Open(), 2, s);
  CloseDatabase();
  CDB& other = Copy(2);
  CMatrix<double> one(2, 1, V{4.0, 2.0}, true);
  EXPECT_THROW(AnalysisVerif(&other, one, lower, upper, 0, 0, -1, 0, s1, s2, objective, constraint,
                             Xfull, R, false),
               CRandApprox);
}

} // namespace
