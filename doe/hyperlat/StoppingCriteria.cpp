/*
 * Decides after each outer iteration whether a search should end, and prints the rules with the
 * outcome. isItTimeToStop first updates the counters, times and the objective to beat, then tests
 * the rules against them. setObjectiveRange and resetInitialTime have to be called before its
 * first call, since the default range is too low to be beaten and the elapsed time would count
 * from time zero.
 */
#include "hyperlat/StoppingCriteria.h"

#include "hyperlat/TextOut.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

StoppingCriteria::StoppingCriteria() = default;

StoppingCriteria::StoppingCriteria(int maxIterations, int minIterations, int stallIterLimit, double timeLimit,
                                   double stallTimeLimit, double relativeObjectiveConvergence) {
  setMaxIterations(maxIterations);
  setMinIterations(minIterations);
  setStallIterLimit(stallIterLimit);
  setTimeLimit(timeLimit);
  // Set after the time limit, so a larger value given here is kept; a later call of setTimeLimit
  // would lower it.
  setStallTimeLimit(stallTimeLimit);
  setRelativeObjectiveConvergence(relativeObjectiveConvergence);
}

void StoppingCriteria::setTimeLimit(double d) {
  TimeLimit = d;
  if (StallTimeLimit > d)
    StallTimeLimit = d;
}

void StoppingCriteria::setRelativeObjectiveConvergence(double d) {
  // Written as a negation so that NaN, for which both comparisons are false, is rejected too.
  if (!(d >= 0 && d <= 1)) {
    LError("Error with the use of %s",
           "void StoppingCriteria::setRelativeObjectiveConvergence(const double d_RelObjConv)");
    LPrint("\n     The value must be within 0 and 1");
    throw CInvalidArgument(__FILE__, __LINE__);
  }
  RelativeObjectiveConvergence = d;
}

// With f = 0.2 and the default 0.01 the next objective has to fall below 0.198 to count as an
// improvement.
void StoppingCriteria::setObjectiveRange(double f) { ObjectiveRange = f - f * RelativeObjectiveConvergence; }

void StoppingCriteria::resetInitialTime() { InitialTime = std::time(nullptr); }

bool StoppingCriteria::isItTimeToStop(double objective) {
  ++CurrentIteration;
  CurrentTime = std::time(nullptr);
  TotalTime = std::difftime(CurrentTime, InitialTime);
  // Gains too small to pass the range leave it where it is, so they add up: after 0.2, a best of
  // 0.199 is a stall, but a later 0.197 counts and resets the stall count.
  if (objective < ObjectiveRange) {
    stallCount = 0;
    setObjectiveRange(objective);
  } else {
    ++stallCount;
    // No time of the last improvement is kept: the time without improvement
    // is the time since the start.
    stallTime = TotalTime;
  }
  // The count was raised above, so with the default MinIterations of 5 the sixth call is the first
  // that can stop.
  if (CurrentIteration > MinIterations) {
    // A later rule's text replaces an earlier one's.
    if (CurrentIteration == MaxIterations) {
      stop = true;
      reason = "Maximum number of iterations.";
    }
    if (TotalTime > TimeLimit) {
      stop = true;
      reason = "Maximum time allowed for the task.";
    }
    // The comparison is strict: a limit of 10 stops at the eleventh iteration in a row without
    // improvement.
    if (stallCount > StallIterLimit) {
      stop = true;
      reason = "Maximum number of iterations without improvements.";
    }
    if (stallTime > StallTimeLimit) {
      stop = true;
      reason = "Maximum time allowed without improvements for the task.";
    }
  } else {
    stop = false;
  }
  return stop;
}

// percentFormat is used as a printf format and must take exactly one double; the two callers
// differ only in the space before the percent sign.
void StoppingCriteria::write(FILE* out, const char* percentFormat) const {
  std::fprintf(out, "STOPPING CRITERIA PARAMETERS:\n");
  std::fprintf(out, "Maximum number of iterations: %d\n", MaxIterations);
  std::fprintf(out, "Minimum number of iterations: %d\n", MinIterations);
  std::fprintf(out, "Maximum number of iterations without improvements: %d\n", StallIterLimit);
  std::fprintf(out, "Maximum time allowed for the task: %14.6g [s]\n", TimeLimit);
  std::fprintf(out, "Time allowed without improvement : %14.6g [s]\n", StallTimeLimit);
  std::fprintf(out, percentFormat, RelativeObjectiveConvergence * 100);
  std::fprintf(out, "\n");
  std::fprintf(out, "STOPPING CRITERION REACHED:\n");
  // This line stays blank until a rule has fired.
  std::fprintf(out, "%s\n", reason.c_str());
  std::fprintf(out, "At iteration: %d\n", CurrentIteration);
  std::fprintf(out, "Total time for the task: %14.6g [s]\n", std::difftime(CurrentTime, InitialTime));
}

void StoppingCriteria::printMembers() const {
  write(stdout, "Percentage used for check the convergence: %14.6g %%\n");
  std::fflush(stdout);
}

void StoppingCriteria::writeReport(FILE* out) const {
  write(out, "Percentage used for check the convergence: %14.6g%%\n");
}

void StoppingCriteria::fprintfReport(const std::string& file) const {
  hyperlat::detail::File out = hyperlat::detail::OpenReport(file, "void StoppingCriteria::fprintfReport(std::string)");
  writeReport(out.get());
}
