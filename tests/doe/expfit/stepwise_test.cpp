// Mixed forward stepwise regression: the path of entering and leaving terms
// against the independent SciPy reference (the Hald cement data and the noisy
// quadratic), and the edge cases of the selection as one table.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expfit/Stepwise.h"
#include "expfit/StepwiseSelection.h"
#include "expfit_fixture.h"
#include "foundation/journal_fixture.h"

namespace {

using expfit::detail::SelectTerms;
using expfit::detail::StepRecord;
using expfittest::Reference;
using expfittest::VD;
using VI = std::valarray<int>;

struct Selection {
  int result = 99, nSel = -1, ierr = -1;
  VI order;
  VD coef, se, pval;
  std::vector<StepRecord> history;
};

Selection Select(const CMatrix<double>& X, const VD& y, int maxIterations = -1, double alpha = 0.1) {
  Selection s;
  const unsigned n = X.rows(), p = X.cols();
  CMatrix<double>& x = const_cast<CMatrix<double>&>(X);
  VD w(1.0, n), yy(y);
  s.result = SelectTerms(
      int(n), int(p), [&](std::size_t i, std::size_t j) { return x[unsigned(i)][unsigned(j)]; }, w, yy, alpha, alpha,
      maxIterations < 0 ? int(10 * p) : maxIterations, &s.nSel, s.order, s.coef, s.se, s.pval, &s.ierr, &s.history);
  return s;
}

// The Hald data with the four predictors scaled to [-1, 1] after the
// constant, as make_reference.py builds it.
CMatrix<double> HaldX(VD& y) {
  const VD data = Reference::Get().values("hald_data");
  const unsigned n = unsigned(data.size() / 5);
  CMatrix<double> X(n, 5);
  y.resize(n);
  for (unsigned j = 0; j < 4; ++j) {
    double lo = data[j], hi = data[j];
    for (unsigned i = 0; i < n; ++i) {
      lo = std::min(lo, data[i * 5 + j]);
      hi = std::max(hi, data[i * 5 + j]);
    }
    for (unsigned i = 0; i < n; ++i)
      X[i][j + 1] = 2 * (data[i * 5 + j] - lo) / (hi - lo) - 1;
  }
  for (unsigned i = 0; i < n; ++i) {
    X[i][0] = 1;
    y[i] = data[i * 5 + 4];
  }
  return X;
}

// Correlated candidates whose path removes the constant, takes it back and
// has a term leave while none enters.
CMatrix<double> MixedX(VD& y) {
  y = Reference::Get().values("mixed_y");
  return expfittest::RowMajor(Reference::Get().values("mixed_X"), unsigned(y.size()), 5);
}

TEST(MixedForwRegr, PathMatchesTheReference) {
  expfittest::Quadratic q;
  VD haldY, mixedY;
  struct Case {
    const char* name;
    CMatrix<double> X;
    VD y;
  } cases[] = {{"hald", HaldX(haldY), haldY}, {"quad", q.X, q.y}, {"mixed", MixedX(mixedY), mixedY}};
  const Reference& ref = Reference::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Selection s = Select(c.X, c.y);
    const auto& models = ref.all(std::string(c.name) + "_step_model");
    EXPECT_EQ(s.ierr, int(ref.value(std::string(c.name) + "_step_code")));
    EXPECT_EQ(s.result, 0);
    ASSERT_EQ(s.history.size(), models.size());
    for (std::size_t it = 0; it < models.size(); ++it)
      EXPECT_EQ(s.history[it].model, std::vector<int>(models[it].begin(), models[it].end())) << "iteration " << it + 1;
    ASSERT_EQ(unsigned(s.nSel), models.back().size());
    for (int i = 0; i < s.nSel; ++i)
      EXPECT_EQ(s.order[i], int(models.back()[i]));
    const VD coef = ref.values(std::string(c.name) + "_step_coef"), se = ref.values(std::string(c.name) + "_step_se"),
             pv = ref.values(std::string(c.name) + "_step_pv");
    for (int i = 0; i < s.nSel; ++i) {
      EXPECT_TRUE(expfittest::Near(s.coef[i], coef[i], 1e-10)) << i;
      EXPECT_TRUE(expfittest::Near(s.se[i], se[i], 1e-10)) << i;
      EXPECT_NEAR(s.pval[i], pv[i], 1e-12) << i;
    }

    // The two entry points give the same selection.
    const unsigned n = c.X.rows(), p = c.X.cols();
    CMatrix<double> X(c.X);
    VD w(1.0, n), y(c.y), flat(n * p);
    for (unsigned i = 0; i < n; ++i)
      for (unsigned j = 0; j < p; ++j)
        flat[i * p + j] = X[i][j];
    for (int form = 0; form < 2; ++form) {
      int nSel = 0, ierr = 0;
      VI order;
      VD cf(9.0, 1), sd, pvals;
      const int result = form == 0 ? MixedForwRegr(int(n), int(p), X, w, y, 0.1, 0.1, &nSel, order, cf, sd, pvals, &ierr)
                                   : MFRegr(int(n), int(p), flat, w, y, 0.1, 0.1, &nSel, order, cf, sd, pvals, &ierr);
      EXPECT_EQ(result, 0) << form;
      EXPECT_EQ(ierr, s.ierr) << form;
      ASSERT_EQ(nSel, s.nSel) << form;
      ASSERT_EQ(cf.size(), p) << form;
      for (int i = 0; i < nSel; ++i) {
        EXPECT_EQ(order[i], s.order[i]) << form;
        EXPECT_EQ(cf[i], s.coef[i]) << form;
        EXPECT_EQ(pvals[i], s.pval[i]) << form;
      }
    }
  }
}

