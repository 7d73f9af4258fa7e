// Inside libParetoGA: the ranking of a population of evaluated members by
// constrained domination (Deb, Pratap, Agarwal and Meyarivan, "A fast and
// elitist multiobjective genetic algorithm: NSGA-II", IEEE Transactions on
// Evolutionary Computation 6(2), 2002): the non-dominated sort (its fronts
// found as Zhang, Tian, Cheng and Jin's efficient sort finds them), the
// crowding distance and the elitist choice of survivors.
#pragma once

#include <cstddef>
#include <vector>

namespace paretoga::detail {

// One member of a population: its search values (index space for integer
// and set variables), its objectives as the evaluation passed them (all
// minimized), its worst constraint and the design point it was stored as.
struct Member {
  std::vector<double> x;
  std::vector<double> f;
  double g = 0.0;
  int point = -1;
};

// a dominates b: a feasible member (worst constraint <= tol) beats an
// infeasible one; of two infeasible members the smaller worst constraint
// wins; of two feasible ones a dominates b when it is nowhere worse and
// somewhere better.
bool Dominates(const Member& a, const Member& b, double tol);

// The fronts of the population, best first, each the indices of its
// members in ascending order. Every member is in exactly one front.
std::vector<std::vector<int>> SortFronts(const std::vector<Member>& pop, double tol);

// The crowding distance of each member of front (parallel to it): the sum
// over the objectives of the gap between its two neighbours, normalised by
// the front's range of that objective; the members at either end of an
// objective get an infinite distance. An objective without range adds
// nothing.
std::vector<double> Crowding(const std::vector<Member>& pop, const std::vector<int>& front);

// Rank (0 for the first front) and crowding distance of every member.
struct Standing {
  std::vector<int> rank;
  std::vector<double> crowding;
};
Standing Rank(const std::vector<Member>& pop, double tol);

// The n members that survive: whole fronts in order while they fit, then
// the most crowded-apart members of the front that does not fit (the lower
// index first among equal distances). Indices into pop, in that order.
std::vector<int> Survivors(const std::vector<Member>& pop, std::size_t n, double tol);

// The first front in ascending first objective (then ascending point
// number): the order in which a generation's front is stored.
std::vector<int> StoredFront(const std::vector<Member>& pop, double tol);

} // namespace paretoga::detail
