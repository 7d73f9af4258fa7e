/*
 * Turns the stored records of one task into report text, written straight to the caller's stream.
 * WriteResults and Summary read the task type and hand over to an experiment or an optimization
 * variant; the optimization variants let the result record pick the iterations and the sub-task to
 * show. The object keeps no database state: a section that needs the database gets the handle and
 * its records again, so sections can be called alone and in any order. Methods that call one
 * another nest their guards, so a failure inside can pass through more than one.
 */
#include "reportex/CTaskReport.h"

#include "reportex/ReportGuard.h"
#include "reportex/ReportTitle.h"

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "morvkit/COSUtil.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

#include <optional>
#include <vector>

namespace {

constexpr const char* kRule80 =
    "================================================================================\n";
// The discrete banner's rules are one '=' short of the frame: kept as the
// report has always printed them.
constexpr const char* kRule79 =
    "===============================================================================\n";

POD* OpenPOD() {
  POD* pod = GetPOD();
  if (!pod)
    throw CNullPtr(__FILE__, __LINE__);
  return pod;
}

// Records that exist once per task sit under the key {task, 0, 0}. Iterations use the same
// three-part key with the iteration and sub-iteration in the last two places.
template <class Rec> Rec Load(POD* pod, int task) { return results::Require<Rec>(pod, {task, 0, 0}); }

// The design history names a missing record CObjectNotFound, not CGetObject.
template <class Rec> Rec Found(std::optional<Rec> rec) {
  if (!rec)
    throw CObjectNotFound(__FILE__, __LINE__);
  return *rec;
}

// The method code is looked at for kNGOTask alone, so a value left in m_NGOControl of another task
// type does not count.
bool IsNSGA(const CTask& t) { return t.TaskType == kNGOTask && t.m_NGOControl.Method == kNGOMethodNSGA; }

void WriteSeparator(FILE* out) {
  std::fputs("\n", out);
  std::fputs(">   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <>   <\n", out);
  std::fputs("\n", out);
}

// subTask is a task number in its own right: the callers use the same value as the key of the
// discrete run's result and iterations.
void WriteDiscreteBanner(FILE* out, int subTask) {
  std::fputs("\n\n", out);
  std::fputs(kRule79, out);
  std::fputs("                                Discrete Results\n", out);
  std::fprintf(out, "                                Sub-Task = %d\n", subTask);
  std::fputs(kRule79, out);
}

void WriteNoDiscreteBox(FILE* out) {
  std::fputs("\n|||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||\n", out);
  std::fputs("||                         W A R N I N G                           ||\n", out);
  std::fputs("||               Discrete Solution Was Not Found                   ||\n", out);
  std::fputs("|||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||||\n\n", out);
}

// The caller's "%-15.15s" pads or cuts to 15 characters, which keeps the frame's right edge in
// place. The terminated text therefore prints as "Task Terminated", and an unknown status as 15
// blanks.
const char* RunStatusText(int status) {
  switch (status) {
  case kRunNotRun: return "Not Run        ";
  case kRunRunning: return "Running        ";
  case kRunCompleted: return "Completed      ";
  case kRunTerminated: return "Task Terminated Prematurely!"; // cut to 15 by the format
  default: return "";
  }
}

} // namespace

// The name is copied, so later changes to the caller's string do not show in the title. The stream
// is kept as a pointer and must stay open while sections are written.
CTaskReport::CTaskReport(std::string& name, FILE* out, int task)
    : m_sName(name), m_fOut(out), m_nTask(task) {}

