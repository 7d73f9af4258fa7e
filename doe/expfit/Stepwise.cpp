#include "expfit/Stepwise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "expfit/As274.h"
#include "expfit/Probability.h"
#include "expfit/StepwiseSelection.h"
#include "expgen/TriFactor.h"
#include "journal/Journal.h"

namespace {

using expfit::detail::StepRecord;
using VD = std::valarray<double>;
using VI = std::valarray<int>;

// Stop and failure codes of ierr.
enum : int {
  kNoChange = 51,       // no candidate enters and no term leaves
  kEnterIsRemove = 52,  // the entering candidate is also the term to remove
  kSaturated = 53,      // n - 1 terms and no term leaves
  kAllTerms = 54,       // all p terms and no term leaves
  kRepeated = 55,       // the model of an earlier iteration again
  kClearFailed = 61,
  kCovFailed = 62,
  kProbFailed = 63,
  kIncludFailed = 64,
  kRegcfFailed = 65,
  kSingFailed = 66,
  kSsFailed = 67,
  kTolsetFailed = 68,
  kVmoveFailed = 69,
};

// P-value that keeps a dependent column from entering.
constexpr double kDependentP = 1e10;

// A failed routine: ierr code and the routine's own indicator.
struct Failure {
  int code, fault;
};

// The AS 274 reduction of one selection, with its work arrays allocated once.
class Reduction {
public:
  Reduction(int n, int p)
      : m_n(n), m_p(p), m_nrbar(p * (p - 1) / 2), m_dimcov(p * (p + 1) / 2), m_d(p), m_rbar(std::max(1, m_nrbar)),
        m_thetab(p), m_tol(p), m_rss(p), m_work(p), m_rinv(std::max(1, m_nrbar)), m_covmat(m_dimcov), m_sterr(p),
        m_beta(p), m_lindep(p), m_order(p) {
    for (int j = 0; j < p; ++j)
      m_order[j] = j;
  }

  void Clear() {
    int fault = 0;
    clearvb_(&m_p, &m_nrbar, m_d.data(), m_rbar.data(), m_thetab.data(), &m_sserr, &fault);
    if (fault)
      throw Failure{kClearFailed, fault};
  }

  void Include(double weight, std::vector<double>& row, double y) {
    int fault = 0;
    includ_(&m_p, &m_nrbar, &weight, row.data(), &y, m_d.data(), m_rbar.data(), m_thetab.data(), &m_sserr, &fault);
    if (fault)
      throw Failure{kIncludFailed, fault};
  }

  // Moves the term at 1-based position from to position to.
  void Move(int from, int to) {
    int fault = 0;
    vmove_(&m_p, &m_nrbar, m_order.data(), m_d.data(), m_rbar.data(), m_thetab.data(), m_rss.data(), &from, &to,
           m_tol.data(), &fault);
    if (fault)
      throw Failure{kVmoveFailed, fault};
  }

  // 1-based position of term j.
  int PositionOf(int j) const {
    return int(std::find(m_order.begin(), m_order.end(), j) - m_order.begin()) + 1;
  }
  int TermAt(int position) const { return m_order[position - 1]; }
  const std::vector<int>& Order() const { return m_order; }

