/*
 * Chooses the method for a task and forwards module calls to it through one constant table.
 * MethodOf derives the method from the task type and, where needed, a sub-method or model order;
 * RowOf finds its row, which supplies the name for messages and the function to call. Small
 * adapters give module functions with different parameter lists one signature, so the table can
 * hold plain function pointers. No state is kept here between calls: the arrays belong to the
 * caller.
 */
#include "methodhub/MethodModules.h"

#include "MorvCodes.h"
#include "direx/Direx.h"
#include "expfit/DOEModule.h"
#include "genalg/Genalg.h"
#include "journal/MorvErr.h"
#include "paretoga/ParetoGA.h"
#include "runstore/CDB.h"
#include "solorun/SingleAnalysisModule.h"
#include "swarmo/Swarmo.h"
#include "tasks/CTask.h"

namespace {

using Entry = int (*)(int code, int task, ModuleArrays& a);

// Of the adapters, only this one passes on flags, gradRequests and freshStart, so the other
// modules cannot read or change them.
int Gradient(int code, int task, ModuleArrays& a) {
  return DGO_Continuous(code, task, a.ids, a.objectives, a.constraints, a.flags, a.designs,
                        a.responses, a.gradRequests, a.freshStart);
}

int Experiments(int code, int task, ModuleArrays& a) {
  return DOEModule(code, task, a.designs, a.ids, a.responses);
}

int Swarm(int code, int task, ModuleArrays& a) {
  return PSOModule(code, task, a.ids, a.objectives, a.constraints, a.designs, a.responses);
}

int Genetic(int code, int task, ModuleArrays& a) {
  return GAModule(code, task, a.ids, a.objectives, a.constraints, a.designs, a.responses);
}

int MultiObjective(int code, int task, ModuleArrays& a) {
  return NSGAModule(code, task, a.ids, a.objectives, a.constraints, a.constraintTable, a.designs,
                    a.responses);
}

int SingleAnalysis(int code, int task, ModuleArrays& a) {
  return SingleAnalysisModule(code, task, a.designs, a.responses);
}

struct MethodRow {
  EMethod method;
  const char* name;
  Entry entry; // null: the module is not built into this installation
};

// One row per method. A method module joins by giving its row an entry that
// passes the arrays its protocol takes, in its order.
const MethodRow kMethods[] = {
    {EMethod::kGradient, "direct gradient optimization", Gradient},
    {EMethod::kResponseSurface, "response surface optimization", nullptr},
    {EMethod::kRegressionSurface, "response surface optimization (mixed forward regression)", nullptr},
    {EMethod::kExperiments, "design of experiments", Experiments},
    {EMethod::kSwarm, "particle swarm optimization", Swarm},
    {EMethod::kGenetic, "genetic algorithm", Genetic},
    {EMethod::kMultiObjective, "multi-objective genetic algorithm", MultiObjective},
    {EMethod::kSingleAnalysis, "single analysis", SingleAnalysis},
};

// Searches by value, so row order need not follow the enum. A method added to EMethod without a
// row ends in the throw.
const MethodRow& RowOf(EMethod method) {
  for (const MethodRow& row : kMethods)
    if (row.method == method)
      return row;
  throw CInvalidType(__FILE__, __LINE__);
}

} // namespace

EMethod MethodOf(const CTask& task) {
  switch (int(task.TaskType)) {
  case kDGOTask:
    return EMethod::kGradient;
  case kRSATask:
    return task.m_RSAControl.ModelOrder == kModelMixedForward ? EMethod::kRegressionSurface
                                                         : EMethod::kResponseSurface;
  case kDOETask:
    return EMethod::kExperiments;
  case kNGOTask:
    switch (int(task.m_NGOControl.Method)) {
    case kNGOMethodPSO:
      return EMethod::kSwarm;
    case kNGOMethodGA:
      return EMethod::kGenetic;
    case kNGOMethodNSGA:
      return EMethod::kMultiObjective;
    }
    // An unlisted sub-method leaves the inner switch and reaches the same throw as an unknown task
    // type.
    break;
  case kANLTask:
    return EMethod::kSingleAnalysis;
  }
  throw CInvalidType(__FILE__, __LINE__);
}

const char* MethodName(EMethod method) { return RowOf(method).name; }

std::string MissingModule(const CDB& copy) {
  const EMethod method = MethodOf(copy.m_Task);
  // A kRSATask with mixed forward regression, for example, maps to a row with a null entry, so
  // that row's name is returned; a kANLTask has an entry and yields the empty string.
  if (!RowOf(method).entry)
    return RowOf(method).name;
  return "";
}

int CallMethodModule(EMethod method, int code, int task, ModuleArrays& arrays) {
  const Entry entry = RowOf(method).entry;
  // Calling through a null function pointer is undefined behaviour, so the entry is tested on
  // every call.
  if (!entry)
    throw CInvalidType(__FILE__, __LINE__);
  return entry(code, task, arrays);
}
