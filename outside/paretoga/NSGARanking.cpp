#include "paretoga/NSGARanking.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace paretoga::detail {

namespace {

// 1 when a dominates b, -1 when b dominates a, else 0 (the rule of
// Dominates, both directions in one pass over the objectives).
int Compare(const double* fa, double ga, const double* fb, double gb, std::size_t m, double tol) {
  const bool feasibleA = ga <= tol, feasibleB = gb <= tol;
  if (feasibleA != feasibleB)
    return feasibleA ? 1 : -1;
  if (!feasibleA)
    return ga < gb ? 1 : (gb < ga ? -1 : 0);
  bool aBetter = false, bBetter = false;
  for (std::size_t k = 0; k < m; ++k) {
    if (fa[k] < fb[k])
      aBetter = true;
    else if (fb[k] < fa[k])
      bBetter = true;
    if (aBetter && bBetter)
      return 0;
  }
  return aBetter ? 1 : (bBetter ? -1 : 0);
}

} // namespace

bool Dominates(const Member& a, const Member& b, double tol) {
  const std::size_t m = std::min(a.f.size(), b.f.size());
  return Compare(a.f.data(), a.g, b.f.data(), b.g, m, tol) == 1;
}

std::vector<std::vector<int>> SortFronts(const std::vector<Member>& pop, double tol) {
  // The fronts that the fast non-dominated sort gives, found with fewer
  // comparisons: every feasible member dominates every infeasible one, so
  // the feasible members' fronts come first and the infeasible ones follow,
  // one front per worst constraint value in ascending order. The feasible
  // members are taken in lexicographic order of their objectives, in which
  // no member can dominate one taken before it; each joins the first front
  // none of whose members dominates it (the efficient non-dominated sort of
  // Zhang, Tian, Cheng and Jin, 2015), the newest members of a front
  // compared first.
  const std::size_t n = pop.size();
  std::size_t m = n ? pop[0].f.size() : 0;
  for (const Member& p : pop)
    m = std::min(m, p.f.size());
  std::vector<int> feasible, infeasible;
  for (std::size_t p = 0; p < n; ++p)
    (pop[p].g <= tol ? feasible : infeasible).push_back(int(p));
  const auto objectives = [&](int p) { return pop[std::size_t(p)].f.data(); };
  std::sort(feasible.begin(), feasible.end(), [&](int a, int b) {
    const double *fa = objectives(a), *fb = objectives(b);
    for (std::size_t k = 0; k < m; ++k)
      if (fa[k] != fb[k])
        return fa[k] < fb[k];
    return a < b;
  });
  std::vector<std::vector<int>> fronts;
  for (int p : feasible) {
    std::size_t k = 0;
    for (; k < fronts.size(); ++k) {
      bool dominated = false;
      for (auto q = fronts[k].rbegin(); q != fronts[k].rend() && !dominated; ++q)
        dominated = Compare(objectives(*q), -1.0, objectives(p), -1.0, m, 0.0) > 0;
      if (!dominated)
        break;
    }
    if (k == fronts.size())
      fronts.emplace_back();
    fronts[k].push_back(p);
  }
  std::sort(infeasible.begin(), infeasible.end(), [&](int a, int b) {
    const double ga = pop[std::size_t(a)].g, gb = pop[std::size_t(b)].g;
    return ga != gb ? ga < gb : a < b;
  });
  for (std::size_t i = 0; i < infeasible.size(); ++i) {
    const int p = infeasible[i];
    if (i == 0 || pop[std::size_t(p)].g != pop[std::size_t(infeasible[i - 1])].g)
      fronts.emplace_back();
    fronts.back().push_back(p);
  }
  for (std::vector<int>& front : fronts)
    std::sort(front.begin(), front.end());
  return fronts;
}

std::vector<double> Crowding(const std::vector<Member>& pop, const std::vector<int>& front) {
  const std::size_t m = front.size();
  std::vector<double> distance(m, 0.0);
  if (m == 0)
    return distance;
  const double inf = std::numeric_limits<double>::infinity();
  const std::size_t nObj = pop[std::size_t(front[0])].f.size();
  std::vector<std::size_t> order(m);
  for (std::size_t k = 0; k < nObj; ++k) {
    const auto f = [&](std::size_t i) { return pop[std::size_t(front[i])].f[k]; };
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return f(a) < f(b); });
    distance[order.front()] = distance[order.back()] = inf;
    const double range = f(order.back()) - f(order.front());
    if (!(range > 0.0) || range == inf)
      continue;
    for (std::size_t i = 1; i + 1 < m; ++i)
      distance[order[i]] += (f(order[i + 1]) - f(order[i - 1])) / range;
  }
  return distance;
}

Standing Rank(const std::vector<Member>& pop, double tol) {
  Standing s;
  s.rank.assign(pop.size(), 0);
  s.crowding.assign(pop.size(), 0.0);
  const std::vector<std::vector<int>> fronts = SortFronts(pop, tol);
  for (std::size_t r = 0; r < fronts.size(); ++r) {
    const std::vector<double> d = Crowding(pop, fronts[r]);
    for (std::size_t i = 0; i < fronts[r].size(); ++i) {
      s.rank[std::size_t(fronts[r][i])] = int(r);
      s.crowding[std::size_t(fronts[r][i])] = d[i];
    }
  }
  return s;
}

std::vector<int> Survivors(const std::vector<Member>& pop, std::size_t n, double tol) {
  std::vector<int> chosen;
  for (const std::vector<int>& front : SortFronts(pop, tol)) {
    if (chosen.size() + front.size() <= n) {
      chosen.insert(chosen.end(), front.begin(), front.end());
      if (chosen.size() == n)
        break;
      continue;
    }
    const std::vector<double> d = Crowding(pop, front);
    std::vector<std::size_t> order(front.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return d[a] > d[b]; });
    for (std::size_t i = 0; chosen.size() < n; ++i)
      chosen.push_back(front[order[i]]);
    break;
  }
  return chosen;
}

std::vector<int> StoredFront(const std::vector<Member>& pop, double tol) {
  std::vector<std::vector<int>> fronts = SortFronts(pop, tol);
  if (fronts.empty())
    return {};
  std::vector<int> front = fronts[0];
  std::stable_sort(front.begin(), front.end(), [&](int a, int b) {
    const Member &ma = pop[std::size_t(a)], &mb = pop[std::size_t(b)];
    const double fa = ma.f.empty() ? 0.0 : ma.f[0], fb = mb.f.empty() ? 0.0 : mb.f[0];
    if (fa != fb)
      return fa < fb;
    return ma.point < mb.point;
  });
  return front;
}

} // namespace paretoga::detail
