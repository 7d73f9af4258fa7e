// Jobexec runs that meet each other, die, or lose their study: a
// direct-gradient task with a known optimum (the quadratic problem) analysed
// by the direct-gradient tests' compiled problem program, or by a small
// script around it (so that a test can make it wait for a gate file, or
// misbehave once); runs started without waiting for them; the checks that a
// study came through whole.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "execution/jobexec_fixture.h"
#include "maintenance/Maintenance.h"
#include "maintenance/snapshot_fixture.h"
#include "methods/direx_fixture.h"
#include "methods/problems_fixture.h"
#include "morvkit/COSUtil.h"
#include "results/TaskRuns.h"
#include "support/started_program.h"

namespace exectest {

using morvtest::Started;

// The quadratic problem of the direct-gradient tests (optimum 0.5 at (0.5,
// 1.5), the constraint x1 + x2 <= 2 active there) from a start near it: a
// run of a handful of iterations.
inline dirextest::Problem Problem() {
  dirextest::Problem p = dirextest::Quadratic();
  p.start = {0.4, 1.4};
  return p;
}

class LockRuns : public JobexecRun {
protected:
  // Stores task as the quadratic problem analysed by problem_analysis on
  // dvFile and respFile; with first, through a script in the folder that
  // runs first before the analysis proper, every time.
  void StoreBowl(int task, const std::string& first = "", const std::string& dvFile = "dvar.mef",
                 const std::string& respFile = "resp.mef") {
    const std::string analyse = "quadratic analyse " + dvFile + " " + respFile;
    dirextest::Settings s;
    s.delobj = 1e-4;
    s.program = MORV_PROBLEM_ANALYSIS;
    s.args = analyse;
    if (!first.empty()) {
      s.program = m_dir.file("analysis" + std::to_string(task) + ".sh");
      s.args = "";
      morvtest::WriteScript(s.program, "#!/bin/sh\n" + first + "\nexec " + MORV_PROBLEM_ANALYSIS +
                                           " " + analyse + "\n");
    }
    dirextest::StoreDefinedProblem(Open(), task, Problem(), s);
    CTask t(Open());
    t.TaskID = task;
    EXPECT_TRUE(t.GetObject());
    t.DVTransferFile = dvFile;
    t.RespTransferFile = respFile;
    t.PutObject();
    CloseDatabase();
  }

  // The script line that waits for the file name to appear in the folder
  // (at most 60 s, so that a failed test leaves no process behind).
  static std::string WaitFor(const std::string& name) {
    return "i=0; while [ ! -e " + name + " ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done";
  }

  // Jobexec on task, started in the study's folder (the database closed
  // first, so that the run finds everything written).
  std::unique_ptr<Started> Start(int task, const std::vector<std::string>& more = {}) {
    CloseDatabase();
    std::vector<std::string> argv = {kJobexec, "-d", "study", "-t", std::to_string(task)};
    argv.insert(argv.end(), more.begin(), more.end());
    return std::make_unique<Started>(m_dir.path(), argv);
  }

  // Waits (at most 30 s) until the file exists in the folder.
  bool Appears(const std::string& name) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(m_dir.path() / name))
      if (std::chrono::steady_clock::now() > end)
        return false;
      else
        usleep(5000);
    return true;
  }

  void Touch(const std::string& name) { morvtest::WriteFile(m_dir.file(name), ""); }

  // The finished run reached the optimum: completed, a stop code that is no
  // error, the best objective within 1e-3.
  void ExpectOptimum(int task) {
    const CResult r = Result(task);
    EXPECT_EQ(r.RunStatus, kRunCompleted);
    EXPECT_TRUE(r.StopCode < kStopOptimizerFirst || r.StopCode == kStopSoftConv) << r.StopCode;
    EXPECT_NEAR(double(r.BestObjective), Problem().best, 1e-3);
  }

  // Every stored design of the task holds the responses of its own design.
  void ExpectOwnResponses(int task) {
    const std::vector<StoredPoint> points = Points(task);
    EXPECT_GE(points.size(), 2u);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const StoredPoint& p = points[i];
      if (p.resp.size() < 2 || p.dv.size() < 2)
        continue; // not analysed
      const double x1 = p.dv[0], x2 = p.dv[1];
      EXPECT_NEAR(p.resp[0], (x1 - 1) * (x1 - 1) + (x2 - 2) * (x2 - 2), 1e-9) << "point " << i;
      EXPECT_NEAR(p.resp[1], x1 + x2, 1e-9) << "point " << i;
    }
  }

  // The study's files check clean and every record is readable through the
  // index; nothing of a lock is left beside them.
  void ExpectIntact() {
    CloseDatabase();
    const std::string base = m_dir.file("study");
    EXPECT_NO_THROW(MFileCheck(base + ".mrb"));
    EXPECT_NO_THROW(MIndexRebuildCheck(base, false));
    for (const auto& [key, bytes] : morvtest::TakeSnapshot(base))
      EXPECT_NE(bytes, "unreadable") << key;
    for (const std::string& n : morvtest::Entries(m_dir.path()))
      EXPECT_EQ(n.find("study.lck"), std::string::npos) << n;
  }

  // The stored run status, after the task was reported (a run whose
  // process is gone is then marked terminated).
  int ReportedStatus(int task) {
    taskruns::SettleAbandoned(Open(), task);
    return Result(task).RunStatus;
  }

  // LockTimeOut in the preferences file of every program the test starts.
  void LockTimeOut(long ms) {
    morvtest::WriteFile(COSUtil::GetInitFile(), "LockTimeOut = " + std::to_string(ms) + "\n");
  }
};

} // namespace exectest
