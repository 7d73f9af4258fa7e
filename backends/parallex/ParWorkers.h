// The children of Parallex: one forked child per point, at most a given
// number at once, each reporting to the parent over one shared pipe.
//
// Protocol: a child writes one report (its point number and 'c' when the
// point is done, 'q' when it failed) in a single write, which a pipe keeps
// whole, and then ends. The parent waits for any child to end (waitpid),
// then takes every report waiting in the pipe without blocking; a child that
// ended without a report (killed by a signal, or ended some other way)
// counts as a failed point. The parent starts the next point each time a
// child ended and closes its own write end after the last start. Since the
// parent waits on the children and never on the pipe, it can never wait
// forever for a report that will not come, and it reaps every child it
// started, also after a failure.
//
// A point that failed has no resp_<n>.mef, so the response file shows it as
// failed; its work directory is left for the user to look into.
#pragma once

#include "parallex/ParRequest.h"

#include <string>
#include <vector>

struct CParPoints {
  CParRequest m_request;
  std::vector<std::string> m_workDirs; // per point, in point order
  std::string m_sInputDir;             // the point files (dvar_<n>.mef)
  std::string m_sOutputDir;            // the copies of the points' output files (resp_<n>.mef)
  bool m_bKeep = false;                // the work directories are two levels down and stay
  int m_nAtOnce = 1;
};

struct CParOutcome {
  int m_nFailed = 0;         // points whose child reported a failure or no report
  bool m_bForkFailed = false; // not every point could be started
};

// Runs every point; failures are in the log.
CParOutcome RunPoints(const CParPoints& points);

// The work of one child for point n (from 1), in its work directory: takes
// the point file as the input file, runs the analysis and copies its output
// to the output directory; without keep it then removes the work directory.
// The failure text, or empty.
std::string SlaveWork(const CParPoints& points, int n);

// Writes a failure text to the log as an error line.
void LogFailure(const std::string& message);
