// What an NSGA-II run leaves and who reads it: the same settings give the
// same run, the clock seed another one; the report program lists every
// generation's front; the C interface returns the stored fronts; a C
// program that runs the task through MORV_Run_NGO stores the same fronts
// as Jobexec.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MORV_C_API.h"
#include "nsga_fixture.h"

namespace {

using namespace nsgatest;

NSGATask Small() {
  NSGATask s;
  s.word = "parabolas";
  s.n = 1;
  s.lower = -5.0;
  s.upper = 5.0;
  s.constrained = true;
  s.P = 10;
  s.maxIter = 8;
  return s;
}

class NSGARecords : public NSGARuns {
protected:
  // Every stored front of the task: per generation its points and their
  // design values.
  std::vector<std::vector<std::pair<int, double>>> Fronts(int task, const NSGATask& s) {
    std::vector<std::vector<std::pair<int, double>>> fronts;
    for (int g = 0; g < s.maxIter; ++g) {
      std::vector<std::pair<int, double>> front;
      for (const Member& m : FrontOf(task, g, s))
        front.emplace_back(m.point, m.x[0]);
      fronts.push_back(front);
    }
    return fronts;
  }
  // The design values of every point the run stored.
  std::vector<double> Designs(int task, const NSGATask& s) {
    std::vector<double> designs;
    Vec x, r;
    for (int id = 0; id < s.P * s.maxIter && Point(task, id, x, r); ++id)
      designs.push_back(x[0]);
    return designs;
  }
};

TEST_F(NSGARecords, SameSettingsSameRunClockSeedAnother) {
  const NSGATask fixed = Small();
  NSGATask clock = Small();
  clock.fixedSeed = 0;
  struct Case {
    const char* what;
    int first, second;
    const NSGATask& settings;
    bool same;
  };
  const Case cases[] = {
      {"fixed seed twice", 1, 2, fixed, true},
      {"clock seed twice", 3, 4, clock, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int task : {c.first, c.second}) {
      // The first fixed run logs at level 1: its completion summary, and
      // the same designs as the quiet run.
      std::vector<std::string> extra;
      if (task == 1)
        extra = {"-N", "nsga.log", "-D", "1"};
      const morvtest::ProgramRun run = Run(task, c.settings, extra);
      ASSERT_EQ(run.Exit(), 0) << run.err;
      ExpectInvariants(task, c.settings);
    }
    if (c.same) {
      const std::string log = morvtest::ReadFile(m_dir.file("nsga.log"));
      for (const char* text : {"\n*** NSGA-II Completed ***\nStatus code = 2\nStop code = 14\n",
                               "Last iteration = 7\n", "Number of design points = 80\n"})
        EXPECT_NE(log.find(text), std::string::npos) << text << log;
      EXPECT_EQ(Fronts(c.first, c.settings), Fronts(c.second, c.settings));
      EXPECT_EQ(Designs(c.first, c.settings), Designs(c.second, c.settings));
    } else {
      EXPECT_NE(Designs(c.first, c.settings), Designs(c.second, c.settings));
    }
  }
}

// Starting strategy 11: the user's points are the first members, analysed
// as they are (an integer one encoded as its offset and mapped back), the
// rest of generation 0 drawn in the box.
TEST_F(NSGARecords, StartFromTheUsersPoints) {
  struct Case {
    const char* what;
    bool integer;
    std::vector<Vec> points;
  };
  const Case cases[] = {
      {"continuous x", false, {{1.5}, {-4.25}, {3.0}}},
      {"integer x", true, {{1.0}, {-4.0}, {3.0}, {5.0}}},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NSGATask s = Small();
    s.P = 6;
    s.integer = c.integer;
    s.userPoints = c.points;
    const morvtest::ProgramRun run = Run(task, s);
    ASSERT_EQ(run.Exit(), 0) << run.err;
    ExpectInvariants(task, s);
    Vec x, r;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      ASSERT_TRUE(Point(task, int(k), x, r));
      EXPECT_EQ(x, c.points[k]) << "point " << k;
    }
    std::vector<double> rest;
    for (int id = int(c.points.size()); id < s.P; ++id) {
      ASSERT_TRUE(Point(task, id, x, r));
      EXPECT_GE(x[0], s.lower);
      EXPECT_LE(x[0], s.upper);
      if (c.integer) {
        EXPECT_EQ(x[0], std::round(x[0]));
      }
      rest.push_back(x[0]);
    }
    if (!c.integer) {
      EXPECT_LT(*std::min_element(rest.begin(), rest.end()), *std::max_element(rest.begin(), rest.end()))
          << "the random members are drawn, not copied";
    }
    ++task;
  }
}

