// Inside libEvalKit: one run of a user's analysis or gradient program on one
// design (or, all at once, on several), wherever the task says it runs.
//
// Routing, in this order:
//   - a program whose name ends in ".m" (the lower-case test that also opens
//     the engine, CMUtil::IsMATLAB) is a MATLAB function evaluated in the
//     run's engine session (CMatBridge); no transfer file is written;
//   - a task whose analysis runs remotely (its RunRemoteFlag) writes the
//     design-variable file here, and libFarcall copies it to the host, runs
//     "program arguments" there and copies the response file back;
//   - otherwise the program runs here as a child process, never through a
//     shell: the program, then the words of the argument text (CArgSplit),
//     standard input from /dev/null.
// The response file is removed before every run, so a response file left by
// an earlier design can never be read as this one's.
//
// A run fails (a result, never an exception) when the program cannot be
// started (the text names it), exits with a non-zero status or by a signal,
// or leaves fewer values than asked for or a line that is not a number or a
// number that is not finite (a MATLAB function: a value that is not finite). Exceptions are kept
// for what is wrong with the task itself: a transfer-file name outside the
// working directory, an argument text with an open quote, no engine session
// for a ".m" program.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace evalkit {

struct ProgramRun {
  std::string m_sDVFile;   // design-variable transfer file
  std::string m_sRespFile; // response transfer file
  std::string m_sProgram;
  std::string m_sArgs;
  bool m_bGradients = false; // a gradient program (MATLAB: X_GRADS_MORV/R_GRADS_MORV)
};

struct ProgramOutcome {
  std::string m_sFault; // empty when every value asked for was read
  int m_nRead = 0;      // values read into the responses, counted from the first
  bool Ok() const { return m_sFault.empty(); }
};

// Checks the transfer-file names and the argument text once, before any
// design is run: CTransferNameErr, CArgTextErr.
void CheckProgramRun(const ProgramRun& run);

// Runs the program once on x and reads r.size() values into r. Values after
// the first that could not be read are left as they were. The time goes to
// the analysis and transfer-file timers.
ProgramOutcome RunProgram(const ProgramRun& run, std::span<const double> x, std::span<double> r);

// Marks analysis column slot of the current request as failed in the problem
// copy, growing its flags (new ones false) when they are too short, and logs
// the fault.
void MarkFailed(std::size_t slot, const std::string& fault);
// The fault of the last analysis MarkFailed marked (LastAnalysisFailure).
const std::string& LastFault();

} // namespace evalkit
