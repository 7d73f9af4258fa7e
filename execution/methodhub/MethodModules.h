// The method modules the dispatcher can hand a task to, one row per method:
// which task (type and sub-method) it runs and the entry that runs it. A
// method whose module is not built into this installation has no entry; its
// tasks are refused when their run starts, with an error line naming it.
#pragma once

#include <string>
#include <valarray>

#include "CMatrix.h"

class CDB;
class CTask;

// The caller's arrays of the module protocol, passed through to the
// method's entry by reference.
struct ModuleArrays {
  CMatrix<double>& designs;
  std::valarray<int>& ids;
  std::valarray<double>& objectives;
  std::valarray<double>& constraints;
  std::valarray<double>& constraintTable;
  std::valarray<int>& flags;
  CMatrix<double>& responses;
  std::valarray<int>& gradRequests;
  int* freshStart;
};

enum class EMethod {
  kGradient,          // task type 0
  kResponseSurface,   // type 1, any model order but mixed forward regression
  kRegressionSurface, // type 1, model order mixed forward regression
  kExperiments,       // type 2
  kSwarm,             // type 3, sub-method particle swarm
  kGenetic,           // type 3, sub-method genetic algorithm
  kMultiObjective,    // type 3, sub-method multi-objective genetic algorithm
  kSingleAnalysis,    // type 4
};

// The method of the task. CInvalidType for a task type outside the known
// ones, or a non-gradient sub-method outside the known ones.
EMethod MethodOf(const CTask& task);

// The method's name as the error lines show it.
const char* MethodName(EMethod method);

// Empty when every module the run of the problem copy's task needs is built;
// otherwise the name of the method's own module.
std::string MissingModule(const CDB& copy);

// Calls the method's entry with the code and the task; returns its next code.
// CInvalidType for a method without an entry (refused at the start, so only
// a caller that skipped the start gets here).
int CallMethodModule(EMethod method, int code, int task, ModuleArrays& arrays);
