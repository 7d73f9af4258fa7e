// Designs with random variables evaluated by Jobexec, run as a user runs it,
// with a compiled analysis program: sampling statistics against exact
// answers, the sequential statistics against the statistics of the same
// samples taken at once, the numbering of stored samples, samples whose
// analysis failed, the refusals of bad random input, the approximation
// methods on a single design, and pass/fail responses.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "execution/jobexec_fixture.h"
#include "execution/random_study_fixture.h"
#include "relia/RandRespModules.h"
#include "relia/ReliaTables.h"
#include "runstore/CDB.h"

namespace {

using namespace exectest;

// X1 ~ N(4, 1), X2 ~ N(2, 1); r = x1 - x2 >= 0 and r2 = x1 + x2 - 9 <= 0.
RandomStudy TwoNormals(int method, int system, int samples = 4000) {
  RandomStudy s;
  s.vars = {{0, true, {4.0, 1.0}}, {0, true, {2.0, 1.0}}};
  s.resps = {{kLowerSide, 0.0}, {kUpperSide, 0.0}};
  s.terms = "d,s9";
  s.method = method;
  s.system = system;
  s.samples = samples;
  return s;
}

// One random response x0 (or x0 + x1) of the variables given, bounded at
// bound on side.
RandomStudy OneResponse(std::vector<RandVarSpec> vars, const std::string& terms, int side,
                        double bound, int method) {
  RandomStudy s;
  s.vars = vars;
  s.resps = {{side, bound}};
  s.terms = terms;
  s.method = method;
  return s;
}

class RandomRuns : public JobexecRun {
protected:
  void Store(int task, const RandomStudy& s) {
    Open();
    StoreRandomStudy(GetPOD(), task, s);
    CloseDatabase();
  }
  morvtest::ProgramRun Run(int task, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"-d", "study", "-t", std::to_string(task)};
    args.insert(args.end(), more.begin(), more.end());
    return Jobexec(args);
  }
  std::valarray<double> Responses(int task, int id) {
    std::valarray<double> r;
    Design(task, id).GetIndResp(r);
    return r;
  }
};

// Exact answers; a statistic within 4 standard errors of its Monte Carlo
// estimator (within tol where one is given). Response entries: 0 the system
// probability, then mean, standard deviation, probability of failure per
// random response.
TEST_F(RandomRuns, StatisticsMatchExactAnswers) {
  struct Expect {
    int entry;
    double exact;
    double tol; // 0: 4 standard errors
  };
  struct Case {
    const char* what;
    RandomStudy study;
    std::vector<Expect> expect;
  };
  const double N = 4000.0, sd = std::sqrt(2.0);
  const double pr = 0.0786496, pr2 = 0.0169474;
  const std::vector<Expect> normals = {{1, 2.0, 0},   {2, sd, 0},  {3, pr, 0},
                                       {4, -3.0, 0},  {5, sd, 0},  {6, pr2, 0}};
  auto with = [](std::vector<Expect> e, Expect more) {
    e.push_back(more);
    return e;
  };
  const Case cases[] = {
      {"Monte Carlo, series", TwoNormals(0, kRandSeriesPOF), with(normals, {0, 0.0942641, 0})},
      {"Monte Carlo, parallel", TwoNormals(0, kRandParallelPOF), with(normals, {0, 0.0013329, 0})},
      {"Latin hypercube, series", TwoNormals(1, kRandSeriesPOF),
       with(with(normals, {0, 0.0942641, 0}), {1, 2.0, 1e-3})},
      {"Latin hypercube, parallel", TwoNormals(1, kRandParallelPOF),
       with(normals, {0, 0.0013329, 0})},
      {"lognormal, Monte Carlo", OneResponse({{2, true, {200.0, 20.0}}}, "x0", kLowerSide, 180.0, 0),
       {{1, 200.0, 0}, {2, 20.0, 0}, {3, 0.157122, 0}}},
      {"lognormal, Latin hypercube",
       OneResponse({{2, true, {200.0, 20.0}}}, "x0", kLowerSide, 180.0, 1),
       {{1, 200.0, 0}, {2, 20.0, 0}, {3, 0.157122, 0}}},
      {"Weibull, Monte Carlo",
       OneResponse({{3, false, {0.0, 10.0, 2.0}}}, "x0", kLowerSide, 5.0, 0),
       {{3, 0.221199, 0}, {1, 10.0 * std::tgamma(1.5), 0}}},
      {"Weibull, Latin hypercube",
       OneResponse({{3, false, {0.0, 10.0, 2.0}}}, "x0", kLowerSide, 5.0, 1), {{3, 0.221199, 0}}},
      {"two uniforms, Monte Carlo",
       OneResponse({{1, false, {0.0, 1.0}}, {1, false, {0.0, 1.0}}}, "s", kUpperSide, 1.8, 0),
       {{1, 1.0, 0}, {2, std::sqrt(1.0 / 6.0), 0}, {3, 0.02, 0}}},
      {"two uniforms, Latin hypercube",
       OneResponse({{1, false, {0.0, 1.0}}, {1, false, {0.0, 1.0}}}, "s", kUpperSide, 1.8, 1),
       {{3, 0.02, 0}}},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(++task, c.study);
    const auto run = Run(task, {"-m"});
    ASSERT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(Result(task).RunStatus, kRunCompleted);
    const std::valarray<double> r = Responses(task, 0);
    ASSERT_EQ(r.size(), 1 + 3 * c.study.resps.size());
    for (const Expect& e : c.expect) {
      // The estimator's standard error: a probability's, a standard
      // deviation's (sd / sqrt(2N)) or a mean's (the sample sd / sqrt(N)).
      const bool probability = e.entry == 0 || e.entry % 3 == 0;
      const double se = probability ? std::sqrt(e.exact * (1.0 - e.exact) / N)
                        : e.entry % 3 == 2 ? e.exact / std::sqrt(2.0 * N)
                                           : r[std::size_t(e.entry + 1)] / std::sqrt(N);
      const double tol = e.tol > 0.0 ? e.tol : 4.0 * se;
      EXPECT_NEAR(r[std::size_t(e.entry)], e.exact, tol) << "entry " << e.entry;
    }
  }
}

