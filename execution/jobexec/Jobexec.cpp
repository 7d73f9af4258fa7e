// Jobexec: runs one stored task of a design database from the command line.
//
//   Jobexec -d <database> -t <task> [-D #] [-N log] [-m | -p | -np #] [-ef files] [-b] [-w]
//
// Exit codes: 0 the task ran to its end (also after the usage text for -h,
// -? or -v); 1 a command-line fault, no installation directory, MINSTALL or
// PATH not set, a lock directory without an owner that can be found (without
// -w), the task or one of its transfer files claimed by another run
// (jobexec/RunClaim.h), or the database does not exist; 2 no log file can be
// written (a log named after one of the study's files included); 666
// anything that failed during the run, or a run that ended with the fatal
// code (its result is then marked terminated). A failed run says on
// standard error why it failed.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "MorvCodes.h"
#include "jobexec/JobexecSwitches.h"
#include "jobexec/ModuleName.h"
#include "jobexec/RunClaim.h"
#include "jobexec/RunEnvironment.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "methodhub/CleanUpTask.h"
#include "methodhub/MethodHub.h"
#include "methodhub/MultiStart.h"
#include "morvkit/CCmdLine.h"
#include "morvkit/CMUtil.h"
#include "morvkit/COSUtil.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "results/TaskRuns.h"
#include "runstore/CDB.h"
#include "session/CFileReplaced.h"
#include "session/LockSignals.h"
#include "session/OpenDatabase.h"
#include "session/StudyFiles.h"
#include "session/POD.h"
#include "session/RunClaims.h"
#include "tasks/CTask.h"

