// What the direct gradient module asks of its caller and records: the shape
// of its requests (designs, finite-difference designs, user gradients), the
// reuse of gradients, maximization, discrete variables, failed analyses and
// a violated constraint the optimizer cannot move off.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "direx_fixture.h"
#include "foundation/journal_fixture.h"
#include "results/CRApproxMod.h"

namespace {

using dirextest::Bowl;
using dirextest::DirexTest;
using dirextest::Outcome;
using dirextest::Problem;
using dirextest::Settings;
using dirextest::Vec;

TEST(DGOVersion, Answers6_20_0) {
  int major = 0, minor = 0, build = -1;
  GetDGOVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 20);
  EXPECT_EQ(build, 0);
}

class DGORequests : public DirexTest {};

// A design request is a single design (flag 0); finite-difference requests
// carry NDV (forward) or 2 NDV (central) designs flagged 1. With SLP at
// efficiency level 0 every design request carries the design and its
// finite-difference designs together, and the gradient request after it
// analyses nothing.
TEST_F(DGORequests, ShapeOfTheRequests) {
  struct Case {
    const char* what;
    int method, igrad;
    std::vector<int> designColumns, designFlags, gradientColumns;
  };
  const Case cases[] = {
      {"forward", kOptMMFD, kGradForward, {1}, {0}, {2}},
      {"central", kOptMMFD, kGradCentral, {1}, {0}, {4}},
      {"SLP batch", kOptSLP, kGradForward, {3, 3}, {0, 1, 1, 0, 1, 1}, {0}},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> designCols, designFlags, gradCols;
    int startedCalls = 0;
    m_observe = [&](int code, CMatrix<double>& X, std::valarray<int>& flags, std::valarray<int>&,
                    int started) {
      startedCalls += started;
      if (code == kReqEvalMatrix && designCols.size() < 2) {
        designCols.push_back(int(X.cols()));
        for (int f : flags)
          designFlags.push_back(f);
      }
      if (code == kReqEvalDesign && gradCols.empty()) {
        gradCols.push_back(int(X.cols()));
        for (std::size_t j = 0; j < X.cols(); ++j)
          EXPECT_EQ(flags[j], 1) << "finite-difference designs are not stored";
      }
    };
    Settings s;
    s.method = c.method;
    s.igrad = c.igrad;
    Problem p = Bowl(1, 2, 2);
    const Outcome out = Run(task++, p, s);
    EXPECT_EQ(out.code, kReqFinished);
    EXPECT_EQ(startedCalls, 1);
    EXPECT_EQ(std::vector<int>(designCols.begin(), designCols.begin() + long(c.designColumns.size())),
              c.designColumns);
    EXPECT_EQ(std::vector<int>(designFlags.begin(), designFlags.begin() + long(c.designFlags.size())),
              c.designFlags);
    EXPECT_EQ(gradCols, c.gradientColumns);
  }
}

// At efficiency level k fresh gradients come every second request (k 1, 2)
// or every k-th (3, 4); reused requests are not counted and analyse
// nothing. Every level still reaches the optimum.
TEST_F(DGORequests, ReusedGradients) {
  struct Case {
    int k, igrad;
  };
  const Case cases[] = {{0, kGradForward}, {1, kGradForward}, {3, kGradForward}, {2, kGradUser}};
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.k) + (c.igrad == kGradUser ? " user" : ""));
    int fdRequests = 0, userRequests = 0;
    std::vector<std::size_t> listed;
    m_observe = [&](int code, CMatrix<double>& X, std::valarray<int>&, std::valarray<int>& list,
                    int) {
      if (code == kReqEvalDesign && X.cols() > 0)
        ++fdRequests;
      if (code == kReqGradients) {
        ++userRequests;
        listed.push_back(list.size());
      }
    };
    nNumGradCalc = 0;
    Settings s;
    s.efficiency = c.k;
    s.igrad = c.igrad;
    const Outcome out = Run(task, Bowl(1, 2, 2), s);
    ASSERT_EQ(out.code, kReqFinished);
    const CResult r = Result(task);
    EXPECT_NEAR(double(r.BestObjective), 0.5, 5e-4);
    // Counted requests are those answered afresh.
    EXPECT_EQ(nNumGradCalc, c.igrad == kGradUser ? userRequests : fdRequests);
    EXPECT_GT(nNumGradCalc, 0);
    // With reuse the user's program is asked for every response (2), else
    // for the active ones only.
    for (std::size_t n : listed)
      EXPECT_EQ(n, c.k == 0 ? 1u : 2u);
    ++task;
  }
}

