// The evaluation tests' running task, analysed by the helper program
// (helpers/analysis_helper.cpp) in the test's own folder, which is the
// working directory while the test runs.
//
// The study is the task-execution tests' (execution_fixture.h): four design
// variables and three responses in transfer order, so the helper runs with
// "MODE dvar.mef resp.mef 4 3" and answers sum(x) + k for response k.
#pragma once

#include <filesystem>
#include <string>
#include <valarray>

#include "CMatrix.h"
#include "execution/execution_fixture.h"

namespace evaltest {

inline constexpr int kTask = 3;
inline constexpr int kDV = 4;
inline constexpr int kResp = 3;

inline std::string Helper() { return MORV_ANALYSIS_HELPER; }

// The helper's argument text for mode (and its value).
inline std::string HelperArgs(const std::string& mode, const std::string& value = "") {
  return mode + " dvar.mef resp.mef " + std::to_string(kDV) + " " + std::to_string(kResp) +
         (value.empty() ? "" : " " + value);
}

// What the helper answers for design x.
inline std::valarray<double> HelperResponses(const std::valarray<double>& x) {
  std::valarray<double> r(kResp);
  for (int k = 0; k < kResp; ++k)
    r[k] = x.sum() + k;
  return r;
}

// A design matrix of the given columns (each kDV values).
inline CMatrix<double> Designs(std::initializer_list<std::valarray<double>> columns) {
  CMatrix<double> m;
  for (std::valarray<double> c : columns)
    m.AppendCol(c);
  return m;
}

class AnalysisTest : public exectest::RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(m_oldDir);
    RunTest::TearDown();
  }
  // The task runs, analysed by program with the argument text args.
  CDB& RunWith(const std::string& program, const std::string& args,
               const exectest::TaskSpec& spec = {}) {
    CDB& db = Run(kTask, spec);
    db.m_Task.AnalysisProgram = program;
    db.m_Task.ProgramArguments = args;
    db.m_Task.DVTransferFile = "dvar.mef";
    db.m_Task.RespTransferFile = "resp.mef";
    return db;
  }

  std::filesystem::path m_oldDir;
};

} // namespace evaltest
