/*
 * Breeds offspring: a mating pool is filled with Tournament winners and taken two at a time
 * through Crossover, then each child kept passes through Mutate and the rounding of whole
 * variables. Randomness comes solely from the caller's Uniform, and the number of draws depends on
 * the branches taken, so adding or reordering a draw shifts the numbers later steps get.
 */
#include "paretoga/NSGAVariation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace paretoga::detail {

namespace {

// A uniform index 0 ... n - 1.
int Pick(int n, const Uniform& u) { return std::min(n - 1, int(u() * double(n))); }

// The spread factor of the bounded crossover for the parents' distance to
// the nearer bound (beta) and the uniform number r.
double Spread(double beta, double eta, double r) {
  // For parents inside the box beta is at least 1, so alpha lies in [1, 2). The factor is 1 at r =
  // 1 / alpha, which reproduces the parent, and nears beta as r nears 1, which puts the child on
  // the bound. With beta = 1 (parent on the bound) it stays at or below 1.
  const double alpha = 2.0 - std::pow(beta, -(eta + 1.0));
  if (r <= 1.0 / alpha)
    return std::pow(r * alpha, 1.0 / (eta + 1.0));
  return std::pow(1.0 / (2.0 - r * alpha), 1.0 / (eta + 1.0));
}

double Clamp(double x, double lo, double hi) { return std::min(hi, std::max(lo, x)); }

} // namespace

int Tournament(const Standing& s, int a, int b, const Uniform& u) {
  const std::size_t ia = std::size_t(a), ib = std::size_t(b);
  if (s.rank[ia] != s.rank[ib])
    return s.rank[ia] < s.rank[ib] ? a : b;
  // Two infinite distances compare equal and so go on to the coin toss.
  if (s.crowding[ia] != s.crowding[ib])
    return s.crowding[ia] > s.crowding[ib] ? a : b;
  return u() <= 0.5 ? a : b;
}

void Crossover(const Variation& v, const std::vector<double>& p1, const std::vector<double>& p2,
               std::vector<double>& c1, std::vector<double>& c2, const Uniform& u) {
  c1 = p1;
  c2 = p2;
  if (u() > v.crossProb)
    return;
  const double eta = v.crossIndex;
  for (std::size_t i = 0; i < p1.size(); ++i) {
    // The difference test also keeps y2 - y1, the divisor below, away from zero.
    if (u() > 0.5 || std::fabs(p1[i] - p2[i]) <= 1e-14)
      continue;
    const double y1 = std::min(p1[i], p2[i]), y2 = std::max(p1[i], p2[i]);
    const double lo = v.lower[i], hi = v.upper[i];
    const double r = u();
    const double b1 = Spread(1.0 + 2.0 * (y1 - lo) / (y2 - y1), eta, r);
    const double b2 = Spread(1.0 + 2.0 * (hi - y2) / (y2 - y1), eta, r);
    double a = Clamp(0.5 * ((y1 + y2) - b1 * (y2 - y1)), lo, hi);
    double b = Clamp(0.5 * ((y1 + y2) + b2 * (y2 - y1)), lo, hi);
    // a comes from the lower side and b from the upper; without the swap c1 would get the lower
    // one in each crossed variable.
    if (u() <= 0.5)
      std::swap(a, b);
    c1[i] = a;
    c2[i] = b;
  }
}

void Mutate(const Variation& v, std::vector<double>& x, const Uniform& u) {
  const double power = 1.0 / (v.mutIndex + 1.0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (u() > v.mutProb)
      continue;
    const double lo = v.lower[i], hi = v.upper[i];
    if (!(hi > lo))
      continue;
    const double y = x[i];
    const double d1 = (y - lo) / (hi - lo), d2 = (hi - y) / (hi - lo);
    const double r = u();
    double dq;
    // r = 0.5 gives dq = 0; r near 0 gives about -d1, a move onto lo, and r near 1 about d2, a
    // move onto hi.
    if (r <= 0.5) {
      const double val = 2.0 * r + (1.0 - 2.0 * r) * std::pow(1.0 - d1, v.mutIndex + 1.0);
      dq = std::pow(val, power) - 1.0;
    } else {
      const double val =
          2.0 * (1.0 - r) + 2.0 * (r - 0.5) * std::pow(1.0 - d2, v.mutIndex + 1.0);
      dq = 1.0 - std::pow(val, power);
    }
    x[i] = Clamp(y + dq * (hi - lo), lo, hi);
  }
}

std::vector<std::vector<double>> Offspring(const Variation& v, const std::vector<Member>& parents,
                                           const Standing& s, int n, const Uniform& u) {
  // The mating pool as Deb's tournaments make it: the parents shuffled, each
  // neighbouring two meet once, and again in a second shuffle, so that every
  // parent meets two rivals. An odd population's last member meets the
  // first of its shuffle.
  const int P = int(parents.size());
  std::vector<int> pool;
  // A full shuffle yields P / 2 winners, rounded up: P = n = 5 takes 3 from the first and 2 from
  // the second.
  while (int(pool.size()) < n) {
    std::vector<int> order(std::size_t(P), 0);
    for (int i = 0; i < P; ++i)
      order[std::size_t(i)] = i;
    for (int i = P - 1; i > 0; --i)
      std::swap(order[std::size_t(i)], order[std::size_t(Pick(i + 1, u))]);
    for (int i = 0; i < P && int(pool.size()) < n; i += 2)
      pool.push_back(Tournament(s, order[std::size_t(i)], order[std::size_t((i + 1) % P)], u));
  }
  // Pairs are read as pool[k] and pool[k + 1], so an odd pool needs one more entry.
  if (pool.size() % 2 != 0)
    pool.push_back(pool.front());
  std::vector<std::vector<double>> children;
  for (std::size_t k = 0; int(children.size()) < n; k += 2) {
    std::vector<double> c1, c2;
    Crossover(v, parents[std::size_t(pool[k])].x, parents[std::size_t(pool[k + 1])].x, c1, c2, u);
    for (std::vector<double>* c : {&c1, &c2}) {
      // Leaving before Mutate means the surplus child of an odd n draws no mutation numbers.
      if (int(children.size()) == n)
        break;
      Mutate(v, *c, u);
      for (std::size_t i = 0; i < c->size() && i < v.whole.size(); ++i)
        if (v.whole[i])
          (*c)[i] = Clamp(std::round((*c)[i]), v.lower[i], v.upper[i]);
      children.push_back(std::move(*c));
    }
  }
  return children;
}

} // namespace paretoga::detail
