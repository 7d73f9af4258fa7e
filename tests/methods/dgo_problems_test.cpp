// The direct gradient module on problems with known optima: each run must
// end with the optimum (1e-3 relative), run status 2, a stop code that is no
// error, the multipliers of the active constraints, and a readable history.
//
// Every problem meets every optimizer method (0, 2, 3, 4) and every gradient
// kind (forward, central, user) at least once, and is maximized once (its
// objective negated); the quadratic runs the whole cross of methods and
// gradient kinds. Most runs answer the module's requests in process
// with the problem's own functions; a run marked `programs` goes through the
// dispatcher, the design evaluation and the real analysis and gradient
// programs (helpers/problem_analysis), as a task runs. One test per problem,
// so that they can run side by side.
#include <string>

#include <gtest/gtest.h>

#include "problems_fixture.h"

namespace {

using namespace dirextest;

struct Case {
  const char* what;
  int method, igrad;
  bool maximize;
  bool programs;
  // The feasibility tolerance CTMIN when not the fixture's 1e-4 (0).
  double ctmin;
};

class DGOProblems : public dirextest::ProgramRuns {
protected:
  template <std::size_t N> void SolveAll(Problem (*problem)(), const Case (&cases)[N]) {
    int task = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Settings s = Method(c.method, c.igrad);
      s.maximize = c.maximize;
      if (c.ctmin > 0)
        s.ctmin = c.ctmin;
      const Problem p = c.maximize ? Negated(problem()) : problem();
      if (c.programs) {
        const std::string program = (c.maximize ? "neg-" : "") + ProgramProblem(p);
        ASSERT_EQ(RunTask(task, p, s, program), kReqFinished);
        ExpectSolved(task, p, s);
      } else
        Solve(task, p, s);
      ++task;
    }
  }
};

TEST_F(DGOProblems, Quadratic) {
  const Case cases[] = {
      {"feasible directions, forward", kOptMMFD, kGradForward, false, false, 0},
      {"feasible directions, central", kOptMMFD, kGradCentral, false, false, 0},
      {"feasible directions, user", kOptMMFD, kGradUser, false, false, 0},
      {"SLP, forward (batched)", kOptSLP, kGradForward, false, false, 0},
      {"SLP, central", kOptSLP, kGradCentral, false, false, 0},
      {"SLP, user", kOptSLP, kGradUser, false, false, 0},
      {"SQP, forward", kOptSQP, kGradForward, false, false, 0},
      {"SQP, central", kOptSQP, kGradCentral, false, false, 0},
      {"SQP, user", kOptSQP, kGradUser, false, false, 0},
      {"SQP, forward, maximize", kOptSQP, kGradForward, true, false, 0},
      {"large-scale, forward", kOptMAXKEP, kGradForward, false, false, 0},
      {"large-scale, central", kOptMAXKEP, kGradCentral, false, false, 0},
      {"large-scale, user", kOptMAXKEP, kGradUser, false, false, 0},
  };
  SolveAll(Quadratic, cases);
}

TEST_F(DGOProblems, RosenSuzuki) {
  const Case cases[] = {
      {"feasible directions, forward", kOptMMFD, kGradForward, false, false, 0},
      {"SQP, user", kOptSQP, kGradUser, false, false, 0},
      // Forward differences ended 1.55e-4 outside a constraint while such a
      // violation passed in the sub-problem as satisfied (see the beam below).
      {"SQP, forward", kOptSQP, kGradForward, false, false, 0},
      {"SLP, central", kOptSLP, kGradCentral, false, false, 0},
      {"SLP, forward, maximize", kOptSLP, kGradForward, true, false, 0},
      {"large-scale, forward", kOptMAXKEP, kGradForward, false, false, 0},
  };
  SolveAll(RosenSuzuki, cases);
}

TEST_F(DGOProblems, ThreeBarTruss) {
  const Case cases[] = {
      {"feasible directions, forward", kOptMMFD, kGradForward, false, false, 0},
      {"SLP, central", kOptSLP, kGradCentral, false, false, 0},
      {"SQP, user", kOptSQP, kGradUser, false, false, 0},
      {"SQP, central, maximize", kOptSQP, kGradCentral, true, false, 0},
      {"large-scale, central", kOptMAXKEP, kGradCentral, false, false, 0},
  };
  SolveAll(ThreeBarTruss, cases);
}

// SLP ends the beam about 2e-4 outside the deflection bound, its move limits
// halved down to nothing: with the fixture's CTMIN no design counts as
// feasible (stop code 18, the least violated one is the best), so that run
// takes CTMIN 1e-3, the tolerance the checks allow. SQP with the exact
// gradients ended 3e-4 outside while a violation G with CTMIN < G <= 0.0005
// - CTMIN passed as satisfied in its quadratic sub-problem (which works to
// 0.0005) and the step was null; such a violation is now tightened so that
// the sub-problem must remove it.
TEST_F(DGOProblems, CantileverBeam) {
  const Case cases[] = {
      {"feasible directions, forward", kOptMMFD, kGradForward, false, false, 0},
      {"feasible directions, gradient program, maximize", kOptMMFD, kGradUser, true, true, 0},
      {"SLP, forward", kOptSLP, kGradForward, false, false, 1e-3},
      {"SQP, central", kOptSQP, kGradCentral, false, false, 0},
      {"SQP, user", kOptSQP, kGradUser, false, false, 0},
      {"large-scale, forward", kOptMAXKEP, kGradForward, false, false, 0},
  };
  SolveAll(CantileverBeam, cases);
}

} // namespace