// The statistics a design is stored with (counted sample by sample) equal
// those of its stored samples taken at once, and the design analysed one
// sample at a time equals the design analysed all at once: the samples
// continue the same process stream in both runs.
TEST_F(RandomRuns, SequentialStatisticsEqualTheSamplesTakenAtOnce) {
  constexpr int kSamples = 60; // the serial run starts the program once per sample
  for (int method : {0, 1}) {
    SCOPED_TRACE(method == 0 ? "Monte Carlo" : "Latin hypercube");
    RandomStudy s = TwoNormals(method, kRandSeriesPOF, kSamples);
    s.saveSim = 1;
    const int serial = 2 * method + 1, together = serial + 1;
    Store(serial, s);
    Store(together, s);
    ASSERT_EQ(Run(serial).Exit(), 0) << Log();
    ASSERT_EQ(Run(together, {"-m"}).Exit(), 0) << Log();

    // The design is point 0, its samples 1 .. kSamples.
    EXPECT_EQ(Result(together).NumPoints, kSamples + 1);
    ASSERT_FALSE(PointExists(together, kSamples + 1));
    CMatrix<double> X, Xa, Ra;
    std::valarray<double> design, x, resp;
    Design(together, 0).GetIndDV(design);
    std::valarray<double> full(0.0, 4);
    full[0] = design[0];
    full[1] = 1.0;
    full[2] = design[1];
    full[3] = 1.0;
    X.AppendCol(full);
    for (int id = 1; id <= kSamples; ++id) {
      const CDPoint p = Design(together, id);
      p.GetIndDV(x);
      p.GetIndResp(resp);
      std::valarray<double> in = {x[0], x[1]}, out = {resp[1], resp[4]};
      Xa.AppendCol(in);
      Ra.AppendCol(out);
    }
    delete pDB;
    pDB = new CDB(together, 0);
    std::valarray<CRandResp> table;
    RandRespsOfTask(pDB, table);
    CMatrix<double> Rout;
    RespMatrFromSamplePnts(pDB, kSamples, pDB->m_valnDVarRBOIndices, pDB->m_valnRespRBOIndices,
                           pDB->m_valnRespRBOParams, X, Xa, Ra, table, Rout);
    delete pDB;
    pDB = nullptr;
    const std::valarray<double> stored = Responses(together, 0), one = Responses(serial, 0);
    ASSERT_EQ(stored.size(), Rout.rows());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      const double want = Rout.column(0)[i];
      EXPECT_NEAR(stored[i], want, 1e-12 * std::max(1.0, std::fabs(want))) << "entry " << i;
      EXPECT_NEAR(one[i], stored[i], 1e-12 * std::max(1.0, std::fabs(want))) << "entry " << i;
    }
    // Something was sampled: the standard deviation of r is no constant's.
    EXPECT_GT(stored[2], 1.0);
  }
}

