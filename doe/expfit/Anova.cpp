#include "expfit/Anova.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "expfit/Probability.h"
#include "journal/MorvErr.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok)
    throw std::out_of_range(what);
}

} // namespace

void ANOVAModel(int n, int p, std::valarray<double>& y, std::valarray<double>& e, std::valarray<double>& press,
                double eps, double big, double* ssModel, double* ssError, double* ssTotal, double* msModel,
                double* f0, double* pF, double* sumRes, double* pressSum, double* rmse, double* mean, double* cv,
                double* r2, double* r2Adj, double* r2Press) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    *ssModel = *ssError = *ssTotal = *msModel = *pF = *sumRes = *pressSum = *rmse = *mean = *cv = 0.0;
    *f0 = big;
    *r2 = *r2Adj = *r2Press = 1.0;
    Require(n >= 0 && p >= 0, "ANOVAModel: negative number of points or terms");
    const std::size_t nn = std::size_t(n);
    Require(y.size() >= nn && e.size() >= nn && press.size() >= nn, "ANOVAModel: fewer values than points");
    if (n == 0)
      return;

    double sy = 0.0;
    for (std::size_t i = 0; i < nn; ++i) {
      *sumRes += e[i];
      *ssError += e[i] * e[i];
      *pressSum += press[i] * press[i];
      sy += y[i];
    }
    *mean = sy / n;
    // Sum of squares about the mean, the stable form of sum y^2 - (sum y)^2 / n:
    // responses with a large mean and a small spread lose every digit in the
    // difference of the two sums.
    for (std::size_t i = 0; i < nn; ++i)
      *ssTotal += (y[i] - *mean) * (y[i] - *mean);
    *ssModel = *ssTotal - *ssError;
    if (p > 1)
      *msModel = *ssModel / (p - 1);

    if (p < n) {
      const double s2 = *ssError / (n - p);
      *rmse = std::sqrt(s2);
      if (std::fabs(s2) > eps) {
        if (std::fabs(*msModel) > eps) {
          *f0 = *msModel / s2;
          int df1 = p - 1, df2 = n - p;
          double prob = 0.0;
          dprob_(&df1, &df2, f0, &prob);
          *pF = 1.0 - prob;
        } else {
          *f0 = 0.0;
          *pF = 1.0;
        }
      }
    }
    if (std::fabs(*rmse) > eps) {
      if (std::fabs(*mean) > eps)
        *cv = *rmse / *mean;
      else
        *cv = *mean < 0.0 ? -big : big;
    }
    if (std::fabs(*ssError) > eps)
      *r2 = std::fabs(*ssTotal) > eps ? 1.0 - *ssError / *ssTotal : -big;
    if (std::fabs(*pressSum) > eps)
      *r2Press = std::fabs(*ssTotal) > eps ? 1.0 - *pressSum / *ssTotal : -big;
    if (p < n)
      *r2Adj = 1.0 - (n - 1) * (1.0 - *r2) / (n - p);
  });
}

int ANOVACoeffs(int n, int p, std::valarray<double>& b, std::valarray<double>& dInv, double mse, double eps,
                double big, std::valarray<double>& se, std::valarray<double>& t, std::valarray<double>& pv,
                std::valarray<int>& failed) {
  return morv::RelogAny(__FILE__, __LINE__, [&] {
    Require(p >= 0, "ANOVACoeffs: negative number of terms");
    const std::size_t np = std::size_t(p);
    Require(b.size() >= np && dInv.size() >= np, "ANOVACoeffs: fewer values than terms");
    se.resize(np, 0.0);
    t.resize(np, big);
    pv.resize(np, 0.0);
    int nu = n - p;
    std::vector<int> listed;
    for (std::size_t j = 0; j < np; ++j) {
      // The guards are relative to the coefficient, not absolute: in own
      // units a coefficient of 7e-7 with a standard error of 2e-10 (a
      // variance of 2e-20, far below eps) is well determined. Only a zero
      // variance, or one that would give |t| above 1/eps, leaves the term
      // without its test.
      const double v = mse * dInv[j];
      if (v > 0.0)
        se[j] = std::sqrt(v);
      // A term without a standard error keeps t = big and p-value 0.0.
      if (!(se[j] > 0.0 && se[j] > eps * std::fabs(b[j])))
        continue;
      t[j] = b[j] / se[j];
      if (nu < 1)
        continue;
      double negAbs = -std::fabs(t[j]), prob = 0.0;
      int ifault = 0;
      dpval_(&negAbs, &nu, &prob, &ifault);
      if (ifault != 0)
        listed.push_back(int(j));
      else
        pv[j] = 2.0 * prob;
    }
    if (!listed.empty()) {
      if (failed.size() < listed.size()) {
        std::valarray<int> grown(0, listed.size());
        for (std::size_t k = 0; k < failed.size(); ++k)
          grown[k] = failed[k];
        failed.resize(listed.size());
        failed = grown;
      }
      for (std::size_t k = 0; k < listed.size(); ++k)
        failed[k] = listed[k];
    }
    return int(listed.size());
  });
}
