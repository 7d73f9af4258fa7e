// The gradient chain, checked against finite differences of the values the
// run itself computes (EvalLinks, EvalObj, EvalConstr) on small problems
// whose independent responses have analytic gradients: if the chain and the
// values disagree the optimizer is handed a gradient of another function.
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "evalkit/ApproxModel.h"
#include "evalkit/GradientChain.h"
#include "evalkit/Links.h"
#include "evalkit/Measures.h"
#include "journal/MorvErr.h"

namespace {

using V = std::valarray<double>;
using I = std::valarray<int>;
using Rows = std::vector<std::vector<int>>;

TEST(FDStep, SignAndSize) {
  struct Case {
    const char* what;
    double x, lower, upper;
    bool backward;
    double step;
  };
  // The relative step is 0.001 of the magnitude of x, and never below 1e-4. At 10 with an upper
  // bound of 10, a step of 0.01 would leave the range, so its sign turns. At 1.0 between 0.9995
  // and 1.0002 neither direction has room for 0.001; the step goes down, where 0.0005 is free
  // against 0.0002, and keeps its full size even though it passes the bound.
  const Case cases[] = {
      {"relative step forward", 10.0, 0.0, 100.0, false, 0.01},
      {"relative step backward", 10.0, 0.0, 100.0, true, -0.01},
      {"smallest step near zero", 0.0, -1.0, 1.0, false, 1e-4},
      {"turns down at the upper bound", 10.0, 0.0, 10.0, false, -0.01},
      {"turns up at the lower bound", 0.0, 0.0, 1.0, true, 1e-4},
      {"no room either side: the wider side", 1.0, 0.9995, 1.0002, false, -0.001},
      {"negative value, magnitude", -20.0, -100.0, 100.0, false, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(FDStep(c.x, c.lower, c.upper, 0.001, 1e-4, c.backward), c.step);
  }
  // At x = 0 the relative step is zero, so a smallest step of zero would leave nothing to divide a
  // difference by.
  EXPECT_THROW(FDStep(0.0, -1.0, 1.0, 0.001, 0.0, false), CInvalidArgument);
}

// A design of the chain fixture: independent x0, x1; constant C = 3;
// linked L = 1 + 2 x0 - x1 (link 7) and L2 = 0.5 L + x0 (link 9, of L);
// independent responses F = x0^2 + x1 (0), G = x0 x1 (1), H = sin x0 (2);
// linked response LR = 0.5 F + C (link 8).
struct Chain {
  // Once evaluated, this design gives F = 3.79, G = 2.73, H about 0.964, L = 1.5, L2 = 2.05 and LR
  // = 4.895. The synthetic variables and responses stay empty throughout.
  V x = {1.3, 2.1}, constant = {3.0}, link = V(0.0, 2), syn, iresp = V(0.0, 3), lresp = V(0.0, 1),
    sresp;
  I dvRefs = {7, 9}, respRefs = {8};
  // Subject and type are read in pairs: a type says which list the index points into. For L2 the
  // pairs are linked variable 0, which is L, and independent variable 0, which is x0.
  Rows dvSubj = {{0, 1}, {0, 0}}, dvType = {{kIndDVar, kIndDVar}, {kLinkDVar, kIndDVar}};
  Rows respSubj = {{0, 0}}, respType = {{kIndResp, kConstDVar}};
  // An entry of coef belongs to the link ID at the same position here. It holds the constant term
  // first, then one factor per subject in the order of the subject rows.
  std::vector<int> linkIDs = {7, 8, 9};
  std::vector<std::vector<double>> coef = {{1.0, 2.0, -1.0}, {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}};

  // Must run after each change of x, since nothing else brings the derived values up to date. The
  // independent responses come first because LR reads F, and link is both input and output of the
  // first EvalLinks call because L2 reads L.
  void Evaluate() {
    iresp = {x[0] * x[0] + x[1], x[0] * x[1], std::sin(x[0])};
    EvalLinks(x, link, syn, constant, iresp, dvRefs, dvSubj, dvType, linkIDs, coef, link);
    EvalLinks(x, link, syn, constant, iresp, respRefs, respSubj, respType, linkIDs, coef, lresp);
  }
  // Gradients of the independent responses, rows in the order of `list`.
  CMatrix<double> IndRespGrads(const std::vector<int>& list) const {
    // One row per response F, G, H, with the derivatives by x0 and x1. The result has only the
    // rows that are asked for: a list of {1} gives the single row {x1, x0}.
    const double all[3][2] = {{2 * x[0], 1.0}, {x[1], x[0]}, {std::cos(x[0]), 0.0}};
    CMatrix<double> g(uint32_t(list.size()), 2);
    for (std::size_t r = 0; r < list.size(); ++r)
      for (uint32_t j = 0; j < 2; ++j)
        g.row(uint32_t(r))[j] = all[list[r]][j];
    return g;
  }
};

// Central differences of f in x, about the chain's design.
V Numeric(Chain c, const std::function<double(Chain&)>& f) {
  // The chain is taken by value, so the shifts below do not reach the caller's design.
  V g(2);
  for (std::size_t j = 0; j < 2; ++j) {
    const double h = 1e-6, x0 = c.x[j];
    c.x[j] = x0 + h;
    c.Evaluate();
    // Has to be taken before the second Evaluate, which overwrites the responses and linked values
    // that f reads.
    const double up = f(c);
    c.x[j] = x0 - h;
    c.Evaluate();
    g[j] = (up - f(c)) / (2 * h);
    // Without this the derivative by x1 would be taken at a shifted x0. The derived values remain
    // those of the lower point, but each use of f is preceded by a new Evaluate.
    c.x[j] = x0;
  }
  return g;
}

// Indices of the quantities whose gradients are needed, one list per kind. The position of an
// index in its list is also its row in the matching gradient matrix, so a list must not be
// reordered once its matrix is filled.
struct Lists {
  std::vector<int> linkDV, synDV, indResp, linkResp, synResp;
};

// The module's order: collect, complete through synthetic and linked
// responses and synthetic variables, sort.
Lists Actives(Chain& c, I& iwk, int nac, I& objSubj, I& objType, I& consSubj, I& consType) {
  Lists l;
  CollectActives(iwk, nac, objSubj, objType, consSubj, consType, l.linkDV, l.synDV, l.indResp,
                 l.linkResp, l.synResp);
  // The chain has no synthetic quantities, so empty link tables are enough for those two lists.
  Rows none;
  SortActives(l.synResp, none, none, l.linkDV, l.synDV, l.indResp, l.linkResp);
  // LR depends on F, so this step can add entries to the lists of independent responses and linked
  // variables. Those two may therefore be sorted only after it.
  SortActives(l.linkResp, c.respSubj, c.respType, l.linkDV, l.synDV, l.indResp, l.linkResp);
  SortActives(l.synDV, none, none, l.linkDV, l.synDV, l.indResp, l.linkResp);
  std::sort(l.indResp.begin(), l.indResp.end());
  std::sort(l.linkDV.begin(), l.linkDV.end());
  return l;
}

TEST(GradientChain, ActiveListsFollowLinks) {
  Chain c;
  // Objective on LR; constraints: G (1), L2 (2), x1 (3), H (4).
  I objSubj = {0}, objType = {kLinkResp};
  // Constraint numbers start at 1, so active number 4 reads position 3 here and leads to response
  // 2, which is H.
  I consSubj = {1, 1, 1, 2}, consType = {kIndResp, kLinkDVar, kIndDVar, kIndResp};
  struct Case {
    const char* what;
    std::vector<int> active;
    std::vector<int> linkDV, indResp, linkResp;
  };
  // LR and F appear in each case because the objective needs them whether or not a constraint is
  // active. L2 brings in only itself and not the L it is built on; EvalLinkDVGrad follows that
  // link on its own.
  const Case cases[] = {
      {"objective only: LR and its F", {}, {}, {0}, {0}},
      {"G and L2 active", {2, 1}, {1}, {0, 1}, {0}},
      {"a variable's bound needs nothing", {3}, {}, {0}, {0}},
      {"all", {4, 3, 2, 1}, {1}, {0, 1, 2}, {0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Longer than any case needs. The count passed along with it tells how many leading entries
    // are constraint numbers.
    I iwk(0, 8);
    for (std::size_t i = 0; i < k.active.size(); ++i)
      iwk[i] = k.active[i];
    const Lists l = Actives(c, iwk, int(k.active.size()), objSubj, objType, consSubj, consType);
    EXPECT_EQ(l.linkDV, k.linkDV);
    EXPECT_EQ(l.indResp, k.indResp);
    EXPECT_EQ(l.linkResp, k.linkResp);
    EXPECT_TRUE(l.synDV.empty());
  }
  // There are four constraints, so number 5 has no subject to look up.
  I bad = {5};
  Lists l;
  EXPECT_THROW(CollectActives(bad, 1, objSubj, objType, consSubj, consType, l.linkDV, l.synDV,
                              l.indResp, l.linkResp, l.synResp),
               CInvalidArgument);
}

TEST(GradientChain, ObjectiveGradientMatchesTheCombinedObjective) {
  struct Case {
    const char* what;
    std::vector<int> subj, type, goal;
    std::vector<double> weight, worst, target;
  };
  const Case cases[] = {
      {"minimize a linked response", {0}, {kLinkResp}, {kGoalMinimize}, {2.0}, {1.0}, {0.0}},
      {"maximize: the value's own sign", {1}, {kIndResp}, {kGoalMaximize}, {3.0}, {1.0}, {0.0}},
      {"target", {2}, {kIndResp}, {kGoalTarget}, {1.5}, {4.0}, {0.5}},
      {"a linked variable of a linked variable", {1}, {kLinkDVar}, {kGoalMinimize}, {1.0}, {1.0},
       {0.0}},
      {"several objectives, normalised",
       {0, 1, 0},
       {kIndResp, kLinkDVar, kLinkResp},
       {kGoalMinimize, kGoalMaximize, kGoalTarget},
       {1.0, 2.0, 0.5},
       {5.0, 2.0, 10.0},
       {0.0, 0.0, 3.0}},
      {"an independent variable", {1}, {kIndDVar}, {kGoalMinimize}, {4.0}, {1.0}, {0.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c;
    c.Evaluate();
    const std::size_t n = k.subj.size();
    I subj(k.subj.data(), n), type(k.type.data(), n), goal(k.goal.data(), n), defined(1, n);
    V weight(k.weight.data(), n), worst(k.worst.data(), n), target(k.target.data(), n);
    // With no active constraints, the lists hold just what the objective depends on.
    I iwk(0, 4), none;
    Lists l = Actives(c, iwk, 0, subj, type, none, none);
    std::vector<double> coef;
    // Needs the values set by Evaluate above. The coefficients hold for this design only and go on
    // to CalcObjGrad.
    TargetCoef(subj, type, goal, target, weight, defined, worst, c.x, c.link, c.syn, c.iresp,
               c.lresp, c.sresp, coef);
    // No rows but two columns, one per independent variable. A kind with an empty list keeps this
    // shape when it is handed to CalcObjGrad.
    CMatrix<double> linkDV(0, 2), synDV(0, 2), linkResp(0, 2), synResp(0, 2),
        indResp = c.IndRespGrads(l.indResp);
    // Comes before the linked responses, whose gradients take this matrix as input. For L2 the row
    // is 0.5 * (2, -1) + (1, 0) = (2, -0.5).
    if (!l.linkDV.empty())
      EvalLinkDVGrad(l.linkDV, c.dvRefs, c.dvSubj, c.dvType, c.linkIDs, c.coef, linkDV);
    // For LR the row is half that of F, since C is constant: 0.5 * (2.6, 1) = (1.3, 0.5).
    if (!l.linkResp.empty())
      EvalLinkRespGrad(l.linkResp, l.synDV, l.linkDV, l.indResp, c.respRefs, c.respSubj,
                       c.respType, c.linkIDs, linkDV, synDV, indResp, c.coef, linkResp);
    V grad(0.0, 2);
    CalcObjGrad(2, subj, type, goal, weight, worst, coef, l.linkDV, l.synDV, l.indResp,
                l.linkResp, l.synResp, linkDV, synDV, indResp, linkResp, synResp, grad);
    // Weights, worst values and targets stay fixed while x is shifted, so the differences measure
    // the change of the responses and variables alone.
    const V expected = Numeric(c, [&](Chain& d) {
      return EvalObj(d.x, d.link, d.syn, d.iresp, d.lresp, d.sresp, defined, subj, type, worst,
                     goal, target, weight);
    });
    // The allowed error is 1e-6, scaled up with the expected value once its magnitude exceeds 1.
    for (std::size_t j = 0; j < 2; ++j)
      EXPECT_NEAR(grad[j], expected[j], 1e-6 * std::max(1.0, std::fabs(expected[j]))) << j;
  }
}

TEST(GradientChain, ConstraintGradientsMatchTheConstraintValues) {
  // Constraints: G <= 2 (scale 0), L >= 2 (scale -4), LR <= 8 (scale 2),
  // x0 >= 0.5, H <= 0.9 (side 0 counts as upper), L2 <= 1.
  I subj = {1, 0, 0, 0, 2, 1}, type = {kIndResp, kLinkDVar, kLinkResp, kIndDVar, kIndResp, kLinkDVar};
  I side = {1, -1, 1, -1, 0, 1};
  // The zero and the negative scale are there to make the gradients apply the same factor as
  // EvalConstr does; a different treatment would show up against the differences.
  V bound = {2.0, 2.0, 8.0, 0.5, 0.9, 1.0}, scale = {0.0, -4.0, 2.0, 1.0, 1.0, 1.0};
  Chain c;
  c.Evaluate();
  // Deliberately not in ascending order: column 0 of the gradients belongs to constraint 6, column
  // 1 to constraint 1. The two zeros at the end are not constraint numbers.
  I iwk = {6, 1, 2, 3, 4, 5, 0, 0}, objSubj, objType;
  Lists l = Actives(c, iwk, 6, objSubj, objType, subj, type);
  CMatrix<double> linkDV(0, 2), synDV(0, 2), linkResp(0, 2), synResp(0, 2),
      indResp = c.IndRespGrads(l.indResp);
  EvalLinkDVGrad(l.linkDV, c.dvRefs, c.dvSubj, c.dvType, c.linkIDs, c.coef, linkDV);
  EvalLinkRespGrad(l.linkResp, l.synDV, l.linkDV, l.indResp, c.respRefs, c.respSubj, c.respType,
                   c.linkIDs, linkDV, synDV, indResp, c.coef, linkResp);
  V values;
  EvalConstr(c.x, c.link, c.syn, c.iresp, c.lresp, c.sresp, bound, scale, side, values, subj, type);
  CMatrix<double> grads(2, 6);
  // Several constraints are violated at this design, H for one with 0.964 over 0.9. The result is
  // still 0, because none of their gradients is zero.
  ASSERT_EQ(CalcConsGrads(subj, type, side, scale, l.linkDV, l.synDV, l.indResp, l.linkResp,
                          l.synResp, linkDV, synDV, indResp, linkResp, synResp, iwk, grads, values,
                          0.003),
            0);
  for (uint32_t j = 0; j < 6; ++j) {
    // Translates the column into its constraint number, which starts at 1; the values of
    // EvalConstr are therefore read at number - 1.
    const std::size_t number = std::size_t(iwk[j]);
    SCOPED_TRACE(number);
    const V expected = Numeric(c, [&](Chain& d) {
      V g;
      EvalConstr(d.x, d.link, d.syn, d.iresp, d.lresp, d.sresp, bound, scale, side, g, subj, type);
      return g[number - 1];
    });
    for (uint32_t r = 0; r < 2; ++r)
      EXPECT_NEAR(grads.column(j)[r], expected[r], 1e-6) << r;
  }
}

TEST(GradientChain, ViolatedConstraintWithZeroGradientIsReported) {
  // H = sin x0 has no x1 part; with x0 out of the list the constraint on a
  // constant has a zero gradient.
  I subj = {1, 0}, type = {kIndResp, kConstDVar}, side = {1, 1};
  V scale = {1.0, 1.0};
  std::vector<int> none, indResp = {1};
  CMatrix<double> empty(0, 2), g(1, 2);
  // Gives constraint 1 a gradient that is not zero. Its value of 0.1 is above the limit of 0.003
  // in each case, yet it must not be reported.
  g.row(0)[0] = 0.5;
  struct Case {
    const char* what;
    V values;
    int expected;
  };
  // Only the value of the second constraint varies: -1 and 0.002 stay below 0.003, while 0.5
  // exceeds it and no change of the variables could reduce it.
  const Case cases[] = {
      {"constant constraint satisfied", {0.1, -1.0}, 0},
      {"constant constraint within CTMIN", {0.1, 0.002}, 0},
      {"constant constraint violated", {0.1, 0.5}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    I iwk = {1, 2};
    CMatrix<double> out(2, 2);
    V values = k.values;
    EXPECT_EQ(CalcConsGrads(subj, type, side, scale, none, none, indResp, none, none, empty, empty,
                            g, empty, empty, iwk, out, values, 0.003),
              k.expected);
  }
  // A response whose row is missing from the list is refused, not zero.
  I iwk = {1};
  CMatrix<double> out(2, 1);
  V values = {1.0, 1.0};
  // Claims that the only gradient row belongs to response 0, while constraint 1 needs response 1.
  std::vector<int> wrong = {0};
  EXPECT_THROW(CalcConsGrads(subj, type, side, scale, none, none, wrong, none, none, empty, empty,
                             g, empty, empty, iwk, out, values, 0.003),
               CInvalidSubject);
}

TEST(GradientChain, LinkCycleIsRefused) {
  // Variable 0 uses link 7, whose subject is variable 1; that one uses link 8, whose subject is
  // variable 0 again. Following the links would never end.
  I refs = {7, 8};
  Rows s = {{1}, {0}}, t = {{kLinkDVar}, {kLinkDVar}};
  std::vector<int> ids = {7, 8}, list = {0};
  std::vector<std::vector<double>> coef = {{0.0, 1.0}, {0.0, 1.0}};
  CMatrix<double> out(0, 2);
  EXPECT_THROW(EvalLinkDVGrad(list, refs, s, t, ids, coef, out), CInvalidArgument);
}

TEST(ApproxModel, TermCounts) {
  struct Case {
    int n, model, terms;
  };
  // For three variables there is 1 constant and 3 linear terms, with 3 products, 3 squares or both
  // on top: 4, 7, 7 and 10. One variable has no products, so its full quadratic has 3 terms. An
  // unknown model or no variables gives -1 and an empty table.
  const Case cases[] = {
      {3, kModelLinear, 4},        {3, kModelInteractions, 7}, {3, kModelPureQuadratic, 7},
      {3, kModelFullQuadratic, 10}, {3, kModelMixedForward, 10}, {1, kModelFullQuadratic, 3},
      {3, 7, -1},                  {0, kModelLinear, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " variables, model " + std::to_string(c.model));
    I e;
    ASSERT_EQ(DefineApproxModel(c.n, c.n + 1, c.model, 0, false, e), c.terms);
    if (c.terms < 0) {
      EXPECT_EQ(e.size(), 0u);
      continue;
    }
    // The table is flat, term after term: entry t * n + j is the exponent of variable j in term t.
    ASSERT_EQ(e.size(), std::size_t(c.terms * c.n));
    // Every term is distinct and of degree 2 at most; the first is the
    // constant, then x_j in order.
    for (int t = 0; t < c.terms; ++t) {
      int degree = 0;
      for (int j = 0; j < c.n; ++j) {
        degree += e[std::size_t(t * c.n + j)];
        if (t >= 1 && t <= c.n) {
          EXPECT_EQ(e[std::size_t(t * c.n + j)], j == t - 1 ? 1 : 0);
        }
      }
      EXPECT_LE(degree, 2);
      // The constant may occur only once, at the front; a later term without any variable would
      // repeat it.
      EXPECT_EQ(degree == 0, t == 0);
      // Comparing with the earlier terms alone covers each pair once. Two equal terms would give
      // the model matrix two identical columns.
      for (int u = 0; u < t; ++u) {
        bool same = true;
        for (int j = 0; j < c.n; ++j)
          same = same && e[std::size_t(t * c.n + j)] == e[std::size_t(u * c.n + j)];
        EXPECT_FALSE(same) << t << " repeats " << u;
      }
    }
  }
}

} // namespace
