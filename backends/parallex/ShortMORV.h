// Running one analysis in the current directory, as a child of Parallex does
// for its point, and the texts of its failures.
//
// Every routine that can fail returns its failure as a text (empty on
// success); the texts are the system's own and are compared, so they are
// kept byte for byte, misspellings included.
#pragma once

#include "morvkit/CProcess.h"
#include "morvkit/CTransferFile.h"

#include <span>
#include <string>
#include <vector>

struct CShortRun {
  std::string m_sInput;   // the design-variable file the program reads
  std::string m_sOutput;  // the response file it writes
  std::string m_sProgram; // a program, or a Python script (".py"/".PY"); may be in double quotes
  std::string m_sArgs;    // its argument text, split by CArgSplit
  int m_nDV = 0;
  int m_nResp = 0;
};

// The command of run's analysis as it is to run in folder dir (empty: the
// current one), where a Python script must exist: the words to start, and
// the program as named without its double quotes (the failure texts name
// it). pythonRuns is the number behind "-s" of a Python command, raised by
// one for each Python command built.
struct CShortCommand {
  std::vector<std::string> m_vArgs;
  std::string m_sProgram;
};
// The failure text, or empty with command built.
std::string ShortCommand(const CShortRun& run, const std::string& dir, int& pythonRuns, CShortCommand& command);

// What one run of the command, ended as ran says, answered: m_nResp
// responses read from the output file in folder dir (empty: the current
// one) into responses; the failure text, or empty.
std::string ShortOutcome(const CShortRun& run, const std::string& dir, const std::string& program,
                         const CRunResult& ran, std::span<double> responses);

// Runs the analysis once per point: writes the point's values to the input
// file (unless values is empty: the file is in place already), removes the
// output file, runs the program (never through a shell) and reads m_nResp
// responses of the point into responses; a program that exits with a
// non-zero status or by a signal fails its point even when it left
// responses, as in the serial evaluation.
// Stops at the first point that fails.
std::string AnalysisShort(const CShortRun& run, int points, std::span<const double> values,
                          std::span<double> responses);

// The text of a line that is not a number: lineNo counts from 1 in file.
std::string ConversionMessage(int lineNo, const std::string& file, const CTransferResult& result);

// PYTHONPATH becomes dir, followed by ":" and the earlier value when there was
// one. Returns 1.
int SetPythonEnv(const std::string& dir);

// Whether the host is an old Windows of the 9x line: never here (0). Kept
// for the callers that ask.
int IsWin9xShort();

// Changes into dir; the failure text otherwise.
std::string changeDir(const std::string& dir);
