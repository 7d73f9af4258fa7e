// Problems of the Hock-Schittkowski collection ("Test examples for nonlinear
// programming codes", 1981), written from their published statements: the
// functions, the published start, bounds and optimum. The analysis program
// hs_analysis computes them; DgoProblems.cpp turns each into a problem of the
// comparison.
//
// Responses of problem "hsNN": the objective, then one response per
// constraint function in the published order, inequalities g(x) >= 0 first,
// then equalities h(x) = 0. A response's limits say which it is (HS83's
// constraints are bounded on both sides).
#pragma once

#include <string>
#include <vector>

namespace dgobench::hs {

using Vec = std::vector<double>;

// The no-bound magnitude of the design database.
inline constexpr double kNone = 1e30;

struct Limits {
  double lower = -kNone, upper = kNone; // equal: an equality
};

struct Problem {
  std::string name;
  Vec start, lower, upper; // variables: published start and bounds (kNone: none)
  std::vector<Limits> limits; // of responses 1 .. m-1
  double best = 0;            // published optimal objective
  std::string note;           // how the start or the bounds differ from the publication
};

// The problems of the comparison, in the collection's order.
const std::vector<Problem>& Collection();

// Responses of problem `name` at x into r (objective first); false for an
// unknown name or too few values.
bool Evaluate(const std::string& name, const Vec& x, Vec& r);

} // namespace dgobench::hs
