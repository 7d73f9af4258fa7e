// The analyses of Parallex's points: Parallex starts each point's analysis
// itself, in the point's work directory, at most a given number at once.
//
// Flow: for point n (from 1, in request order) Parallex moves the point file
// into the work directory under the input file's name, removes an old output
// file there and starts the analysis program with the work directory as its
// working directory (CProcess::Start: vfork and exec, never a shell; no copy
// of Parallex is made per point). It then waits for any analysis to end
// (waitpid), reads that point's responses and checks them as the serial
// evaluation does, copies the output file to the output directory as
// resp_<n>.mef, removes the work directory unless it is kept, and starts the
// next point. Parallex waits on its analyses only, so it reaps every
// analysis it started, also after a failure.
//
// A point that failed (its file could not be moved, its analysis could not
// be started, ended other than with status 0 or left no valid responses) has
// no resp_<n>.mef, so the response file shows it as failed; its failure text
// is logged and its work directory is left for the user to look into.
#pragma once

#include "parallex/ParRequest.h"

#include <string>
#include <sys/types.h>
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
  int m_nFailed = 0;          // points that failed
  bool m_bForkFailed = false; // not every point could be started: no process to be had
};

// Runs every point; failures are in the log.
CParOutcome RunPoints(const CParPoints& points);

// One point's analysis, started by StartPoint and finished by FinishPoint.
struct CPointRun {
  int m_nPoint = 0;      // from 1
  std::string m_sProgram; // as the failure texts name it
  pid_t m_pid = -1;       // the running analysis, -1 when none was started
  bool m_bNoProcess = false; // not started because no process was to be had
};

// Starts the analysis of point n (from 1) in its work directory: the point
// file moved into it as the input file, the old output file removed. The
// failure text, or empty with the analysis running (run.m_pid).
std::string StartPoint(const CParPoints& points, int n, CPointRun& run);

// The end of a started point whose analysis ended as ran says: reads and
// checks its responses, copies the output file to the output directory and,
// without keep, removes the work directory. The failure text, or empty.
std::string FinishPoint(const CParPoints& points, const CPointRun& run, const CRunResult& ran);

// Writes a failure text to the log as an error line.
void LogFailure(const std::string& message);
