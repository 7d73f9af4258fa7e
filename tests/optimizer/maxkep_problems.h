// Textbook problems with known optima for the large-scale penalty optimizer
// tests: objective, constraints (feasible when <= 0) and analytic gradients.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "maxkep_driver.h"

namespace mkprob {

using mkdrv::Problem;
using mkdrv::Vec;
using kep::real;

struct Known {
  std::string name;
  Problem problem;
  Vec xstar;
  double fstar;
};

// Gradient from per-function lambdas: df and dg[k] for constraint wanted[k].
template <class F, class G>
void fill(const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg, F fgrad,
          G cgrad) {
  // The objective gradient is filled on every request, even when wanted is empty.
  fgrad(x, df);
  // Slot k follows the order of wanted, not the constraint number: with wanted = {3, 1}, dg[0]
  // receives the gradient of constraint 3. Numbers in wanted start at 1, so constraint j is g[j -
  // 1] in eval. dg needs at least wanted.size() entries.
  for (size_t k = 0; k < wanted.size(); ++k) cgrad(wanted[k], x, dg[k]);
}

// Optimum f = -44 at (0, 1, 2, -1). There g[0] and g[2] are 0 (active) and g[1] is -1.
inline Problem RosenSuzuki() {
  Problem p;
  p.ndv = 4;
  p.ncon = 3;
  p.eval = [](const Vec& x, Vec& g) {
    g[0] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] + x[0] - x[1] + x[2] - x[3] - 8;
    g[1] = x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] + 2 * x[3] * x[3] - x[0] - x[3] - 10;
    g[2] = 2 * x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + 2 * x[0] - x[1] - x[3] - 5;
    return x[0] * x[0] + x[1] * x[1] + 2 * x[2] * x[2] + x[3] * x[3] - 5 * x[0] - 5 * x[1] -
           21 * x[2] + 7 * x[3];
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    fill(
        x, df, w, dg,
        [](const Vec& x, Vec& d) {
          d = {2 * x[0] - 5, 2 * x[1] - 5, 4 * x[2] - 21, 2 * x[3] + 7};
        },
        [](int j, const Vec& x, Vec& d) {
          // Braced assignment replaces the whole vector, so zero or constant derivatives must be
          // listed too, like the -1 for x[3] in constraint 3.
          if (j == 1) d = {2 * x[0] + 1, 2 * x[1] - 1, 2 * x[2] + 1, 2 * x[3] - 1};
          if (j == 2) d = {2 * x[0] - 1, 4 * x[1], 2 * x[2], 4 * x[3] - 1};
          if (j == 3) d = {4 * x[0] + 2, 2 * x[1] - 1, 2 * x[2], -1};
        });
  };
  p.x0 = {1, 1, 1, 1};
  p.xl = {-10, -10, -10, -10};
  p.xu = {10, 10, 10, 10};
  return p;
}

// Hock-Schittkowski 21: min 0.01 x1^2 + x2^2 - 100, 10 x1 - x2 >= 10.
inline Problem HS21() {
  Problem p;
  p.ndv = 2;
  p.ncon = 1;
  p.eval = [](const Vec& x, Vec& g) {
    // The >= condition is turned round to fit <= 0 and divided by its right side. At the optimum
    // (2, 0) it gives (10 - 20) / 10 = -1, so the lower bound on x[0] decides the solution, not
    // this constraint.
    g[0] = (10 - 10 * x[0] + x[1]) / 10;
    return 0.01f * x[0] * x[0] + x[1] * x[1] - 100;
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    fill(
        x, df, w, dg, [](const Vec& x, Vec& d) { d = {0.02f * x[0], 2 * x[1]}; },
        [](int, const Vec&, Vec& d) { d = {-1, 0.1f}; });
  };
  // x[0] starts below its lower bound of 2, so a run also depends on the start being moved inside
  // the bounds.
  p.x0 = {-1, -1};
  p.xl = {2, -50};
  p.xu = {50, 50};
  return p;
}

