// Jobexec run as a user runs it: a study database in a folder of its own,
// the program started there, and what it leaves behind.
#pragma once

#include <filesystem>
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "backends/backends_fixture.h"
#include "execution/run_fixture.h"
#include "maintenance/Maintenance.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tasks/CTask.h"

namespace exectest {

inline const std::string kJobexec = MORV_JOBEXEC;

// The exit status a parent sees for Jobexec's failure code 666.
inline constexpr int kFailedStatus = 666 % 256;

// The analysis program of the runs: the design vector arrives in transfer
// order X0, C, L, X1; it writes G = X0 * X1, a placeholder for the linked LR
// and F = X0 + X1 (transfer order G, LR, F).
inline const char* const kAnalysis =
    "#!/bin/sh\n"
    "awk 'NR==1{x0=$1} NR==4{x1=$1} END{printf \"%24.16e\\n%24.16e\\n%24.16e\\n\", x0*x1, 0, x0+x1}' "
    "dv.txt > resp.txt\n";

// What standard error holds after a run that failed for reason, with its
// log named log.
inline std::string FailedText(const std::string& reason, const std::string& log = "morv_000.log") {
  return "\nERROR: Running functional module\n     - " + reason + "\n     - check the log file (" + log +
         ") for details\n";
}

// A single-analysis task whose starting design has no responses yet.
inline TaskSpec SingleAnalysis(bool rich = false) {
  TaskSpec spec;
  spec.type = kANLTask;
  spec.responses = false;
  spec.rich = rich;
  return spec;
}

// A stored design: its independent design variables and responses.
struct StoredPoint {
  std::valarray<double> dv, resp;
};

// A folder holding the database "study" with the fixture's tasks; the
// database is closed while the program runs.
class JobexecRun : public ::testing::Test {
protected:
  explicit JobexecRun(morvtest::Storage storage = morvtest::Storage::kMemory) : m_dir(false, storage) {}
  void TearDown() override { CloseDatabase(); }

  // Stores task as a run finds it and, unless program (a script's text) is
  // empty, makes that script its analysis program.
  void StoreTask(int task, const TaskSpec& spec, const std::string& program = "") {
    Open();
    StoreRunnableTask(GetPOD(), task, spec);
    if (!program.empty())
      UseScript(task, program);
    CloseDatabase();
  }

  // The stored task's analysis program becomes the script (its text),
  // exchanging dv.txt and resp.txt. The database is open.
  void UseScript(int task, const std::string& program) {
    morvtest::WriteScript(m_dir.file("analyze.sh"), program);
    CTask t(GetPOD());
    t.TaskID = task;
    EXPECT_TRUE(t.GetObject());
    t.AnalysisProgram = m_dir.file("analyze.sh");
    t.ProgramArguments = "";
    t.DVTransferFile = "dv.txt";
    t.RespTransferFile = "resp.txt";
    t.PutObject();
  }

  morvtest::ProgramRun Jobexec(const std::vector<std::string>& args,
                               const std::string& program = kJobexec) {
    CloseDatabase();
    return morvtest::RunIn(m_dir.path(), program, args);
  }

  // The database open again for looking at what the run stored.
  POD* Open() {
    if (!GetPOD())
      OpenDatabase(m_dir.file("study"));
    return GetPOD();
  }
  CResult Result(int task) {
    CResult r(Open());
    r.TaskID = task;
    EXPECT_TRUE(r.GetObject()) << "task " << task;
    return r;
  }
  bool HasResult(int task) {
    CResult r(Open());
    r.TaskID = task;
    return r.GetObject();
  }
  bool PointExists(int task, int id) {
    CDPoint p(Open());
    p.TaskID = task;
    p.PointID = id;
    return p.GetObject();
  }
  // Design point id of the task, which must exist.
  CDPoint Design(int task, int id) {
    CDPoint p(Open());
    p.TaskID = task;
    p.PointID = id;
    EXPECT_TRUE(p.GetObject()) << "task " << task << " point " << id;
    return p;
  }
  // Every stored design of the task, by point number.
  std::vector<StoredPoint> Points(int task) {
    std::vector<StoredPoint> points;
    for (int id = 0;; ++id) {
      CDPoint p(Open());
      p.TaskID = task;
      p.PointID = id;
      if (!p.GetObject())
        return points;
      StoredPoint v;
      p.GetIndDV(v.dv);
      p.GetIndResp(v.resp);
      points.push_back(v);
    }
  }
  // Two runs stored the same designs, bit for bit.
  void ExpectSamePoints(int task, int other) {
    const std::vector<StoredPoint> a = Points(task), b = Points(other);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i));
      ASSERT_EQ(a[i].dv.size(), b[i].dv.size());
      ASSERT_EQ(a[i].resp.size(), b[i].resp.size());
      for (std::size_t k = 0; k < a[i].dv.size(); ++k)
        EXPECT_EQ(a[i].dv[k], b[i].dv[k]);
      for (std::size_t k = 0; k < a[i].resp.size(); ++k)
        EXPECT_EQ(a[i].resp[k], b[i].resp[k]);
    }
  }
  std::vector<std::string> Messages(int task) {
    CMessage m(Open());
    m.m_nTaskID = task;
    EXPECT_TRUE(m.GetObject());
    return m.Lines;
  }
  // The entries of the folder other than the database's own files (its run
  // claims file and the folder's transfer claims file included) and the
  // analysis script. The database is closed first: a process with it open
  // keeps its prepared lock directory beside it.
  std::vector<std::string> LeftOver() {
    CloseDatabase();
    std::vector<std::string> names;
    for (const std::string& n : morvtest::Entries(m_dir.path()))
      if (n != "study.mrb" && n != "study.mrx" && n != "study.mrc" && n != "morv_transfer.mrc" &&
          n != "analyze.sh")
        names.push_back(n);
    return names;
  }
  // The study's files are whole: the data file checks clean block by block,
  // and the index leads to every stored record of every class, each read
  // back.
  void ExpectStudyIntact() {
    CloseDatabase();
    morvtest::LogCapture log;
    EXPECT_NO_THROW(MFileCheck(m_dir.file("study.mrb"))) << log.text();
    EXPECT_NO_THROW(MIndexRebuildCheck(m_dir.file("study"), false)) << log.text();
  }
  // The task without analysis responses: its one response is LR, linked to
  // the design variables (LR = 0.5 X0 + C), and the objective's subject.
  void DropAnalysisResponses(int task) {
    POD* pod = Open();
    CTask t(pod);
    t.TaskID = task;
    ASSERT_TRUE(t.GetObject());
    t.NumIndResp = 0;
    t.PutObject();
    CDResp r(pod);
    r.TaskID = task;
    ASSERT_TRUE(r.GetObject());
    r.SetSeq({0});
    r.SetType({kLinkResp});
    r.SetIndIDs({});
    r.IndName.clear();
    r.SetIsPassFail({});
    r.SetLinkSubj({{0, 0}});
    r.SetLinkSubjType({{kIndDVar, kConstDVar}});
    r.PutObject();
    CDObj o(pod);
    o.TaskID = task;
    ASSERT_TRUE(o.GetObject());
    o.SetSubjType({kLinkResp});
    o.PutObject();
    CloseDatabase();
  }

  std::string Log(const std::string& name = "morv_000.log") {
    return morvtest::ReadFile(m_dir.file(name));
  }

  morvtest::TempDir m_home; // HOME and MHOME: the preferences file goes there
  morvtest::TempDir m_dir;
};

} // namespace exectest
