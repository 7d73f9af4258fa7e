// The NIST StRD linear-regression sets (Norris, Pontius, Longley) as a
// user's experiment task: the observations entered as user points with
// their responses through the C interface, the task made there, run by
// Jobexec as a program, and the model and the analysis of variance read
// back through the C interface, in the variables' own units.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "capi/capi_fixture.h"
#include "doe/expfit/nist_fixture.h"
#include "execution/jobexec_fixture.h"

namespace {

using expfittest::Certified;
using morvtest::InChild;

// A given response is never analysed again: a run of this program would
// fail the point and show at once.
constexpr const char* kNeverRun = "/bin/false";

struct Case {
  const char* file;
  int model;      // the task's model
  double seTol;   // relative tolerance of the standard errors
};

// What the C interface read back after the run.
struct ReadBack {
  int rcTerms = 0, rcModel = 0, rcAnova = 0, nTerms = 0, nModel = 0;
  std::vector<double> coef, se, t, p, stats;
  std::vector<int> exps;
};

// Defines the task in dir; its ID and the response's ID, or -1 after a
// failing call (the text names it).
std::string DefineTask(const std::filesystem::path& dir, const Certified& c, int model) {
  return InChild(dir, [&] {
    const int k = int(c.rows[0].size()) - 1, n = int(c.rows.size());
    const std::size_t nk = std::size_t(k);
    std::vector<int> inputs(nk, 0);
    std::vector<double> initial(nk), lo(nk), hi(nk), X, R;
    for (std::size_t j = 0; j < nk; ++j) {
      lo[j] = hi[j] = c.rows[0][j + 1];
      for (const auto& row : c.rows) {
        lo[j] = std::min(lo[j], row[j + 1]);
        hi[j] = std::max(hi[j], row[j + 1]);
      }
      initial[j] = 0.5 * (lo[j] + hi[j]);
    }
    for (const auto& row : c.rows) {
      X.insert(X.end(), row.begin() + 1, row.end());
      R.push_back(row[0]);
    }
    const std::vector<int> analyze(std::size_t(n), 0), used(std::size_t(n), 1);
    int resp = 0, task = 0;
    const double rLo = -1e30, rHi = 1e30;
    std::ostringstream out;
    const int rc[] = {MORV_Open_DB("study", 0),
                      MORV_Put_Input_All(k, inputs.data(), initial.data(), lo.data(), hi.data()),
                      MORV_Put_Resp_All_Bounds(1, &resp, &rLo, &rHi),
                      MORV_Put_Task_Type(kDOETask),
                      MORV_Put_DOE_Control_Design(kDOEUserDefined, 0, 0),
                      MORV_Put_DOE_Control_Gen(kDOEApproximations, model),
                      MORV_Put_Analysis_Exe(kNeverRun),
                      MORV_Put_G_Points(k, n, 1, X.data(), analyze.data(), used.data(), R.data()),
                      MORV_Make_Task(&task),
                      MORV_Close_DB()};
    for (std::size_t i = 0; i < std::size(rc); ++i)
      if (rc[i] != MORV_OK)
        return "call " + std::to_string(i) + ": " + morvtest::CodeAndText(rc[i]);
    out << task << " " << resp;
    return out.str();
  }).text;
}

ReadBack Read(const std::filesystem::path& dir, int task, int resp) {
  const std::string text = InChild(dir, [&] {
    std::ostringstream out;
    out.precision(17);
    MORV_Open_DB("study", 0);
    int nTerms = 0, nModel = 0;
    const int rcTerms = MORV_Get_DOE_NTerms(task, resp, &nTerms, &nModel);
    std::vector<double> coef(std::size_t(std::max(nTerms, 0))), se(coef), t(coef), p(coef), stats(15);
    std::vector<int> exps(std::size_t(std::max(nModel, 0)));
    const int rcModel = MORV_Get_DOE_Model(task, resp, coef.data(), exps.data(), se.data(), t.data(), p.data());
    const int rcAnova = MORV_Get_DOE_ANOVA(task, resp, stats.data());
    MORV_Close_DB();
    out << rcTerms << " " << rcModel << " " << rcAnova << " " << nTerms << " " << nModel;
    for (const auto* v : {&coef, &se, &t, &p, &stats})
      for (double x : *v)
        out << " " << x;
    for (int e : exps)
      out << " " << e;
    return out.str();
  }).text;
  std::istringstream in(text);
  ReadBack r;
  in >> r.rcTerms >> r.rcModel >> r.rcAnova >> r.nTerms >> r.nModel;
  const std::size_t p = std::size_t(std::max(r.nTerms, 0));
  for (auto* v : {&r.coef, &r.se, &r.t, &r.p}) {
    v->resize(p);
    for (double& x : *v)
      in >> x;
  }
  r.stats.resize(15);
  for (double& x : r.stats)
    in >> x;
  r.exps.resize(std::size_t(std::max(r.nModel, 0)));
  for (int& e : r.exps)
    in >> e;
  return r;
}

::testing::AssertionResult Agrees(double got, double want, double tol) {
  if (std::fabs(got - want) <= tol * std::fabs(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " vs certified " << want << " (relative error "
                                       << std::fabs(got - want) / std::fabs(want) << ")";
}

// The certified parameter of a term: B0 for the constant, B(j+1) for the
// first power of variable j, B2 for the square of the one variable.
int ParameterOf(const int* exps, int k) {
  int sum = 0, at = -1;
  for (int j = 0; j < k; ++j)
    if (exps[j] != 0) {
      sum += exps[j];
      at = j;
    }
  if (sum == 0)
    return 0;
  return k == 1 ? sum : (sum == 1 ? at + 1 : -1);
}

TEST(NistTask, CertifiedThroughTheCInterface) {
  const Case cases[] = {{"norris.txt", kModelLinear, 1e-8},
                        {"pontius.txt", kModelPureQuadratic, 1e-8},
                        {"longley.txt", kModelLinear, 1e-7}};
  morvtest::TempDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Certified cert = Certified::Read(c.file);
    const int k = int(cert.rows[0].size()) - 1;
    ASSERT_EQ(cert.b.size(), cert.sd.size());
    morvtest::TempDir dir(false);
    std::istringstream ids(DefineTask(dir.path(), cert, c.model));
    int task = 0, resp = 0;
    ASSERT_TRUE(ids >> task >> resp) << ids.str();
    const auto run = morvtest::RunIn(dir.path(), exectest::kJobexec, {"-d", "study", "-t", std::to_string(task)});
    ASSERT_EQ(run.Exit(), 0) << run.err << morvtest::ReadFile(dir.file("morv_000.log"));

    const ReadBack r = Read(dir.path(), task, resp);
    ASSERT_EQ(r.rcTerms, MORV_OK);
    ASSERT_EQ(r.rcModel, MORV_OK);
    ASSERT_EQ(r.rcAnova, MORV_OK);
    ASSERT_EQ(r.nTerms, int(cert.b.size()));
    ASSERT_EQ(r.nModel, r.nTerms * k);
    std::vector<bool> seen(cert.b.size(), false);
    for (int term = 0; term < r.nTerms; ++term) {
      const int b = ParameterOf(&r.exps[std::size_t(term * k)], k);
      SCOPED_TRACE("B" + std::to_string(b));
      ASSERT_GE(b, 0);
      ASSERT_LT(std::size_t(b), cert.b.size());
      seen[std::size_t(b)] = true;
      EXPECT_TRUE(Agrees(r.coef[std::size_t(term)], cert.b[std::size_t(b)], 1e-8)) << "coefficient";
      EXPECT_TRUE(Agrees(r.se[std::size_t(term)], cert.sd[std::size_t(b)], c.seTol)) << "standard error";
    }
    for (std::size_t b = 0; b < seen.size(); ++b)
      EXPECT_TRUE(seen[b]) << "B" << b;
    // stats: model, error, total sum of squares, ..., F0 at 5, root mean
    // square error at 9, R-squared at 12.
    EXPECT_TRUE(Agrees(r.stats[0], cert.ssReg, 1e-8)) << "regression sum of squares";
    EXPECT_TRUE(Agrees(r.stats[1], cert.ssRes, 1e-8)) << "residual sum of squares";
    EXPECT_TRUE(Agrees(r.stats[5], cert.f, 1e-8)) << "F";
    EXPECT_TRUE(Agrees(r.stats[9], cert.rsd, 1e-8)) << "residual standard deviation";
    EXPECT_TRUE(Agrees(r.stats[12], cert.r2, 1e-8)) << "R-squared";
  }
}

} // namespace