// Hock-Schittkowski 35: f* = 1/9 at (4/3, 7/9, 4/9).
inline Problem HS35() {
  Problem p;
  p.ndv = 3;
  p.ncon = 1;
  p.eval = [](const Vec& x, Vec& g) {
    // Active at the optimum: 4/3 + 7/9 + 8/9 = 3, which gives 0.
    g[0] = (x[0] + x[1] + 2 * x[2] - 3) / 3;
    return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] +
           2 * x[0] * x[1] + 2 * x[0] * x[2];
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    fill(
        x, df, w, dg,
        [](const Vec& x, Vec& d) {
          d = {-8 + 4 * x[0] + 2 * x[1] + 2 * x[2], -6 + 4 * x[1] + 2 * x[0], -4 + 2 * x[2] + 2 * x[0]};
        },
        [](int, const Vec&, Vec& d) { d = {1.0f / 3, 1.0f / 3, 2.0f / 3}; });
  };
  p.x0 = {0.5, 0.5, 0.5};
  p.xl = {0, 0, 0};
  p.xu = {10, 10, 10};
  return p;
}

// Hock-Schittkowski 76: f* = -4.6818182 at (0.2727273, 2.0909091, 0, 0.5454545).
inline Problem HS76() {
  Problem p;
  p.ndv = 4;
  p.ncon = 3;
  p.eval = [](const Vec& x, Vec& g) {
    // Each constraint is divided by its right side, so values are relative violations; the
    // gradients below carry the same divisors. At the optimum only this first one is active, and
    // x[2] sits on its lower bound.
    g[0] = (x[0] + 2 * x[1] + x[2] + x[3] - 5) / 5;
    g[1] = (3 * x[0] + x[1] + 2 * x[2] - x[3] - 4) / 4;
    g[2] = (1.5f - x[1] - 4 * x[2]) / 1.5f;
    return x[0] * x[0] + 0.5f * x[1] * x[1] + x[2] * x[2] + 0.5f * x[3] * x[3] - x[0] * x[2] +
           x[2] * x[3] - x[0] - 3 * x[1] + x[2] - x[3];
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    df = {2 * x[0] - x[2] - 1, x[1] - 3, 2 * x[2] - x[0] + x[3] + 1, x[3] + x[2] - 1};
    for (size_t k = 0; k < w.size(); ++k) {
      if (w[k] == 1) dg[k] = {0.2f, 0.4f, 0.2f, 0.2f};
      if (w[k] == 2) dg[k] = {0.75f, 0.25f, 0.5f, -0.25f};
      // The float divisor matters: it keeps these quotients out of integer division.
      if (w[k] == 3) dg[k] = {0, -1 / 1.5f, -4 / 1.5f, 0};
    }
  };
  p.x0 = {0.5f, 0.5f, 0.5f, 0.5f};
  p.xl = {0, 0, 0, 0};
  p.xu = {10, 10, 10, 10};
  return p;
}

// Three-bar truss (areas A1 = A3, A2; unit load, stress limit 2): minimum
// volume 2*sqrt(2)*A1 + A2 = 2.6390 at (0.7887, 0.4082).
inline Problem ThreeBarTruss() {
  Problem p;
  p.ndv = 2;
  p.ncon = 3;
  p.eval = [](const Vec& x, Vec& g) {
    const real s2 = std::sqrt(2.0f);
    // Shared denominator of g[0] and g[2]; the gradient must use the same expression.
    const real d = s2 * x[0] * x[0] + 2 * x[0] * x[1];
    g[0] = (s2 * x[0] + x[1]) / d - 1;
    g[1] = 1 / (x[0] + s2 * x[1]) - 1;
    g[2] = x[1] / d - 1;
    return 2 * s2 * x[0] + x[1];
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    const real s2 = std::sqrt(2.0f);
    const real d = s2 * x[0] * x[0] + 2 * x[0] * x[1];
    // Partial derivatives of d by x[0] and x[1], for the quotient rule (n' d - n d') / d^2 below.
    const real dd0 = 2 * s2 * x[0] + 2 * x[1], dd1 = 2 * x[0];
    df = {2 * s2, 1};
    for (size_t k = 0; k < w.size(); ++k) {
      const int j = w[k];
      if (j == 1) {
        const real n = s2 * x[0] + x[1];
        dg[k] = {(s2 * d - n * dd0) / (d * d), (d - n * dd1) / (d * d)};
      } else if (j == 2) {
        const real e = x[0] + s2 * x[1];
        dg[k] = {-1 / (e * e), -s2 / (e * e)};
      } else {
        // Constraint 3 has numerator x[1], whose derivative by x[0] is 0, so only the dd0 term
        // remains in the first component.
        dg[k] = {-x[1] * dd0 / (d * d), (d - x[1] * dd1) / (d * d)};
      }
    }
  };
  p.x0 = {1, 1};
  // Positive lower bounds keep the denominators away from zero: at (0.1, 0.1) d is still about
  // 0.034.
  p.xl = {0.1f, 0.1f};
  p.xu = {5, 5};
  return p;
}