void CTaskReport::Title() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    // Both records are loaded before the first output, so a failed load leaves no half-drawn frame
    // behind.
    const CTask task = Load<CTask>(pod, m_nTask);
    const CResult result = Load<CResult>(pod, m_nTask);
    std::fputs("                             Morvanite Task Report\n", m_fOut);
    std::fputs("\n", m_fOut);
    std::fputs(kRule80, m_fOut);
    reportex::WriteTitleHead(m_fOut);
    std::fprintf(m_fOut, "*  Database File Name : %-54.54s *\n", reportex::DisplayName(m_sName).c_str());
    std::fprintf(m_fOut, "*         Task Number : %-5d                                                  *\n",
                 m_nTask);
    std::fputs("*           Task Name : ", m_fOut);
    // SplitLine uses up its argument, so it works on a copy of the constant record's title.
    std::string title = task.Title;
    bool first = true;
    // The body runs once even for an empty title, because the label is already printed and its row
    // must still be closed. Later rows start with blanks in place of the label. A row is 24
    // characters of label, 54 of text and 2 of closing, 80 in all like the rules. The loop relies
    // on SplitLine shortening title at each pass.
    do {
      std::string piece;
      if (!title.empty())
        COSUtil::SplitLine(title, reportex::kTitleWidth, piece);
      std::fprintf(m_fOut, first ? "%-54.54s *\n" : "*                       %-54.54s *\n", piece.c_str());
      first = false;
    } while (!title.empty());
    const int status = result.RunStatus;
    std::fprintf(m_fOut, "*          Run Status : %-15.15s                                        *\n",
                 RunStatusText(status));
    // The start time is shown for any status but kRunNotRun, the stop time for kRunCompleted
    // alone. A running or terminated task thus shows when it started and no stop row.
    if (status != kRunNotRun)
      std::fprintf(m_fOut, "*      Run Started On : %-24s                               *\n",
                   result.RunStarted.c_str());
    if (status == kRunCompleted)
      std::fprintf(m_fOut, "*      Run Stopped On : %-24s                               *\n",
                   result.RunStopped.c_str());
    std::fputs(kRule80, m_fOut);
    std::fputs("\n", m_fOut);
  });
}

void CTaskReport::WriteTask() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    CTask::Dump(pod, m_fOut, m_nTask);
    CDVar::Dump(pod, m_fOut, m_nTask);
    CDResp::Dump(pod, m_fOut, m_nTask);
    CDCons::Dump(pod, m_fOut, m_nTask);
    CDObj::Dump(pod, m_fOut, m_nTask);
    CDLink::Dump(pod, m_fOut, m_nTask);
    CDEqn::Dump(pod, m_fOut, m_nTask);
    CDSet::Dump(pod, m_fOut, m_nTask);
  });
}

void CTaskReport::WritePoints() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    std::fputs("\n\n", m_fOut);
    const CTask task = Load<CTask>(pod, m_nTask);
    const int n = CTask::SetupDPointsCombin(pod, m_nTask, false);
    // A combined design of n >= 1 has points 0 to n, so n = 8 dumps nine. With n of 0 or less the
    // task's own NumUserPoints decides, and a count of 0 there dumps nothing.
    const int points = n >= 1 ? n + 1 : static_cast<int>(task.NumUserPoints);
    for (int p = 0; p < points; ++p)
      CDPoint::Dump(pod, m_fOut, m_nTask, p);
  });
}

void CTaskReport::WriteResults(bool allConstraints, bool subIterations) {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    // The two flags matter to the optimization branch alone; an experiment task ignores them.
    const CTask task = Load<CTask>(OpenPOD(), m_nTask);
    if (task.TaskType == kDOETask)
      WriteDOEResults();
    else
      WriteOPTResults(allConstraints, subIterations);
  });
}

void CTaskReport::WriteOPTResults(bool allConstraints, bool subIterations) {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    const CResult result = Load<CResult>(pod, m_nTask);
    const CTask task = Load<CTask>(pod, m_nTask);
    const bool nsga = IsNSGA(task);
    std::fputs("\n\n", m_fOut);
    // LastIter is an index and not a count: LastIter = 3 prints the four iterations 0 to 3.
    for (int i = 0; i <= result.LastIter; ++i) {
      // Sub-iterations are not counted anywhere here; the loop probes for the next record and
      // stops at the first number not found, so they must be stored without gaps.
      if (subIterations) {
        // NSGA-II numbers the generations of an iteration from 0; the other
        // methods keep sub-iteration 0 for the iteration itself.
        for (int s = nsga ? 0 : 1; results::Find<CIter>(pod, {m_nTask, i, s}); ++s)
          CIter::Dump(pod, m_fOut, m_nTask, allConstraints, i, s, true);
      }
      // This closes the iteration after its sub-iterations. For NSGA with subIterations set,
      // record {task, i, 0} comes out twice: above as generation 0 with true as the last argument,
      // and here with false.
      CIter::Dump(pod, m_fOut, m_nTask, allConstraints, i, 0, false);
      WriteSeparator(m_fOut);
    }
    // A positive value is the number of the sub-task with the discrete solution, -1 means that
    // none was found, and 0 prints neither banner nor box. The best iteration is read from the
    // sub-task's own result, since its numbering is separate from this task's.
    const int b = result.BestSubTask;
    if (b > 0) {
      const CResult sub = Load<CResult>(pod, b);
      WriteDiscreteBanner(m_fOut, b);
      CIter::Dump(pod, m_fOut, b, allConstraints, sub.BestIter, sub.BestSubIter, true);
    } else if (b == -1) {
      WriteNoDiscreteBox(m_fOut);
    }
    // The history throws when an iteration record is missing, and the messages and the result dump
    // below would then not be written.
    if (!nsga)
      WriteHistory();
    CMessage::Dump(pod, m_fOut, m_nTask);
    CResult::Dump(pod, m_fOut, m_nTask, subIterations);
  });
}

