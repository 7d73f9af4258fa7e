// The summary a method module writes to the log when its run ends.
#pragma once

class CResult;

// "\n*** <method> Completed ***\n", then the result's status and stop codes,
// best objective and worst constraint, last iteration, the process's count
// of analyses (and of gradient requests with gradients) and the task's
// number of design points, one "<name> = <value>\n" line each.
void LogRunSummary(const char* method, const CResult& result, bool gradients);