CMatrix<double> Rows(const std::vector<std::vector<double>>& rows) {
  CMatrix<double> X(unsigned(rows.size()), unsigned(rows[0].size()));
  for (unsigned i = 0; i < X.rows(); ++i)
    for (unsigned j = 0; j < X.cols(); ++j)
      X[i][j] = rows[i][j];
  return X;
}

// 3 x 3 grid on [-1, 1]^2: 1, x1, x2, x1 x2.
std::vector<std::vector<double>> Grid(bool repeatX1) {
  std::vector<std::vector<double>> rows;
  for (double a : {-1.0, 0.0, 1.0})
    for (double b : {-1.0, 0.0, 1.0})
      rows.push_back({1, a, b, repeatX1 ? a : a * b});
  return rows;
}

TEST(MixedForwRegr, EdgeCases) {
  // Noise that no column of the grid explains, and a strong x1 effect.
  const std::vector<double> noise{0.3, -0.2, 0.1, -0.4, 0.25, 0.05, 0.15, -0.1, -0.15};
  std::vector<double> strong;
  for (const auto& r : Grid(false))
    strong.push_back(1 + 4 * r[1] + 1.5 * r[2] + noise[strong.size()]);
  struct Case {
    const char* what;
    std::vector<std::vector<double>> X;
    std::vector<double> y;
    int maxIterations; // -1: 10 p
    int ierr, nSel;
    std::vector<int> order; // the first nSel entries
    int dependent;          // a term that must be tried with p-value 1e10 and never enter, or -1
    bool zeroStatistics;    // p-values 0.0, standard errors zero up to rounding
  } cases[] = {
      // Every model fits a constant response exactly: every p-value is 0.0,
      // every candidate enters, and the first tried wins each tie: x1 first,
      // then x1 x2, which the first iteration's trials left in front of x2.
      {"exact fit, all terms", Grid(false), std::vector<double>(9, 5.0), -1, 54, 4, {0, 1, 3, 2}, -1, true},
      {"exact fit, n - 1 terms", {{1, -1, 1, -1}, {1, 0, 0, 0}, {1, 1, 1, 1}, {1, 2, 4, 8}}, {-1, 1, 3, 5}, -1, 53, 3,
       {0, 1, 3}, -1, true},
      {"duplicated column", Grid(true), strong, -1, 51, 3, {0, 1, 2}, 3, false},
      {"three points", {{1, -1, 0.5}, {1, 0, -1}, {1, 1, 0.7}}, {-5, 5.01, 15}, -1, 53, 2, {0, 1}, -1, false},
      // Stopped by the iteration limit after two iterations (the selection
      // needs four): no stop code, the model of the second iteration.
      {"iteration limit", Grid(false), strong, 1, 0, 3, {0, 1, 2}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    morvtest::LogCapture log;
    Selection s = Select(Rows(c.X), VD(c.y.data(), c.y.size()), c.maxIterations);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.ierr, c.ierr);
    ASSERT_EQ(s.nSel, c.nSel);
    EXPECT_EQ(std::vector<int>(std::begin(s.order), std::begin(s.order) + s.nSel), c.order);
    for (int i = 0; i < s.nSel; ++i)
      if (c.zeroStatistics) {
        EXPECT_LT(std::fabs(s.se[i]), 1e-14) << i;
        EXPECT_EQ(s.pval[i], 0.0) << i;
      } else {
        EXPECT_GT(s.se[i], 1e-6) << i;
        EXPECT_GT(s.pval[i], 0.0) << i;
      }
    if (c.dependent >= 0) {
      bool triedDependent = false;
      for (const StepRecord& r : s.history) {
        EXPECT_EQ(std::count(r.model.begin(), r.model.end(), c.dependent), 0);
        const bool twinIn = std::count(r.model.begin(), r.model.end(), 1) > 0;
        for (std::size_t t = 0; t < r.tried.size(); ++t)
          if (r.tried[t] == c.dependent && twinIn && r.entered != 1) {
            EXPECT_EQ(r.triedP[t], 1e10);
            triedDependent = true;
          }
      }
      EXPECT_TRUE(triedDependent);
    }
    const std::string text = morvtest::MaskTimes(log.text());
    const bool warned =
        text.find("WARN:  (TIME) Maximum number of iterations reached in forward\n     stepwise regression.\n") !=
        std::string::npos;
    EXPECT_EQ(warned, c.maxIterations >= 0) << text;
    if (c.maxIterations >= 0) {
      EXPECT_EQ(int(s.history.size()), c.maxIterations + 1);
    }
  }
}