// What a sampling run stores: the first design of a run is point 0, its
// samples follow when they are kept; a study whose only random response is
// the system entry is no random case and is analysed once at its design.
TEST_F(RandomRuns, StoredPointsOfASampledDesign) {
  struct Case {
    const char* what;
    RandomStudy study;
    int points;              // the result's count
    std::valarray<double> r; // point 0's responses, when exact
  };
  RandomStudy kept = TwoNormals(0, kRandSeriesPOF, 3), dropped = kept;
  kept.saveSim = 1;
  RandomStudy none;
  none.vars = {{0, true, {4.0, 1.0}}};
  none.terms = "x0";
  none.objective = 0;
  const Case cases[] = {
      {"samples kept", kept, 4, {}},
      {"samples not kept", dropped, 1, {}},
      {"no random response", none, 1, {4.0}},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(++task, c.study);
    const auto run = Run(task);
    ASSERT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(Result(task).NumPoints, c.points);
    for (int id = 0; id < c.points; ++id)
      EXPECT_TRUE(PointExists(task, id)) << id;
    EXPECT_FALSE(PointExists(task, c.points));
    if (c.r.size() > 0) {
      const std::valarray<double> r = Responses(task, 0);
      ASSERT_EQ(r.size(), c.r.size());
      for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i], c.r[i]);
    }
  }
  // The kept samples are sample points of design 0's random variables.
  for (int id = 1; id <= 3; ++id) {
    const std::valarray<double> r = Responses(1, id);
    std::valarray<double> x;
    Design(1, id).GetIndDV(x);
    EXPECT_DOUBLE_EQ(r[1], x[0] - x[1]) << id;
    EXPECT_DOUBLE_EQ(r[4], x[0] + x[1] - 9.0) << id;
  }
}

// Samples whose analysis failed are stored (as sample points) but left out
// of the design's statistics: no response value of 0 enters them. X2 ~ U(0,
// 1) is no input of r = x0 - x1; the program fails wherever x2 > 0.7, about
// a third of the samples. The design's mean, standard deviation and
// probability of failure are those of the samples analysed, computed here
// from the stored samples; a single analysis whose design saw a failed
// analysis still ends as failed, its design stored.
TEST_F(RandomRuns, SamplesWhoseAnalysisFailedAreLeftOutOfTheStatistics) {
  constexpr int kSamples = 60;
  RandomStudy s = OneResponse({{0, true, {4.0, 1.0}}, {0, true, {2.0, 1.0}}, {1, false, {0.0, 1.0}}},
                              "d,f0.7", kLowerSide, 0.0, 0);
  s.samples = kSamples;
  s.saveSim = 1;
  Store(1, s);
  const auto run = Run(1); // one analysis per sample
  EXPECT_EQ(run.Exit(), kFailedStatus) << run.err;
  ASSERT_TRUE(PointExists(1, kSamples)) << Log();
  double sum = 0.0, sumSq = 0.0, failing = 0.0;
  int analysed = 0, failed = 0;
  for (int id = 1; id <= kSamples; ++id) {
    std::valarray<double> x;
    Design(1, id).GetIndDV(x);
    if (x[2] > 0.7) {
      ++failed;
      continue;
    }
    const double r = Responses(1, id)[1];
    EXPECT_DOUBLE_EQ(r, x[0] - x[1]) << id;
    ++analysed;
    sum += r;
    sumSq += r * r;
    failing += r < 0.0 ? 1.0 : 0.0;
  }
  ASSERT_GT(failed, 0);
  ASSERT_GT(analysed, 1);
  const double n = analysed, mean = sum / n;
  const double sd = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  const std::valarray<double> r = Responses(1, 0);
  ASSERT_EQ(r.size(), 4u);
  const double want[] = {failing / n, mean, sd, failing / n};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(r[i], want[i], 1e-12 * std::max(1.0, std::fabs(want[i]))) << "entry " << i;
}

class RefusedRuns : public RandomRuns {
protected:
  void ExpectFailed(int task, const std::vector<std::string>& logLines) {
    const auto run = Run(task, {"-m"});
    EXPECT_EQ(run.Exit(), kFailedStatus) << run.err;
    EXPECT_EQ(Result(task).RunStatus, kRunTerminated);
    const std::string log = Log();
    for (const std::string& line : logLines)
      EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
    EXPECT_FALSE(PointExists(task, 1));
    std::remove(m_dir.file("morv_000.log").c_str());
  }
};