namespace {
// The models and residuals of every independent response of an experiment
// task that built approximations, each followed by the separator.
void WriteModels(POD* pod, FILE* out, const CTask& task, bool summaryOnly) {
  // Responses are numbered from 0. summaryOnly reaches the residual dump alone, so the models
  // print the same way in the results and in the summary.
  for (int r = 0; r < static_cast<int>(task.NumIndResp); ++r) {
    CApproxModels::Dump(pod, out, task.TaskID, r);
    CResidual::Dump(pod, out, task.TaskID, r, summaryOnly);
    WriteSeparator(out);
  }
}
} // namespace

void CTaskReport::WriteDOEResults() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    std::fputs("\n\n", m_fOut);
    const CTask task = Load<CTask>(pod, m_nTask);
    CRDOE::Dump(pod, m_fOut, m_nTask);
    // Here the models come in addition to the CRDOE dump; in the summary they replace it.
    if (task.m_DOEControl.Action == kDOEApproximations)
      WriteModels(pod, m_fOut, task, false);
    CMessage::Dump(pod, m_fOut, m_nTask);
    CResult::Dump(pod, m_fOut, m_nTask, false);
  });
}

void CTaskReport::Summary() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    const CTask task = Load<CTask>(OpenPOD(), m_nTask);
    if (task.TaskType == kDOETask)
      WriteDOESummary();
    else
      WriteOPTSummary();
  });
}

void CTaskReport::WriteOPTSummary() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    const CResult result = Load<CResult>(pod, m_nTask);
    std::fputs("\n", m_fOut);
    PrintStopCode(result.StopCode, false);
    CMessage::Dump(pod, m_fOut, m_nTask);
    // One design is shown, and a discrete outcome comes first. With BestSubTask = 7 the best
    // iteration of task 7 is dumped under its banner; with -1 the warning box stands alone,
    // without a continuous design.
    const int b = result.BestSubTask;
    if (b >= 1) {
      const CResult sub = Load<CResult>(pod, b);
      WriteDiscreteBanner(m_fOut, b);
      CIter::Dump(pod, m_fOut, b, false, sub.BestIter, sub.BestSubIter, true);
    } else if (b == -1) {
      WriteNoDiscreteBox(m_fOut);
    } else if (IsNSGA(Load<CTask>(pod, m_nTask))) {
      // For NSGA the last iteration as a whole is shown, under sub-iteration 0, and BestIter is
      // not used.
      CIter::Dump(pod, m_fOut, m_nTask, false, result.LastIter, 0, false);
    } else {
      CIter::Dump(pod, m_fOut, m_nTask, false, result.BestIter, result.BestSubIter, true);
    }
  });
}

void CTaskReport::WriteDOESummary() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    const CTask task = Load<CTask>(pod, m_nTask);
    const CResult result = Load<CResult>(pod, m_nTask);
    std::fputs("\n\n", m_fOut);
    PrintStopCode(result.StopCode, true);
    CMessage::Dump(pod, m_fOut, m_nTask);
    // Either the models or the CRDOE dump is printed, not both, which keeps the summary shorter
    // than WriteDOEResults.
    if (task.m_DOEControl.Action == kDOEApproximations)
      WriteModels(pod, m_fOut, task, true);
    else
      CRDOE::Dump(pod, m_fOut, m_nTask);
  });
}

