// Parallex: evaluates every design of one request at the same time in child
// processes on this computer. The evaluation writes the request file into
// the analysis working directory, starts Parallex there and reads the
// response file when it has ended (ParRequest.h draws both files).
//
// Exit status: 0 all points run and the response file written; 1 a bad
// command line, or a point failed (the response file is written and shows
// it); -1 nothing to run or a child could not be started; the exchange codes
// of ParRequest.h otherwise. The log is plxNNN.log, deleted when clean.
#include "parallex/ParWorkers.h"
#include "parallex/ProcDir.h"

#include "journal/Journal.h"
#include "morvkit/CCmdLine.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace {
constexpr const char* kRequestFile = "dvar_par.mef";
constexpr const char* kResponseFile = "resp_par.mef";
constexpr int kBadCommandLine = 1;
constexpr int kPointFailed = 1;
constexpr int kNothingToRun = -1;

// Kept as the system has always printed it ("sperate" included).
void Usage(const char* program) {
  const char* path = getenv("PATH");
  printf("PATH=%s\n", path ? path : "");
  printf("%s - General program for running Morvanite tasks\n", program);
  printf("    in parallel on a multi-processor or multi-core machine.\n");
  printf("    This program is not intended for distributed computing.\n");
  printf("\nUsage:\n");
  printf("%s -np # -id # -nc # [-ef \"exclude file name\"] [-b] [-h] [-?]\n", program);
  printf(" -np # : # specifies the number of simultaneous processes\n");
  printf("         to start.  This is typically equal to the number of\n");
  printf("         available processors. Integer > 0.\n");
  printf(" -id # : # specifies the Morvanite database task ID.\n");
  printf(" -nc # : # specifies the current design point id.\n");
  printf(" -ef \"excluded file name\" : specifies the excluded file (if multiple, sperate with ';') for file copy "
         "during parallel computation.\n");
  printf(" -b    : Keep the intermediate input and output files (Parallel Computation).\n");
  printf(" -h    : displays this usage statement.\n");
  printf(" -?    : displays this usage statement.\n");
}

// A switch value read as a decimal integer; text that is no number reads 0.
int Decimal(const std::string& text) {
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

struct CSwitches {
  int m_nProcs = 0;
  int m_nTaskId = 0;
  int m_nFirstPoint = 0;
  bool m_bKeep = false;
  std::vector<std::string> m_excluded;
};

// The command line in its order of checks: nothing to go on, else the exit
// status (the message and usage already written).
std::optional<int> ReadSwitches(int argc, char** argv, CSwitches& sw, CNameFilter& filter) {
  CCmdLine cmd;
  if (cmd.SplitLine(argc, argv) == 0) {
    Usage(argv[0]);
    return kBadCommandLine;
  }
  if (cmd.HasSwitch("-h") || cmd.HasSwitch("-?") || cmd.HasSwitch("-v")) {
    Usage(argv[0]);
    return 0;
  }
  auto refuse = [&](const char* message) -> std::optional<int> {
    fputs(message, stderr);
    Usage(argv[0]);
    return kBadCommandLine;
  };
  // -np is required: without it there is no number of children to run.
  if (cmd.GetArg("-np", 0).empty())
    return refuse("\nERROR: -np switch requires a number!\n");
  if ((sw.m_nProcs = Decimal(cmd.GetArg("-np", 0))) <= 0)
    return refuse("\nERROR: Invalid -np switch value specified!\n");
  struct IdSwitch {
    const char* name;
    int* value;
    const char* missing;
    const char* invalid;
  };
  const IdSwitch ids[] = {
      {"-id", &sw.m_nTaskId, "\nERROR: -id switch requires a number!\n", "\nERROR: Invalid -id switch value specified!\n"},
      {"-nc", &sw.m_nFirstPoint, "\nERROR: -nc switch requires a number!\n",
       "\nERROR: Invalid -nc switch value specified!\n"}};
  for (const IdSwitch& id : ids) {
    if (!cmd.HasSwitch(id.name))
      continue;
    if (cmd.GetArg(id.name, 0).empty())
      return refuse(id.missing);
    if ((*id.value = Decimal(cmd.GetArg(id.name, 0))) < 0)
      return refuse(id.invalid);
  }
  if (cmd.HasSwitch("-ef")) {
    const std::string text = cmd.GetArg("-ef", 0);
    if (text.empty())
      return refuse("\nERROR: -ef switch requires a string!\n");
    for (const std::string& name : separate_string(text, ';'))
      if (!filter.Add(name))
        return refuse("\nERROR: Invalid -ef switch value specified!\n");
  }
  sw.m_bKeep = cmd.HasSwitch("-b");
  return std::nullopt;
}

int Run(int argc, char** argv) {
  CSwitches sw;
  CNameFilter filter;
  if (const std::optional<int> status = ReadSwitches(argc, argv, sw, filter))
    return *status;

  const std::string pid = std::to_string(getpid());
  CParPoints points;
  points.m_bKeep = sw.m_bKeep;
  points.m_sInputDir = "_plx_dvar_" + pid + "_";
  points.m_sOutputDir = "_plx_resp_" + pid + "_";
  std::string message;
  int status = InitiateDir(points.m_sInputDir, message);
  if (status == 0 && (status = ProcessDVars(points.m_sInputDir, kRequestFile, points.m_request, message)) != 0)
    status = kRequestFailed;
  if (status != 0) {
    LogFailure(message);
    return status;
  }
  const int total = points.m_request.m_nPoints;
  if (total <= 0) {
    LError("No tasks to run.  Abort.\n");
    return kNothingToRun;
  }
  points.m_nAtOnce = std::min(sw.m_nProcs, total);
  if ((status = InitiateDir(points.m_sOutputDir, message)) != 0) {
    LogFailure(message);
    return status;
  }
  // Every work directory exists before the first child starts, so no copy
  // ever sees another point's files.
  for (int n = 1; n <= total; ++n) {
    std::string dir;
    const std::string failure =
        InitiateProcDirSeq(sw.m_nTaskId, sw.m_bKeep, static_cast<long long>(sw.m_nFirstPoint) + n - 1, dir, filter);
    if (!failure.empty())
      LogFailure(failure);
    points.m_workDirs.push_back(dir);
  }
  // The analyses are reaped one by one: their exit statuses must not be
  // thrown away, whatever the caller left SIGCHLD at.
  signal(SIGCHLD, SIG_DFL);
  const CParOutcome outcome = RunPoints(points);
  if (outcome.m_bForkFailed)
    return kNothingToRun;
  if ((status = WriteResps(points.m_request.m_run.m_nResp, total, points.m_sInputDir, points.m_sOutputDir,
                           kResponseFile, message)) != 0) {
    LogFailure(message);
    return status;
  }
  return outcome.m_nFailed > 0 ? kPointFailed : 0;
}
} // namespace

int main(int argc, char** argv) {
  CJournal journal;
  const std::string log = CJournal::LogName("plx");
  if (!log.empty())
    journal.Open(log.c_str());
  return Run(argc, argv);
}
