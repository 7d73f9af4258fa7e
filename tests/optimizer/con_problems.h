// Constrained textbook problems with known optima, written as the optimizer's
// callers write them: minimize f(x) subject to g_j(x) <= 0 and bounds. The
// functions evaluate in double whatever the engine's precision; gradients are
// analytic where the problem is small, central differences otherwise.
// Shared by the constrained-method tests and the comparison benchmark.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace contest {

struct ConProblem {
  std::string name;
  int ndv = 0;
  int ncon = 0;
  std::vector<double> x0, xl, xu;
  std::function<double(const double*)> f;
  std::function<void(const double*, double*)> g;        // ncon values
  std::function<void(const double*, double*)> df;       // ndv values (empty: differences)
  std::function<void(const double*, double*)> dg;       // ncon rows of ndv (empty: differences)
  double fstar = 0;                                     // known optimum (minimum)
  std::vector<double> xstar;                            // empty when not quoted
};

inline void objGradient(const ConProblem& p, const double* x, double* out) {
  if (p.df) return p.df(x, out);
  std::vector<double> y(x, x + p.ndv);
  for (int i = 0; i < p.ndv; ++i) {
    double h = 1e-6 * std::fmax(1.0, std::fabs(x[i]));
    y[i] = x[i] + h;
    double fp = p.f(y.data());
    y[i] = x[i] - h;
    double fm = p.f(y.data());
    y[i] = x[i];
    out[i] = (fp - fm) / (2 * h);
  }
}

inline void conGradient(const ConProblem& p, const double* x, double* out) {
  if (p.dg) return p.dg(x, out);
  std::vector<double> y(x, x + p.ndv), gp(p.ncon), gm(p.ncon);
  for (int i = 0; i < p.ndv; ++i) {
    double h = 1e-6 * std::fmax(1.0, std::fabs(x[i]));
    y[i] = x[i] + h;
    p.g(y.data(), gp.data());
    y[i] = x[i] - h;
    p.g(y.data(), gm.data());
    y[i] = x[i];
    for (int j = 0; j < p.ncon; ++j) out[j * p.ndv + i] = (gp[j] - gm[j]) / (2 * h);
  }
}

inline ConProblem rosenSuzuki() {
  ConProblem p;
  p.name = "rosen-suzuki";
  p.ndv = 4;
  p.ncon = 3;
  p.x0 = {1, 1, 1, 1};
  p.xl = {-10, -10, -10, -10};
  p.xu = {10, 10, 10, 10};
  p.f = [](const double* x) {
    return x[0] * x[0] - 5 * x[0] + x[1] * x[1] - 5 * x[1] + 2 * x[2] * x[2] - 21 * x[2] +
           x[3] * x[3] + 7 * x[3];
  };
  p.g = [](const double* x, double* g) {
    g[0] = x[0] * x[0] + x[0] + x[1] * x[1] - x[1] + x[2] * x[2] + x[2] + x[3] * x[3] - x[3] - 8;
    g[1] = x[0] * x[0] - x[0] + 2 * x[1] * x[1] + x[2] * x[2] + 2 * x[3] * x[3] - x[3] - 10;
    g[2] = 2 * x[0] * x[0] + 2 * x[0] + x[1] * x[1] - x[1] + x[2] * x[2] - x[3] - 5;
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * x[0] - 5;
    d[1] = 2 * x[1] - 5;
    d[2] = 4 * x[2] - 21;
    d[3] = 2 * x[3] + 7;
  };
  p.dg = [](const double* x, double* d) {
    double r[12] = {2 * x[0] + 1, 2 * x[1] - 1, 2 * x[2] + 1, 2 * x[3] - 1,
                    2 * x[0] - 1, 4 * x[1],     2 * x[2],     4 * x[3] - 1,
                    4 * x[0] + 2, 2 * x[1] - 1, 2 * x[2],     -1};
    for (int k = 0; k < 12; ++k) d[k] = r[k];
  };
  p.fstar = -44;
  p.xstar = {0, 1, 2, -1};
  return p;
}