void CTaskReport::PrintStopCode(int code, bool doe) {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    // The preset text stays when no test below matches, so a new stop code prints "unknown" until
    // it gets a branch. The first match wins, so a new range must not cover a code tested after
    // it. doe changes the wording of the two kStopRegr ranges and nothing else.
    const char* text = "unknown";
    if (code == kStopNormal)
      text = "normal";
    else if (code == kStopAbsHardConv)
      text = "absolute hard convergence";
    else if (code == kStopRelHardConv)
      text = "relative hard convergence";
    else if (code == kStopKuhnTucker)
      text = "Kuhn-Tucker conditions were met";
    else if (code == kStopNullSearch)
      text = "null search direction in the QP sub-problem";
    else if (code >= kStopOptimizerFirst && code <= kStopOptimizerLast)
      text = "ERROR detected in KEP";
    else if (code == kStopMaxIter)
      text = "maximum iterations reached";
    else if (code == kStopSoftConv)
      text = "soft convergence";
    else if (code == kStopSynthetic)
      text = "synthetic function error";
    else if (code == kStopMATLAB)
      text = "MATLAB engine error";
    else if (code == kStopNoFeasible)
      text = "no feasible solution";
    else if (code == kStopExcel)
      text = "Excel engine error";
    else if ((code >= kStopRegrFirst && code <= kStopRegrLast) ||
             (code >= kStopRegrErrFirst && code <= kStopRegrErrLast))
      text = doe ? "DOE ERROR" : "ERROR generating design points for RSA";
    else if (code == kStopApproxSame)
      text = "approximations not changing";
    else if (code == kStopApproxMaxPoints)
      text = "approximations not changing, no restart because number of points required exceeds "
             "maximum number of points specified";
    else if (code == kStopApproxTarget)
      text = "approximations not changing, no restart because target is matched";
    std::fprintf(m_fOut, "Stop Code: %s\n", text);
  });
}

void CTaskReport::WriteHistory() {
  reportex::Guarded(__FILE__, __LINE__, [&] {
    POD* pod = OpenPOD();
    std::fputs("\n", m_fOut);
    const CResult result = Load<CResult>(pod, m_nTask);
    // n is the number of rows and also the row number of the discrete line: LastIter = 4 gives
    // rows 0 to 4, and the discrete design follows as row 5.
    const int n = result.LastIter + 1;
    std::fputs("                                 DESIGN HISTORY\n", m_fOut);
    std::fputs(kRule80, m_fOut);
    std::fputs(" Iter #     Best Objective     Worst Constraint\n", m_fOut);
    std::fputs("--------  ------------------  ------------------\n", m_fOut);
    // Rows are "%#8d  %#18.9g  %#18.9g" in the report's own words; the '#'
    // does nothing to an integer, so it is left out of the row number.
    for (int i = 0; i < n; ++i) {
      // Sub-iteration 0 must exist for each row, or the table breaks off with CObjectNotFound. In
      // the row format '#' keeps trailing zeros, so 1.5 prints as 1.50000000 with nine significant
      // digits, and the casts give the variadic call plain doubles.
      const CIter it = Found(results::Find<CIter>(pod, {m_nTask, i, 0}));
      std::fprintf(m_fOut, "%8d  %#18.9g  %#18.9g\n", i, double(it.BestObjective),
                   double(it.BestWorstConstraint));
    }
    const int b = result.BestSubTask;
    if (b > 0) {
      const CResult sub = Found(results::Find<CResult>(pod, {b, 0, 0}));
      // The row takes the sub-task's best iteration, not its last. It is printed even when
      // DiscreteSolution is 0; the suffix then says that the values belong to no feasible discrete
      // point.
      const CIter it = Found(results::Find<CIter>(pod, {b, sub.BestIter, sub.BestSubIter}));
      std::fprintf(m_fOut,
                   sub.DiscreteSolution != 0 ? "%8d  %#18.9g  %#18.9g  (Discrete)\n"
                                             : "%8d  %#18.9g  %#18.9g  (No Feasible Discrete Pnt. Found)\n",
                   n, double(it.BestObjective), double(it.BestWorstConstraint));
    }
    std::fputs("================================================================================\n\n", m_fOut);
    // A null argument flushes every open output stream of the process, not m_fOut alone.
    std::fflush(nullptr);
  });
}