// Random input that no law takes, found when the first design is sampled,
// and a method code that names no method.
TEST_F(RefusedRuns, BadRandomInput) {
  struct Case {
    const char* what;
    RandomStudy study;
    std::vector<std::string> lines;
  };
  RandomStudy method7 = TwoNormals(7, kRandSeriesPOF, 10);
  const Case cases[] = {
      {"standard deviation 0",
       OneResponse({{0, true, {4.0, 0.0}}}, "x0", kLowerSide, 0.0, 0),
       {"Invalid value of the Standard Deviation for\n", "       the Normal distribution:\n",
        "       The supplied value = 0\n", "       The allowed value should be > 0\n"}},
      {"lognormal mean 1",
       OneResponse({{2, true, {1.0, 0.5}}}, "x0", kLowerSide, 0.0, 1),
       {"Invalid value of the Mean for the Log Normal distribution:\n",
        "       The supplied value = 1\n", "       The allowed value should be > 1\n"}},
      {"uniform upper below lower",
       OneResponse({{1, false, {1.0, 0.0}}}, "x0", kLowerSide, 0.0, 0),
       {"Invalid specification of bounds for the Uniform distribution:\n",
        "       Upper bound (2nd parameter) is < Lower bound (1st parameter)\n",
        "       (0 < 1)\n"}},
      {"method 7", method7, {"Invalid method specified for RBO.\n"}},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(++task, c.study);
    ExpectFailed(task, c.lines);
  }
}

// The approximation methods fit a surface to the designs of the run: one
// design is one row, too few for any surface, so its evaluation fails and
// the run ends terminated, the design stored without statistics.
TEST_F(RefusedRuns, ApproximationMethodsOnOneDesign) {
  for (int method : {2, 3, 4}) {
    SCOPED_TRACE(method);
    Store(method, TwoNormals(method, kRandSeriesPOF, 10));
    ExpectFailed(method, {"ERROR: ", "Could not construct approximations for random responses.\n"});
    CDPoint start = Design(method, 0);
    std::valarray<double> r;
    start.GetIndResp(r);
    EXPECT_EQ(r.size(), 0u);
  }
}

// A first point whose sample violates a pass/fail response ends the run.
TEST_F(RefusedRuns, FirstPointViolatingAPassFailResponse) {
  RandomStudy s = TwoNormals(0, kRandSeriesPOF, 20);
  s.terms = "d,s9,x0";
  s.passFail = true;
  s.passFailBound = 0.0; // x1 is near 4: every sample fails
  Store(1, s);
  ExpectFailed(1, {"The initial point violated the pass/fail constraints.\n"});
}

} // namespace

namespace {

using namespace exectest;

// A gradient optimization on the statistics of random responses: minimize
// the mean of x0 + x1 - 9 with the mean of x0 - x1 at least 1, the means of
// X0 ~ N(m0, 1) and X1 ~ N(m1, 1) its variables (m1 >= 2). Latin hypercube
// means of linear responses are the exact means, so the optimum is m0 = 3,
// m1 = 2 with objective -4, within the task's violation threshold CTMIN.
TEST_F(RandomRuns, GradientOptimizationOnTheStatistics) {
  RandomStudy s;
  s.type = kDGOTask;
  s.vars = {{0, true, {5.0, 1.0}, 0.0, 10.0}, {0, true, {3.0, 1.0}, 2.0, 10.0}};
  s.resps = {{kLowerSide, 1.0}, {kUpperSide, 100.0}};
  s.terms = "d,s9";
  s.method = 1;
  s.samples = 50;
  s.objective = 4; // the mean of x0 + x1 - 9
  Store(1, s);
  const auto run = Run(1, {"-m"});
  ASSERT_EQ(run.Exit(), 0) << run.err << Log();
  const CResult r = Result(1);
  EXPECT_EQ(r.RunStatus, kRunCompleted);
  EXPECT_NEAR(r.BestObjective, -4.0, 0.02);
  // The designs stored carry statistics: the mean of x0 - x1 beside its
  // standard deviation sqrt(2) and its probability of failure.
  const std::valarray<double> last = Responses(1, 0);
  EXPECT_NEAR(last[2], std::sqrt(2.0), 0.05);
}

} // namespace
