// The experiment module: refused requests when it is called directly on a
// problem copy, and whole tasks run by Jobexec with a compiled analysis
// program on the task-execution study (X0 in [0, 10], X1 in [0.5, 8]; design
// columns X0, C, L, X1; responses G, LR, F with independent F and G).
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "doe_task_fixture.h"
#include "execution/jobexec_fixture.h"
#include "expfit/DOEModule.h"
#include "results/CApproxModels.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "tables/CDEqn.h"

namespace {

using doetest::DOESpec;
using doetest::kTask;
using doetest::UserPoint;

// ---------------------------------------------------------------------------
// Called directly.

class DOEModuleCall : public doetest::DOETaskTest {};

// A code other than start and responses is refused before anything is read
// or written.
TEST_F(DOEModuleCall, CodesOtherThanStartAndResponsesAreRefused) {
  DOESpec spec;
  spec.kind = kDOEApproximations;
  Define(spec);
  for (int code : {1, 3, 5}) {
    SCOPED_TRACE(code);
    CMatrix<double> X, R;
    std::valarray<int> pts;
    int answer = 0;
    const std::string log = LogOf([&] { answer = DOEModule(code, kTask, X, pts, R); });
    EXPECT_EQ(answer, kReqFatal);
    EXPECT_NE(log.find("\nERROR: (T) Wrong code specified on enter to DOE module.\n"
                       "     The only codes allowed are F_INIT and F_RESP.\n\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(results::Find<CRDOE>(m_pod, {kTask, 0, 0}));
    EXPECT_EQ(int(Result(kTask).RunStatus), kRunNotRun);
  }
}

TEST_F(DOEModuleCall, DesignAndResponseColumnsMustMatch) {
  DOESpec spec;
  spec.kind = kDOEApproximations;
  Define(spec);
  CMatrix<double> X(4, 10, 1.0), R(3, 9, 1.0);
  std::valarray<int> pts(0, 10);
  int answer = 0;
  const std::string log = LogOf([&] { answer = DOEModule(kReqEvalMatrix, kTask, X, pts, R); });
  EXPECT_EQ(answer, kReqFatal);
  EXPECT_NE(log.find("\nERROR: (T) Number of points for which to perform analysis is not equal\n"
                     "     to the number of points where analysis was actually performed.\n"
                     "     (# of columns in the design variables matrix is not equal\n"
                     "     to the number of columns in the matrix of responses)\n\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(results::Find<CRDOE>(m_pod, {kTask, 0, 0}));
}

// A task of another type is refused on both codes with run status 4 and DOE
// status 2.
TEST_F(DOEModuleCall, TaskOfAnotherType) {
  for (int code : {kReqStart, kReqEvalMatrix}) {
    SCOPED_TRACE(code);
    DOESpec spec;
    spec.type = kDGOTask;
    Define(spec);
    CMatrix<double> X, R;
    std::valarray<int> pts;
    int answer = 0;
    const std::string log = LogOf([&] { answer = DOEModule(code, kTask, X, pts, R); });
    EXPECT_EQ(answer, kReqFatal);
    EXPECT_NE(log.find("\nERROR: (T) Wrong type of task specified (not DOE)\n\n"), std::string::npos)
        << log;
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), kRunTerminated);
    EXPECT_EQ(int(r.DOEStatus), kDOEPointsStored);
    EXPECT_FALSE(results::Find<CRDOE>(m_pod, {kTask, 0, 0}));
  }
}

TEST(DOEVersion, Answers) {
  int major = 0, minor = 0, build = -1;
  GetDOEVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 21);
  EXPECT_EQ(build, 0);
}

// ---------------------------------------------------------------------------
// Run by Jobexec.

const std::string kAnalysis = MORV_DOE_ANALYSIS;

// Independent responses, by their place among the task's independent ones.
constexpr int kF = 0, kG = 1;

using Response = std::function<double(double x0, double x1)>;

double QuadraticF(double x0, double x1) {
  return 1 + 2 * x0 - 3 * x1 + 0.5 * x0 * x1 + 0.25 * x0 * x0 - 0.125 * x1 * x1;
}
double QuadraticG(double x0, double x1) { return x0 * x1; }
double LinearF(double x0, double x1) { return 2 + 3 * x0 - x1; }
double LinearG(double x0, double x1) { return 1 - x0 + 2 * x1; }

// A term of a stored model: exponents of X0 and X1, and its coefficient.
struct Term {
  int e0, e1;
  double coef;
};

class DOERun : public exectest::JobexecRun {
protected:
  void Store(const DOESpec& spec, const std::string& arguments) {
    doetest::StoreRunnableDOETask(Open(), spec, kAnalysis, arguments);
    CloseDatabase();
  }

  std::vector<int> PointNumbers() {
    const std::optional<CRDOE> s = results::Find<CRDOE>(Open(), {kTask, 0, 0});
    EXPECT_TRUE(s.has_value());
    std::valarray<int> v;
    if (s)
      s->GetDOEPoints(v);
    return std::vector<int>(std::begin(v), std::end(v));
  }

  // Point i of CRDOE names the stored design holding observation i: its
  // responses are the analysis's of its variables and, after a fit, the
  // fitted value plus the residual of observation i.
  void ExpectPointsHoldObservations(const std::vector<int>& ids, bool responses, bool fitted) {
    const Response f = m_mode == "quadratic" ? Response(QuadraticF) : Response(LinearF);
    const Response g = m_mode == "quadratic" ? Response(QuadraticG) : Response(LinearG);
    std::optional<CResidual> res[2];
    if (fitted)
      for (int r : {kF, kG}) {
        res[r] = results::Find<CResidual>(Open(), {kTask, r, 0});
        ASSERT_TRUE(res[r].has_value());
      }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE("observation " + std::to_string(i) + ", point " + std::to_string(ids[i]));
      const CDPoint p = Design(kTask, ids[i]);
      std::valarray<double> dv, resp;
      p.GetIndDV(dv);
      p.GetIndResp(resp);
      ASSERT_EQ(dv.size(), 2u);
      if (!responses)
        continue;
      ASSERT_EQ(resp.size(), 2u);
      EXPECT_NEAR(resp[kF], f(dv[0], dv[1]), 1e-9);
      EXPECT_NEAR(resp[kG], g(dv[0], dv[1]), 1e-9);
      if (!fitted)
        continue;
      for (int r : {kF, kG}) {
        std::valarray<double> yhat, e;
        res[r]->GetResponse(yhat);
        res[r]->GetResidual(e);
        ASSERT_EQ(yhat.size(), ids.size());
        ASSERT_EQ(e.size(), ids.size());
        EXPECT_NEAR(yhat[i] + e[i], resp[r], 1e-8 * (1 + std::fabs(resp[r])));
      }
    }
  }

  // The stored model of response r reproduces the exact response at the
  // stored points and holds exactly the expected terms in own units, with
  // R-squared 1.
  void ExpectExactModel(int r, const std::vector<Term>& terms) {
    SCOPED_TRACE("response " + std::to_string(r));
    const std::optional<CApproxModels> m = results::Find<CApproxModels>(Open(), {kTask, 0, r});
    ASSERT_TRUE(m.has_value());
    std::valarray<int> model;
    std::valarray<double> coef, se;
    m->GetModel(model);
    m->GetCoeff(coef);
    m->GetStdErr(se);
    ASSERT_EQ(model.size(), 2 * coef.size());
    for (const Term& t : terms) {
      SCOPED_TRACE(std::to_string(t.e0) + "," + std::to_string(t.e1));
      bool found = false;
      for (std::size_t k = 0; k < coef.size(); ++k)
        if (model[2 * k] == t.e0 && model[2 * k + 1] == t.e1) {
          found = true;
          EXPECT_NEAR(coef[k], t.coef, 1e-9 * (1 + std::fabs(t.coef)));
        }
      EXPECT_TRUE(found);
    }
    // Terms the response lacks are dropped or hold only round-off.
    for (std::size_t k = 0; k < coef.size(); ++k) {
      bool expected = false;
      for (const Term& t : terms)
        expected = expected || (model[2 * k] == t.e0 && model[2 * k + 1] == t.e1);
      if (!expected) {
        EXPECT_NEAR(coef[k], 0.0, 1e-9) << "term " << k;
      }
    }
    // An exact fit has no residual error: its standard errors are 0.
    ASSERT_EQ(se.size(), coef.size());
    for (double s : se)
      EXPECT_NEAR(s, 0.0, 1e-6);
    const std::optional<CResidual> res = results::Find<CResidual>(Open(), {kTask, r, 0});
    ASSERT_TRUE(res.has_value());
    EXPECT_NEAR(double(res->RSquared), 1.0, 1e-12);
    EXPECT_NEAR(double(res->ErrorSumSquares), 0.0, 1e-12 * double(res->TotalSumSquares));
  }

  std::string m_mode;
};

struct RunCase {
  const char* name;
  DOESpec spec;
  std::string arguments;
  int exit;
  int runStatus, doeStatus;
  int points;           // CRDOE point numbers after the run
  bool responses;       // the stored points hold responses
  bool fitted;          // models and residuals stored
  std::vector<Term> f, g; // exact models of F and G, when checked
};

std::vector<UserPoint> SixPoints() {
  // X0 = 1 .. 6 picks out the designs for the analysis's failures; the
  // second (L = 1) is the one the constraint L >= 2 filters out.
  return {{1, 1}, {2, 4}, {3, 2}, {4, 7}, {5, 3}, {6, 5}};
}

TEST_F(DOERun, Tasks) {
  const std::vector<Term> quadF = {{0, 0, 1}, {1, 0, 2}, {0, 1, -3}, {1, 1, 0.5}, {2, 0, 0.25}, {0, 2, -0.125}};
  const std::vector<Term> quadG = {{1, 1, 1}};
  const std::vector<Term> linF = {{0, 0, 2}, {1, 0, 3}, {0, 1, -1}};
  const std::vector<Term> linG = {{0, 0, 1}, {1, 0, -1}, {0, 1, 2}};
  const RunCase cases[] = {
      {"full factorial, points only",
       {.method = kDOEFactorial, .option = 0, .kind = kDOEPointsOnly}, "quadratic", 0, kRunCompleted,
       kDOEPointsStored, 4, false, false, {}, {}},
      {"half fraction, points and responses",
       {.method = kDOEFactorial, .option = 1, .kind = kDOEPointsResponses}, "quadratic", 0,
       kRunCompleted, kDOEResponsesGathered, 2, true, false, {}, {}},
      {"user points through the constraint filter, points and responses",
       {.method = kDOEUserDefined, .kind = kDOEPointsResponses, .filter = 1, .users = SixPoints()},
       "linear", 0, kRunCompleted, kDOEResponsesGathered, 5, true, false, {}, {}},
      {"face-centred composite, full quadratic",
       {.method = kDOEComposite, .option = 0, .model = kModelFullQuadratic, .kind = kDOEApproximations},
       "quadratic", 0, kRunCompleted, kDOEModelsStored, 9, true, true, quadF, quadG},
      {"user points, designs 2 and 5 failing",
       {.method = kDOEUserDefined, .model = kModelLinear, .kind = kDOEApproximations, .users = SixPoints()},
       "linear 3 6", 0, kRunCompleted, kDOEModelsStored, 4, true, true, linF, linG},
      {"a failure leaving fewer points than the full quadratic's terms: stepwise selection",
       {.method = kDOEUserDefined, .model = kModelFullQuadratic, .kind = kDOEApproximations,
        .users = SixPoints()},
       // On five points no single term of G is significant at 0.1: only F
       // is checked for its model.
       "linear 4", 0, kRunCompleted, kDOEModelsStored, 5, true, true, linF, {}},
      {"every design failing",
       {.method = kDOEUserDefined, .model = kModelLinear, .kind = kDOEApproximations, .users = SixPoints()},
       "linear all", exectest::kFailedStatus, kRunTerminated, kDOEResponsesGathered, 0, false, false, {}, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_mode = c.arguments.substr(0, c.arguments.find(' '));
    Store(c.spec, c.arguments);
    const auto run = Jobexec({"-d", "study", "-t", std::to_string(kTask)});
    ASSERT_EQ(run.Exit(), c.exit) << run.err << Log();
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), c.runStatus);
    EXPECT_EQ(int(r.DOEStatus), c.doeStatus);
    const std::vector<int> ids = PointNumbers();
    EXPECT_EQ(int(ids.size()), c.points);
    ExpectPointsHoldObservations(ids, c.responses, c.fitted);
    if (!c.f.empty())
      ExpectExactModel(kF, c.f);
    if (!c.g.empty())
      ExpectExactModel(kG, c.g);
    if (c.exit != 0) {
      EXPECT_NE(Log().find("Number of points after filtering (0) \n"), std::string::npos) << Log();
    }
    // The next case starts from an empty folder: its own study and log.
    CloseDatabase();
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
      std::filesystem::remove_all(entry.path());
  }
}

} // namespace
