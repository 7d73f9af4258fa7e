// The stop rules of the optimal Latin hypercube search and their state.
//
// isItTimeToStop is called once per outer iteration with the best objective
// so far. An objective below ObjectiveRange is an improvement and moves
// ObjectiveRange to RelativeObjectiveConvergence below it. After
// MinIterations the search stops at MaxIterations (equality: with
// MinIterations >= MaxIterations that rule never fires), after TimeLimit
// seconds, after more than StallIterLimit iterations without improvement, or
// when the time without improvement exceeds StallTimeLimit. Times are whole
// wall-clock seconds.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

class StoppingCriteria {
public:
  // MaxIterations 100, MinIterations 5, StallIterLimit 10, no time limits,
  // RelativeObjectiveConvergence 0.01.
  StoppingCriteria();
  StoppingCriteria(int maxIterations, int minIterations, int stallIterLimit, double timeLimit,
                   double stallTimeLimit, double relativeObjectiveConvergence);

  // What stands for "no limit" on the times.
  static constexpr double kNoLimit = 1.7e308;

  int getMaxIterations() const { return MaxIterations; }
  void setMaxIterations(int i) { MaxIterations = i; }
  int getMinIterations() const { return MinIterations; }
  void setMinIterations(int i) { MinIterations = i; }
  int getStallIterLimit() const { return StallIterLimit; }
  void setStallIterLimit(int i) { StallIterLimit = i; }
  double getTimeLimit() const { return TimeLimit; }
  // Also lowers StallTimeLimit to d when it is larger.
  void setTimeLimit(double d);
  double getStallTimeLimit() const { return StallTimeLimit; }
  void setStallTimeLimit(double d) { StallTimeLimit = d; }
  double getRelativeObjectiveConvergence() const { return RelativeObjectiveConvergence; }
  // 0 <= d <= 1; any other value is logged and throws CInvalidArgument.
  void setRelativeObjectiveConvergence(double d);
  double getObjectiveRange() const { return ObjectiveRange; }
  // ObjectiveRange := f - f * RelativeObjectiveConvergence.
  void setObjectiveRange(double f);

  void resetInitialTime();
  void setInitialTime(long t) { InitialTime = static_cast<time_t>(t); }
  long getInitialTime() const { return static_cast<long>(InitialTime); }
  long getCurrentTime() const { return static_cast<long>(CurrentTime); }
  double getTotalTime() const { return TotalTime; }
  int getCurrentIteration() const { return CurrentIteration; }

  // Counts an iteration with best objective f and tells whether to stop.
  bool isItTimeToStop(double objective);

  void printMembers() const;
  void fprintfReport(const std::string& file) const;
  // The report's lines onto an open stream (part of the full report).
  void writeReport(FILE* out) const;

private:
  void write(FILE* out, const char* percentFormat) const;

  int MaxIterations = 100;
  int MinIterations = 5;
  int StallIterLimit = 10;
  int stallCount = 0;
  int CurrentIteration = 0;
  double TimeLimit = kNoLimit;
  double TotalTime = 0;
  double StallTimeLimit = kNoLimit;
  double stallTime = 0;
  double RelativeObjectiveConvergence = 0.01;
  double ObjectiveRange = -kNoLimit;
  std::string reason;
  time_t InitialTime = 0;
  time_t CurrentTime = 0;
  bool stop = false;
};
