// The unconstrained benchmark problems: textbook functions with analytic
// gradients, starting points and known optima (the same set is written again
// in NumPy in scipy_bfgs.py). Bounds are wide and inactive at the optimum, so
// that unbounded peers solve the same problem.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace uncbench {

using Vec = std::vector<double>;

struct Problem {
  std::string name;
  int n;
  // Rosen sizes *g itself; the other functions write it by index, so the caller passes a vector
  // that already has n entries.
  std::function<double(const Vec&, Vec*)> f; // value; gradient into *g when g != nullptr
  Vec x0, xopt;
  double fopt;
};

inline double Rosen(const Vec& x, Vec* g) {
  double f = 0;
  if (g) g->assign(x.size(), 0);
  // Stepping by two makes each pair an independent two-variable problem, so one function serves
  // both n = 2 and n = 10. At (-1.2, 1), a = -0.44 and b = 2.2, giving f = 19.36 + 4.84 = 24.2.
  // With an odd size the last entry adds nothing and keeps the 0 that assign gave its gradient.
  for (size_t i = 0; i + 1 < x.size(); i += 2) {
    const double a = x[i + 1] - x[i] * x[i], b = 1 - x[i];
    f += 100 * a * a + b * b;
    if (g) {
      (*g)[i] = -400 * x[i] * a - 2 * b;
      (*g)[i + 1] = 200 * a;
    }
  }
  return f;
}

inline double Beale(const Vec& x, Vec* g) {
  const double a = x[0], b = x[1];
  // At the optimum (3, 0.5) all three residuals vanish, for example t3 = 2.625 - 3 + 3 * 0.125 =
  // 0.
  const double t1 = 1.5 - a + a * b, t2 = 2.25 - a + a * b * b, t3 = 2.625 - a + a * b * b * b;
  if (g) {
    (*g)[0] = 2 * t1 * (b - 1) + 2 * t2 * (b * b - 1) + 2 * t3 * (b * b * b - 1);
    (*g)[1] = 2 * t1 * a + 4 * t2 * a * b + 6 * t3 * a * b * b;
  }
  return t1 * t1 + t2 * t2 + t3 * t3;
}

inline double Wood(const Vec& x, Vec* g) {
  const double a = x[0], b = x[1], c = x[2], d = x[3];
  if (g) {
    (*g)[0] = -400 * a * (b - a * a) - 2 * (1 - a);
    (*g)[1] = 200 * (b - a * a) + 20.2 * (b - 1) + 19.8 * (d - 1);
    (*g)[2] = -360 * c * (d - c * c) - 2 * (1 - c);
    (*g)[3] = 180 * (d - c * c) + 20.2 * (d - 1) + 19.8 * (b - 1);
  }
  // The last product couples (a, b) to (c, d). It cannot push the sum below 0, because 19.8 is
  // less than 2 * 10.1.
  return 100 * std::pow(b - a * a, 2) + std::pow(1 - a, 2) + 90 * std::pow(d - c * c, 2) +
         std::pow(1 - c, 2) + 10.1 * (std::pow(b - 1, 2) + std::pow(d - 1, 2)) +
         19.8 * (b - 1) * (d - 1);
}

// At the origin the two fourth-power terms have no curvature, so the Hessian there has rank 2 of
// 4.
inline double Powell(const Vec& x, Vec* g) {
  const double a = x[0], b = x[1], c = x[2], d = x[3];
  if (g) {
    (*g)[0] = 2 * (a + 10 * b) + 40 * std::pow(a - d, 3);
    (*g)[1] = 20 * (a + 10 * b) + 4 * std::pow(b - 2 * c, 3);
    (*g)[2] = 10 * (c - d) - 8 * std::pow(b - 2 * c, 3);
    (*g)[3] = -10 * (c - d) - 40 * std::pow(a - d, 3);
  }
  return std::pow(a + 10 * b, 2) + 5 * std::pow(c - d, 2) + std::pow(b - 2 * c, 4) +
         10 * std::pow(a - d, 4);
}

inline double ScaledQuadratic(const Vec& x, Vec* g) {
  double f = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    // The weights run from 1 to 400 for n = 20, so the Hessian's condition number is 400.
    const double w = double((i + 1) * (i + 1));
    f += w * (x[i] - 1) * (x[i] - 1);
    if (g) (*g)[i] = 2 * w * (x[i] - 1);
  }
  return f;
}

inline std::vector<Problem> Problems() {
  Vec ext;
  // Five pairs, each worth 24.2 at the start, so f begins at 121.
  for (int k = 0; k < 5; ++k) {
    ext.push_back(-1.2);
    ext.push_back(1.0);
  }
  return {
      {"rosenbrock", 2, Rosen, {-1.2, 1.0}, {1, 1}, 0},
      {"ext_rosenbrock_10", 10, Rosen, ext, Vec(10, 1.0), 0},
      {"beale", 2, Beale, {1, 1}, {3, 0.5}, 0},
      {"wood", 4, Wood, {-3, -1, -3, -1}, Vec(4, 1.0), 0},
      {"powell_singular", 4, Powell, {3, -1, 0, 1}, Vec(4, 0.0), 0},
      {"scaled_quadratic_20", 20, ScaledQuadratic, Vec(20, 0.0), Vec(20, 1.0), 0},
  };
}

} // namespace uncbench
