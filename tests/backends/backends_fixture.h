// Helpers of the back-end tests: running Parallex and Synth as programs in a
// folder of their own and looking at what they leave.
#pragma once

#include "foundation/journal_fixture.h"

#include "morvkit/CProcess.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace morvtest {

struct ProgramRun {
  CRunResult result;
  std::string out, err;
  int Exit() const { return result.m_eOutcome == CRunResult::EOutcome::kExited ? result.m_nExitCode : -1000; }
};

// Runs program with args (words, no shell) in dir; standard output and error
// are caught in files outside dir, so they never show among its entries.
inline ProgramRun RunIn(const std::filesystem::path& dir, const std::string& program,
                        const std::vector<std::string>& args) {
  TempDir io(false);
  CRunRequest request;
  request.m_vArgs = {program};
  request.m_vArgs.insert(request.m_vArgs.end(), args.begin(), args.end());
  request.m_sWorkDir = dir.string();
  request.m_sStdOut = io.file("out");
  request.m_sStdErr = io.file("err");
  ProgramRun run;
  run.result = CProcess::Run(request);
  run.out = ReadFile(request.m_sStdOut);
  run.err = ReadFile(request.m_sStdErr);
  return run;
}

inline void WriteScript(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  chmod(path.c_str(), 0755);
}

// The names in dir, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The text of the one log in dir whose name begins with prefix; empty when
// there is none.
inline std::string LogOf(const std::filesystem::path& dir, const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log")
      return ReadFile(e.path().string());
  }
  return {};
}

} // namespace morvtest
