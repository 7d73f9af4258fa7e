// The experiment module: refused requests when it is called directly on a
// problem copy, and whole tasks run by Jobexec with a compiled analysis
// program on the task-execution study (X0 in [0, 10], X1 in [0.5, 8]; design
// columns X0, C, L, X1; responses G, LR, F with independent F and G).
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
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
#include "tables/CDSet.h"
#include "tables/CDVar.h"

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

// The ID of a discrete set that the refusal table gives both variables.
constexpr int kOneValueSet = 13;

// Independent responses, by their place among the task's independent ones.
constexpr int kF = 0, kG = 1;

using Response = std::function<double(double x0, double x1)>;

double QuadraticF(double x0, double x1) {
  return 1 + 2 * x0 - 3 * x1 + 0.5 * x0 * x1 + 0.25 * x0 * x0 - 0.125 * x1 * x1;
}
double QuadraticG(double x0, double x1) { return x0 * x1; }
double LinearF(double x0, double x1) { return 2 + 3 * x0 - x1; }
double LinearG(double x0, double x1) { return 1 - x0 + 2 * x1; }
double NoisyF(double x0, double x1) { return QuadraticF(x0, x1) + 0.5 * std::sin(3 * x0 + 7 * x1); }
double NoisyG(double x0, double x1) { return QuadraticG(x0, x1) + 0.3 * std::cos(x0 - 2 * x1); }

// The analysis program's responses F and G in one of its modes.
std::pair<Response, Response> ResponsesOf(const std::string& mode) {
  if (mode == "quadratic")
    return {QuadraticF, QuadraticG};
  if (mode == "noisy")
    return {NoisyF, NoisyG};
  return {LinearF, LinearG};
}

// A term of a stored model: exponents of X0 and X1, and its coefficient.
struct Term {
  int e0, e1;
  double coef;
};

// A response's model and statistics as NumPy and SciPy compute them
// (taguchi_values.py, run by hand): per term its exponents of X0 and X1,
// coefficient, standard error, t and p; then the error mean square and the
// fourteen figures of the analysis of variance in the residual record's
// order (model, error and total sums of squares, model mean square, F0, P,
// sum of residuals, PRESS, root mean square error, mean, coefficient of
// variation, R-squared, adjusted and PRESS R-squared).
struct RefTerm {
  int e0, e1;
  double coef, se, t, p;
};
struct Reference {
  std::vector<RefTerm> terms;
  std::array<double, 15> figures;
};

// The Taguchi L9 design of two variables (the 3 x 3 grid X0 in {0, 5, 10},
// X1 in {0.5, 4.25, 8}) on the noisy quadratic, full quadratic model.
const Reference kTaguchiF = {
    {{0, 0, 0.5429722674164932, 0.42319490871726867, 1.2830311901962088, 0.28961961085742266},
     {1, 0, 2.2281367681958764, 0.12970534654277452, 17.178449675249713, 0.00042977978686707587},
     {0, 1, -2.981217906588592, 0.18945383523601297, -15.735854082208082, 0.0005578552776426643},
     {1, 1, 0.4891744621814932, 0.010964550266635453, 44.6141839186989, 2.4789453539387774e-05},
     {2, 0, 0.2347134938551707, 0.011629661769298043, 20.182314714844697, 0.00026590881529178165},
     {0, 2, -0.12259811540966314, 0.02067495425652985, -5.929788955684994, 0.009584830637707155}},
    {0.16906129108534074, 7263.143240289392, 0.5071838732560222, 7263.650424162648, 1452.6286480578785,
     8592.319618123605, 1.9809217022563136e-06, -1.1102230246251565e-14, 5.934287428577807,
     0.41117063499882955, 15.82438044583057, 0.025983363860994972, 0.9999301750712605, 0.999813800190028,
     0.9991830158278492}};
const Reference kTaguchiG = {
    {{0, 0, 0.18524658855069434, 0.08434483358253765, 2.1963003622434902, 0.11557099640033405},
     {1, 0, -0.09132114404713904, 0.025850915603109387, -3.5326077207166615, 0.03856713312091576},
     {0, 1, -0.11159717622323892, 0.0377590842314001, -2.95550537029274, 0.05975942794865637},
     {1, 1, 1.013477049338906, 0.0021852889732295573, 463.7725544558649, 2.210794344928848e-08},
     {2, 0, 0.004543514739252685, 0.002317848977734211, 1.9602289807915574, 0.14481984780447948},
     {0, 2, 0.006819298503291743, 0.004120620404860818, 1.654920335599823, 0.19651513568356502}},
    {0.006715529854479413, 6289.366694440071, 0.02014658956343824, 6289.3868410296345, 1257.8733388880141,
     187308.12998306955, 1.9465584350307072e-08, -1.7277845820728999e-13, 0.20909546261428702,
     0.0819483364961084, 21.167157784637563, 0.003871485124733366, 0.999996796732325, 0.9999914579528667,
     0.9999667542372731}};

