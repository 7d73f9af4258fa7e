// Which method module runs a task, and which tasks this installation
// refuses because a module they need is not built.
#include <string>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "execution/execution_fixture.h"
#include "journal/MorvErr.h"
#include "methodhub/MethodModules.h"
#include "tasks/CTask.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

// Each row fills in the task type and both selectors on a bare CTask, so a row shows which
// selector decides for its type: the model order for kRSATask, the sub-method for kNGOTask.
TEST(MethodModules, MethodOfTheTask) {
  struct Case {
    int type;
    int model;     // of the response-surface control
    int subMethod; // of the non-gradient control
    EMethod method;
  };
  // The two kRSATask rows sit on either side of the switch: one below kModelMixedForward still
  // gives kResponseSurface, kModelMixedForward itself gives kRegressionSurface. A limit shifted by
  // one fails here.
  const Case cases[] = {
      {kDGOTask, 0, 0, EMethod::kGradient},
      {kRSATask, kModelMixedForward - 1, 0, EMethod::kResponseSurface},
      {kRSATask, kModelMixedForward, 0, EMethod::kRegressionSurface},
      {kDOETask, 0, 0, EMethod::kExperiments},
      {kNGOTask, 0, kNGOMethodPSO, EMethod::kSwarm},
      {kNGOTask, 0, kNGOMethodGA, EMethod::kGenetic},
      {kNGOTask, 0, kNGOMethodNSGA, EMethod::kMultiObjective},
      {kANLTask, 0, 0, EMethod::kSingleAnalysis},
  };
  for (const Case& c : cases) {
    CTask t;
    t.TaskType = c.type;
    t.m_RSAControl.ModelOrder = c.model;
    t.m_NGOControl.Method = c.subMethod;
    EXPECT_EQ(MethodOf(t), c.method) << c.type << " " << c.subMethod;
  }
  // Outside the known ones nothing could run the task: refused, not looped on.
  for (const auto& [type, sub] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{kNGOTask, 3}}) {
    // The third pair has a known type, kNGOTask, with a sub-method outside the table above, so the
    // refusal must cover the selector as well as the type.
    CTask t;
    t.TaskType = type;
    t.m_NGOControl.Method = sub;
    EXPECT_THROW(MethodOf(t), CInvalidType) << type << " " << sub;
  }
}

class Missing : public RunTest {};

// MissingModule answers with the name of the module that is lacking, or an empty string when the
// task can run. Of these rows only the response-surface one expects a name.
TEST_F(Missing, ModulesNotBuiltAreNamed) {
  struct Case {
    const char* name;
    TaskSpec spec;
    int subMethod;
    int randomResp; // the task's random-response count
    std::string missing;
    // Rows that leave this out get 1, so the sampling row runs with method 1 and the rows after it
    // spell out 2, 3 and 4.
    int rboMethod = 1; // the analysis control's probabilistic method
  };
  const auto of = [](int type, bool rich = false) {
    TaskSpec s;
    s.type = type;
    s.rich = rich;
    return s;
  };
  const Case cases[] = {
      {"single analysis is built", of(kANLTask), 0, 0, ""},
      {"one random response is no reliability run", of(kANLTask, true), 0, 1, ""},
      {"probabilistic analysis by sampling", of(kANLTask, true), 0, 2, ""},
      {"mean value is built", of(kANLTask, true), 0, 2, "", 2},
      {"approximate Monte Carlo is built", of(kANLTask, true), 0, 2, "", 3},
      {"approximate Latin hypercube is built", of(kANLTask, true), 0, 2, "", 4},
      {"approximation methods without random responses", of(kANLTask, true), 0, 1, "", 3},
      {"gradient is built", of(kDGOTask), 0, 0, ""},
      {"a discrete gradient task runs (the branch and bound is built)", of(kDGOTask, true), 0, 0,
       ""},
      {"response surface", of(kRSATask), 0, 0, "response surface optimization"},
      {"experiments are built", of(kDOETask), 0, 0, ""},
      {"swarm is built", of(kNGOTask), kNGOMethodPSO, 0, ""},
      {"genetic algorithm is built", of(kNGOTask), kNGOMethodGA, 0, ""},
      {"multi-objective genetic algorithm is built", of(kNGOTask), kNGOMethodNSGA, 0, ""},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new task number per row keeps the stored tasks apart. The settings below are changed in
    // the problem copy Run returns, after it was built, and MissingModule is handed that same
    // copy.
    CDB& db = Run(++task, c.spec);
    db.m_Task.m_NGOControl.Method = c.subMethod;
    db.m_Task.NumRandomResp = unsigned(c.randomResp);
    db.m_Task.m_ANLControl.RBOMethod = c.rboMethod;
    EXPECT_EQ(MissingModule(db), c.missing);
  }
}

} // namespace