  // Fits the model of the first k positions. False when one of them is
  // linearly dependent (nothing else is computed then); otherwise coef, se
  // and pv (k values each) hold the fit.
  bool Fit(int k, std::vector<double>& coef, std::vector<double>& se, std::vector<double>& pv) {
    int fault = 0;
    singul_(&m_p, &m_nrbar, m_d.data(), m_rbar.data(), m_thetab.data(), &m_sserr, m_tol.data(), m_lindep.data(),
            m_work.data(), &fault);
    if (fault > 0)
      throw Failure{kSingFailed, fault};
    if (std::any_of(m_lindep.begin(), m_lindep.begin() + k, [](int v) { return v != 0; }))
      return false;
    tolset_(&m_p, &m_nrbar, m_d.data(), m_rbar.data(), m_tol.data(), m_work.data(), &fault);
    if (fault)
      throw Failure{kTolsetFailed, fault};
    ss_(&m_p, m_d.data(), m_thetab.data(), &m_sserr, m_rss.data(), &fault);
    if (fault)
      throw Failure{kSsFailed, fault};
    // Without residual degrees of freedom there is no variance estimate: the
    // standard errors are 0 and so are the p-values.
    int nu = m_n - k;
    double var = nu >= 1 ? m_rss[k - 1] / nu : 0.0;
    cov_(&m_p, &m_nrbar, m_d.data(), m_rbar.data(), &k, m_rinv.data(), &var, m_covmat.data(), &m_dimcov,
         m_sterr.data(), &fault);
    if (fault)
      throw Failure{kCovFailed, fault};
    regcf_(&m_p, &m_nrbar, m_d.data(), m_rbar.data(), m_thetab.data(), m_tol.data(), m_beta.data(), &k, &fault);
    if (fault)
      throw Failure{kRegcfFailed, fault};
    coef.assign(m_beta.begin(), m_beta.begin() + k);
    se.assign(m_sterr.begin(), m_sterr.begin() + k);
    pv.assign(k, 0.0);
    for (int i = 0; i < k; ++i) {
      if (!(std::fabs(se[i]) > m_tol[i]))
        continue;
      double t = -std::fabs(coef[i] / se[i]), prob = 0.0;
      dpval_(&t, &nu, &prob, &fault);
      if (fault)
        throw Failure{kProbFailed, fault};
      pv[i] = 2.0 * prob;
    }
    return true;
  }

private:
  int m_n, m_p, m_nrbar, m_dimcov;
  double m_sserr = 0.0;
  std::vector<double> m_d, m_rbar, m_thetab, m_tol, m_rss, m_work, m_rinv, m_covmat, m_sterr, m_beta;
  std::vector<int> m_lindep, m_order;
};

// Index of the largest value of v[0 .. count - 1] above limit; strict, so
// the first of equal values wins; -1 when none is above the limit.
int LargestAbove(const std::vector<double>& v, int count, double limit) {
  int best = -1;
  for (int i = 0; i < count; ++i)
    if (v[i] > limit && (best < 0 || v[i] > v[best]))
      best = i;
  return best;
}

// Enlarges a to n entries when it is shorter, keeping what it holds.
template <class T>
void Grow(std::valarray<T>& a, std::size_t n) {
  if (a.size() < n) {
    std::valarray<T> b(T(), n);
    for (std::size_t i = 0; i < a.size(); ++i)
      b[i] = a[i];
    a.resize(n);
    a = b;
  }
}

} // namespace

namespace expfit::detail {

int SelectTerms(int n, int p, const std::function<double(std::size_t, std::size_t)>& x, VD& w, VD& y,
                double alphaIn, double alphaOut, int maxIterations, int* nSel, VI& order, VD& coef, VD& se, VD& pval,
                int* ierr, std::vector<StepRecord>* history) {
  *ierr = 0;
  const std::size_t np = std::size_t(std::max(p, 0));
  Grow(order, np);
  Grow(coef, np);
  Grow(se, np);
  Grow(pval, np);
  std::vector<double> fitCoef, fitSe, fitP;
  // Copies the final fit of an iteration (or the last completed one) out.
  auto publish = [&](const Reduction& r, int k) {
    *nSel = k;
    for (int j = 0; j < p; ++j)
      order[j] = r.Order()[j];
    for (std::size_t i = 0; i < fitCoef.size(); ++i) {
      coef[i] = fitCoef[i];
      se[i] = fitSe[i];
      pval[i] = fitP[i];
    }
  };

  if (p < 1 || n < 1 || w.size() < std::size_t(n) || y.size() < std::size_t(n)) {
    *ierr = kClearFailed;
    return 1;
  }
  Reduction red(n, p);
  int k = 1;
  try {
    red.Clear();
    std::vector<double> row(np);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < p; ++j)
        row[j] = x(std::size_t(i), std::size_t(j));
      red.Include(w[i], row, y[i]);
    }
    *nSel = 1;

