// Multi-start runs: a task with several starting designs (its multi-start
// flag set, or constants whose value combinations made its design points)
// is run once per starting design, each run a child task restarted from
// that design.
#pragma once

#include <string>

class CTask;

// Runs one child task per starting design (the task's design points 0, 1,
// ... up to the first missing one) through MethodHub, one after another,
// with the arguments of MethodHub. After each child the parent receives the
// child's analysed starting design (under its own number) and, unless the
// task is an analysis, the child's best design (from the parent's point
// count on) with an iteration history of them, the best of all children as
// its best result, and the sums of the children's analysis and gradient
// counts and times. A single starting design is run as the task itself. A
// child that fails, or whose run ends fatally, is logged and marked
// terminated, and the next one runs. The child tasks stay in the database.
// Returns MethodHub's last code: the fatal code when the single run ended
// fatally or when every child failed (the parent's last message then says
// so), else the finished code. CNullPtr without an open database;
// CGetObject for a missing parent record; exceptions outside a child's pass
// are logged once more and passed on.
int CallMultiStartModules(CTask& task, int taskId, int taskType, int debugLevel, bool parallel,
                          bool allAtOnce, int processes, bool keepWorkFiles,
                          std::string& excludedFiles);
