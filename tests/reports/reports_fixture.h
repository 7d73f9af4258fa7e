// What the tests of Reportex share: a database built in the test's own
// folder from the records of the result-record fixtures, Reportex run on it
// as a program in that folder, and its output with the report time masked.
//
// The tasks (the study task of results/task_fixture.h unless said):
//   kGradient (4)  a completed gradient run: iterations 0..2, sub-iteration
//                  1 of iterations 1 and 2, best design at (2, 0), branch
//                  and bound with best sub-task kSubTask (7), whose best
//                  design is its (0, 1)
//   kPareto (5)    an NSGA-II run: iterations 0 and 1 with Pareto fronts,
//                  generation 1 of iteration 0
//   kExperiment (6) an experiment design that built approximations: two
//                  variables, two responses, models and residuals of both
#pragma once

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "MorvCodes.h"
#include "morvkit/CProcess.h"
#include "results/CApproxModels.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/experiment_records_fixture.h"
#include "results/results_fixture.h"

namespace morvtest {

struct ReportRun {
  int exit = -1000; // -1000: the program did not end by itself
  std::string out, err;
  std::string log; // the report log left behind, if any
};

// ctime dates (the report time, the run times) become "DATE", the program's
// path in "Arg[0]" and the usage becomes "Reportex".
inline std::string MaskReport(const std::string& text) {
  static const std::regex date(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})");
  std::string s = std::regex_replace(text, date, "DATE");
  const std::string program = MORV_REPORTEX;
  for (std::size_t at = s.find(program); at != std::string::npos; at = s.find(program, at))
    s.replace(at, program.size(), "Reportex");
  return s;
}

class ReportexTest : public SessionTest {
protected:
  static constexpr int kGradient = 4, kPareto = 5, kExperiment = 6, kSubTask = 7;

  // Closes the database, so that the program finds everything written, and
  // runs Reportex with args (no shell) in the database's folder.
  ReportRun Run(const std::vector<std::string>& args) {
    CloseDatabase();
    m_pod = nullptr;
    TempDir io(false);
    CRunRequest request;
    request.m_vArgs = {MORV_REPORTEX};
    request.m_vArgs.insert(request.m_vArgs.end(), args.begin(), args.end());
    request.m_sWorkDir = m_dir.path().string();
    request.m_sStdOut = io.file("out");
    request.m_sStdErr = io.file("err");
    const CRunResult result = CProcess::Run(request);
    ReportRun run;
    if (result.m_eOutcome == CRunResult::EOutcome::kExited)
      run.exit = result.m_nExitCode;
    run.out = MaskReport(ReadFile(request.m_sStdOut));
    run.err = MaskReport(ReadFile(request.m_sStdErr));
    for (const std::string& name : Logs())
      run.log += ReadFile(m_dir.file(name));
    return run;
  }

