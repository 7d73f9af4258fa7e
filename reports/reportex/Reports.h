// The four reports of the program. Each opens the database named (without
// extension) for its own report, holds the database lock with owner 0 while
// the report object writes to out, releases it and closes the database. A
// failure is logged once more and thrown on; the lock is released as it
// passes, the database is left open. The one thing a report stores: a
// reported task's result that a run whose process is gone left running is
// marked terminated first (results/TaskRuns.h).
#pragma once

#include <cstdio>
#include <string>

void TaskReport(std::string& name, FILE* out, int task);
void ResultsReport(std::string& name, FILE* out, int task, bool allConstraints, bool subIterations);
void GUIReport(std::string& name, FILE* out);
void ResultsSummaryReport(std::string& name, FILE* out, int task);
