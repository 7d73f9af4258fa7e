// The report texts of one task of the open design database: the framed
// title, the task report (definition and design points), the results report
// and the results summary. Most sections are the records' own text dumps;
// this class chooses which run, in which order and with which arguments, and
// writes the title, the separators, the discrete banners, the stop-code line
// and the design history itself.
//
// Every operation but the constructor and PrintStopCode needs the open
// database (CNullPtr without one) and is meant to run under the caller's
// database lock. A failure is logged once more and thrown on unchanged;
// what was written before it stays in the output.
#pragma once

#include <cstdio>
#include <string>

class CTaskReport {
public:
  // out is not owned and never closed here.
  CTaskReport(std::string& name, FILE* out, int task);
  virtual ~CTaskReport() = default;

  void Title();
  void WriteTask();
  void WritePoints();
  // The results of a design-of-experiments task or of any other task.
  void WriteResults(bool allConstraints, bool subIterations);
  void WriteOPTResults(bool allConstraints, bool subIterations);
  void WriteDOEResults();
  // The results summary of a design-of-experiments task or of any other task.
  void Summary();
  void WriteOPTSummary();
  void WriteDOESummary();
  // "Stop Code: <text>"; doe chooses the text of the experiment-design codes.
  void PrintStopCode(int code, bool doe);
  void WriteHistory();

private:
  std::string m_sName;
  FILE* m_fOut;
  int m_nTask;
};