// Hock-Schittkowski 21: the linear constraint 10 x1 - x2 >= 10, scaled by 10.
inline ConProblem hs21() {
  ConProblem p;
  p.name = "hs21";
  p.ndv = 2;
  p.ncon = 1;
  p.x0 = {-1, -1}; // outside the bounds: the engine moves x1 to its lower bound
  p.xl = {2, -50};
  p.xu = {50, 50};
  p.f = [](const double* x) { return 0.01 * x[0] * x[0] + x[1] * x[1] - 100; };
  p.g = [](const double* x, double* g) { g[0] = (10 - 10 * x[0] + x[1]) / 10; };
  p.df = [](const double* x, double* d) {
    d[0] = 0.02 * x[0];
    d[1] = 2 * x[1];
  };
  p.dg = [](const double*, double* d) {
    d[0] = -1;
    d[1] = 0.1;
  };
  p.fstar = -99.96;
  p.xstar = {2, 0};
  return p;
}

// Hock-Schittkowski 35.
inline ConProblem hs35() {
  ConProblem p;
  p.name = "hs35";
  p.ndv = 3;
  p.ncon = 1;
  p.x0 = {0.5, 0.5, 0.5};
  p.xl = {0, 0, 0};
  p.xu = {1e30, 1e30, 1e30};
  p.f = [](const double* x) {
    return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] +
           2 * x[0] * x[1] + 2 * x[0] * x[2];
  };
  p.g = [](const double* x, double* g) { g[0] = x[0] + x[1] + 2 * x[2] - 3; };
  p.df = [](const double* x, double* d) {
    d[0] = -8 + 4 * x[0] + 2 * x[1] + 2 * x[2];
    d[1] = -6 + 4 * x[1] + 2 * x[0];
    d[2] = -4 + 2 * x[2] + 2 * x[0];
  };
  p.dg = [](const double*, double* d) {
    d[0] = 1;
    d[1] = 1;
    d[2] = 2;
  };
  p.fstar = 1.0 / 9.0;
  p.xstar = {4.0 / 3.0, 7.0 / 9.0, 4.0 / 9.0};
  return p;
}

// Hock-Schittkowski 71; the equality is written as two inequalities, and the
// constraints are normalized to order one.
inline ConProblem hs71() {
  ConProblem p;
  p.name = "hs71";
  p.ndv = 4;
  p.ncon = 3;
  p.x0 = {1, 5, 5, 1};
  p.xl = {1, 1, 1, 1};
  p.xu = {5, 5, 5, 5};
  p.f = [](const double* x) { return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2]; };
  p.g = [](const double* x, double* g) {
    double s = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
    g[0] = (25 - x[0] * x[1] * x[2] * x[3]) / 25;
    g[1] = (s - 40) / 40;
    g[2] = (40 - s) / 40;
  };
  p.df = [](const double* x, double* d) {
    d[0] = x[3] * (2 * x[0] + x[1] + x[2]);
    d[1] = x[0] * x[3];
    d[2] = x[0] * x[3] + 1;
    d[3] = x[0] * (x[0] + x[1] + x[2]);
  };
  p.dg = [](const double* x, double* d) {
    d[0] = -x[1] * x[2] * x[3] / 25;
    d[1] = -x[0] * x[2] * x[3] / 25;
    d[2] = -x[0] * x[1] * x[3] / 25;
    d[3] = -x[0] * x[1] * x[2] / 25;
    for (int i = 0; i < 4; ++i) {
      d[4 + i] = 2 * x[i] / 40;
      d[8 + i] = -2 * x[i] / 40;
    }
  };
  p.fstar = 17.0140173;
  p.xstar = {1, 4.7429994, 3.8211503, 1.3794082};
  return p;
}

// Hock-Schittkowski 76.
inline ConProblem hs76() {
  ConProblem p;
  p.name = "hs76";
  p.ndv = 4;
  p.ncon = 3;
  p.x0 = {0.5, 0.5, 0.5, 0.5};
  p.xl = {0, 0, 0, 0};
  p.xu = {1e30, 1e30, 1e30, 1e30};
  p.f = [](const double* x) {
    return x[0] * x[0] + 0.5 * x[1] * x[1] + x[2] * x[2] + 0.5 * x[3] * x[3] - x[0] * x[2] +
           x[2] * x[3] - x[0] - 3 * x[1] + x[2] - x[3];
  };
  p.g = [](const double* x, double* g) {
    g[0] = x[0] + 2 * x[1] + x[2] + x[3] - 5;
    g[1] = 3 * x[0] + x[1] + 2 * x[2] - x[3] - 4;
    g[2] = -x[1] - 4 * x[2] + 1.5;
  };
  p.df = [](const double* x, double* d) {
    d[0] = 2 * x[0] - x[2] - 1;
    d[1] = x[1] - 3;
    d[2] = 2 * x[2] - x[0] + x[3] + 1;
    d[3] = x[3] + x[2] - 1;
  };
  p.dg = [](const double*, double* d) {
    double r[12] = {1, 2, 1, 1, 3, 1, 2, -1, 0, -1, -4, 0};
    for (int k = 0; k < 12; ++k) d[k] = r[k];
  };
  p.fstar = -4.681818181;
  p.xstar = {0.2727273, 2.090909, 0, 0.5454545};
  return p;
}