// min sum (x_i - c_i)^2 without constraints.
inline Problem Quadratic(const Vec& c, const Vec& x0, const Vec& xl, const Vec& xu) {
  Problem p;
  // The length of c sets the problem size; x0, xl and xu must match it, as nothing here checks
  // them.
  p.ndv = static_cast<int>(c.size());
  p.ncon = 0;
  // c is captured by value because the returned problem outlives the argument.
  p.eval = [c](const Vec& x, Vec&) {
    real f = 0;
    for (size_t i = 0; i < c.size(); ++i) f += (x[i] - c[i]) * (x[i] - c[i]);
    return f;
  };
  p.gradient = [c](const Vec& x, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    // Written element by element, so df must already hold c.size() entries.
    for (size_t i = 0; i < c.size(); ++i) df[i] = 2 * (x[i] - c[i]);
  };
  p.x0 = x0;
  p.xl = xl;
  p.xu = xu;
  return p;
}

// min x1^2 + x2^2 under seven constraints (1 + 0.1 j - x1 - x2)/2 <= 0,
// j = 1..7, all violated near the origin, so the first gradient request lists
// all seven.
inline Problem Seven(const Vec& x0) {
  Problem p;
  p.ndv = 2;
  p.ncon = 7;
  p.eval = [](const Vec& x, Vec& g) {
    // The limits on x[0] + x[1] run from 1.1 to 1.7. The last is the strictest and puts the
    // optimum at (0.85, 0.85) with f = 1.445.
    for (int j = 1; j <= 7; ++j) g[j - 1] = (1 + 0.1f * j - x[0] - x[1]) / 2;
    return x[0] * x[0] + x[1] * x[1];
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    df = {2 * x[0], 2 * x[1]};
    // The constraints differ only in their constant, so they share one gradient and just the
    // length of w matters.
    for (size_t k = 0; k < w.size(); ++k) dg[k] = {-0.5f, -0.5f};
  };
  p.x0 = x0;
  p.xl = {-10, -10};
  p.xu = {10, 10};
  return p;
}

// max -f for the problem min f: the same design, the objective with the
// other sign (a caller who maximizes passes MINMAX = 1).
inline Problem Negated(Problem p) {
  // Copies are taken before the members are replaced, so the new lambdas call the original
  // functions and not themselves.
  const auto f = p.eval;
  const auto fg = p.gradient;
  p.eval = [f](const Vec& x, Vec& g) { return -f(x, g); };
  p.gradient = [fg](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    fg(x, df, w, dg);
    // Only df changes sign; constraint values and gradients pass through, since feasibility stays
    // g <= 0.
    for (real& v : df) v = -v;
  };
  return p;
}

// p (without constraints) under the one constraint (x1 + x2 - 5.5)/5.5 <= 0.
inline Problem WithSumLimit(Problem p) {
  const auto f = p.eval;
  const auto fg = p.gradient;
  p.ncon = 1;
  p.eval = [f](const Vec& x, Vec& g) {
    // g[0] is set before f runs, so f must leave g alone. For targets (2.4, 3.6) the rounded point
    // (2, 4) gives 0.5 / 5.5 > 0, which moves the integer optimum to (2, 3).
    g[0] = (x[0] + x[1] - 5.5f) / 5.5f;
    return f(x, g);
  };
  p.gradient = [fg](const Vec& x, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    fg(x, df, w, dg);
    for (auto& d : dg) {
      // Sizes and clears the whole gradient, so variables after the second get 0; the problem
      // needs at least two.
      d.assign(x.size(), 0);
      d[0] = d[1] = 1 / 5.5f;
    }
  };
  return p;
}

} // namespace mkprob
