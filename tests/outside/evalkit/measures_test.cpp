// Objective and constraint values, which must agree with what the iteration
// report marks and prints, and the comparison of two designs.
#include <cfloat>
#include <cmath>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/Links.h"
#include "evalkit/Measures.h"
#include "journal/MorvErr.h"
#include "results/ConstraintMark.h"

namespace {

using V = std::valarray<double>;
using I = std::valarray<int>;

// One design: two independent variables, one linked, one synthetic; three
// independent responses, one linked, one synthetic. Each value is distinct.
struct Design {
  // The first three values around 10 let one upper bound of 10 show every state: 9.9 is satisfied,
  // 9.99 is active and 10.01 is violated. The objective tests below compute their expected numbers
  // from the same values, so a change here moves those too.
  V ind = {1.0, 2.0}, link = {3.0}, syn = {4.0}, iresp = {9.9, 1.0, 10.01}, lresp = {9.99},
    sresp = {-2.0};
};

// The iteration report's marks for a gradient task (CT -0.03, CTMIN 0.003):
// the value must be the report's scaled distance for the marks to agree.
char Mark(double g) { return results::ConstraintMark(g, -0.03, 0.003); }

TEST(ConstraintValues, AgreeWithTheIterationReport) {
  struct Case {
    int type, index, side;
    double bound, scale;
    double value;
    char mark;
  };
  // For an upper bound the value is (subject - bound) / scale, and for a lower bound the sign of
  // the difference turns, so positive means violated. A scale of 0 leaves the distance undivided,
  // and only the magnitude of a scale counts: 1 against a lower bound of 2 with scale -4 gives (2
  // - 1) / 4 = 0.25.
  const Case cases[] = {
      {kIndResp, 0, 1, 10.0, 0.0, -0.1, ' '},    // 9.9 below an upper bound of 10
      {kLinkResp, 0, 1, 10.0, 0.0, -0.01, '*'},  // 9.99: active
      {kIndResp, 2, 1, 10.0, 0.0, 0.01, 'V'},    // 10.01: violated
      {kIndResp, 1, -1, 2.0, -4.0, 0.25, 'V'},   // 1 below a lower bound of 2, scale -4
      {kSynResp, 0, -1, -2.0, 0.5, 0.0, '*'},    // exactly on its bound: active
      {kLinkDVar, 0, 1, 2.0, 2.0, 0.5, 'V'},
      {kSynDVar, 0, 0, 5.0, 1.0, -1.0, ' '},     // side 0 counts as upper
      {kIndDVar, 1, -1, 1.9, 1.0, -0.1, ' '},
  };
  Design d;
  const std::size_t n = std::size(cases);
  // The valarray fill constructor takes the value first and the count second, so values starts as
  // a single 7.0. The wrong length is deliberate: EvalConstr must resize its output to one entry
  // per constraint.
  V bound(n), scale(n), values(7.0, 1);
  I side(n), subj(n), type(n);
  for (std::size_t j = 0; j < n; ++j) {
    bound[j] = cases[j].bound;
    scale[j] = cases[j].scale;
    side[j] = cases[j].side;
    subj[j] = cases[j].index;
    type[j] = cases[j].type;
  }
  const double worst =
      EvalConstr(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, bound, scale, side, values, subj, type);
  ASSERT_EQ(values.size(), n);
  double largest = -DBL_MAX;
  for (std::size_t j = 0; j < n; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(values[j], cases[j].value, 1e-12);
    EXPECT_EQ(Mark(values[j]), cases[j].mark);
    largest = std::max(largest, values[j]);
  }
  // Exact equality holds because the returned worst value is one of the entries just written, here
  // the 0.5 of the linked variable.
  EXPECT_EQ(worst, largest);

  // Without constraints the two old entries must be dropped, and the result is the lowest finite
  // double, which no feasibility limit can count as violated.
  V none, noneOut(3.0, 2);
  I noInt;
  EXPECT_EQ(EvalConstr(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, none, none, noInt, noneOut,
                       noInt, noInt),
            -DBL_MAX);
  EXPECT_EQ(noneOut.size(), 0u);
}

TEST(ConstraintValues, SubjectsThatAreNotThereAreRefused) {
  Design d;
  V bound = {1.0}, scale = {1.0}, values;
  I side = {1};
  // The refused subjects are a constant, for which EvalConstr receives no array, an index one past
  // the three independent responses, a negative index and an unknown type code. Spelling out
  // std::pair in the first element gives the whole braced list its element type.
  for (auto [type, index] : {std::pair{kConstDVar, 0}, {kIndResp, 3}, {kLinkDVar, -1}, {19, 0}}) {
    I subj = {index}, types = {type};
    EXPECT_THROW(EvalConstr(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, bound, scale, side,
                            values, subj, types),
                 CInvalidSubject)
        << type << " " << index;
  }
  // The subject is valid here, so the empty side table is the only reason left to throw.
  I subj = {0}, types = {kIndResp}, shortSide;
  EXPECT_THROW(EvalConstr(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, bound, scale, shortSide,
                          values, subj, types),
               CInvalidArgument);
}

// The combined objective is the sum of the objective table's values; the
// report shows a single maximized objective with its own sign, and so does
// the run.
TEST(ObjectiveValues, SumOfTheTableValues) {
  struct Case {
    const char* what;
    std::vector<int> subj, type, goal;
    std::vector<double> worst, weight, target;
    double expected;
  };
  // A single minimized or maximized objective is just weight times value, with the worst value
  // unused: 2 * 9.9, not divided by 99. A target gives the signed ratio (value - target) / (worst
  // - target), about -0.001 here. With two objectives each term is divided by its worst value and
  // the maximized one is negated: 2 / 4 + 6 / 8 = 1.25, apart from the epsilon in the
  // denominators.
  const Case cases[] = {
      {"one minimized", {0}, {kIndResp}, {0}, {99.0}, {2.0}, {0.0}, 2.0 * 9.9},
      {"one maximized keeps its sign", {0}, {kIndDVar}, {1}, {20.0}, {2.0}, {0.0}, 2.0 * 1.0},
      {"one target", {0}, {kLinkResp}, {2}, {20.0}, {1.0}, {10.0}, (9.99 - 10.0) / (20.0 - 10.0 + DBL_EPSILON)},
      {"two: minimized and maximized, normalised",
       {1, 0},
       {kIndDVar, kSynResp},
       {0, 1},
       {4.0, 8.0},
       {1.0, 3.0},
       {0.0, 0.0},
       2.0 / (4.0 + DBL_EPSILON) + (-3.0 * -2.0) / (8.0 + DBL_EPSILON)},
  };
  Design d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    I subj(c.subj.data(), c.subj.size()), type(c.type.data(), c.type.size()),
        goal(c.goal.data(), c.goal.size()), defined(1, c.subj.size());
    V worst(c.worst.data(), c.worst.size()), weight(c.weight.data(), c.weight.size()),
        target(c.target.data(), c.target.size());
    EXPECT_DOUBLE_EQ(EvalObj(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, defined, subj, type,
                             worst, goal, target, weight),
                     c.expected);
  }
}

