// The "RESULTS SUMMARY" of a task: counts, the best continuous design, how
// the run ended, the best discrete design of a branch and bound, and the
// timing of a completed run. Captions are right-aligned in 39 characters.
#include "results/CResult.h"

#include "results/FetchRecord.h"
#include "session/CMessage.h"
#include "tasks/CTask.h"

namespace {

// The parameter is a plain long, so a status outside the four known codes in a stored record still
// yields printable text, never a null pointer for the %s of the caller.
const char* RunStatusText(long status) {
  switch (status) {
  case kRunNotRun: return "Not Run";
  case kRunRunning: return "Running";
  case kRunCompleted: return "Completed";
  case kRunTerminated: return "Task Terminated Prematurely!";
  default: return "unknown";
  }
}

// Both ends belong to the range.
bool Between(long code, int first, int last) { return code >= first && code <= last; }

// subTask: the variant of the discrete sub-task lines, which says "maximum
// iterations" and knows no point-generation errors.
const char* StopCodeText(long code, bool experimentTask, bool subTask) {
  // The three ranges are tested before the switch, so a code inside one of them gets the shared
  // text and never reaches the single cases below.
  if (Between(code, kStopOptimizerFirst, kStopOptimizerLast))
    return "ERROR detected in KEP";
  if (Between(code, kStopRegrFirst, kStopRegrLast) ||
      Between(code, kStopRegrErrFirst, kStopRegrErrLast)) {
    // Decided before experimentTask is looked at, so for a sub-task that flag has no influence on
    // the text.
    if (subTask)
      return "unknown";
    return experimentTask ? "DOE ERROR" : "ERROR generating design points for RSA";
  }
  switch (code) {
  case kStopNormal: return "normal";
  case kStopAbsHardConv: return "absolute hard convergence";
  case kStopRelHardConv: return "relative hard convergence";
  case kStopKuhnTucker: return "Kuhn-Tucker conditions were met";
  case kStopNullSearch: return "null search direction in the QP sub-problem";
  // The one single code whose wording depends on subTask; the other cases read the same for both
  // callers.
  case kStopMaxIter: return subTask ? "maximum iterations" : "maximum iterations reached";
  case kStopSoftConv: return "soft convergence";
  case kStopSynthetic: return "synthetic function error";
  case kStopMATLAB: return "MATLAB engine error";
  case kStopNoFeasible: return "no feasible solution";
  case kStopApproxSame: return "approximations not changing";
  case kStopApproxMaxPoints:
    return "approximations not changing, no restart because number of points required exceeds "
           "maximum number of points specified";
  case kStopApproxTarget:
    return "approximations not changing, no restart because target is matched";
  default: return "unknown";
  }
}

// The worst constraint of a result without constraints.
bool HasWorstConstraint(const CResult& r) { return double(r.WorstConstraint) != -DBL_MAX; }

// Prints the discrete part of the summary from the sub-task's own result record. The sub-task's ID
// serves as the task ID of the lookup, just as Dump uses the ID of the main task.
void PrintSubTask(FILE* out, POD* pod, int subTask, bool showSubIterations) {
  fprintf(out, "       Database ID of the best sub-task : %d\n", subTask);
  const std::optional<CResult> found = results::Find<CResult>(pod, {subTask, 0, 0});
  // Find is used rather than Require: a missing sub-task result becomes a line in the report, and
  // Dump still goes on to the timing and the closing rule.
  if (!found) {
    fputs("***** ERROR - could not retrieve sub-task results\n", out);
    return;
  }
  const CResult& sub = *found;
  fputs(kRuleDashes, out);
  fputs("                       Discrete Sub-Task Results Summary\n", out);
  fprintf(out, "Iteration of the Best Design (discrete) : %d\n", int(long(sub.BestIter)));
  if (showSubIterations)
    fprintf(out, "Sub-Iter. of the Best Design (discrete) : %d\n", int(long(sub.BestSubIter)));
  // The # flag keeps trailing zeros, so all seven significant digits show: 2.5 prints as 2.500000.
  fprintf(out, "              Best Objective (discrete) : %#.7g\n", double(sub.BestObjective));
  if (HasWorstConstraint(sub))
    fprintf(out, "            Worst Constraint (discrete) : %#.7g\n", double(sub.WorstConstraint));
  fprintf(out, "                     Discrete Stop Code : %s\n",
          StopCodeText(sub.StopCode, false, true));
  if (!sub.LastMessage.empty())
    fprintf(out, "Last Discrete Message : %s\n", sub.LastMessage.c_str());
}

} // namespace

