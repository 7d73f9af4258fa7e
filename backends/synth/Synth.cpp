// Synth: evaluates one synthetic-function definition file once and prints the
// value (see SynthDefFile.h for the file). The exit status tells what went
// wrong before an evaluation; a failed evaluation prints not-a-number and
// exits 0, its cause in the log.
//
// The log is "<definition file>.log": the definition file is the user's and
// is never written. As with every log, a run without a warning or error
// leaves none.
#include "synth/SynthDefFile.h"

#include "pybridge/PyBridgeVersion.h"
#include "pybridge/SynthFunc.h"

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CCmdLine.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace {
enum ExitStatus {
  kDone = 0,
  kArgCount = 1,
  kNoFile = 2,
  kNotReadable = 3,
  kNotWritable = 4,
  kCannotOpen = 5,
  kNoLog = 6,
  kKeysMissing = 7,
  kFailed = 8
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

int NaNExit(int status) {
  printf("%g", kNaN);
  return status;
}

void PrintResults(const std::vector<double>& results) {
  if (results.empty())
    printf("%g\n", kNaN);
  else if (results.size() == 1)
    printf("%g\n", results[0]);
  else
    for (size_t i = 0; i < results.size(); ++i)
      printf("Resp[%d] = %g\n", static_cast<int>(i), results[i]);
}

int Evaluate(const std::string& file, std::ifstream& in) {
  CSynthDefFile def;
  def.Read(in);
  in.close();
  CJournal journal;
  if (!journal.Open((file + ".log").c_str()))
    return NaNExit(kNoLog);
  journal.Attach(stderr);
  try {
    if (!(def.m_bName && def.m_bArgs && def.m_bValues && def.m_bBody)) {
      if (!def.m_bName)
        LError("Synthetic function name was missing ... STOP\n");
      if (!def.m_bArgs)
        LError("Synthetic function arguments were missing ... STOP\n");
      if (!def.m_bValues)
        LError("Synthetic function test values were missing ... STOP\n");
      if (!def.m_bBody)
        LError("Synthetic function body was missing ... STOP\n");
      journal.Release();
      return NaNExit(kKeysMissing);
    }
    std::vector<double> results;
    try {
      TestFunc(def.m_sName, def.m_sArgs, def.m_sBody, results, def.m_values);
    } catch (const CMorvErr&) {
      LError("Synthetic function did not evaluate ... STOP\n"); // the cause logged itself
      results.clear();
    }
    PrintResults(results);
    journal.Release();
    return kDone;
  } catch (const std::exception& e) {
    LPrint("%s\n", e.what());
  } catch (...) {
    LError("Synthetic function evaluation failed with a general error\n");
  }
  printf("%g\n", kNaN);
  journal.Release();
  return kFailed;
}
} // namespace

int main(int argc, char** argv) {
  CCmdLine cmd;
  cmd.SplitLine(argc, argv);
  if (argc != 2)
    return NaNExit(kArgCount);
  if (cmd.HasSwitch("-v")) {
    printf("Synth v%d.%02d (%d) - Synthetic Function Evaluation Driver\n", pybridge::kVersionMajor,
           pybridge::kVersionMinor, pybridge::kVersionBuild);
    return kDone;
  }
  std::string file = argv[1];
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
    file = file.substr(1, file.size() - 2);
  struct stat st;
  if (stat(file.c_str(), &st) != 0)
    return NaNExit(kNoFile);
  if (!(st.st_mode & S_IRUSR))
    return NaNExit(kNotReadable);
  if (!(st.st_mode & S_IWUSR))
    return NaNExit(kNotWritable);
  std::ifstream in(file);
  if (!in)
    return NaNExit(kCannotOpen);
  return Evaluate(file, in);
}
