// Stored tasks run from a user's program through the MORV_Run_ functions,
// each run in a process of its own (the run state is process-wide): the
// refusals with their texts, a gradient task with the caller's gradients
// reaching the known optimum, single and probabilistic analyses and
// experiment designs storing exactly what Jobexec stores for the same task,
// pass/fail flags failing designs, a second run in the same process, and a
// run abandoned by a new start. X and R are allocated exactly for the
// largest batch the interface's header promises.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "capi/capi_fixture.h"
#include "capi/run_caller.h"
#include "RunModules.h"
#include "doe/expgen/doe_task_fixture.h"
#include "execution/jobexec_fixture.h"
#include "execution/random_study_fixture.h"
#include "methods/problems_fixture.h"
#include "methods/swarm_fixture.h"
#include "results/CApproxModels.h"
#include "results/CIter.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/FetchRecord.h"
#include "session/CLock.h"
#include "support/field_text.h"

namespace {

using morvtest::CodeAndText;
using runtest::Caller;
using runtest::Fn;
using runtest::RunTask;
using runtest::Seen;

template <class Rec> std::string FieldsOf(Rec& rec) {
  morvtest::BlockFieldText text;
  rec.Fields(text);
  return text.Text();
}

class RunModules : public exectest::JobexecRun {
protected:
  // Runs body in a child process in the study's folder with the database
  // opened through the interface; the child reports body's text.
  std::string InCaller(const std::function<std::string()>& body, bool open = true) {
    CloseDatabase();
    const morvtest::ChildResult r = morvtest::InChild(m_dir.path(), [&] {
      if (open && MORV_Open_DB("study", 0) != MORV_OK)
        return std::string("could not open");
      std::string text = body();
      MORV_Close_DB();
      return text;
    });
    EXPECT_EQ(r.status, 0);
    return r.text;
  }

  std::string Run(int task, const Caller& c) {
    return InCaller([&] {
      const Seen seen = RunTask(task, c);
      return seen.Line() + (seen.text.empty() ? "" : "\n" + seen.text);
    });
  }

