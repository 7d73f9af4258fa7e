// Reportex: plain-text reports of one design database on standard output or
// in a file. Diagnostics go to standard error and to the log rptNNN.log; the
// exit code tells whether the run was clean, and a clean run leaves no log:
//
//   0     usage or version written, or the reports ran with a clean log
//   1     command line: switches missing, no database name, task below 1,
//         -r without -t, neither -g nor -t
//   2     -o without a file name, or the output file cannot be opened
//   4, 5  data file <name>.mrb missing / not readable by its owner
//   6, 7  index file <name>.mrx missing / not readable by its owner
//   8     no free log name
//   9     the log holds warnings, errors or exceptions (kept), or could not
//         be read back
//
// A failed report does not stop the program: the exception lines it leaves
// in the log make the exit code 9.
#include "reportex/ReportTitle.h"
#include "reportex/Reports.h"

#include "journal/Journal.h"
#include "morvkit/CCmdLine.h"
#include "session/LockSignals.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/stat.h>

namespace {

enum ExitCode {
  kExitClean = 0,
  kExitCommandLine = 1,
  kExitOutputFile = 2,
  kExitNoDataFile = 4,
  kExitDataUnreadable = 5,
  kExitNoIndexFile = 6,
  kExitIndexUnreadable = 7,
  kExitNoLog = 8,
  kExitLogNotClean = 9
};

// The run's log; every log line of the run, the exceptions' own included,
// goes to it once it is open.
CJournal journal;

void Usage(const char* program) {
  using namespace reportex;
  std::printf("Reportex v%d.%02d (%d) - Morvanite Database Reporting Utility\n", kVersionMajor,
              kVersionMinor, kVersionBuild);
  std::printf("Usage: ");
  std::printf("%s -d \"database name\" [-t # [-r [-c] [-i]]] [-g] [-o \"output file\"] [-?] \n", program);
  std::printf(" -d \"database name\" : specifies the design database.\n");
  std::printf("    The database name must be surrounded by double quotes.\n");
  std::printf("    The database name must not have any file name extension.\n");
  std::printf(" -t # : # specifies the task number in the database to report.\n");
  std::printf(" -r : include results for specified task.\n");
  std::printf(" -c : output all constraints not just active/violated constraints.\n");
  std::printf(" -i : output sub-iterations.\n");
  std::printf(" -g : report on all the GUI objects in the database\n");
  std::printf(" -s : results summary report\n");
  std::printf(" -o \"output file name\" : name of the output file.\n");
  std::printf(" -v : displays just the version information.\n");
  std::printf(" -? : displays this usage statement.\n");
}

void Version(const char* program) {
  using namespace reportex;
  std::printf("%s v%d.%02d (%d) - Morvanite Database Reporting Utility\n", program, kVersionMajor,
              kVersionMinor, kVersionBuild);
}

int CommandLineError(const char* text, const char* program) {
  std::fputs(text, stderr);
  Usage(program);
  return kExitCommandLine;
}

// 0 when the file exists and its owner may read it, else the exit code of
// the failed check.
int CheckFile(const std::string& file, int missing, int unreadable) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) {
    std::fprintf(stderr, "\nERROR: Database file (%s) does not exist.\n", file.c_str());
    return missing;
  }
  if (!(st.st_mode & S_IRUSR)) {
    std::fprintf(stderr, "\nERROR: Database file (%s) does not have read permission.\n", file.c_str());
    return unreadable;
  }
  return kExitClean;
}

struct Request {
  std::string name;
  int task = 0;
  bool taskReport = false, results = false, allConstraints = false, subIterations = false;
  bool gui = false, summary = false;
};

void RunReports(Request& r, FILE* out) {
  try {
    if (r.summary) {
      ResultsSummaryReport(r.name, out, r.task);
    } else {
      if (r.gui)
        GUIReport(r.name, out);
      if (r.taskReport)
        TaskReport(r.name, out, r.task);
      if (r.results)
        ResultsReport(r.name, out, r.task, r.allConstraints, r.subIterations);
    }
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
  } catch (...) {
    LGenException(__FILE__, __LINE__);
  }
}

} // namespace

