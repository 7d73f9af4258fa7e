// A copy of Jobexec installed under a name whose first three letters name a
// method module (DGO..., RSA..., DOE..., NGO...) runs tasks of that module
// only.
#pragma once

#include <string>

// The module the program name selects: 0 "DGO", 1 "RSA", 2 "DOE", 3 "NGO"
// (the task types of those methods), -1 any other name. The name loses
// what follows an embedded NUL, a pair of double quotes around it and its
// backslashes (which become "/"); only the part after the last "/" counts,
// case-insensitively.
int DetermineModule(std::string& programName);

// Returns when taskType is module; otherwise logs the mismatch (the task's
// kind and the program's) and throws CInvalidSubject.
void TaskMatchModule(int taskId, int taskType, int module, const char* dbName);