    std::vector<std::vector<int>> models; // every iteration's model, for 55
    std::vector<double> lastP;            // p-values of the previous final fit
    int run = 0;
    while (run <= maxIterations) {
      ++run;
      StepRecord rec;
      // Try each candidate at position k + 1: the first is there already,
      // each further one is moved there from where it waits.
      std::vector<std::vector<double>> trialP;
      for (int t = 0; k + 1 + t <= p; ++t) {
        if (t > 0)
          red.Move(k + 1 + t, k + 1);
        rec.tried.push_back(red.TermAt(k + 1));
        std::vector<double> c, s, pv;
        if (!red.Fit(k + 1, c, s, pv))
          pv.assign(std::size_t(k + 1), kDependentP);
        trialP.push_back(pv);
        rec.triedP.push_back(pv[std::size_t(k)]);
      }

      // Entering: the smallest own p-value below alphaIn; first tried wins.
      int enterIdx = -1;
      for (std::size_t c = 0; c < trialP.size(); ++c)
        if (rec.triedP[c] < alphaIn && (enterIdx < 0 || rec.triedP[c] < rec.triedP[std::size_t(enterIdx)]))
          enterIdx = int(c);
      const int enter = enterIdx >= 0 ? rec.tried[std::size_t(enterIdx)] : -1;

      // Leaving: judged in the fit with the entering candidate, or without
      // one on the previous final fit (and only with two terms or more).
      int remove = -1;
      if (enter >= 0) {
        const std::vector<double>& pv = trialP[std::size_t(enterIdx)];
        const int worst = LargestAbove(pv, k, alphaOut);
        const double limit = worst >= 0 ? pv[std::size_t(worst)] : alphaOut;
        if (pv[std::size_t(k)] > limit)
          remove = enter;
        else if (worst >= 0)
          remove = red.TermAt(worst + 1);
      } else if (k >= 2) {
        const int worst = LargestAbove(lastP, k, alphaOut);
        if (worst >= 0)
          remove = red.TermAt(worst + 1);
      }

      int size = k;
      if (enter != remove) {
        if (enter >= 0) {
          red.Move(red.PositionOf(enter), k + 1);
          size = k + 1;
        }
        // The leaving term goes to the end of the model and the model
        // shrinks by one; without an entering term that is the previous
        // model, so no candidate takes its place unexamined.
        if (remove >= 0) {
          red.Move(red.PositionOf(remove), size);
          --size;
        }
      }
      k = size;
      if (!red.Fit(k, fitCoef, fitSe, fitP)) {
        *nSel = k;
        *ierr = kSingFailed;
        return -1;
      }
      lastP = fitP;
      publish(red, k);

      rec.entered = enter;
      rec.left = remove;
      rec.model.assign(red.Order().begin(), red.Order().begin() + k);
      std::vector<int> sorted = rec.model;
      std::sort(sorted.begin(), sorted.end());
      const bool seen = std::find(models.begin(), models.end(), sorted) != models.end();
      models.push_back(sorted);
      if (history)
        history->push_back(rec);

      if (enter < 0 && remove < 0)
        *ierr = kNoChange;
      else if (enter >= 0 && enter == remove)
        *ierr = kEnterIsRemove;
      else if (remove < 0 && k == n - 1)
        *ierr = kSaturated;
      else if (remove < 0 && k == p)
        *ierr = kAllTerms;
      else if (seen)
        *ierr = kRepeated;
      if (*ierr)
        return 0;
    }
    if (run >= maxIterations) {
      LWarn("Maximum number of iterations reached in forward\n");
      LPrint("     stepwise regression.\n");
    }
    return 0;
  } catch (const Failure& f) {
    *ierr = f.code;
    return f.fault;
  }
}

} // namespace expfit::detail

int MixedForwRegr(int n, int p, CMatrix<double>& X, VD& w, VD& y, double alphaIn, double alphaOut, int* nSel,
                  VI& order, VD& coef, VD& se, VD& pval, int* ierr) {
  if (n > 0 && p > 0 && (X.rows() < unsigned(n) || X.cols() < unsigned(p))) {
    *ierr = kClearFailed;
    return 1;
  }
  const std::size_t ld = X.rows();
  const double* x = X.rows() && X.cols() ? &X.column(0).ref(0) : nullptr;
  return expfit::detail::SelectTerms(
      n, p, [&](std::size_t i, std::size_t j) { return x[j * ld + i]; }, w, y, alphaIn, alphaOut, 10 * p, nSel, order,
      coef, se, pval, ierr, nullptr);
}

int MFRegr(int n, int p, VD& X, VD& w, VD& y, double alphaIn, double alphaOut, int* nSel, VI& order, VD& coef,
           VD& se, VD& pval, int* ierr) {
  if (n > 0 && p > 0 && X.size() < std::size_t(n) * std::size_t(p)) {
    *ierr = kClearFailed;
    return 1;
  }
  const VD copy(X);
  const std::size_t np = std::size_t(std::max(p, 0));
  return expfit::detail::SelectTerms(
      n, p, [&](std::size_t i, std::size_t j) { return copy[i * np + j]; }, w, y, alphaIn, alphaOut, 10 * p, nSel,
      order, coef, se, pval, ierr, nullptr);
}
