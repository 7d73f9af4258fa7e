/*
 * Writes the closing block of a run to the log. Status, objective and point figures come from the
 * result passed in, the analysis and gradient counts from the process-wide counters, so those must
 * still hold the run's totals.
 */
#include "evalkit/RunSummary.h"

#include "evalkit/RunCounts.h"
#include "journal/Journal.h"
#include "results/CResult.h"

void LogRunSummary(const char* method, const CResult& result, bool gradients) {
  LPrint("\n*** %s Completed ***\n", method);
  LPrint("Status code = %d\n", int(result.RunStatus));
  LPrint("Stop code = %d\n", int(result.StopCode));
  LPrint("Objective = %g\n", double(result.BestObjective));
  LPrint("Worst constraint = %g\n", double(result.WorstConstraint));
  LPrint("Last iteration = %d\n", int(result.LastIter));
  LPrint("Number of analyses = %d\n", nNumAnalyses);
  if (gradients)
    LPrint("Number of gradient requests = %d\n", nNumGradCalc);
  LPrint("Number of design points = %d\n", int(result.TotalPoints));
}