// The linear approximation of the responses about the last design whose
// gradients were computed afresh: constant and NDV linear terms.
TEST_F(DGORequests, LinearApproximationRecord) {
  Settings s;
  ASSERT_EQ(Run(1, Bowl(1, 2, 2), s).code, kReqFinished);
  CRApproxMod model(m_pod);
  model.TaskID = 1;
  ASSERT_TRUE(model.GetObject());
  CMatrix<int> exponents;
  CMatrix<double> coeff;
  model.GetModel(exponents);
  model.GetCoeff(coeff);
  ASSERT_EQ(exponents.rows(), 2u);
  ASSERT_EQ(exponents.cols(), 3u);
  ASSERT_EQ(coeff.rows(), 3u);
  ASSERT_EQ(coeff.cols(), 2u);
  // Response 1 is x1 + x2: constant 0, both slopes 1.
  EXPECT_NEAR(coeff.row(0)[1], 0.0, 1e-6);
  EXPECT_NEAR(coeff.row(1)[1], 1.0, 1e-6);
  EXPECT_NEAR(coeff.row(2)[1], 1.0, 1e-6);
  // Response 0 about the last design with fresh gradients, near the
  // optimum (0.5, 1.5): slopes near (-1, -1).
  EXPECT_NEAR(coeff.row(1)[0], -1.0, 3e-2);
  EXPECT_NEAR(coeff.row(2)[0], -1.0, 3e-2);
}

// Maximizing -(bowl) is minimizing the bowl: the best objective is the
// response's own value, -0.5.
TEST_F(DGORequests, Maximize) {
  Problem p = Bowl(1, 2, 2);
  const auto bowl = p.analyse;
  p.analyse = [=](const Vec& x, Vec& r) {
    bowl(x, r);
    r[0] = -r[0];
    return true;
  };
  for (int method : {kOptMMFD, kOptSQP}) {
    SCOPED_TRACE(method);
    Settings s;
    s.maximize = true;
    s.method = method;
    ASSERT_EQ(Run(method + 1, p, s).code, kReqFinished);
    const CResult r = Result(method + 1);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    EXPECT_NEAR(double(r.BestObjective), -0.5, 5e-4);
  }
}

// The large-scale method with an integer x1 and x2 from {0.5, 1, 2, 3}:
// min (x1 - 1.3)^2 + (x2 - 2.6)^2, x1 + x2 <= 4.5 has its discrete optimum
// at (1, 3), 0.25 (the continuous one, (1.3, 2.6), is feasible).
TEST_F(DGORequests, DiscreteOptimumThroughTheLargeScaleMethod) {
  Problem p = Bowl(1.3, 2.6, 4.5);
  p.discrete = {-1, 12};
  p.set = {2.0, 0.5, 3.0, 1.0};
  Settings s;
  s.method = kOptMAXKEP;
  ASSERT_EQ(Run(1, p, s).code, kReqFinished);
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_NEAR(double(r.BestObjective), 0.25, 1e-9);
  const Vec x = BestDesign(1);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 3.0);
}

// A violated constraint on a response that does not change: the run ends
// with 6, the log names the constraint, the stop code is an optimizer
// error and the last message says which subject it was.
TEST_F(DGORequests, ViolatedConstraintWithZeroGradient) {
  Problem p = Bowl(1, 2, 1.0);
  p.analyse = [](const Vec& x, Vec& r) {
    r[0] = (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2);
    r[1] = 5.0; // above its bound 1 wherever the design goes
    return true;
  };
  morvtest::LogCapture log;
  Settings s;
  const Outcome out = Run(1, p, s);
  EXPECT_EQ(out.code, kReqFatal);
  const CResult r = Result(1);
  EXPECT_EQ(r.StopCode, kStopOptimizerLast);
  EXPECT_EQ(r.LastMessage,
            "Constraint associated with independent response 1 is violated but has a zero gradient.");
  const std::string text = log.text();
  EXPECT_NE(text.find("A violated constraint has a gradient of zero!\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     Constraint 1, subject type is IDResp name is R1\n"), std::string::npos)
      << text;
}

// An analysis that fails beyond x2 = 1.55 (past the optimum's 1.5): the
// failed designs are never the best, and the run still converges.
TEST_F(DGORequests, PartlyFailingAnalysis) {
  Problem p = Bowl(1, 2, 2);
  const auto bowl = p.analyse;
  p.start = {0.0, 1.0};
  p.analyse = [=](const Vec& x, Vec& r) { return bowl(x, r) && x[1] <= 1.55; };
  for (int method : {kOptMMFD, kOptSQP}) {
    SCOPED_TRACE(method);
    Settings s;
    s.method = method;
    const Outcome out = Run(method + 1, p, s);
    ASSERT_EQ(out.code, kReqFinished);
    const CResult r = Result(method + 1);
    EXPECT_NEAR(double(r.BestObjective), 0.5, 1e-3);
    // The feasible-directions search steps into the failing region once.
    if (method == kOptMMFD) {
      EXPECT_GT(out.failures, 0);
    }
  }
}

} // namespace