// got within tol of want, relative to |want| or, for a value that is zero
// up to round-off (the sum of residuals), to scale.
::testing::AssertionResult Near(double got, double want, double tol, double scale = 0.0) {
  if (std::fabs(got - want) <= tol * std::max(std::fabs(want), scale))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs " << want << " (difference " << got - want << ")";
}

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
    const auto [f, g] = ResponsesOf(m_mode);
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

  // The stored model of response r and its fifteen figures against ref.
  void ExpectReference(int r, const Reference& ref) {
    SCOPED_TRACE("response " + std::to_string(r));
    constexpr double kTol = 1e-9;
    // Probabilities are series in 1 - P: in a far tail they keep 1e-15
    // absolute, not 1e-9 relative.
    constexpr double kTail = 1e-6;
    const std::optional<CApproxModels> m = results::Find<CApproxModels>(Open(), {kTask, 0, r});
    ASSERT_TRUE(m.has_value());
    std::valarray<int> model;
    std::valarray<double> coef, se, t, p;
    m->GetModel(model);
    m->GetCoeff(coef);
    m->GetStdErr(se);
    m->GetTStat(t);
    m->GetPValue(p);
    ASSERT_EQ(coef.size(), ref.terms.size());
    ASSERT_EQ(model.size(), 2 * coef.size());
    ASSERT_EQ(se.size(), coef.size());
    ASSERT_EQ(t.size(), coef.size());
    ASSERT_EQ(p.size(), coef.size());
    for (const RefTerm& w : ref.terms) {
      SCOPED_TRACE(std::to_string(w.e0) + "," + std::to_string(w.e1));
      std::size_t k = 0;
      while (k < coef.size() && !(model[2 * k] == w.e0 && model[2 * k + 1] == w.e1))
        ++k;
      ASSERT_LT(k, coef.size());
      EXPECT_TRUE(Near(coef[k], w.coef, kTol)) << "coefficient";
      EXPECT_TRUE(Near(se[k], w.se, kTol)) << "standard error";
      EXPECT_TRUE(Near(t[k], w.t, kTol)) << "t";
      EXPECT_TRUE(Near(p[k], w.p, kTol, kTail)) << "p";
    }
    const std::optional<CResidual> res = results::Find<CResidual>(Open(), {kTask, r, 0});
    ASSERT_TRUE(res.has_value());
    const double got[15] = {res->ErrorMeanSquare, res->ModelSumSquares, res->ErrorSumSquares,
                            res->TotalSumSquares, res->ModelMeanSquare, res->ModelF0,
                            res->ModelP, res->SumResiduals, res->PRESS,
                            res->RootMeanSquareError, res->MeanResponse, res->CoeffOfVariation,
                            res->RSquared, res->AdjustedRSquared, res->PRESSRSquared};
    const double yScale = std::fabs(ref.figures[10]);
    for (std::size_t k = 0; k < 15; ++k)
      EXPECT_TRUE(Near(got[k], ref.figures[k], kTol, k == 7 ? yScale : k == 6 ? kTail : 0.0)) << "figure " << k;
  }

  // Each independent variable of the stored points takes the N equally
  // spaced levels of its bounds once each (N points).
  void ExpectLatin(const std::vector<int>& ids) {
    const double lo[2] = {0.0, 0.5}, hi[2] = {10.0, 8.0};
    const int N = int(ids.size());
    for (int j = 0; j < 2; ++j) {
      std::set<long> levels;
      for (int id : ids) {
        std::valarray<double> dv;
        Design(kTask, id).GetIndDV(dv);
        ASSERT_EQ(dv.size(), 2u);
        const double level = (dv[std::size_t(j)] - lo[j]) / (hi[j] - lo[j]) * (N - 1);
        EXPECT_NEAR(level, std::round(level), 1e-9) << "variable " << j << ", point " << id;
        levels.insert(std::lround(level));
      }
      EXPECT_EQ(int(levels.size()), N) << "variable " << j;
      EXPECT_EQ(*levels.begin(), 0) << "variable " << j;
      EXPECT_EQ(*levels.rbegin(), N - 1) << "variable " << j;
    }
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
  std::vector<int> ids = {};             // the CRDOE point numbers, when checked
  const Reference* refF = nullptr;       // models against NumPy and SciPy
  const Reference* refG = nullptr;
  bool latin = false;                    // the points form a Latin hypercube in the bounds
  const char* out = nullptr;             // a line Jobexec writes to standard output
  std::vector<std::pair<double, double>> designs = {}; // (X0, X1) of the points named, when checked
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
      {"Taguchi L9 on a noisy quadratic: the statistics against NumPy and SciPy",
       {.method = kDOETaguchi, .option = 9, .model = kModelFullQuadratic, .kind = kDOEApproximations},
       "noisy", 0, kRunCompleted, kDOEModelsStored, 9, true, true, {}, {}, {}, &kTaguchiF, &kTaguchiG},
      // The evaluation stores the selected points under the numbers 0 .. 3.
      {"a 3 x 3 user grid cut to a D-optimal 4: the corners, fitted exactly",
       {.method = kDOEUserDefined, .model = kModelLinear, .kind = kDOEApproximations, .dopt = 1, .nD = 4,
        .users = doetest::Grid3x3()},
       "linear", 0, kRunCompleted, kDOEModelsStored, 4, true, true, linF, linG, {0, 1, 2, 3}, nullptr,
       nullptr, false, nullptr, {{4, 1}, {6, 1}, {4, 3}, {6, 3}}},
      {"Latin hypercube",
       {.method = kDOELatinHypercube, .option = 6, .kind = kDOEPointsResponses}, "quadratic", 0,
       kRunCompleted, kDOEResponsesGathered, 6, true, false, {}, {}, {}, nullptr, nullptr, true},
      {"optimal Latin hypercube, its progress on standard output",
       {.method = kDOEOptimalLatinHypercube, .option = 6, .kind = kDOEPointsResponses}, "quadratic", 0,
       kRunCompleted, kDOEResponsesGathered, 6, true, false, {}, {}, {}, nullptr, nullptr, true,
       "Iteration #: 000\t\tOptimality criterion = "},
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
    if (!c.ids.empty()) {
      EXPECT_EQ(ids, c.ids);
    }
    if (c.refF)
      ExpectReference(kF, *c.refF);
    if (c.refG)
      ExpectReference(kG, *c.refG);
    if (c.latin)
      ExpectLatin(ids);
    if (!c.designs.empty()) {
      ASSERT_EQ(ids.size(), c.designs.size());
      for (std::size_t i = 0; i < ids.size(); ++i) {
        std::valarray<double> dv;
        Design(kTask, ids[i]).GetIndDV(dv);
        ASSERT_EQ(dv.size(), 2u);
        EXPECT_EQ(std::make_pair(dv[0], dv[1]), c.designs[i]) << "observation " << i;
      }
    }
    if (c.out) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    if (c.exit != 0) {
      EXPECT_NE(Log().find("Number of points after filtering (0) \n"), std::string::npos) << Log();
    }
    // The next case starts from an empty folder: its own study and log.
    CloseDatabase();
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
      std::filesystem::remove_all(entry.path());
  }
}