  // The report logs left in the folder, sorted.
  std::vector<std::string> Logs() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.path())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("rpt", 0) == 0)
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void StoreIter(int task, int iteration, int sub, int thisPoint, int bestPoint, double objective,
                 double worst) {
    CIter it(m_pod);
    it.TaskID = task;
    it.Iteration = iteration;
    it.SubIteration = sub;
    it.ThisPoint = thisPoint;
    it.BestPoint = bestPoint;
    it.BestObjective = objective;
    it.BestWorstConstraint = worst;
    it.ThisObjective = objective + 0.5;
    it.ThisWorstConstraint = worst + 0.125;
    it.PutObject();
  }

  // A task of the study with points 0 to 2 and a result; edit changes the
  // result before it is stored.
  template <class Edit> void StoreStudyRun(int task, int type, int method, Edit&& edit) {
    StoreTaskRecord(m_pod, task, type, method, 7, {"WARN:  (10:15:03.000001) step size reduced"});
    CTask t(m_pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.Title = "Wing panel sizing";
    t.PutObject();
    StoreStudyTables(m_pod, task);
    // The task report needs every linked variable to name a link of the
    // task; the study's lk0 has none.
    CDVar vars = StudyVars(m_pod, task);
    vars.SetLinkRef(std::valarray<int>{41, 41});
    vars.PutObject();
    for (int p = 0; p < 3; ++p)
      StorePoint(m_pod, task, p, StudyPoint(0.25 * p));
    CResult r = FilledResult(m_pod, task, 0);
    edit(r);
    r.PutObject();
  }

  // The gradient run, with best sub-task subTask (kSubTask: a discrete
  // design was found, discrete says whether it is feasible; -1: none was).
  void StoreGradientRun(int subTask = kSubTask, int discrete = 1) {
    StoreStudyRun(kGradient, kDGOTask, 0, [&](CResult& r) {
      r.LastIter = 2;
      r.BestIter = 2;
      r.BestSubIter = 0;
      r.BestSubTask = subTask;
    });
    StoreIter(kGradient, 0, 0, 0, 0, 14.5, 0.25);
    StoreIter(kGradient, 1, 1, 1, 0, 13.75, 0.0625);
    StoreIter(kGradient, 1, 0, 1, 1, 12.0625, -0.001);
    StoreIter(kGradient, 2, 1, 2, 1, 11.875, 0.002);
    StoreIter(kGradient, 2, 0, 2, 2, 11.5, -0.015);
    if (subTask > 0) {
      StoreStudyRun(subTask, kDGOTask, 0, [&](CResult& r) {
        r.LastIter = 0;
        r.BestIter = 0;
        r.BestSubIter = 1;
        r.DiscreteSolution = discrete;
      });
      StoreIter(subTask, 0, 1, 2, 2, 12.25, -0.02);
    }
  }

  void StoreParetoRun() {
    StoreStudyRun(kPareto, kNGOTask, kNGOMethodNSGA, [](CResult& r) {
      r.LastIter = 1;
      r.BestIter = 1;
      r.BestSubIter = 0;
    });
    for (auto [iteration, sub, front] : {std::tuple{0, 0, std::valarray<int>{0, 1}},
                                         std::tuple{0, 1, std::valarray<int>{1, 2}},
                                         std::tuple{1, 0, std::valarray<int>{2, 1}}}) {
      CIter it(m_pod);
      it.TaskID = kPareto;
      it.Iteration = iteration;
      it.SubIteration = sub;
      it.ThisPoint = front[0];
      it.BestPoint = front[0];
      it.SetParetoFront(front);
      it.SetConsViol({-0.25, 0.5});
      it.PutObject();
    }
  }

  // Two variables x1 and x2, two responses mass and stress (bounded above by
  // 100), four points; models and residuals of both responses.
  void StoreExperimentRun(int action = kDOEApproximations) {
    StoreExperimentTask(m_pod, kExperiment, {"x1", "x2"}, {"mass", "stress"}, [&](CTask& t) {
      t.Title = "Panel screening";
      t.NumIndResp = 2u;
      t.NumUserPoints = 4u;
      t.m_DOEControl.Action = action;
    });
    const double x[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int p = 0; p < 4; ++p)
      StorePoint(m_pod, kExperiment, p,
                 {{x[p][0], x[p][1]}, {}, {}, {}, {10 + x[p][0], 90 + 20 * x[p][1]}, {}, {}});
    CRDOE doe(m_pod);
    doe.TaskID = kExperiment;
    doe.SetDOEPoints(std::valarray<int>{0, 1, 2, 3});
    doe.DEfficiency = 1;
    doe.PutObject();
    for (int r = 0; r < 2; ++r) {
      CApproxModels m(m_pod);
      m.TaskID = kExperiment;
      m.RespIndex = r;
      m.SetModel(std::valarray<int>{0, 0, 1, 0, 0, 1});
      const std::valarray<double> coeff = r == 0 ? std::valarray<double>{10, 1, 0} : std::valarray<double>{90, 0, 20};
      m.SetCoeff(coeff);
      m.SetStdErr(std::valarray<double>(0.0, 3));
      m.SetTStat(std::valarray<double>(0.0, 3));
      m.SetPValue(std::valarray<double>(0.0, 3));
      m.SetWeights(std::valarray<double>(1.0, 4));
      m.PutObject();
      CResidual res(m_pod);
      res.TaskID = kExperiment;
      res.RespIndex = r;
      res.SetResponse(r == 0 ? std::valarray<double>{10, 11, 10, 11} : std::valarray<double>{90, 90, 110, 110});
      const std::valarray<double> zero(0.0, 4);
      res.SetResidual(zero);
      res.SetStdResidual(zero);
      res.SetStuResidual(zero);
      res.SetRStuResidual(zero);
      res.SetPRESSResidual(zero);
      res.SetHDiag(std::valarray<double>(0.75, 4));
      res.SetCookDStat(zero);
      res.RSquared = 1;
      res.AdjustedRSquared = 1;
      res.PutObject();
    }
    CResult r = FilledResult(m_pod, kExperiment, 0);
    r.LastIter = 0;
    r.StopCode = kStopNormal;
    r.WorstConstraint = -0.1;
    r.SetLagrangeMult({}, {}, 0);
    r.PutObject();
  }
};

} // namespace morvtest