// Three-bar truss: minimize the weight 100*(2*sqrt(2)*x1 + x2) under the
// stresses of its members (load 2, allowable stress 2, normalized).
inline ConProblem threeBarTruss() {
  ConProblem p;
  p.name = "three-bar-truss";
  p.ndv = 2;
  p.ncon = 3;
  p.x0 = {0.5, 0.5};
  p.xl = {0.001, 0.001};
  p.xu = {1, 1};
  const double r2 = std::sqrt(2.0);
  p.f = [r2](const double* x) { return 100 * (2 * r2 * x[0] + x[1]); };
  p.g = [r2](const double* x, double* g) {
    double d = r2 * x[0] * x[0] + 2 * x[0] * x[1];
    g[0] = (r2 * x[0] + x[1]) / d - 1;
    g[1] = x[1] / d - 1;
    g[2] = 1 / (x[0] + r2 * x[1]) - 1;
  };
  p.df = [r2](const double*, double* d) {
    d[0] = 200 * r2;
    d[1] = 100;
  };
  p.fstar = 263.8958434;
  p.xstar = {0.7886751, 0.4082483};
  return p;
}

// Cantilever beam of n segments of rectangular section (width b, height h)
// under a tip load: minimize the volume subject to the bending stress in each
// segment, the height-to-width ratio of each segment and the tip deflection.
// Variables b1..bn, h1..hn; constraints n stress, n ratio, 1 deflection.
inline ConProblem cantilever(int n, double fstar) {
  ConProblem p;
  p.name = "cantilever-" + std::to_string(n);
  p.ndv = 2 * n;
  p.ncon = 2 * n + 1;
  p.x0.assign(2 * n, 0);
  p.xl.assign(2 * n, 0);
  p.xu.assign(2 * n, 1e30);
  for (int i = 0; i < n; ++i) {
    p.x0[i] = 5;
    p.x0[n + i] = 40;
    p.xl[i] = 1;
    p.xl[n + i] = 5;
    p.xu[i] = 100;
    p.xu[n + i] = 100;
  }
  const double P = 50000, E = 2.0e7, L = 500, sigma = 14000, yallow = 2.5, l = L / n;
  p.f = [n, l](const double* x) {
    double v = 0;
    for (int i = 0; i < n; ++i) v += x[i] * x[n + i] * l;
    return v;
  };
  p.g = [=](const double* x, double* g) {
    double y = 0, slope = 0;
    for (int i = 0; i < n; ++i) {
      const double b = x[i], h = x[n + i], I = b * h * h * h / 12;
      const double a = i * l; // distance of the segment's root end from the support
      const double m = P * (L - a);
      g[i] = m * h / (2 * I) / sigma - 1;
      g[n + i] = (h - 20 * b) / 20;
      y += slope * l + P * l * l / (2 * E * I) * (L - a - l / 3);
      slope += P * l / (E * I) * (L - a - l / 2);
    }
    g[2 * n] = y / yallow - 1;
  };
  p.df = [n, l](const double* x, double* d) {
    for (int i = 0; i < n; ++i) {
      d[i] = x[n + i] * l;
      d[n + i] = x[i] * l;
    }
  };
  p.fstar = fstar;
  return p;
}

// Largest constraint value at x.
inline double maxConstraint(const ConProblem& p, const double* x) {
  std::vector<double> g(static_cast<size_t>(p.ncon));
  p.g(x, g.data());
  double m = -1e300;
  for (double v : g) m = v > m ? v : m;
  return m;
}

inline std::vector<ConProblem> textbookSet() {
  return {rosenSuzuki(), hs21(), hs35(), hs71(), hs76(), threeBarTruss(), cantilever(5, 65419.54)};
}

} // namespace contest