TEST_F(NSGARecords, ReadersListEveryGenerationsFront) {
  const NSGATask s = Small();
  ASSERT_EQ(Run(1, s).Exit(), 0);
  const auto fronts = Fronts(1, s);
  std::vector<std::vector<double>> viol;
  for (int g = 0; g < s.maxIter; ++g) {
    std::vector<double> v;
    for (const Member& m : FrontOf(1, g, s))
      v.push_back(m.g);
    viol.push_back(v);
  }

  // The report program: the results (-r -i) list every generation's front,
  // one row per member, after the report of each member; the summary (-s)
  // the last generation's front.
  const auto hasValues = [](const std::string& text, const std::vector<std::pair<int, double>>& front) {
    for (const auto& [point, x] : front) {
      char value[64];
      std::snprintf(value, sizeof value, "%#14.7g", x);
      if (text.find(value) == std::string::npos)
        return "point " + std::to_string(point) + " at " + value + " missing";
    }
    return std::string();
  };
  const morvtest::ProgramRun report =
      RunProgram(MORV_REPORTEX, {"-d", "study", "-t", "1", "-r", "-i"});
  ASSERT_EQ(report.Exit(), 0) << report.err;
  std::size_t at = 0;
  for (int g = 0; g < s.maxIter; ++g) {
    const auto& front = fronts[std::size_t(g)];
    for (std::size_t k = 0; k <= front.size(); ++k) {
      const std::string member = "RESULTS FOR ITERATION " + std::to_string(g) + ", SUB-ITERATION " +
                                 std::to_string(k) + "\n";
      EXPECT_EQ(report.out.find(member) == std::string::npos, k == front.size()) << member;
    }
    const std::string title = "FINAL RESULTS FOR ITERATION " + std::to_string(g) + "\n";
    at = report.out.find(title, at);
    ASSERT_NE(at, std::string::npos) << title << report.out;
    const std::size_t next = report.out.find("RESULTS FOR ITERATION", at + title.size());
    const std::string section = report.out.substr(at, next - at);
    EXPECT_NE(section.find("Pareto Front Point/Best Design Point Information"), std::string::npos);
    EXPECT_EQ(hasValues(section, front), "") << "generation " << g << "\n" << section;
    at += title.size();
  }
  const morvtest::ProgramRun summary =
      RunProgram(MORV_REPORTEX, {"-d", "study", "-t", "1", "-r", "-s", "-i"});
  ASSERT_EQ(summary.Exit(), 0) << summary.err;
  const std::string lastTitle =
      "FINAL RESULTS FOR ITERATION " + std::to_string(s.maxIter - 1) + "\n";
  const std::size_t lastAt = summary.out.find(lastTitle);
  ASSERT_NE(lastAt, std::string::npos) << summary.out;
  EXPECT_EQ(hasValues(summary.out.substr(lastAt), fronts.back()), "") << summary.out;
  EXPECT_NE(summary.out.find("Stop Code: maximum iterations reached"), std::string::npos);

  // The C interface: the last front with the run's ending, and each
  // generation's front.
  // In the study's folder, where the interface's log goes.
  CloseDatabase();
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(m_dir.path());
  const int opened = MORV_Open_DB("study", 0);
  std::filesystem::current_path(old);
  ASSERT_EQ(opened, MORV_OK);
  std::vector<int> ids(std::size_t(s.P) * 2);
  std::vector<double> cons(ids.size());
  int n = -1, stop = -1, status = -1;
  ASSERT_EQ(MORV_Get_Results_Pareto(1, &n, ids.data(), cons.data(), &stop, &status), MORV_OK);
  EXPECT_EQ(stop, kStopMaxIter);
  EXPECT_EQ(status, kRunCompleted);
  const auto& last = fronts.back();
  ASSERT_EQ(n, int(last.size()));
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(ids[std::size_t(k)], last[std::size_t(k)].first);
    EXPECT_EQ(cons[std::size_t(k)], viol.back()[std::size_t(k)]);
  }
  for (int g = 0; g < s.maxIter; ++g) {
    n = -1;
    ASSERT_EQ(MORV_Get_Iter_Pareto(1, g, &n, ids.data(), cons.data()), MORV_OK) << g;
    const auto& front = fronts[std::size_t(g)];
    ASSERT_EQ(n, int(front.size())) << "generation " << g;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(ids[std::size_t(k)], front[std::size_t(k)].first) << "generation " << g;
      EXPECT_EQ(cons[std::size_t(k)], viol[std::size_t(g)][std::size_t(k)]) << "generation " << g;
    }
  }
  EXPECT_EQ(MORV_Get_Iter_Pareto(1, s.maxIter, &n, ids.data(), cons.data()), MORV_ERR_NOT_FOUND);
  MORV_Close_DB();
  OpenDatabase(m_dir.file("study"));
  m_pod = GetPOD();
}

TEST_F(NSGARecords, CInterfaceRunStoresTheFrontsOfJobexec) {
  struct Case {
    const char* what;
    bool integer;
  };
  const Case cases[] = {{"continuous x", false}, {"integer x", true}};
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NSGATask s = Small();
    s.integer = c.integer;
    ASSERT_EQ(Run(task, s).Exit(), 0);
    // The same task again, run by the user's program.
    StoreTask(m_pod, task + 1, s, MORV_PARETO_ANALYSIS, "unused");
    const morvtest::ProgramRun run =
        RunProgram(MORV_NSGA_CAPI_RUN,
                   {"study", std::to_string(task + 1), s.word, std::to_string(s.P)});
    ASSERT_EQ(run.Exit(), 0) << run.err;
    ExpectInvariants(task + 1, s);
    EXPECT_EQ(Fronts(task, s), Fronts(task + 1, s));
    task += 2;
  }
}

} // namespace
