#include "paretoga/NSGARanking.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace paretoga::detail {

bool Dominates(const Member& a, const Member& b, double tol) {
  const bool feasibleA = a.g <= tol, feasibleB = b.g <= tol;
  if (feasibleA != feasibleB)
    return feasibleA;
  if (!feasibleA)
    return a.g < b.g;
  bool better = false;
  for (std::size_t k = 0; k < a.f.size() && k < b.f.size(); ++k) {
    if (a.f[k] > b.f[k])
      return false;
    if (a.f[k] < b.f[k])
      better = true;
  }
  return better;
}

std::vector<std::vector<int>> SortFronts(const std::vector<Member>& pop, double tol) {
  const std::size_t n = pop.size();
  std::vector<std::vector<int>> dominated(n); // the members each one dominates
  std::vector<int> count(n, 0);               // how many dominate each one
  std::vector<std::vector<int>> fronts(1);
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = p + 1; q < n; ++q) {
      if (Dominates(pop[p], pop[q], tol)) {
        dominated[p].push_back(int(q));
        ++count[q];
      } else if (Dominates(pop[q], pop[p], tol)) {
        dominated[q].push_back(int(p));
        ++count[p];
      }
    }
  for (std::size_t p = 0; p < n; ++p)
    if (count[p] == 0)
      fronts[0].push_back(int(p));
  for (std::size_t i = 0; !fronts[i].empty(); ++i) {
    std::vector<int> next;
    for (int p : fronts[i])
      for (int q : dominated[std::size_t(p)])
        if (--count[std::size_t(q)] == 0)
          next.push_back(q);
    std::sort(next.begin(), next.end());
    fronts.push_back(std::move(next));
  }
  fronts.pop_back();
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