  // Everything a run stores about the task, read by key: its design
  // points, its result (without times), its iterations and its
  // experiment-design records.
  std::string Stored(int task) {
    POD* pod = Open();
    std::ostringstream out;
    for (int id = 0;; ++id) {
      std::optional<CDPoint> p = results::Find<CDPoint>(pod, {task, id, 0});
      if (!p)
        break;
      out << "point " << FieldsOf(*p) << "\n";
    }
    CResult r = Result(task);
    r.RunStarted = r.RunStopped = "";
    r.Timing.fill(0.0);
    out << "result " << FieldsOf(r) << "\n";
    for (int it = 0; it <= r.LastIter; ++it)
      for (int sub = 0;; ++sub) {
        std::optional<CIter> i = results::Find<CIter>(pod, {task, it, sub});
        if (!i)
          break;
        out << "iteration " << FieldsOf(*i) << "\n";
      }
    if (std::optional<CRDOE> d = results::Find<CRDOE>(pod, {task, 0, 0}))
      out << "experiment " << FieldsOf(*d) << "\n";
    for (int k = 0; k < 8; ++k) {
      if (std::optional<CApproxModels> m = results::Find<CApproxModels>(pod, {task, 0, k}))
        out << "model " << FieldsOf(*m) << "\n";
      if (std::optional<CResidual> e = results::Find<CResidual>(pod, {task, k, 0}))
        out << "residuals " << FieldsOf(*e) << "\n";
    }
    CloseDatabase();
    return out.str();
  }
};

// ---- the caller's analyses ----

// The execution study's analysis (the design vector X0, C, L, X1; responses
// G, LR, F): G = X0 X1, LR left to its link, F = X0 + X1.
bool StudyAnalysis(const double* x, int nDV, double* r, int nResp, int, int) {
  if (nDV != 4 || nResp != 3)
    return false;
  r[0] = x[0] * x[3];
  r[1] = 0.0;
  r[2] = x[0] + x[3];
  return true;
}

// The experiment runs' analysis (doe_analysis "linear" or "quadratic"):
// G, a placeholder for LR, F; designs whose X0 is in fail are failed.
Caller ExperimentCaller(bool quadratic, std::vector<double> fail, Fn fn, int batch) {
  Caller c;
  c.fn = fn;
  c.batch = batch;
  c.nDV = 4;
  c.nResp = 3;
  c.analyse = [=](const double* x, int nDV, double* r, int nResp, int, int) {
    if (nDV != 4 || nResp != 3)
      return false;
    const double x0 = x[0], x1 = x[3];
    for (double f : fail)
      if (std::fabs(f - x0) < 1e-9) {
        r[0] = r[1] = r[2] = 0.0;
        return false;
      }
    r[0] = quadratic ? x0 * x1 : 1 - x0 + 2 * x1;
    r[1] = 0.0;
    r[2] = quadratic ? 1 + 2 * x0 - 3 * x1 + 0.5 * x0 * x1 + 0.25 * x0 * x0 - 0.125 * x1 * x1
                     : 2 + 3 * x0 - x1;
    return true;
  };
  return c;
}

// The random study's analysis (random_analysis "d,s9"): one value per
// random variable in, x0 - x1 and x0 + x1 - 9 out.
bool RandomAnalysis(const double* x, int nDV, double* r, int nResp, int, int) {
  if (nDV != 2 || nResp != 2)
    return false;
  r[0] = x[0] - x[1];
  r[1] = x[0] + x[1] - 9.0;
  return true;
}

// The swarm's problem: min (x1 - 1)^2 + (x2 - 2)^2 with x1 + x2 <= 2 (0.5
// at (0.5, 1.5)), analysed in Jobexec's runs by the direct-gradient tests'
// program.
const dirextest::Problem& SwarmProblem() {
  static const dirextest::Problem p = dirextest::Quadratic();
  return p;
}

// P members over the given generations, seed 3.
swarmtest::Swarm SwarmSettings(int P, int generations) {
  swarmtest::Swarm w;
  w.P = P;
  w.itmax = w.itmin = generations;
  w.seed = 3;
  return w;
}

void StoreSwarm(POD* pod, int task, const swarmtest::Swarm& w) {
  swarmtest::StoreSwarmTask(pod, task, SwarmProblem(), w, MORV_PROBLEM_ANALYSIS,
                            "quadratic analyse dvar.mef resp.mef");
}

// The caller of a swarm task of population P; a design for which passes is
// false is failed by its flag.
Caller SwarmCaller(Fn fn, int P, std::function<bool(const double* x)> passes = nullptr) {
  Caller c;
  c.fn = fn;
  c.batch = P; // the population
  c.nDV = 2;
  c.nResp = SwarmProblem().nresp;
  c.analyse = [passes](const double* x, int nDV, double* r, int nResp, int, int) {
    dirextest::Vec v(x, x + nDV), out(std::size_t(nResp), 0.0);
    if (!SwarmProblem().analyse(v, out))
      return false;
    std::copy(out.begin(), out.end(), r);
    return !passes || passes(x);
  };
  return c;
}

// ---- refusals ----

TEST_F(RunModules, ArgumentAndTypeErrors) {
  Open();
  exectest::StoreTask(GetPOD(), 1, exectest::TaskSpec{.type = kDOETask});
  exectest::StoreRunnableTask(GetPOD(), 2, exectest::SingleAnalysis());
  exectest::StoreRunnableTask(GetPOD(), 3, exectest::TaskSpec{.type = kRSATask});
  exectest::StoreTask(GetPOD(), 4, exectest::TaskSpec{});
  {
    CTask t(GetPOD());
    t.TaskID = 4;
    ASSERT_TRUE(t.GetObject());
    t.TaskType = 7; // no such task type
    t.PutObject();
  }
  const std::string loop = "-10 ERROR when running the functional module:\n";
  const std::string positive = "an illegal value ( 0 )\nThis value should be positive.\n";
  struct Case {
    const char* what;
    std::function<int()> call;
    std::string expected; // "<code> <text>"
  };
  const std::string text = InCaller(
      [&] {
        double X[8] = {0}, R[8] = {0};
        int list[4] = {0};
        int info = 0, nDV = 1, nResp = 1, nPts = 0, count = 0;
        auto reset = [&] { info = 0, nDV = 1, nResp = 1, nPts = 0, count = 0; };
        auto module = [&](int task) {
          return MORV_Run_Module(task, &info, &nDV, &nResp, &nPts, X, R, &count, list);
        };
        const Case noDatabase[] = {
            {"task 0", [&] { return module(0); },
             loop + "The first argument (Task database ID) has \n" + positive},
            {"info 1", [&] { info = 1; return module(2); },
             loop + "The second argument (Information parameter: code of optimization progress) "
                    "has \nan illegal value ( 1 )\nThe allowed are:\n0  2  3  4  5"},
            {"info 6", [&] { info = 6; return module(2); },
             loop + "The second argument (Information parameter: code of optimization progress) "
                    "has \nan illegal value ( 6 )\nThe allowed are:\n0  2  3  4  5"},
            {"nDV 0 on the first call", [&] { nDV = 0; return module(2); },
             loop + "The third argument (Number of design variables) has \n" + positive},
            {"nResp 0", [&] { nResp = 0; return module(2); },
             loop + "The fourth argument (Number of responses) has \n" + positive},
            {"no X", [&] { return MORV_Run_Module(2, &info, &nDV, &nResp, &nPts, nullptr, R, &count, list); },
             loop + "The sixth argument of the function is a null pointer.\n"},
            {"no list", [&] { return MORV_Run_Module(2, &info, &nDV, &nResp, &nPts, X, R, &count, nullptr); },
             loop + "The ninth argument of the function is a null pointer.\n"},
            {"no flags with a batch",
             [&] {
               info = 2, nPts = 1;
               return MORV_Run_Module_PF(2, &info, &nDV, &nResp, &nPts, X, R, &count, list,
                                         nullptr);
             },
             loop + "The tenth argument of the function is a null pointer.\n"},
            {"typed, no database", [&] { return MORV_Run_RSA(3, &info, &nDV, &nResp, &nPts, X, R); },
             "-2 ERROR in the function MORV_Run_RSA:\nType of the current task can not be "
             "executed using RSA module.\n"},
            {"any type, no database", [&] { return module(2); },
             "-2 ERROR when running the functional module:\nCould not get the task type.\n"},
        };
        std::ostringstream out;
        for (const Case& c : noDatabase) {
          reset();
          const std::string got = CodeAndText(c.call());
          out << c.what << ": " << (got == c.expected ? "ok" : got) << "\n";
        }
        if (MORV_Open_DB("study", 0) != MORV_OK)
          return std::string("could not open");
        const Case withDatabase[] = {
            {"swarm function, experiment task",
             [&] { return MORV_Run_NGO(1, &info, &nDV, &nResp, &nPts, X, R); },
             "-21 ERROR in the function MORV_Run_NGO:\nType of the current task can not be "
             "executed using NGO module.\n"},
            {"task not stored",
             [&] { return MORV_Run_DGO(99, &info, &nDV, &nResp, &nPts, X, R, &count, list); },
             "-11 ERROR in the function MORV_Run_DGO:\nType of the current task can not be "
             "executed using DGO module.\n"},
            {"stored type outside the task types",
             [&] { return MORV_Run_ANL(4, &info, &nDV, &nResp, &nPts, X, R); },
             "-21 ERROR in the function MORV_Run_ANL:\nType of the current task can not be "
             "executed using ANL module.\n"},
            {"any type, stored type outside the task types", [&] { return module(4); },
             "-2 ERROR when running the functional module:\nCould not get the task type.\n"},
            {"a module answering 6 (not built)",
             [&] { return MORV_Run_RSA(3, &info, &nDV, &nResp, &nPts, X, R); },
             "-2 ERROR when running the functional module:\nThe information parameter (code of "
             "optimization progress) has \nan illegal value obtained after running the "
             "functional module ( 6 )\n"},
            {"flags missing with a batch",
             [&] {
               info = 2, nPts = 1;
               return MORV_Run_DOE_PF(1, &info, &nDV, &nResp, &nPts, X, R, nullptr);
             },
             "-10 ERROR in the function MORV_Run_DOE_PF:\nThe eighth argument of the function "
             "is a null pointer.\n"},
        };
        for (const Case& c : withDatabase) {
          reset();
          const std::string got = CodeAndText(c.call());
          out << c.what << ": " << (got == c.expected ? "ok" : got) << "\n";
        }

        // A batch comes back only with the sizes it was handed out with.
        reset();
        count = -3; // a negative count is taken as 0
        out << "start " << module(2) << " info " << info << " nDV " << nDV << " nResp " << nResp
            << " nPts " << nPts << " count " << count << "\n";
        const int handed = nPts;
        struct Changed {
          const char* what;
          int* value;
          int wrong;
          std::string expected;
        };
        const Changed changed[] = {
            {"nPts", &nPts, 2,
             loop + "The fifth argument (Number of design points) has \nan illegal value ( 2 )\n"
                    "The value returned by the previous call ( 1 ) should be passed back.\n"},
            {"nResp", &nResp, 2,
             loop + "The fourth argument (Number of responses) has \nan illegal value ( 2 )\n"
                    "The value returned by the previous call ( 3 ) should be passed back.\n"},
            {"info", &info, 3,
             loop + "The second argument (Information parameter: code of optimization "
                    "progress) has \nan illegal value ( 3 )\nThe value returned by the "
                    "previous call ( 2 ) should be passed back.\n"},
        };
        for (const Changed& c : changed) {
          const int kept = *c.value;
          *c.value = c.wrong;
          const std::string got = CodeAndText(module(2));
          out << c.what << " changed: " << (got == c.expected ? "ok" : got) << "\n";
          *c.value = kept;
        }
        StudyAnalysis(X, nDV, R, nResp, 0, handed);
        out << "passed back " << module(2) << " info " << info << "\n";
        return out.str();
      },
      false);
  EXPECT_EQ(text, "task 0: ok\ninfo 1: ok\ninfo 6: ok\nnDV 0 on the first call: ok\n"
                  "nResp 0: ok\nno X: ok\nno list: ok\nno flags with a batch: ok\n"
                  "typed, no database: ok\n"
                  "any type, no database: ok\n"
                  "swarm function, experiment task: ok\ntask not stored: ok\n"
                  "stored type outside the task types: ok\n"
                  "any type, stored type outside the task types: ok\n"
                  "a module answering 6 (not built): ok\nflags missing with a batch: ok\n"
                  "start 1 info 2 nDV 4 nResp 3 nPts 1 count 0\n"
                  "nPts changed: ok\nnResp changed: ok\ninfo changed: ok\n"
                  "passed back 1 info 1\n");
  EXPECT_EQ(int(Result(3).RunStatus), kRunTerminated);
  EXPECT_EQ(int(Result(2).RunStatus), kRunCompleted);
}

// The stored type and sub-type the run functions go by, and the copies
// between the caller's row-major arrays and the matrices of one design per
// column.
TEST_F(RunModules, TaskTypesAndArrayCopies) {
  POD* pod = Open();
  exectest::StoreTask(pod, 1, exectest::TaskSpec{.type = kDOETask});
  exectest::StoreTask(pod, 2, exectest::TaskSpec{.type = kNGOTask});
  exectest::StoreTask(pod, 3, exectest::TaskSpec{.type = kDGOTask});
  for (const auto& [task, method] : {std::pair{1, kDOEComposite}, std::pair{2, kNGOMethodGA}}) {
    CTask t(pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.m_DOEControl.Method = method;
    t.m_NGOControl.Method = method;
    t.PutObject();
  }
  struct TypeCase {
    int task, module;
    int rc, subType; // of TaskTypeVsModule
    int type;        // of GetTaskType
  };
  const TypeCase types[] = {{1, kDOETask, MORV_OK, kDOEComposite, kDOETask},
                            {2, kNGOTask, MORV_OK, kNGOMethodGA, kNGOTask},
                            {3, kDGOTask, MORV_OK, -1, kDGOTask},
                            {3, kANLTask, MORV_ERR_TASK_TYPE, -1, kDGOTask},
                            {9, kDGOTask, MORV_ERR_NOT_FOUND, -1, -1}};
  for (const TypeCase& c : types) {
    SCOPED_TRACE(c.task);
    int sub = -1, type = -1, typeSub = -7;
    EXPECT_EQ(TaskTypeVsModule(c.task, c.module, &sub), c.rc);
    EXPECT_EQ(sub, c.subType);
    EXPECT_EQ(GetTaskType(c.task, &type, &typeSub), c.type < 0 ? MORV_ERR_NOT_FOUND : MORV_OK);
    EXPECT_EQ(type, c.type);
  }

  // Two designs of three values, row-major: design 1 is {4, 5, 6}.
  double rows[6] = {1, 2, 3, 4, 5, 6};
  CMatrix<double> m;
  ASSERT_EQ(CArrToMatrix(1, 2, 3, m, rows), MORV_OK);
  ASSERT_EQ(m.rows(), 3u);
  ASSERT_EQ(m.cols(), 2u);
  std::valarray<double> design;
  m.column(1, design);
  EXPECT_EQ(design[0], 4);
  EXPECT_EQ(design[2], 6);
  double back[6] = {0};
  ASSERT_EQ(CArrToMatrix(0, 2, 3, m, back), MORV_OK);
  EXPECT_TRUE(std::equal(back, back + 6, rows));
  // No rows: nothing is copied; a matrix smaller than the array refuses.
  double untouched[1] = {-1};
  EXPECT_EQ(CArrToMatrix(0, 0, 3, m, untouched), MORV_OK);
  EXPECT_EQ(untouched[0], -1);
  EXPECT_EQ(CArrToMatrix(0, 3, 3, m, back), MORV_ERR_NO_DB);
}

// ---- a gradient task ----

// Rosen-Suzuki (optimum -44 at (0, 1, 2, -1)) through MORV_Run_DGO: with
// the caller's gradients (code 5, R read as gradient rows and left
// transposed); with central differences, whose requests reach the largest
// batch 2 * NDV + 1; and with forward differences whose second design of
// every batch the caller's pass/fail flag fails, so that its backward step
// comes back to the caller. X and R allocated for exactly the largest batch.
TEST_F(RunModules, GradientTaskReachesTheKnownOptimum) {
  struct Case {
    const char* what;
    int method, igrad;
    Fn fn;
    bool failSecond; // the flag fails design 1 of every batch of two or more
  };
  const Case cases[] = {
      {"SQP, the caller's gradients", kOptSQP, kGradUser, Fn::kDGO, false},
      {"SLP, central differences", kOptSLP, kGradCentral, Fn::kModule, false},
      {"SLP, forward differences, a design failed by its flag", kOptSLP, kGradForward,
       Fn::kDGO_PF, true}};
  const dirextest::Problem p = dirextest::RosenSuzuki();
  const int n = int(p.start.size());
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++task;
    dirextest::StoreDefinedProblem(Open(), task, p, dirextest::Method(c.method, c.igrad));
    Caller caller;
    caller.fn = c.fn;
    caller.batch = 2 * n + 1;
    caller.nDV = n;
    caller.nResp = p.nresp;
    caller.listSize = p.nresp;
    caller.gradientValues = p.nresp * n;
    caller.analyse = [&](const double* x, int nDV, double* r, int nResp, int index, int nPts) {
      if (c.failSecond && nPts >= 2 && index == 1)
        return false;
      dirextest::Vec v(x, x + nDV), out(std::size_t(nResp), 0.0);
      if (!p.analyse(v, out))
        return false;
      std::copy(out.begin(), out.end(), r);
      return true;
    };
    caller.gradients = [&](const double* x, int nDV, int count, const int* list, double* R) {
      std::vector<dirextest::Vec> g(std::size_t(p.nresp), dirextest::Vec(std::size_t(nDV)));
      p.gradient(dirextest::Vec(x, x + nDV), g);
      for (int k = 0; k < count; ++k)
        for (int j = 0; j < nDV; ++j)
          R[std::size_t(k) * nDV + j] = g[std::size_t(list[k])][std::size_t(j)];
    };
    const std::string seen = Run(task, caller);
    EXPECT_EQ(seen.substr(0, 13), "rc 1 info 1 l") << seen;
    EXPECT_EQ(seen.find("overflow"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("not-transposed"), std::string::npos) << seen;
    if (c.igrad == kGradUser) {
      EXPECT_EQ(seen.find(" gradients 0 "), std::string::npos) << seen;
    }
    if (c.igrad == kGradCentral) {
      EXPECT_NE(seen.find("largest " + std::to_string(2 * n + 1) + " "), std::string::npos)
          << seen;
    }
    if (c.failSecond) {
      EXPECT_EQ(seen.find(" retries 0"), std::string::npos) << seen;
    }
    const CResult r = Result(task);
    EXPECT_EQ(int(r.RunStatus), kRunCompleted);
    EXPECT_NEAR(double(r.BestObjective), p.best, 1e-3 * std::fabs(p.best));
    const CIter best = results::Require<CIter>(Open(), {task, r.BestIter, r.BestSubIter});
    const CDPoint point = results::Require<CDPoint>(Open(), {task, best.BestPoint, 0});
    std::valarray<double> x;
    point.GetIndDV(x);
    ASSERT_EQ(x.size(), p.optimum.size());
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_NEAR(x[i], p.optimum[i], 2e-2) << "x" << i + 1;
    CloseDatabase();
  }
}

// ---- the same records as Jobexec ----

struct SameCase {
  const char* what;
  std::function<void()> store; // stores task 1
  Caller caller;
  std::vector<std::string> jobexecArgs;
};

TEST_F(RunModules, SameRecordsAsJobexec) {
  const auto randomStudy = [this](int method, int saveSim) {
    return [this, method, saveSim] {
      exectest::RandomStudy s;
      s.vars = {{0, true, {4.0, 1.0}}, {0, true, {2.0, 1.0}}};
      s.resps = {{kLowerSide, 0.0}, {kUpperSide, 0.0}};
      s.terms = "d,s9";
      s.method = method;
      s.samples = 400;
      s.saveSim = saveSim;
      exectest::StoreRandomStudy(Open(), 1, s);
    };
  };
  Caller single;
  single.fn = Fn::kANL;
  single.nDV = 4;
  single.nResp = 3;
  single.analyse = StudyAnalysis;
  Caller random;
  random.fn = Fn::kANL;
  random.batch = 400; // one design of 400 samples
  random.nDV = 4;     // the design-variable entries of every kind
  random.nResp = 7;   // the response entries of every kind
  random.analyse = RandomAnalysis;
  const doetest::DOESpec composite{.method = kDOEComposite, .option = 0,
                                   .model = kModelFullQuadratic, .kind = kDOEApproximations};
  const doetest::DOESpec userPoints{.method = kDOEUserDefined, .model = kModelLinear,
                                    .kind = kDOEApproximations,
                                    .users = {{1, 1}, {2, 4}, {3, 2}, {4, 7}, {5, 3}, {6, 5}}};
  const auto experiment = [this](doetest::DOESpec spec, std::string args) {
    return [this, spec, args] {
      doetest::StoreRunnableDOETask(Open(), spec, MORV_DOE_ANALYSIS, args);
    };
  };
  const SameCase cases[] = {
      {"single analysis",
       [this] {
         exectest::StoreRunnableTask(Open(), 1, exectest::SingleAnalysis());
         CTask task(GetPOD());
         task.TaskID = 1;
         ASSERT_TRUE(task.GetObject());
         morvtest::WriteScript(m_dir.file("analyze.sh"), exectest::kAnalysis);
         task.AnalysisProgram = m_dir.file("analyze.sh");
         task.ProgramArguments = "";
         task.DVTransferFile = "dv.txt";
         task.RespTransferFile = "resp.txt";
         task.PutObject();
       },
       single, {}},
      {"R - S by Monte Carlo", randomStudy(0, 0), random, {"-m"}},
      {"R - S by Latin hypercube", randomStudy(1, 0), random, {"-m"}},
      {"R - S by Monte Carlo, the samples stored as points", randomStudy(0, 1), random, {"-m"}},
      {"face-centred composite, full quadratic", experiment(composite, "quadratic"),
       ExperimentCaller(true, {}, Fn::kDOE, 9), {}},
      {"user points, two failed by pass/fail flags", experiment(userPoints, "linear 3 6"),
       ExperimentCaller(false, {3, 6}, Fn::kDOE_PF, 6), {}},
      {"particle swarm, seed 3", [this] { StoreSwarm(Open(), 1, SwarmSettings(10, 20)); },
       SwarmCaller(Fn::kNGO, 10), {}},
  };
  // Each run on a study of its own, as stored.
  const auto fresh = [this](const SameCase& c) {
    CloseDatabase();
    for (const char* file : {"study.mrb", "study.mrx", "study.mrc"})
      std::filesystem::remove(m_dir.file(file));
    c.store();
    CloseDatabase();
  };
  for (const SameCase& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(c);
    const std::string seen = Run(1, c.caller);
    EXPECT_EQ(seen.substr(0, 11), "rc 1 info 1") << seen;
    EXPECT_EQ(seen.find("overflow"), std::string::npos) << seen;
    const std::string interface = Stored(1);
    fresh(c);
    std::vector<std::string> args = {"-d", "study", "-t", "1"};
    args.insert(args.end(), c.jobexecArgs.begin(), c.jobexecArgs.end());
    const auto run = Jobexec(args);
    EXPECT_EQ(run.Exit(), 0) << run.err;
    EXPECT_EQ(interface, Stored(1));
    EXPECT_EQ(int(Result(1).RunStatus), kRunCompleted);
  }
}

// ---- runs one after another in one process ----

// The task's design points as the interface reads them, one line.
std::string PointsText(int task) {
  int info[16] = {0};
  if (MORV_Get_Task_Info(task, info) != MORV_OK || info[12] < 1)
    return "no points";
  const int n = info[12], nDV = info[0] + info[1] + info[2] + info[3],
            nResp = info[4] + info[5] + info[6];
  std::vector<double> X(std::size_t(n * nDV)), R(std::size_t(n * nResp));
  std::vector<int> flags(static_cast<std::size_t>(n));
  if (MORV_Get_D_Points_All(task, X.data(), R.data(), flags.data()) != MORV_OK)
    return "unreadable";
  std::ostringstream out;
  out << n << " points:";
  for (double v : X)
    out << " " << v;
  out << " |";
  for (double v : R)
    out << " " << v;
  return out.str();
}

// A second run of a task in the same process numbers its points from 0
// again, stores what the first stored and counts only its own analyses; a
// start while another run is unfinished marks that run terminated, and the
// new run completes.
TEST_F(RunModules, RunsOneAfterAnotherInOneProcess) {
  doetest::StoreRunnableDOETask(Open(),
                                doetest::DOESpec{.method = kDOEComposite, .option = 0,
                                                 .model = kModelFullQuadratic,
                                                 .kind = kDOEApproximations},
                                MORV_DOE_ANALYSIS, "quadratic");
  exectest::StoreRunnableTask(Open(), 2, exectest::SingleAnalysis());
  const Caller experiment = ExperimentCaller(true, {}, Fn::kDOE, 9);
  Caller single;
  single.fn = Fn::kANL;
  single.nDV = 4;
  single.nResp = 3;
  single.analyse = StudyAnalysis;
  const std::string text = InCaller([&] {
    std::ostringstream out;
    out << RunTask(1, experiment).Line() << "\n";
    const std::string first = PointsText(1);
    out << RunTask(1, experiment).Line() << "\n";
    out << (PointsText(1) == first ? "same points" : "first: " + first + "\nthen: " + PointsText(1))
        << "\n";
    {
      CLock lock(GetPOD(), 0);
      out << "analyses " << results::Require<CResult>(GetPOD(), {1, 0, 0}).AnalysisCalls << "\n";
    }
    // The experiment started and left with its first batch unanalysed.
    Caller once = experiment;
    once.limit = 1;
    const Seen started = RunTask(1, once);
    out << "started: info " << started.info << "\n";
    out << RunTask(2, single).Line() << "\n";
    int info[17] = {0};
    MORV_Get_DTask_Info(1, info);
    out << "experiment status " << info[16];
    MORV_Get_DTask_Info(2, info);
    out << ", analysis status " << info[16] << "\n";
    return out.str();
  });
  EXPECT_EQ(text, "rc 1 info 1 largest 9 gradients 0 failed 0 retries 0\n"
                  "rc 1 info 1 largest 9 gradients 0 failed 0 retries 0\n"
                  "same points\n"
                  "analyses 9\n"
                  "started: info 2\n"
                  "rc 1 info 1 largest 1 gradients 0 failed 0 retries 0\n"
                  "experiment status 4, analysis status 2\n");
  EXPECT_EQ(std::string(Result(1).LastMessage),
            "The run was abandoned: a new run was started in the process before it had ended.");
  // Each run counts its own analyses: the analysis's one.
  EXPECT_EQ(int(Result(2).AnalysisCalls), 1);
}

// ---- pass/fail flags steer the swarm ----

// The caller fails every design with x1 < 1, where the optimum lies: the
// swarm's best design is then the best of the rest, (1, 1) with 1, and
// later generations put fewer designs where they fail.
TEST_F(RunModules, PassFailFlagsSteerTheSwarm) {
  struct Case {
    const char* what;
    Fn fn;
    bool fail;
    double best;              // the objective the best design must reach
    double x1Low, x1High;     // where its x1 lies
  };
  const Case cases[] = {
      {"no flags", Fn::kNGO, false, 0.5, 0.45, 0.55},
      {"designs with x1 < 1 failed", Fn::kNGO_PF, true, 1.0, 1.0, 1.1},
  };
  int task = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const swarmtest::Swarm w = SwarmSettings(20, 100);
    StoreSwarm(Open(), ++task, w);
    // Failed designs counted in the first and the last ten generations.
    int early = 0, late = 0, batches = 0;
    Caller caller =
        SwarmCaller(c.fn, w.P, [&](const double* x) { return !c.fail || x[0] >= 1.0; });
    const auto analyse = caller.analyse;
    caller.analyse = [&](const double* x, int nDV, double* r, int nResp, int index, int nPts) {
      if (index == 0)
        ++batches;
      const bool ok = analyse(x, nDV, r, nResp, index, nPts);
      if (!ok && batches <= 10)
        ++early;
      else if (!ok && batches > w.itmax - 10)
        ++late;
      return ok;
    };
    const std::string seen = InCaller([&] {
      const Seen s = RunTask(task, caller);
      return s.Line() + " early " + std::to_string(early) + " late " + std::to_string(late);
    });
    EXPECT_EQ(seen.substr(0, 11), "rc 1 info 1") << seen;
    const CResult r = Result(task);
    EXPECT_EQ(int(r.RunStatus), kRunCompleted);
    EXPECT_GE(double(r.BestObjective), c.best - 1e-9) << seen;
    EXPECT_LE(double(r.BestObjective), c.best + 0.05) << seen;
    const CIter best = results::Require<CIter>(Open(), {task, r.BestIter, r.BestSubIter});
    const CDPoint point = results::Require<CDPoint>(Open(), {task, best.BestPoint, 0});
    std::valarray<double> x;
    point.GetIndDV(x);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_GE(x[0], c.x1Low) << seen;
    EXPECT_LE(x[0], c.x1High) << seen;
    if (c.fail) {
      // The failed region is left: fewer failures at the end than at the start.
      const std::size_t at = seen.find(" early ");
      ASSERT_NE(at, std::string::npos);
      int e = 0, l = 0;
      std::sscanf(seen.c_str() + at, " early %d late %d", &e, &l);
      EXPECT_GT(e, 0) << seen;
      EXPECT_LT(l, e) << seen;
    }
    CloseDatabase();
  }
}

} // namespace

