// What a run stores, design by design: the records of a gradient run and of
// a multi-start gradient run are those of the golden texts (the records of
// the same runs as this system stored them before each design's records
// went into one commit), and a -np 3 run stores the serial run's records;
// no analysis runs while the run holds the study's lock, and a second
// process reading the study during a run gets in between the designs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "execution/lock_runs_fixture.h"
#include "foundation/journal_fixture.h"
#include "maintenance/snapshot_fixture.h"
#include "results/CResult.h"
#include "session/CLock.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/MorvBaseKey.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using exectest::LockRuns;

class EvaluationRecords : public LockRuns {
protected:
  // Stores task 1 as problem (problem_analysis's name for it) from
  // startingDesigns (the first replaces the problem's start; more make a
  // multi-start run).
  void StoreRun(const dirextest::Problem& problem, const std::string& name,
                const std::vector<std::vector<double>>& startingDesigns) {
    dirextest::Settings s;
    s.program = MORV_PROBLEM_ANALYSIS;
    s.args = name + " analyse dvar.mef resp.mef";
    dirextest::Problem p = problem;
    p.start = startingDesigns.front();
    dirextest::StoreDefinedProblem(Open(), 1, p, s);
    CTask t(Open());
    t.TaskID = 1;
    ASSERT_TRUE(t.GetObject());
    t.DVTransferFile = "dvar.mef";
    t.RespTransferFile = "resp.mef";
    t.m_DGOControl.MultiPoint = startingDesigns.size() > 1 ? 1 : 0;
    t.PutObject();
    for (std::size_t k = 1; k < startingDesigns.size(); ++k) {
      CDPoint start = Design(1, 0);
      start.PointID = int(k);
      start.SetIndDV(std::valarray<double>(startingDesigns[k].data(), startingDesigns[k].size()));
      start.PutObject();
    }
    CResult counts = Result(1);
    counts.NumPoints = int(startingDesigns.size());
    counts.TotalPoints = int(startingDesigns.size());
    counts.PutObject();
    CloseDatabase();
  }

  // The design points and iteration records of every task of the study,
  // byte for byte, and each task's result figures that a run decides (not
  // its times and texts).
  std::string Records() {
    CloseDatabase();
    std::string text;
    std::vector<int> tasks;
    for (const auto& [key, bytes] : morvtest::TakeSnapshot(m_dir.file("study"))) {
      const int slot = std::stoi(key.substr(0, key.find(':')));
      const std::string ints = key.substr(key.find(':') + 1);
      if (slot == registry::CResult.slot)
        tasks.push_back(std::stoi(ints.substr(0, 11)));
      if (slot != registry::CDPoint.slot && slot != registry::CIter.slot)
        continue;
      text += (slot == registry::CDPoint.slot ? "point" : "iteration") + ints + ":";
      char hex[4];
      for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, " %02x", c);
        text += hex;
      }
      text += "\n";
    }
    for (int task : tasks) {
      const CResult r = Result(task);
      char line[512];
      std::snprintf(line, sizeof line,
                    "result %d: points %d of %d (set %d), last iteration %d, analyses %d, "
                    "gradients %d, best %d.%d objective %.17g worst %.17g, status %d, stop %d\n",
                    task, int(r.NumPoints), int(r.TotalPoints), int(r.NPointsSet),
                    int(r.LastIter), int(r.AnalysisCalls), int(r.GradientRequests),
                    int(r.BestIter), int(r.BestSubIter), double(r.BestObjective),
                    double(r.WorstConstraint), int(r.RunStatus), int(r.StopCode));
      text += line;
    }
    CloseDatabase();
    return text;
  }

  // Runs task 1 with the extra switches and gives the study's records; the
  // study is put back as it was before the run.
  std::string RunAndRecord(const std::vector<std::string>& more) {
    CloseDatabase();
    const std::string base = m_dir.file("study");
    for (const char* ext : {".mrb", ".mrx"})
      fs::copy_file(base + ext, base + ext + ".before", fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {"-d", "study", "-t", "1"};
    args.insert(args.end(), more.begin(), more.end());
    const auto run = Jobexec(args);
    EXPECT_EQ(run.Exit(), 0) << run.err << Log();
    EXPECT_EQ(run.err, "");
    const std::string records = Records();
    for (const char* ext : {".mrb", ".mrx"})
      fs::rename(base + ext + ".before", base + ext);
    return records;
  }
};

