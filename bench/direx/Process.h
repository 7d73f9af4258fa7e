// Running programs as the comparison's optimizers run them: each in a fresh
// work folder that the benchmark process enters for the run, each analysis
// a process of its own (no shell between).
#pragma once

#include <string>
#include <vector>

#include "DgoProblems.h"

namespace dgobench {

// A fresh folder under the temporary folder, entered on construction; the
// previous working folder is entered again and the folder removed on
// destruction.
class WorkFolder {
public:
  explicit WorkFolder(const std::string& tag);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return m_path; }

private:
  std::string m_path, m_previous;
};

// Runs argv[0] with argv in the working folder and waits for it: its exit
// status, -1 when it could not be started or did not exit.
int RunProgram(const std::vector<std::string>& argv);

// The values of a file, whitespace-separated; empty when it cannot be read.
Vec ReadValues(const std::string& file);

// One analysis of problem p at x: writes dvar.mef, runs the analysis
// program and reads resp.mef. False (r empty) when the analysis failed.
bool Analyse(const DgoProblem& p, const Vec& x, Vec& r);

} // namespace dgobench