namespace {

constexpr int kExitFailed = 666;
const char* const kBoxLine = "============================================================\n";

// Thrown when the task's run ended with the fatal code: the run is then a
// failure like any thrown one.
struct FatalRun {};

// Why the run failed, when a step knows it better than the exception it
// throws says it (the task that does not exist).
std::string sFailure;

// The reason as one line: line breaks become blanks, nothing trails.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  const auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

// The end of a failed run: the result, when it exists, is marked
// terminated, with the reason as its last message unless the run left one;
// the reason goes to standard error, and the log is kept for the user.
// reason is the exception's text; a fatal end takes the result's message.
// A study whose files were removed or replaced under the run gets no mark
// (nothing the run could write would reach it): that is the reason then.
int FailedRun(const std::string& logName, int taskId, std::string reason, bool fatalEnd) {
  if (!sFailure.empty())
    reason = sFailure;
  try {
    POD* pod = GetPOD();
    // Never the result of a run that another process is making.
    const long holder = pod ? runclaims::Holder(pod->ClaimsName(), taskId) : 0;
    if (pod && (holder == 0 || holder == static_cast<long>(getpid()))) {
      if (auto result = results::Find<CResult>(pod, {taskId, 0, 0})) {
        if (fatalEnd && !result->LastMessage.empty())
          reason = result->LastMessage;
        else
          result->LastMessage = OneLine(reason);
        result->RunStatus = kRunTerminated;
        result->PutObject();
      }
    }
  } catch (const CFileReplaced& e) {
    LException(__FILE__, __LINE__, e.what());
    reason = std::string(e.what()) + ".";
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
  }
  CloseDatabase();
  journal.Close();
  std::fputs("\nERROR: Running functional module\n", stderr);
  std::fprintf(stderr, "     - %s\n", OneLine(reason).c_str());
  if (!logName.empty())
    std::fprintf(stderr, "     - check the log file (%s) for details\n", logName.c_str());
  else
    std::fputs("\n", stderr);
  return kExitFailed;
}

// A clean log (no warning, error or exception line) is removed; otherwise
// standard error tells how many of each it holds.
void ReportLog(const std::string& logName) {
  // A log that could not be opened (a FIFO, a device) was never written:
  // there is nothing to count, and reading it might not even return.
  if (journal.GetName().empty())
    return;
  const int counts[] = {LCount(logName.c_str(), "WARN:"), LCount(logName.c_str(), "ERROR:"),
                        LCount(logName.c_str(), "EXCEPTION:")};
  if (counts[0] == 0 && counts[1] == 0 && counts[2] == 0) {
    // Only a log this run made: never a file the -N name found there.
    journal.RemoveCreatedFile();
    return;
  }
  if (std::max({counts[0], counts[1], counts[2]}) <= 0)
    return;
  static const char* const kLines[] = {"There are %d warning messages in the logfile\n",
                                       "There are %d error messages in the logfile\n",
                                       "There are %d exception messages in the logfile\n"};
  std::fputs(kBoxLine, stderr);
  for (int i = 0; i < 3; ++i)
    if (counts[i] > 0)
      std::fprintf(stderr, kLines[i], counts[i]);
  std::fprintf(stderr, "\nPlease see the logfile (%s) for details\n", logName.c_str());
  std::fputs(kBoxLine, stderr);
}

// Steps from opening the database to storing the completed run; kGoOn, or
// the exit code of a run refused because another one holds its claims.
int RunTask(JobexecSettings& s, int module, int& taskId) {
  OpenDatabase(s.database);
  POD* pod = GetPOD();
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  taskId = std::atoi(s.task.c_str());
  CTask task(pod);
  task.TaskID = taskId;
  if (!task.GetObject()) {
    sFailure = "Specific task ID (" + std::to_string(taskId) + ") does not exist in database (" +
               s.database + ").";
    LError("%s\n", sFailure.c_str());
    throw CGetObject(__FILE__, __LINE__);
  }
  std::string title = task.Title;
  CMUtil::DumpJournalHeader(taskId, title, s.database);
  if (module != -1)
    TaskMatchModule(taskId, task.TaskType, module, s.database.c_str());

  // A result left running by a run whose process is gone is marked
  // terminated before this run claims the task.
  taskruns::SettleAbandoned(pod, taskId);
  if (const int exit = ClaimRun(pod, task, taskId, s); exit != kGoOn) {
    CloseDatabase();
    return exit;
  }

  CResult result = results::Require<CResult>(pod, {taskId, 0, 0});
  result.RunStatus = kRunRunning;
  result.PutObject();

  if (task.m_DGOControl.MultiPoint != 0 || LargestConstRef(taskId) >= 1) {
    if (CallMultiStartModules(task, taskId, task.TaskType, s.debugLevel, s.parallel, s.multipoint,
                              s.processes, s.keepFiles, s.excludedFiles) == kReqFatal)
      throw FatalRun();
  } else if (MethodHub(task, taskId, task.TaskType, s.debugLevel, s.parallel, s.multipoint,
                       s.processes, s.keepFiles, s.excludedFiles) == kReqFatal) {
    throw FatalRun();
  }

  result = results::Require<CResult>(pod, {taskId, 0, 0});
  result.RunStatus = kRunCompleted;
  result.PutObject();
  CloseDatabase();
  return kGoOn;
}

int Run(int argc, char** argv, std::string& logName, int& taskId) {
  CCmdLine line;
  const int switches = line.SplitLine(argc, argv);
  std::string program = argc > 0 ? argv[0] : "";
  std::string moduleName = program;
  const int module = DetermineModule(moduleName);
  if (const int exit = CheckFirstSwitches(line, switches); exit != kGoOn)
    return exit;

  logName = line.HasSwitch("-N") ? line.GetArg("-N", 0) : CJournal::LogName("morv_");
  if (logName.empty()) {
    std::fputs("\nERROR: Could not open a log file!\n", stderr);
    return 2;
  }
  if (const std::string fault = CJournal::CheckLogPermissions(logName); !fault.empty()) {
    std::fprintf(stderr, "%s", fault.c_str());
    return 2;
  }
  JobexecSettings s;
  if (const int exit = CheckRunSwitches(line, s); exit != kGoOn)
    return exit;
  // The log is appended to: one named after a file of the study would be
  // written into it.
  if (const std::string fault = StudyFileFault(MakeDatabaseNames(s.database).base, logName, false);
      !fault.empty()) {
    std::fprintf(stderr, "\nERROR: The log file (%s) cannot be used: %s.\n", logName.c_str(),
                 fault.c_str());
    return 2;
  }

  if (fMLog == stdout) {
    if (line.HasSwitch("-N"))
      journal.Open(logName.c_str(), "a");
    else
      journal.Open(logName.c_str());
  }
  journal.SetDebugLevel(std::clamp(s.debugLevel, 0, 3));
  if (s.debugLevel > 0)
    LWarn("Debug output will appear in the log file.\n");

  COSUtil::SetUserPATH();
  COSUtil::SetupPython(program);
  if (const int exit = PrepareRunEnvironment(program); exit != kGoOn)
    return exit;

  // Refused without -w: a lock directory nobody can be found for. A live
  // run's momentary lock is waited for by the opening, a gone one's taken
  // over (session/LockDir.h).
  if (!s.wait && LockOwnerUnknown(s.database)) {
    std::fprintf(stderr,
                 "\nERROR: There exist a lock directory (<db_name>.lck) for the specified database:\n"
                 "       %s\n"
                 "       Make sure that nobody is using this database,\n"
                 "       delete the lock directory and try running the task again.\n",
                 s.database.c_str());
    return 1;
  }
  // Opening a database that is not there would make an empty one.
  struct stat st;
  const std::string data = MakeDatabaseNames(s.database).data;
  if (stat(data.c_str(), &st) != 0 && errno == ENOENT) {
    std::fprintf(stderr,
                 "\nERROR: The database (%s) does not exist:\n"
                 "       there is no data file %s.\n",
                 s.database.c_str(), data.c_str());
    return 1;
  }

  if (const int exit = RunTask(s, module, taskId); exit != kGoOn)
    return exit;
  journal.Close();
  ReportLog(logName);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  // A run allocates and frees the same large matrices again and again (the
  // model matrices of every response, a population's designs): keep freed
  // memory up to 64 MiB for reuse instead of giving each block back to the
  // system, whose fresh pages cost a fault each at their first touch (about a
  // tenth of an experiment fit).
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  ReleaseLockOnSignals();
  std::string logName;
  int taskId = -1;
  try {
    return Run(argc, argv, logName, taskId);
  } catch (const FatalRun&) {
    const std::string reason = "The task (ID=" + std::to_string(taskId) + ") ended with a fatal error.";
    LError("%s\n", reason.c_str());
    return FailedRun(logName, taskId, reason, true);
  } catch (const std::exception& e) {
    LException(__FILE__, __LINE__, e.what());
    return FailedRun(logName, taskId, e.what(), false);
  } catch (...) {
    LGenException(__FILE__, __LINE__);
  }
  return FailedRun(logName, taskId, "The run ended on an exception outside the system's family.",
                   false);
}
