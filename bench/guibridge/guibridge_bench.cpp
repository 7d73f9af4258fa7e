// The C++ side of the bridge's timing: the same database as the Java timing
// program (GuiBridgeTiming.java), made here first.
//
//   guibridge_bench make <db> <points>   a gradient task (ID 1) of 10
//                                        design variables and 5 responses
//                                        with that many design points
//   MORV_BENCH_DB=<db> guibridge_bench [benchmark flags]
//
// RunStatusLoop: what ntvGetRunStatus does on the database, without JNI:
// the lock taken with a non-zero owner, the result record read, the lock
// released. DPointsAll: MORV_Get_D_Points_All of the task into row-major
// arrays, the C interface's reading of the matrices the bridge hands over.
// ControlStoreLoad: the design control stored and then loaded, one lock
// each, as ntvPutDesignControl and ntvGetDesignControl do without JNI.
// ThousandInputs: 10^3 inputs stored, each under its own lock, as 10^3
// calls of ntvPutInput (the bench's own fresh database, MORV_EDIT_DB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "session/CInput.h"
#include "tasks/CDesignControl.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"

namespace {

constexpr int kVars = 10, kResps = 5;

int Make(const std::string& db, int points) {
  if (MORV_Open_DB(db.c_str(), 0) != MORV_OK)
    return 1;
  std::vector<int> ids(kVars, 0), rids(kResps, 0);
  std::vector<double> initial(kVars, 1.0), lower(kVars, -10.0), upper(kVars, 10.0);
  std::vector<double> rLower(kResps, -1e30), rUpper(kResps, 1e30), scale(kResps, 1.0);
  int task = 0;
  if (MORV_Put_Input_All(kVars, ids.data(), initial.data(), lower.data(), upper.data()) != MORV_OK ||
      MORV_Put_Resp_All(kResps, rids.data(), rLower.data(), rUpper.data(), scale.data(),
                        scale.data()) != MORV_OK ||
      MORV_Put_Resp_Obj(&rids[0], 0, 0.0, 1.0, 0.0) != MORV_OK ||
      MORV_Put_Analysis_Exe("true") != MORV_OK || MORV_Put_Task_Type(kDGOTask) != MORV_OK ||
      MORV_Make_Task(&task) != MORV_OK || task != 1)
    return 1;
  POD* pod = GetPOD();
  CLock lock(pod, 0);
  for (int p = 1; p < points; ++p) {
    CDPoint pt(pod);
    pt.TaskID = task;
    pt.PointID = p;
    std::vector<double> x(kVars), r(kResps);
    for (int j = 0; j < kVars; ++j)
      x[static_cast<std::size_t>(j)] = p + 0.001 * j;
    for (int j = 0; j < kResps; ++j)
      r[static_cast<std::size_t>(j)] = -p - 0.01 * j;
    pt.SetIndDV(x);
    pt.SetIndResp(r);
    pt.PutObject();
  }
  lock.UnLock();
  return MORV_Close_DB() == MORV_OK ? 0 : 1;
}

const char* Database() {
  const char* db = std::getenv("MORV_BENCH_DB");
  return db ? db : "guibridge_bench";
}

void RunStatusLoop(benchmark::State& state) {
  OpenDatabase(Database());
  POD* pod = GetPOD();
  const long owner = 0x5eed; // as the bridge's JNI environment: not 0
  for (auto _ : state) {
    CLock lock(pod, owner);
    CResult r(pod);
    r.TaskID = 1;
    r.GetObject();
    benchmark::DoNotOptimize(long(r.RunStatus));
    lock.UnLock();
  }
  CloseDatabase();
}
BENCHMARK(RunStatusLoop);

void DPointsAll(benchmark::State& state) {
  if (MORV_Open_DB(Database(), 1) != MORV_OK) {
    state.SkipWithError("no database");
    return;
  }
  int info[16] = {};
  MORV_Get_Task_Info(1, info);
  const auto n = static_cast<std::size_t>(info[12]);
  std::vector<double> X(n * kVars), R(n * kResps);
  std::vector<int> flags(n);
  for (auto _ : state) {
    if (MORV_Get_D_Points_All(1, X.data(), R.data(), flags.data()) != MORV_OK)
      state.SkipWithError("MORV_Get_D_Points_All failed");
    benchmark::DoNotOptimize(X.data());
  }
  state.counters["points"] = static_cast<double>(n);
  MORV_Close_DB();
}
BENCHMARK(DPointsAll)->Unit(benchmark::kMillisecond);

const char* EditDatabase() {
  const char* db = std::getenv("MORV_EDIT_DB");
  return db ? db : "guibridge_edit";
}

const long kOwner = 0x5eed; // as the bridge's JNI environment: not 0

void ControlStoreLoad(benchmark::State& state) {
  OpenDatabase(EditDatabase());
  POD* pod = GetPOD();
  for (auto _ : state) {
    {
      CLock lock(pod, kOwner);
      CDesignControl d(pod);
      d.PutObject();
      lock.UnLock();
    }
    CLock lock(pod, kOwner);
    CDesignControl d(pod);
    benchmark::DoNotOptimize(d.GetObject());
    lock.UnLock();
  }
  CloseDatabase();
}
BENCHMARK(ControlStoreLoad)->Unit(benchmark::kMicrosecond);

void ThousandInputs(benchmark::State& state) {
  OpenDatabase(EditDatabase());
  POD* pod = GetPOD();
  const std::string name(1, 'x');
  for (auto _ : state) {
    for (int i = 1; i <= 1000; ++i) {
      CLock lock(pod, kOwner);
      CInput in(pod);
      in.DB_ID = i;
      in.Name = name;
      in.PutObject();
      lock.UnLock();
    }
  }
  CloseDatabase();
}
BENCHMARK(ThousandInputs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "make")
    return Make(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