// Whatever the term that leaves while none enters, it is dropped from the
// previous model and no candidate takes its place unexamined: each model of
// the path differs from the one before by the entering and leaving terms only.
TEST(MixedForwRegr, EveryStepChangesOnlyWhatEntersAndLeaves) {
  expfittest::Quadratic q;
  VD haldY, mixedY;
  const CMatrix<double> hald = HaldX(haldY), mixed = MixedX(mixedY);
  int leftAlone = 0; // steps where a term left and none entered
  for (double alpha : {0.05, 0.1, 0.3, 0.6}) {
    for (const auto& [X, y] : {std::pair{hald, haldY}, std::pair{q.X, q.y}, std::pair{mixed, mixedY}}) {
      Selection s = Select(X, y, -1, alpha);
      std::vector<int> before{0};
      for (const StepRecord& r : s.history) {
        std::vector<int> want = before;
        if (r.entered >= 0 && r.entered != r.left)
          want.push_back(r.entered);
        if (r.left >= 0 && r.entered != r.left)
          want.erase(std::find(want.begin(), want.end(), r.left));
        std::vector<int> got = r.model;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "alpha " << alpha;
        before = r.model;
        leftAlone += r.entered < 0 && r.left >= 0;
      }
    }
  }
  EXPECT_GT(leftAlone, 0) << "no path of the fixture removes a term without an entering one";
}

} // namespace
