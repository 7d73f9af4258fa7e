#include "reportex/Reports.h"

#include "reportex/CGUIReport.h"
#include "reportex/CTaskReport.h"
#include "reportex/ReportGuard.h"

#include "journal/MorvErr.h"
#include "results/TaskRuns.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "session/POD.h"

#include <exception>

namespace {

// Opens the database; a failure is told on standard error as well, since the
// user sees no report then.
void OpenForReport(const std::string& name) {
  try {
    OpenDatabase(std::string(name));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Could not open the specified database (%s)\n", name.c_str());
    std::fprintf(stderr, "due to the following error:\n%s\n", e.what());
    LException(__FILE__, __LINE__, e.what());
    throw;
  } catch (...) {
    std::fprintf(stderr, "Could not open the specified database (%s)\n", name.c_str());
    std::fprintf(stderr, "due to a general exception\n");
    LGenException(__FILE__, __LINE__);
    throw;
  }
}

// The frame of every report: open, lock, write, unlock, close. The report
// object is destroyed before the lock is let go.
// task: the reported task (0: none), whose result, when a run whose process
// is gone left it running, is marked terminated before it is reported.
template <class Write>
void RunReport(const char* file, int line, const std::string& name, int task, Write&& write) {
  reportex::Guarded(file, line, [&] {
    OpenForReport(name);
    POD* pod = GetPOD();
    if (!pod)
      throw CNullPtr(__FILE__, __LINE__);
    if (task > 0)
      taskruns::SettleAbandoned(pod, task);
    {
      CLock lock(pod, 0);
      write();
    }
    CloseDatabase();
  });
}

} // namespace

void TaskReport(std::string& name, FILE* out, int task) {
  RunReport(__FILE__, __LINE__, name, task, [&] {
    CTaskReport report(name, out, task);
    report.Title();
    report.WriteTask();
    report.WritePoints();
  });
}

void ResultsReport(std::string& name, FILE* out, int task, bool allConstraints, bool subIterations) {
  RunReport(__FILE__, __LINE__, name, task, [&] {
    CTaskReport report(name, out, task);
    report.WriteResults(allConstraints, subIterations);
  });
}

void GUIReport(std::string& name, FILE* out) {
  RunReport(__FILE__, __LINE__, name, 0, [&] {
    CGUIReport report(name, out);
    report.Title();
    report.WriteControl();
    report.WriteInputs();
    report.WriteResps();
    report.WriteAux();
    report.WriteDesignPoints();
  });
}

void ResultsSummaryReport(std::string& name, FILE* out, int task) {
  RunReport(__FILE__, __LINE__, name, task, [&] {
    CTaskReport report(name, out, task);
    report.Title();
    report.Summary();
  });
}