// Prints from top to bottom out of three records with the same key: the result for the figures,
// the task for its type and method, the messages for their counts. The task type decides which
// captions and which point count appear.
void CResult::Dump(POD* pod, FILE* out, int task, bool showSubIterations) {
  morv::Relog(__FILE__, __LINE__, [&] {
    vbReportScope scope(pod);
    const std::optional<CResult> found = results::Find<CResult>(pod, {task, 0, 0});
    // Leaves only the lambda, before the first output line, so a task without a result adds no
    // heading to the report.
    if (!found)
      return;
    const CResult& r = *found;
    // Both related records are required before the first fputs; when one is missing, the exception
    // leaves no half-printed summary behind.
    const CTask t = results::Require<CTask>(pod, {task, 0, 0});
    const CMessage messages = results::Require<CMessage>(pod, {task, 0, 0});
    const long type = t.TaskType;
    const bool experiment = type == kDOETask;

    fputs("                                RESULTS SUMMARY\n", out);
    fputs(kRuleEquals, out);
    fprintf(out, "                         Run Started On : %s\n", r.RunStarted.c_str());
    fprintf(out, "                         Run Stopped On : %s\n", r.RunStopped.c_str());
    fprintf(out, "                       Warning Messages : %d\n", messages.GetNumWarnings());
    fprintf(out, "                         Error Messages : %d\n", messages.GetNumErrors());
    // Warnings and errors are printed even when zero, exceptions only when there are some.
    if (messages.GetNumExceptions() > 0)
      fprintf(out, "                             Exceptions : %d\n", messages.GetNumExceptions());
    fprintf(out, "                   Total Analysis Calls : %d\n", int(long(r.AnalysisCalls)));
    if (type == kDGOTask)
      fprintf(out, "                Total Gradient Requests : %d\n",
              int(long(r.GradientRequests)));
    // Method is read only for a kNGOTask, since the && stops early for other types. This branch
    // prints NumPoints and leaves out the best-design lines; the other prints TotalPoints with
    // them.
    if (experiment || (type == kNGOTask && long(t.m_NGOControl.Method) == kNGOMethodNSGA)) {
      fprintf(out, "             Points in the Design Space : %d\n", int(long(r.NumPoints)));
    } else {
      fprintf(out, "     Total # Points in the Design Space : %d\n", int(long(r.TotalPoints)));
      fprintf(out, "   Iteration of the Best Design (cont.) : %d\n", int(long(r.BestIter)));
      if (showSubIterations)
        fprintf(out, "   Sub-Iter. of the Best Design (cont.) : %d\n", int(long(r.BestSubIter)));
      fprintf(out, "                 Best Objective (cont.) : %#.7g\n", double(r.BestObjective));
      // Without this test a task without constraints would show -DBL_MAX, about -1.797693e+308, as
      // its worst constraint.
      if (HasWorstConstraint(r))
        fprintf(out, "               Worst Constraint (cont.) : %#.7g\n",
                double(r.WorstConstraint));
    }
    // Both formats take exactly one string, so the same argument fits whichever is chosen. A new
    // variant must keep that, as the compiler may not check a chosen format.
    fprintf(out, experiment ? "                             Run Status : %s\n"
                            : "                  Continuous Run Status : %s\n",
            RunStatusText(r.RunStatus));
    fprintf(out, experiment ? "                              Stop Code : %s\n"
                            : "                   Continuous Stop Code : %s\n",
            StopCodeText(r.StopCode, experiment, false));
    if (!r.LastMessage.empty())
      fprintf(out, "Last Message : %s\n", r.LastMessage.c_str());

    const long subTask = r.BestSubTask;
    // Three outcomes: an ID from 1 up prints the sub-task block, -1 prints the error line, and the
    // default 0 prints nothing because no sub-task was recorded.
    if (subTask >= 1)
      PrintSubTask(out, pod, static_cast<int>(subTask), showSubIterations);
    else if (subTask == kNoDiscreteSolution)
      fputs("                    ***** ERROR - NO DISCRETE SOLUTION *****\n", out);

    const auto time = [&](TimingSlot s) { return double(r.Timing[s]); };
    // A completed run whose total is still 0, the default, prints no timing block rather than a
    // column of zeros.
    if (long(r.RunStatus) == kRunCompleted && time(kTotalTime) > 0.0) {
      fputs(kRuleDashes, out);
      fputs("                                Timing (seconds)\n", out);
      fprintf(out, "                               Analysis : %9.2f\n", time(kAnalyTime));
      // Writing and reading are added into one line: 1.25 and 0.5 seconds print as 1.75. Slots
      // such as kGradTime are not listed, so the printed parts need not add up to the total.
      fprintf(out, "                               Transfer : %9.2f\n",
              time(kMefWriteTime) + time(kMefReadTime));
      fprintf(out, "                               Database : %9.2f\n",
              time(kDbReadTime) + time(kDbWriteTime));
      fprintf(out, "                                  Total : %9.2f\n", time(kTotalTime));
    }
    fputs(kRuleEquals, out);
    fputs("\n", out);
  });
}