namespace {

// ---- reliability-based optimization, twice in one process ----

// Two reliability-based gradient tasks on mean-value statistics whose
// random variables differ (standard deviations 1 and 0.5), run by one
// caller: the first twice, then the second. Each run reaches its own
// optimum, and each makes its own warm-up and restart, seen by the caller
// as the starting design asked for twice (the second time after the
// restart). A process that kept the first run's surface or its warm-up
// count would optimize the second task on the first task's statistics.
TEST_F(RunModules, ReliabilityBasedTasksOneAfterTheOther) {
  const double sds[] = {1.0, 0.5};
  for (int task : {1, 2})
    exectest::StoreRandomStudy(Open(), task, exectest::ReliabilityBasedStudy(sds[task - 1]));
  CloseDatabase();
  int startRequests = 0;
  Caller caller;
  caller.fn = Fn::kDGO;
  caller.batch = 5;
  caller.nDV = 4;
  caller.nResp = 7;
  caller.listSize = 7;
  caller.analyse = [&](const double* x, int nDV, double* r, int nResp, int index, int) {
    if (nDV != 2 || nResp != 2)
      return false;
    if (index == 0 && x[0] == 9.0 && x[1] == 8.0)
      ++startRequests;
    r[0] = x[0] * x[0] + x[1] * x[1];
    r[1] = x[0] + x[1];
    return true;
  };
  const std::string seen = InCaller([&] {
    std::ostringstream out;
    for (int task : {1, 1, 2}) {
      startRequests = 0;
      const Seen s = RunTask(task, caller);
      out << "task " << task << ": " << s.Line() << " start asked " << startRequests << "\n";
    }
    return out.str();
  });
  EXPECT_EQ(seen,
            "task 1: rc 1 info 1 largest 2 gradients 0 failed 0 retries 0 start asked 2\n"
            "task 1: rc 1 info 1 largest 2 gradients 0 failed 0 retries 0 start asked 2\n"
            "task 2: rc 1 info 1 largest 2 gradients 0 failed 0 retries 0 start asked 2\n");
  for (int task : {1, 2}) {
    SCOPED_TRACE(task);
    const double m = exectest::ReliabilityBasedOptimum(sds[task - 1]);
    const CResult r = Result(task);
    EXPECT_EQ(int(r.RunStatus), kRunCompleted);
    EXPECT_NEAR(double(r.BestObjective), 2 * m * m, 1e-3 * 2 * m * m);
  }
}

} // namespace