int main(int argc, char** argv) {
  // A report piped into head, or interrupted, gives the database lock back.
  ReleaseLockOnSignals();
  const char* program = argv[0];
  CCmdLine cmd;
  const int switches = cmd.SplitLine(argc, argv);
  std::fprintf(stderr, "Arg[0] = %s\n", program);

  if (cmd.HasSwitch("-h") || cmd.HasSwitch("-?")) {
    Usage(program);
    return kExitClean;
  }
  if (cmd.HasSwitch("-v")) {
    Version(program);
    return kExitClean;
  }
  if (switches < 2)
    return CommandLineError("\nERROR: Missing command line arguments!\n\n", program);
  Request r;
  r.name = cmd.GetArg("-d", 0);
  if (r.name.empty())
    return CommandLineError("\nERROR: Missing command line arguments!\n\n", program);
  r.taskReport = cmd.HasSwitch("-t");
  if (r.taskReport) {
    r.task = std::atoi(cmd.GetArg("-t", 0).c_str());
    if (r.task < 1)
      return CommandLineError("\nERROR: Invalid task number provided.\n\n", program);
    r.results = cmd.HasSwitch("-r");
    if (r.results) {
      r.allConstraints = cmd.HasSwitch("-c");
      r.subIterations = cmd.HasSwitch("-i");
    }
  }
  if (cmd.HasSwitch("-r") && !r.taskReport)
    return CommandLineError("\nERROR: Results report specified but no task number provided.\n\n", program);
  r.gui = cmd.HasSwitch("-g");
  r.summary = cmd.HasSwitch("-s");
  if (!r.gui && !r.taskReport)
    return CommandLineError("\nERROR: Missing command line arguments.\n\n", program);

  if (const int code = CheckFile(r.name + ".mrb", kExitNoDataFile, kExitDataUnreadable))
    return code;
  if (const int code = CheckFile(r.name + ".mrx", kExitNoIndexFile, kExitIndexUnreadable))
    return code;

  FILE* out = stdout;
  if (cmd.HasSwitch("-o")) {
    const std::string file = cmd.GetArg("-o", 0);
    if (file.empty()) {
      std::fputs("\nERROR: -o was used without specifying a file name.\n", stderr);
      Usage(program);
      return kExitOutputFile;
    }
    // Kept open to the end of the program, which closes it.
    out = std::fopen(file.c_str(), "wc");
    if (!out) {
      std::fprintf(stderr, "\nERROR: Could not open output file (%s) ... STOP\n", file.c_str());
      return kExitOutputFile;
    }
  }

  const std::string log = CJournal::LogName("rpt");
  if (log.empty()) {
    std::fputs("ERROR: Could not open a log file!\n", stderr);
    return kExitNoLog;
  }
  // When the file cannot be made the log stays on standard output and the
  // counts below read -1: the run then ends with 9 and no box.
  journal.Open(log.c_str());

  RunReports(r, out);

  journal.Close();
  const int warnings = LCount(log.c_str(), "WARN:");
  const int errors = LCount(log.c_str(), "ERROR:");
  const int exceptions = LCount(log.c_str(), "EXCEPTION:");
  if (warnings == 0 && errors == 0 && exceptions == 0) {
    std::remove(log.c_str());
    return kExitClean;
  }
  if (warnings > 0 || errors > 0 || exceptions > 0) {
    std::fputs("============================================================\n", stderr);
    if (warnings > 0)
      std::fprintf(stderr, "There are %d warning messages in the logfile\n", warnings);
    if (errors > 0)
      std::fprintf(stderr, "There are %d error messages in the logfile\n", errors);
    if (exceptions > 0)
      std::fprintf(stderr, "There are %d exception messages in the logfile\n", exceptions);
    std::fprintf(stderr, "Please see the logfile (%s) for details\n", log.c_str());
    std::fputs("============================================================\n", stderr);
  }
  return kExitLogNotClean;
}
