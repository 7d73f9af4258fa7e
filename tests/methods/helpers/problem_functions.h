// Responses and their exact gradients of the direct-gradient test problems,
// shared by the analysis and gradient program (problem_analysis) and the
// in-process runs of the fixtures, so that both optimize the same functions.
// Each function fills r (one value per response) and g (g[k][i] = d r_k /
// d x_i) and answers false when x holds fewer values than the problem's
// variables.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace problemfn {

using Vec = std::vector<double>;

// Rosen-Suzuki: the objective and its three constraint functions.
inline bool RosenSuzuki(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 4)
    return false;
  const double a = x[0], b = x[1], c = x[2], d = x[3];
  r = {a * a + b * b + 2 * c * c + d * d - 5 * a - 5 * b - 21 * c + 7 * d,
       a * a + b * b + c * c + d * d + a - b + c - d, a * a + 2 * b * b + c * c + 2 * d * d - a - d,
       2 * a * a + b * b + c * c + 2 * a - b - d};
  g = {{2 * a - 5, 2 * b - 5, 4 * c - 21, 2 * d + 7},
       {2 * a + 1, 2 * b - 1, 2 * c + 1, 2 * d - 1},
       {2 * a - 1, 4 * b, 2 * c, 4 * d - 1},
       {4 * a + 2, 2 * b - 1, 2 * c, -1.0}};
  return true;
}

// The three-bar truss (load 2, length 100): the weight and the three
// member stresses.
inline bool ThreeBarTruss(const Vec& x, Vec& r, std::vector<Vec>& g) {
  if (x.size() < 2)
    return false;
  const double s2 = std::sqrt(2.0), load = 2.0, a = x[0], b = x[1];
  const double den = s2 * a * a + 2 * a * b, da = 2 * s2 * a + 2 * b, db = 2 * a;
  const double n1 = s2 * a + b, d3 = s2 * b + a;
  r = {(2 * s2 * a + b) * 100.0, load * n1 / den, load * b / den, load / d3};
  g = {{200 * s2, 100.0},
       {load * (s2 * den - n1 * da) / (den * den), load * (den - n1 * db) / (den * den)},
       {-load * b * da / (den * den), load * (den - b * db) / (den * den)},
       {-load / (d3 * d3), -load * s2 / (d3 * d3)}};
  return true;
}

// The cantilever beam of kBeamSegments segments (load 50000 at the tip, E
// 2e7, length 500): variables widths b1..b5 then heights h1..h5 (segment 1
// at the wall); responses the volume, the segments' bending stresses, their
// ratios h/b and the tip deflection.
inline constexpr int kBeamSegments = 5;

inline bool CantileverBeam(const Vec& x, Vec& r, std::vector<Vec>& g) {
  constexpr int n = kBeamSegments;
  constexpr double load = 50000.0, e = 2.0e7, length = 500.0, l = length / n;
  if (x.size() < std::size_t(2 * n))
    return false;
  r.assign(std::size_t(2 * n + 2), 0.0);
  g.assign(r.size(), Vec(std::size_t(2 * n), 0.0));
  Vec& volume = g[0];
  Vec& deflection = g[std::size_t(1 + 2 * n)];
  double slope = 0.0;
  for (int i = 0; i < n; ++i) {
    const std::size_t b = std::size_t(i), h = std::size_t(n + i);
    const std::size_t stress = std::size_t(1 + i), ratio = std::size_t(1 + n + i);
    const double inertia = x[b] * x[h] * x[h] * x[h] / 12.0, moment = load * (length - i * l);
    r[0] += x[b] * x[h] * l;
    volume[b] = x[h] * l;
    volume[h] = x[b] * l;
    r[stress] = moment * x[h] / (2.0 * inertia);
    g[stress][b] = -r[stress] / x[b];
    g[stress][h] = -2.0 * r[stress] / x[h];
    r[ratio] = x[h] / x[b];
    g[ratio][b] = -x[h] / (x[b] * x[b]);
    g[ratio][h] = 1.0 / x[b];
    // The tip deflection is a sum of compliance / inertia terms: the
    // segment's own bending and the slope it hands to every segment beyond
    // it; inertia is b h^3 / 12, so d/db of a term is -term / b and d/dh
    // is -3 term / h.
    const double rest = length - (i + 1) * l;
    const double own = load * l * l / (2.0 * e) * (rest + 2.0 * l / 3.0);
    const double turn = load * l / e * (rest + l / 2.0);
    r[1 + 2 * n] += own / inertia + slope * l;
    slope += turn / inertia;
    const double term = (own + (n - 1 - i) * l * turn) / inertia;
    deflection[b] = -term / x[b];
    deflection[h] = -3.0 * term / x[h];
  }
  return true;
}

} // namespace problemfn
