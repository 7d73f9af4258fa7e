// The driver loop of a task run: calls the dispatcher until the task is done
// or has failed, evaluating the designs it asks for in between.
#pragma once

#include <string>
#include <vector>

class CTask;

// The exchange files a run of task writes, reads or removes, as named
// relative to the working folder (empty names left out): the design and
// response transfer files; for direct gradient optimization with user
// gradients the gradient program's two; with parallel analysis the request
// and answer files of Parallex. Two runs that share one of them must not run
// at once.
std::vector<std::string> RunTransferFiles(const CTask& task, int taskType, bool parallel);

// Runs task (whose database ID is taskId and type taskType) to its end:
// evaluates the designs of every request code 2 (and 3 for direct gradient
// optimization) with the switches given (parallel, all designs at once,
// process count, keep work files, excluded files, debug level), runs the
// user's gradient program for code 5, then writes the best design to the
// task's transfer files (not for experiment designs and single analyses)
// and removes the exchange files of the run (RunTransferFiles) unless the
// run failed or the debug level is 1 or more. Returns the dispatcher's last
// code: 1 done, 6 fatal. CWrongFileType for a spreadsheet analysis program with analysis
// responses; every exception is logged once more and passed on, the exchange
// files then stay.
int MethodHub(CTask& task, int taskId, int taskType, int debugLevel, bool parallel,
              bool allAtOnce, int processes, bool keepWorkFiles, std::string& excludedFiles);