// At debug level 1 the module writes its intermediate data to the log, in
// the order of the run; at level 0 none of it.
TEST_F(DOERun, DebugDumps) {
  const std::vector<std::string> matrices = {
      "\nLower bounds for scaled Independent DVs\n", "\nUpper bounds for scaled Independent DVs\n",
      "\nWeights\n", "\nDesign matrix D in unscaled coordinates\n", "\ntest lowerbound\n",
      "\ntest upperbound\n", "\nDesign matrix D in scaled coordinates\n",
      "\nModel matrix X in scaled coordinates\n"};
  const std::string rules = "\n=================================\n=================================";
  struct Case {
    const char* what;
    DOESpec spec;
    std::string arguments;
    std::string first, second;    // the counts of the first and the second call
    std::vector<std::string> fit; // after the second call's matrices
  } cases[] = {
      {"standard model",
       {.method = kDOEComposite, .model = kModelFullQuadratic, .kind = kDOEApproximations},
       "quadratic", "\n # of points: 9\n # of terms: 6", "\n # of points: 9\n # of terms: 6",
       {"\nMatrix of independent responses\n", rules + "\n=====   Standard Model" + rules, "\nX:\n",
        "\nMatrix of responses\n", "\nWeights:\n", "\nCoefficients\n"}},
      {"mixed forward regression after a failure",
       {.method = kDOEUserDefined, .model = kModelFullQuadratic, .kind = kDOEApproximations,
        .users = SixPoints()},
       "linear 4", "\n # of points: 6\n # of terms: 6", "\n # of points: 5\n # of terms: 6",
       {"\nMatrix of independent responses\n",
        rules + "\n=====   Mixed Forward Regression" + rules,
        "\n=================================\n   Response # 0\n=================================",
        "\n New # terms: ", "\nOriginal array of exponents:\n", "\nOrder of terms in the final model:\n",
        "\n New # terms: ", "\nNew array of exponents:\n", "\nCoefficients:\n",
        "\n Yet More New # terms UNSCALED: ", "\nNew Array of exponents (model array) UNSCALED:\n",
        "\nCoefficients UNSCALED:\n", "\n   Response # 1\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_mode = c.arguments.substr(0, c.arguments.find(' '));
    for (const char* level : {"1", "0"}) {
      SCOPED_TRACE(std::string("debug level ") + level);
      Store(c.spec, c.arguments);
      const auto run = Jobexec({"-d", "study", "-t", std::to_string(kTask), "-D", level});
      ASSERT_EQ(run.Exit(), 0) << run.err << Log();
      const std::string log = Log();
      if (std::string(level) == "0") {
        EXPECT_EQ(log.find("Design matrix D in scaled coordinates"), std::string::npos) << log;
        EXPECT_EQ(log.find(" # of terms: "), std::string::npos) << log;
      } else {
        std::size_t at = 0;
        const std::string exps = "\nOriginal array of exponents:\n";
        std::vector<std::string> order = {c.first + exps};
        order.insert(order.end(), matrices.begin(), matrices.end());
        order.push_back(c.second + exps);
        order.insert(order.end(), matrices.begin(), matrices.end());
        order.insert(order.end(), c.fit.begin(), c.fit.end());
        for (const std::string& piece : order) {
          const std::size_t found = log.find(piece, at);
          ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << piece << "\n" << log;
          at = found + piece.size();
        }
      }
      CloseDatabase();
      for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        std::filesystem::remove_all(entry.path());
    }
  }
}

// Tasks that the run refuses: Jobexec ends with 666, the result is stored
// as terminated, and the log holds the refusal's entry.
TEST_F(DOERun, RefusedTasks) {
  struct Case {
    doetest::Refusal refusal;
    std::function<void()> amend; // changes to the stored task
    int doeStatus;
  };
  std::vector<Case> cases;
  for (const doetest::Refusal& r : doetest::GenerationRefusals())
    cases.push_back({r, nullptr, kDOEPointsStored});
  // Both variables on a set of the one value 4: the rounded points of a
  // full factorial are all (4, 4).
  const auto oneValueSets = [this] {
    POD* pod = Open();
    CDVar vars(pod);
    vars.TaskID = kTask;
    ASSERT_TRUE(vars.GetObject());
    vars.SetDiscreteRef(std::valarray<int>{kOneValueSet, kOneValueSet});
    vars.PutObject();
    CDSet sets(pod);
    sets.TaskID = kTask;
    ASSERT_TRUE(sets.GetObject());
    sets.AddSet(tablestest::Aux{kOneValueSet, "Four", "", "", {4.0}});
    sets.PutObject();
    CloseDatabase();
  };
  cases.push_back({{"points that collapse after rounding", {.method = kDOEFactorial},
                    "\nERROR: (T) Was not able to transform the continuous points into distinct\n"
                    "       discrete points.\n"
                    "       To overcome it try to increase the move limits or try\n"
                    "       different bounds on design variables.\n",
                    false, 4},
                   oneValueSets, kDOEPointsStored});
  // The gathering has no matrix of independent responses to fill: its
  // exception ends the run before the DOE status moves on.
  cases.push_back({{"models without independent responses",
                    {.method = kDOEComposite, .kind = kDOEApproximations},
                    "\nEXCEPTION:     (T) CMatrix::ReplaceRow invalid row number in expfit/EvaluatedPoints.cpp at line ",
                    false, 9},
                   [this] {
                     DropAnalysisResponses(kTask);
                     // The starting design keeps no analysis responses either.
                     CDPoint start = Design(kTask, 0);
                     start.SetIndResp(std::valarray<double>());
                     start.PutObject();
                     CloseDatabase();
                   },
                   kDOEPointsStored});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal.what);
    m_mode = "quadratic";
    Store(c.refusal.spec, m_mode);
    if (c.amend)
      c.amend();
    const auto run = Jobexec({"-d", "study", "-t", std::to_string(kTask)});
    EXPECT_EQ(run.Exit(), exectest::kFailedStatus) << run.err << Log();
    const std::string log = doetest::StampsAsT(Log());
    EXPECT_NE(log.find(c.refusal.entry), std::string::npos) << log;
    const CResult r = Result(kTask);
    EXPECT_EQ(int(r.RunStatus), kRunTerminated);
    EXPECT_EQ(int(r.DOEStatus), c.doeStatus) << log;
    EXPECT_EQ(int(r.NumPoints), c.refusal.points) << log;
    CloseDatabase();
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
      std::filesystem::remove_all(entry.path());
  }
}

} // namespace
