// The direct gradient module on problems with known optima: each run must
// end with the optimum (1e-3 relative), run status 2, a stop code that is no
// error, the multipliers of the active constraints, and a readable history.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "problems_fixture.h"

namespace {

using namespace dirextest;

class DGOProblems : public dirextest::SolvedRuns {};

struct Case {
  const char* what;
  Problem (*problem)();
  int method, igrad;
};

TEST_F(DGOProblems, KnownOptima) {
  const Case cases[] = {
      {"quadratic, feasible directions, forward", Quadratic, kOptMMFD, kGradForward},
      {"quadratic, feasible directions, central", Quadratic, kOptMMFD, kGradCentral},
      {"quadratic, feasible directions, user", Quadratic, kOptMMFD, kGradUser},
      {"quadratic, SLP, forward (batched)", Quadratic, kOptSLP, kGradForward},
      {"quadratic, SLP, user", Quadratic, kOptSLP, kGradUser},
      {"quadratic, SQP, forward", Quadratic, kOptSQP, kGradForward},
      {"quadratic, SQP, central", Quadratic, kOptSQP, kGradCentral},
      {"quadratic, large-scale, forward", Quadratic, kOptMAXKEP, kGradForward},
      {"quadratic, large-scale, user", Quadratic, kOptMAXKEP, kGradUser},
      {"Rosen-Suzuki, feasible directions, forward", RosenSuzuki, kOptMMFD, kGradForward},
      {"Rosen-Suzuki, SQP, user", RosenSuzuki, kOptSQP, kGradUser},
      {"Rosen-Suzuki, SLP, central", RosenSuzuki, kOptSLP, kGradCentral},
      {"Rosen-Suzuki, large-scale, forward", RosenSuzuki, kOptMAXKEP, kGradForward},
      {"three-bar truss, feasible directions, forward", ThreeBarTruss, kOptMMFD, kGradForward},
      {"three-bar truss, SQP, user", ThreeBarTruss, kOptSQP, kGradUser},
      {"cantilever beam, feasible directions, forward", CantileverBeam, kOptMMFD, kGradForward},
      {"cantilever beam, SQP, central", CantileverBeam, kOptSQP, kGradCentral},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Solve(task++, c.problem(), Method(c.method, c.igrad));
  }
}

} // namespace
