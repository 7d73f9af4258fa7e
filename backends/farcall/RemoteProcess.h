// Inside libFarcall: running one command with its output captured, and the
// TMP variable pointed at the working directory meanwhile.
#pragma once

#include "morvkit/CProcess.h"

#include <cstdio>
#include <string>
#include <vector>

namespace farcall {

// Where the TMP warnings of one user of CTmpToCwd go, and whether each was
// given already (each is given once per process).
struct CTmpWarnings {
  FILE* m_pStream = nullptr; // null: the log
  bool m_bResetGiven = false;
  bool m_bRestoreGiven = false;
};

// While it lives, TMP (when it is set) names the working directory, so that
// a copy program that keeps its temporary files in TMP keeps them beside the
// transfer files; the old value comes back at the end.
class CTmpToCwd {
public:
  explicit CTmpToCwd(CTmpWarnings& warnings);
  ~CTmpToCwd();
  CTmpToCwd(const CTmpToCwd&) = delete;
  CTmpToCwd& operator=(const CTmpToCwd&) = delete;

private:
  CTmpWarnings& m_warnings;
  bool m_bSet = false;
  std::string m_sOld;
};

// Runs args (timeout in seconds, 0 or less: none) with standard output and
// standard error captured; appends both to output and trims it.
CRunResult RunCaptured(const std::vector<std::string>& args, int timeout, std::string& output);

// kRemoteOk ... kRemoteNotStarted for a result.
int ResultCode(const CRunResult& result);
// The exit status a shell would report: the status, or 128 + the signal.
int ExitStatus(const CRunResult& result);

} // namespace farcall
