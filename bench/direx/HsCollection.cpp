/*
 * Holds a table of test problems, each one pairing its data (start, bounds, limits, best
 * objective) with a function that computes its responses. Entries builds the table once;
 * Collection hands out the data alone, while Evaluate finds an entry by name and runs its
 * function. Both work from the same table, so the limits a caller sees and the responses it gets
 * come from one place. The order of the returned values must match the order of the limits.
 */
#include "HsCollection.h"

#include <cmath>
#include <functional>

namespace dgobench::hs {
namespace {

using Fn = std::function<Vec(const Vec&)>;

// The function must return one value more than problem.limits has entries: the objective, then one
// value per limit in the same order. Nothing checks this, so a constraint added to one half has to
// be added to the other.
struct Entry {
  Problem problem;
  Fn responses;
};

// A constraint g(x) >= 0 has just a lower limit, so its function must return g with that sign; a
// condition such as a <= b is written as b - a.
Limits Ge0() { return {0.0, kNone}; }
Limits Eq0() { return {0.0, 0.0}; }
std::vector<Limits> Ge0s(int n) { return std::vector<Limits>(std::size_t(n), Ge0()); }
// Bounds for n variables without a limit: sign -1 makes the lower vector, +1 the upper one.
Vec Free(int n, double sign) { return Vec(std::size_t(n), sign * kNone); }
double Sq(double v) { return v * v; }

const std::vector<Entry>& Entries() {
  const double r3 = std::sqrt(3.0);
  // Built on the first call and kept for the rest of the program. The functions in it outlive this
  // call, so a local such as r3 has to be captured by value, not by reference.
  static const std::vector<Entry> entries = {
      {{"hs12", {0, 0}, Free(2, -1), Free(2, 1), Ge0s(1), -30.0, ""},
       [](const Vec& x) {
         // At (2, 3) the objective is 2 + 9 - 6 - 14 - 21 = -30, the stored best, and the
         // constraint is 25 - 16 - 9 = 0, so it is active there.
         return Vec{0.5 * x[0] * x[0] + x[1] * x[1] - x[0] * x[1] - 7 * x[0] - 7 * x[1],
                    25 - 4 * x[0] * x[0] - x[1] * x[1]};
       }},
      {{"hs14", {2, 2}, Free(2, -1), Free(2, 1), {Ge0(), Eq0()}, 9 - 2.875 * std::sqrt(7.0), ""},
       [](const Vec& x) {
         // The inequality comes before the equality, matching {Ge0(), Eq0()}. The start (2, 2)
         // meets neither: they give -4 and -1.
         return Vec{Sq(x[0] - 2) + Sq(x[1] - 1), -0.25 * x[0] * x[0] - x[1] * x[1] + 1,
                    x[0] - 2 * x[1] + 1};
       }},
      {{"hs18", {2, 2}, {2, 0}, {50, 50}, Ge0s(2), 5.0, ""},
       [](const Vec& x) {
         return Vec{0.01 * x[0] * x[0] + x[1] * x[1], x[0] * x[1] - 25,
                    x[0] * x[0] + x[1] * x[1] - 25};
       }},
      {{"hs21", {2, -1}, {2, -50}, {50, 50}, Ge0s(1), -99.96,
        "published start (-1, -1) lies below x1's bound 2: moved onto it"},
       [](const Vec& x) {
         // The constant -100 does not move the optimum but sets the size of best: at (2, 0) the
         // value is 0.04 - 100 = -99.96. A relative tolerance on the objective is therefore
         // measured against about 100.
         return Vec{0.01 * x[0] * x[0] + x[1] * x[1] - 100, 10 * x[0] - x[1] - 10};
       }},
      {{"hs22", {2, 2}, Free(2, -1), Free(2, 1), Ge0s(2), 1.0, ""},
       [](const Vec& x) {
         return Vec{Sq(x[0] - 2) + Sq(x[1] - 1), -x[0] - x[1] + 2, -x[0] * x[0] + x[1]};
       }},
      {{"hs23", {3, 1}, {-50, -50}, {50, 50}, Ge0s(5), 2.0, ""},
       [](const Vec& x) {
         const double a = x[0], b = x[1];
         // Five constraints after the objective. At (1, 1) they are 1, 1, 1, 0 and 0, with the
         // objective at 2, so the last two are the active ones.
         return Vec{a * a + b * b,         a + b - 1, a * a + b * b - 1, 9 * a * a + b * b - 9,
                    a * a - b,             b * b - a};
       }},
      {{"hs24", {1, 0.5}, {0, 0}, Free(2, 1), Ge0s(3), -1.0, ""},
       [r3](const Vec& x) {
         // At (3, sqrt(3)) the cube is 3 * r3, so the objective is -9 * 3 * r3 / (27 * r3) = -1.
         // The first and third constraints are 0 there.
         return Vec{(Sq(x[0] - 3) - 9) * x[1] * x[1] * x[1] / (27 * r3), x[0] / r3 - x[1],
                    x[0] + r3 * x[1], -x[0] - r3 * x[1] + 6};
       }},
      {{"hs29", {1, 1, 1}, Free(3, -1), Free(3, 1), Ge0s(1), -16 * std::sqrt(2.0), ""},
       [](const Vec& x) {
         return Vec{-x[0] * x[1] * x[2], -x[0] * x[0] - 2 * x[1] * x[1] - 4 * x[2] * x[2] + 48};
       }},
      {{"hs30", {1, 1, 1}, {1, -10, -10}, {10, 10, 10}, Ge0s(1), 1.0, ""},
       [](const Vec& x) {
         return Vec{x[0] * x[0] + x[1] * x[1] + x[2] * x[2], x[0] * x[0] + x[1] * x[1] - 1};
       }},
      {{"hs31", {1, 1, 1}, {-10, 1, -10}, {10, 10, 1}, Ge0s(1), 6.0, ""},
       [](const Vec& x) {
         return Vec{9 * x[0] * x[0] + x[1] * x[1] + 9 * x[2] * x[2], x[0] * x[1] - 1};
       }},
      {{"hs33", {0, 0, 3}, {0, 0, 0}, {kNone, kNone, 5}, Ge0s(2), std::sqrt(2.0) - 6, ""},
       [](const Vec& x) {
         // At (0, sqrt(2), sqrt(2)) the product is -6, which gives the best value sqrt(2) - 6, and
         // both constraints are 0.
         return Vec{(x[0] - 1) * (x[0] - 2) * (x[0] - 3) + x[2],
                    x[2] * x[2] - x[1] * x[1] - x[0] * x[0],
                    x[0] * x[0] + x[1] * x[1] + x[2] * x[2] - 4};
       }},
      {{"hs34", {0, 1.05, 2.9}, {0, 0, 0}, {100, 100, 10}, Ge0s(2), -std::log(std::log(10.0)), ""},
       [](const Vec& x) {
         // With x3 at its upper bound 10 and both constraints active, x2 = ln 10 and x1 = ln(ln
         // 10), which is where the stored best comes from.
         return Vec{-x[0], x[1] - std::exp(x[0]), x[2] - std::exp(x[1])};
       }},
      {{"hs35", {0.5, 0.5, 0.5}, {0, 0, 0}, Free(3, 1), Ge0s(1), 1.0 / 9.0, ""},
       [](const Vec& x) {
         return Vec{9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] +
                        x[2] * x[2] + 2 * x[0] * x[1] + 2 * x[0] * x[2],
                    3 - x[0] - x[1] - 2 * x[2]};
       }},
      {{"hs36", {10, 10, 10}, {0, 0, 0}, {20, 11, 42}, Ge0s(1), -3300.0, ""},
       [](const Vec& x) {
         return Vec{-x[0] * x[1] * x[2], 72 - x[0] - 2 * x[1] - 2 * x[2]};
       }},
      {{"hs37", {10, 10, 10}, {0, 0, 0}, {42, 42, 42}, Ge0s(2), -3456.0, ""},
       [](const Vec& x) {
         // The two constraints hold one expression, x1 + 2 x2 + 2 x3, between 0 and 72. At (24,
         // 12, 12) it is 72 and the objective is -3456.
         return Vec{-x[0] * x[1] * x[2], 72 - x[0] - 2 * x[1] - 2 * x[2],
                    x[0] + 2 * x[1] + 2 * x[2]};
       }},
      {{"hs64", {1, 1, 1}, {1e-5, 1e-5, 1e-5}, Free(3, 1), Ge0s(1), 6299.842428, ""},
       [](const Vec& x) {
         // Every variable is a divisor here, so the lower bounds of 1e-5 keep the terms finite.
         // The start (1, 1, 1) is far from feasible: 1 - 4 - 32 - 120 = -155.
         return Vec{5 * x[0] + 50000 / x[0] + 20 * x[1] + 72000 / x[1] + 10 * x[2] + 144000 / x[2],
                    1 - 4 / x[0] - 32 / x[1] - 120 / x[2]};
       }},
      {{"hs65", {-4.5, 4.5, 0}, {-4.5, -4.5, -5}, {4.5, 4.5, 5}, Ge0s(1), 0.9535288567,
        "published start (-5, 5, 0) lies outside the bounds of x1 and x2: moved onto them"},
       [](const Vec& x) {
         return Vec{Sq(x[0] - x[1]) + Sq(x[0] + x[1] - 10) / 9 + Sq(x[2] - 5),
                    48 - x[0] * x[0] - x[1] * x[1] - x[2] * x[2]};
       }},
      {{"hs66", {0, 1.05, 2.9}, {0, 0, 0}, {100, 100, 10}, Ge0s(2), 0.5181632741, ""},
       [](const Vec& x) {
         // Constraints, start and bounds are those of hs34; the objective and its best value
         // differ.
         return Vec{0.2 * x[2] - 0.8 * x[0], x[1] - std::exp(x[0]), x[2] - std::exp(x[1])};
       }},
      {{"hs71", {1, 5, 5, 1}, {1, 1, 1, 1}, {5, 5, 5, 5}, {Ge0(), Eq0()}, 17.0140173, ""},
       [](const Vec& x) {
         // The start (1, 5, 5, 1) has objective 16, below the best 17.014, but its sum of squares
         // is 52, so the equality is off by 12. A low objective alone does not show an optimum.
         return Vec{x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2], x[0] * x[1] * x[2] * x[3] - 25,
                    x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] - 40};
       }},
      {{"hs76", {0.5, 0.5, 0.5, 0.5}, {0, 0, 0, 0}, Free(4, 1), Ge0s(3), -4.681818181, ""},
       [](const Vec& x) {
         return Vec{x[0] * x[0] + 0.5 * x[1] * x[1] + x[2] * x[2] + 0.5 * x[3] * x[3] -
                        x[0] * x[2] + x[2] * x[3] - x[0] - 3 * x[1] + x[2] - x[3],
                    5 - x[0] - 2 * x[1] - x[2] - x[3], 4 - 3 * x[0] - x[1] - 2 * x[2] + x[3],
                    x[1] + 4 * x[2] - 1.5};
       }},
      {{"hs83", {78, 33, 27, 27, 27}, {78, 33, 27, 27, 27}, {102, 45, 45, 45, 45},
        {{0, 92}, {90, 110}, {20, 25}}, -30665.53867, ""},
       [](const Vec& x) {
         // The constraints are returned as plain values, not shifted to zero, because their limits
         // are the ranges 0 to 92, 90 to 110 and 20 to 25. Each range has two finite ends and so
         // counts as two sides.
         return Vec{5.3578547 * x[2] * x[2] + 0.8356891 * x[0] * x[4] + 37.293239 * x[0] -
                        40792.141,
                    85.334407 + 0.0056858 * x[1] * x[4] + 0.0006262 * x[0] * x[3] -
                        0.0022053 * x[2] * x[4],
                    80.51249 + 0.0071317 * x[1] * x[4] + 0.0029955 * x[0] * x[1] +
                        0.0021813 * x[2] * x[2],
                    9.300961 + 0.0047026 * x[2] * x[4] + 0.0012547 * x[0] * x[2] +
                        0.0019085 * x[2] * x[3]};
       }},
      {{"hs93", {5.54, 4.4, 12.02, 11.82, 0.702, 0.852}, Vec(6, 0.0), Free(6, 1), Ge0s(2),
        135.075961, ""},
       [](const Vec& x) {
         // a and b appear in both the objective and the second constraint, so a change to either
         // one alters both responses.
         const double a = x[0] * x[3] * (x[0] + x[1] + x[2]);
         const double b = x[1] * x[2] * (x[0] + 1.57 * x[1] + x[3]);
         return Vec{0.0204 * a + 0.0187 * b + 0.0607 * a * x[4] * x[4] + 0.0437 * b * x[5] * x[5],
                    0.001 * x[0] * x[1] * x[2] * x[3] * x[4] * x[5] - 2.07,
                    1 - 0.00062 * a * x[4] * x[4] - 0.00058 * b * x[5] * x[5]};
       }},
      {{"hs100", {1, 2, 0, 4, 0, 1, 1}, Free(7, -1), Free(7, 1), Ge0s(4), 680.6300573, ""},
       [](const Vec& x) {
         // Sixth power of x5; the fourth powers below are written as Sq(Sq(v)).
         const double p = std::pow(x[4], 6);
         return Vec{Sq(x[0] - 10) + 5 * Sq(x[1] - 12) + Sq(Sq(x[2])) + 3 * Sq(x[3] - 11) + 10 * p +
                        7 * x[5] * x[5] + Sq(Sq(x[6])) - 4 * x[5] * x[6] - 10 * x[5] - 8 * x[6],
                    127 - 2 * x[0] * x[0] - 3 * Sq(Sq(x[1])) - x[2] - 4 * x[3] * x[3] - 5 * x[4],
                    282 - 7 * x[0] - 3 * x[1] - 10 * x[2] * x[2] - x[3] + x[4],
                    196 - 23 * x[0] - x[1] * x[1] - 6 * x[5] * x[5] + 8 * x[6],
                    -4 * x[0] * x[0] - x[1] * x[1] + 3 * x[0] * x[1] - 2 * x[2] * x[2] - 5 * x[5] +
                        11 * x[6]};
       }},
      {{"hs113", {2, 3, 5, 5, 1, 2, 7, 3, 6, 10}, Free(10, -1), Free(10, 1), Ge0s(8), 24.3062091,
        ""},
       [](const Vec& x) {
         // At the start the objective is 753 and the first constraint 105 - 8 - 15 + 21 - 27 = 76,
         // handy figures for checking an edit to these terms.
         return Vec{x[0] * x[0] + x[1] * x[1] + x[0] * x[1] - 14 * x[0] - 16 * x[1] +
                        Sq(x[2] - 10) + 4 * Sq(x[3] - 5) + Sq(x[4] - 3) + 2 * Sq(x[5] - 1) +
                        5 * x[6] * x[6] + 7 * Sq(x[7] - 11) + 2 * Sq(x[8] - 10) + Sq(x[9] - 7) + 45,
                    105 - 4 * x[0] - 5 * x[1] + 3 * x[6] - 9 * x[7],
                    -10 * x[0] + 8 * x[1] + 17 * x[6] - 2 * x[7],
                    8 * x[0] - 2 * x[1] - 5 * x[8] + 2 * x[9] + 12,
                    -3 * Sq(x[0] - 2) - 4 * Sq(x[1] - 3) - 2 * x[2] * x[2] + 7 * x[3] + 120,
                    -5 * x[0] * x[0] - 8 * x[1] - Sq(x[2] - 6) + 2 * x[3] + 40,
                    -0.5 * Sq(x[0] - 8) - 2 * Sq(x[1] - 4) - 3 * x[4] * x[4] + x[5] + 30,
                    -x[0] * x[0] - 2 * Sq(x[1] - 2) + 2 * x[0] * x[1] - 14 * x[4] + 6 * x[5],
                    3 * x[0] - 6 * x[1] - 12 * Sq(x[8] - 8) + 7 * x[9]};
       }},
  };
  return entries;
}

} // namespace

const std::vector<Problem>& Collection() {
  // Copies the data without the functions, once, in table order. The returned reference stays
  // valid for the rest of the program.
  static const std::vector<Problem> problems = [] {
    std::vector<Problem> v;
    for (const Entry& e : Entries())
      v.push_back(e.problem);
    return v;
  }();
  return problems;
}

// Searches by exact name and leaves r as it was when it returns false.
bool Evaluate(const std::string& name, const Vec& x, Vec& r) {
  for (const Entry& e : Entries()) {
    if (e.problem.name != name)
      continue;
    // The functions index x without a check, so a short vector would be read past its end: hs113
    // needs 10 values. Extra values are accepted and ignored.
    if (x.size() < e.problem.start.size())
      return false;
    r = e.responses(x);
    return true;
  }
  return false;
}

} // namespace dgobench::hs