// A gradient run (Rosen-Suzuki, constrained, forward differences: requests
// of four designs and line-search requests of one) and a multi-start
// gradient run (the quadratic problem from three starting designs): serial
// runs store the golden records, and a -np 3 run (Parallex for the
// gradient requests, the serial analysis for the one-design requests) the
// same records.
TEST_F(EvaluationRecords, SerialAndParallelRunsStoreTheGoldenRecords) {
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath(
      "PATH", (fs::path(MORV_PARALLEX).parent_path().string() + ":" + (path ? path : "")).c_str());
  struct Case {
    const char* golden;
    dirextest::Problem problem;
    const char* name;
    std::vector<std::vector<double>> starts;
  };
  const Case cases[] = {
      {"execution/run_records_gradient.txt", dirextest::RosenSuzuki(), "rosen",
       {{1.0, 1.0, 1.0, 1.0}}},
      {"execution/run_records_multistart.txt", dirextest::Quadratic(), "quadratic",
       {{0.4, 1.4}, {0.0, 0.0}, {2.0, -1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    fs::remove(m_dir.file("study.mrb"));
    fs::remove(m_dir.file("study.mrx"));
    StoreRun(c.problem, c.name, c.starts);
    const std::string serial = RunAndRecord({});
    EXPECT_NE(serial.find("result 1: "), std::string::npos) << serial;
    EXPECT_TRUE(morvtest::MatchesGolden(c.golden, serial));
    const std::string parallel = RunAndRecord({"-np", "3"});
    EXPECT_EQ(parallel, serial);
    EXPECT_FALSE(fs::exists(m_dir.file("dvar_par.mef")));
    for (const std::string& n : morvtest::Entries(m_dir.path()))
      EXPECT_EQ(n.find("_plx_"), std::string::npos) << n;
  }
}

// The analysis program looks for the lock directory each time it starts:
// the run never holds the study's lock while an analysis runs. In a second
// run this process reads the study every 10 ms under its lock, as a report
// does, and gets in between the designs; the longest wait is recorded.
TEST_F(EvaluationRecords, ReadersGetInBetweenTheDesigns) {
  // A wait unit of 10 ms: a reader that finds the lock held tries again
  // after 5 to 10 ms, so its wait is the holder's scope and little more.
  LockTimeOut(20);
  StoreBowl(1, "if [ -e check ] && [ -e study.lck ]; then echo held >> held.txt; fi; "
               "echo >> analyses.txt; sleep 0.05");
  Touch("check");
  auto checked = Start(1);
  ASSERT_EQ(checked->Exit(), 0) << checked->Err();
  ExpectOptimum(1);
  EXPECT_FALSE(fs::exists(m_dir.file("held.txt"))) << morvtest::ReadFile(m_dir.file("held.txt"));
  const std::string analyses = morvtest::ReadFile(m_dir.file("analyses.txt"));
  EXPECT_GE(std::count(analyses.begin(), analyses.end(), '\n'), 10);
  fs::remove(m_dir.file("check"));

  auto run = Start(1);
  POD reader(m_dir.file("study.mrb"));
  MorvBaseKey prototype;
  reader.Open(m_dir.file("study.mrb"), m_dir.file("study.mrx"), prototype,
              vbINT32(registry::kTreeOrder), vbDBReadWrite, 1, vbINT32(0L), registry::kTreeSlots);
  double longest = 0;
  int reads = 0;
  while (!run->Done()) {
    const auto start = std::chrono::steady_clock::now();
    {
      CLock lock(&reader, 0);
      CResult r(&reader);
      r.TaskID = 1;
      reads += r.GetObject() ? 1 : 0;
    }
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, waited.count());
    usleep(10000);
  }
  ASSERT_EQ(run->Exit(), 0) << run->Err();
  ExpectOptimum(1);
  EXPECT_GT(reads, 0);
  RecordProperty("reader_reads", reads);
  RecordProperty("reader_longest_wait_ms", std::to_string(longest * 1e3));
  std::printf("reader: %d reads, longest wait %.1f ms\n", reads, longest * 1e3);
}

} // namespace
