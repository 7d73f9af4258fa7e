// The constrained textbook problems (con_problems.h) in the form the test
// driver kep_driver.h runs, and the checks that a constrained run found the
// optimum: objective, feasibility and the Lagrange multipliers against the
// stationarity of the Lagrangian.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kep_driver.h"
#include "con_problems.h"

namespace contest {

// MAXIMIZE: the caller hands the engine -f with MINMAX = 1, so the engine
// maximizes -f and must reach the same design.
inline kepdrv::Problem toDriver(const ConProblem& p, bool maximize = false) {
  kepdrv::Problem d;
  d.ndv = p.ndv;
  d.ncon = p.ncon;
  const double sign = maximize ? -1 : 1;
  d.eval = [p, sign](const kepdrv::Vec& x, kepdrv::Vec& g) {
    std::vector<double> xd(x.begin(), x.end()), gd(static_cast<size_t>(p.ncon));
    p.g(xd.data(), gd.data());
    for (int j = 0; j < p.ncon; ++j) g[j] = static_cast<kepdrv::real>(gd[j]);
    return static_cast<kepdrv::real>(sign * p.f(xd.data()));
  };
  d.gradient = [p, sign](const kepdrv::Vec& x, kepdrv::Vec& df, const std::vector<int>& wanted,
                         std::vector<kepdrv::Vec>& dg) {
    std::vector<double> xd(x.begin(), x.end()), f(static_cast<size_t>(p.ndv)),
        a(static_cast<size_t>(p.ncon * p.ndv));
    objGradient(p, xd.data(), f.data());
    conGradient(p, xd.data(), a.data());
    for (int i = 0; i < p.ndv; ++i) df[i] = static_cast<kepdrv::real>(sign * f[i]);
    for (size_t k = 0; k < wanted.size(); ++k)
      for (int i = 0; i < p.ndv; ++i)
        dg[k][i] = static_cast<kepdrv::real>(a[(wanted[k] - 1) * p.ndv + i]);
  };
  d.x0.assign(p.x0.begin(), p.x0.end());
  d.xl.assign(p.xl.begin(), p.xl.end());
  d.xu.assign(p.xu.begin(), p.xu.end());
  return d;
}

// Stationarity of the Lagrangian with the returned multipliers LAMBDA(j) =
// WK(j), over the variables that are not at a bound (a bound's own
// multiplier is not returned). The multipliers of a direction-finding
// sub-problem carry the objective with its own weight (1 only at a
// Kuhn-Tucker point), so the check finds the best positive weight c of DF:
// it returns the largest component of c*DF + sum lambda_j*grad g_j relative
// to c*max(1, largest abs(DF)), and c in WEIGHT (1 when every multiplier is
// 0). The multipliers belong to the function the engine minimizes: f itself
// also when the caller maximizes -f.
inline double stationarityResidual(const ConProblem& p, const std::vector<double>& x,
                                   const std::vector<double>& lambda, double& weight) {
  std::vector<double> df(static_cast<size_t>(p.ndv)), a(static_cast<size_t>(p.ncon * p.ndv));
  objGradient(p, x.data(), df.data());
  conGradient(p, x.data(), a.data());
  std::vector<int> freeVars;
  for (int i = 0; i < p.ndv; ++i) {
    const double w = 1e-3 * std::fmax(1.0, std::fabs(x[i]));
    if (x[i] - p.xl[i] > w && p.xu[i] - x[i] > w) freeVars.push_back(i);
  }
  std::vector<double> v(static_cast<size_t>(p.ndv), 0);
  double any = 0;
  for (int j = 0; j < p.ncon; ++j) any += std::fabs(lambda[j]);
  for (int i : freeVars)
    for (int j = 0; j < p.ncon; ++j) v[i] += lambda[j] * a[j * p.ndv + i];
  double dd = 0, dv = 0, scale = 1;
  for (int i : freeVars) {
    dd += df[i] * df[i];
    dv += df[i] * v[i];
  }
  for (int i = 0; i < p.ndv; ++i) scale = std::fmax(scale, std::fabs(df[i]));
  weight = any == 0 || dd == 0 ? 1 : -dv / dd;
  if (weight <= 0) return 1e30;
  double worst = 0;
  for (int i : freeVars) worst = std::fmax(worst, std::fabs(weight * df[i] + v[i]));
  return worst / (weight * scale);
}

} // namespace contest