TEST(ObjectiveValues, MultiObjectiveValuesAreEachMinimized) {
  Design d;
  // Unlike the single objective of EvalObj, a maximized entry is negated here, so 9.9 with weight
  // 2 becomes -19.8. The target lies above the response, 10.5 against 9.99, to show that the
  // distance comes out positive. Goal 7 is no known goal and must yield NaN in its own entry
  // without disturbing the others.
  I subj = {0, 0, 0, 0}, type = {kIndResp, kIndResp, kLinkResp, kIndDVar}, goal = {0, 1, 2, 7};
  V target = {0.0, 0.0, 10.5, 0.0}, weight = {2.0, 2.0, 1.0, 1.0}, out;
  EvalMultiObj(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, subj, type, goal, target, weight, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_DOUBLE_EQ(out[0], 19.8);
  EXPECT_DOUBLE_EQ(out[1], -19.8);
  EXPECT_NEAR(out[2], 0.51, 1e-12);
  EXPECT_TRUE(std::isnan(out[3]));
}

TEST(ObjectiveValues, SetWorstObjFillsTheUndefinedNormalisers) {
  Design d;
  // A zero response makes the second objective's own magnitude useless as a divisor, which forces
  // the fallback to 1.
  d.iresp[1] = 0.0;
  I subj = {0, 1, 0}, type = {kIndResp, kIndResp, kSynResp}, defined = {1, 0, 0};
  V worst = {50.0, 0.0, 0.0};
  SetWorstObj(d.ind, d.link, d.syn, d.iresp, d.lresp, d.sresp, defined, subj, type, worst);
  EXPECT_EQ(worst[0], 50.0); // defined by the user
  EXPECT_EQ(worst[1], 1.0);  // a value of 0 cannot normalise
  EXPECT_EQ(worst[2], 2.0);  // the magnitude of -2
}

TEST(DesignComparison, IsBetterPoint) {
  constexpr double ctmin = 0.003;
  struct Case {
    const char* what;
    int nCon, minmax;
    double obj, bestObj, con, bestCon;
    int better;
  };
  // Feasibility is compared first, then the amount of violation if both points are infeasible, and
  // the objective decides only between feasible points. A tie returns 0, so the earlier best
  // stays. With nCon 0 the constraint values are ignored, even 5 against -5.
  const Case cases[] = {
      {"feasible, lower, minimize", 2, 0, 1.0, 2.0, -0.5, -0.5, 1},
      {"feasible, higher, minimize", 2, 0, 3.0, 2.0, -0.5, -0.5, 0},
      {"feasible, higher, maximize", 2, 1, 3.0, 2.0, -0.5, -0.5, 1},
      {"feasible, lower, maximize", 2, 1, 1.0, 2.0, -0.5, -0.5, 0},
      {"a tie", 2, 0, 2.0, 2.0, -0.5, -0.1, 0},
      {"feasible beats infeasible whatever the objective", 2, 0, 100.0, 1.0, 0.0, 0.5, 1},
      {"infeasible never beats feasible", 2, 1, 100.0, 1.0, 0.5, 0.0, 0},
      {"within CTMIN is feasible", 2, 0, 1.0, 2.0, ctmin, -1.0, 1},
      {"less violation wins", 2, 0, 100.0, 1.0, 0.1, 0.2, 1},
      {"more violation loses", 2, 1, 100.0, 1.0, 0.3, 0.2, 0},
      {"no constraints: objective only", 0, 0, 1.0, 2.0, 5.0, -5.0, 1},
      {"no constraints, maximize", 0, 1, 1.0, 2.0, -5.0, 5.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBetterPoint(c.nCon, c.minmax, ctmin, c.obj, c.bestObj, c.con, c.bestCon), c.better)
        << c.what;
}

TEST(Links, LinearFunctionsOfTheCurrentDesign) {
  V ind = {1.0, 2.0}, link = {0.0, 0.0}, syn = {4.0}, constant = {3.0}, iresp = {10.0};
  // Link 7: 1 + 2 X0 - X1; link 8: 0.5 + 0.1 R0 + L0 (the first linked value,
  // as just computed) + C0 + S0.
  I refs = {7, 8};
  // Subjects and types are stored in the order of refs, whereas coefficients follow the order of
  // ids, so link 7 takes subj[0] but coef[1]. Each coefficient row starts with the constant term
  // and is therefore one longer than its subject row.
  std::vector<std::vector<int>> subj = {{0, 1}, {0, 0, 0, 0}},
                                type = {{kIndDVar, kIndDVar}, {kIndResp, kLinkDVar, kConstDVar, kSynDVar}};
  std::vector<int> ids = {8, 7};
  std::vector<std::vector<double>> coef = {{0.5, 0.1, 1.0, 1.0, 1.0}, {1.0, 2.0, -1.0}};
  // The array link is both input and output, and entries are computed in order. Link 8 must see
  // the new first value 1 + 2 * 1 - 2 = 1, giving 9.5; the initial zero would give 8.5.
  EvalLinks(ind, link, syn, constant, iresp, refs, subj, type, ids, coef, link);
  EXPECT_DOUBLE_EQ(link[0], 1.0);
  EXPECT_DOUBLE_EQ(link[1], 0.5 + 1.0 + 1.0 + 3.0 + 4.0);

  V out;
  I unknown = {9};
  EXPECT_THROW(EvalLinks(ind, link, syn, constant, iresp, unknown, subj, type, ids, coef, out),
               CObjectNotFound);
  // Both rows are too short: link 7 has two subjects and needs three coefficients, and link 8 has
  // four and needs five.
  std::vector<std::vector<double>> shortCoef = {{0.5}, {1.0, 2.0}};
  EXPECT_THROW(EvalLinks(ind, link, syn, constant, iresp, refs, subj, type, ids, shortCoef, out),
               CInvalidArgument);
  // EvalLinks is given independent responses only, so a linked response cannot be a subject of a
  // link.
  std::vector<std::vector<int>> linkedResponse = {{0, 0}, {0}}, lrType = {{kLinkResp, kIndDVar}, {kIndDVar}};
  EXPECT_THROW(EvalLinks(ind, link, syn, constant, iresp, refs, linkedResponse, lrType, ids, coef, out),
               CInvalidSubject);
}

} // namespace
