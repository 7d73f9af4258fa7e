// The C++ side of the result views' timing: the same database as the Java
// timing program (ResultsTiming.java), made here first.
//
//   results_bench make <db>          task 1: 10^4 design points of 20 design
//                                    variables and 5 responses, 500
//                                    iterations of 20 steps each
//   MORV_BENCH_DB=<db> results_bench [benchmark flags]
//
// Each loop makes the record reads of one native under one lock, without
// JNI: DvarHistory those of ntvGetDvarHistInfo (the result, per iteration
// its summary record and best point, 20 values), EveryPoint those of
// ntvGetDvarRespHistInfo (every point, 15 design-variable and 5 response
// values), Summary those of ntvGetPointSummary (the walk over the steps).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace {

constexpr int kVars = 20, kResps = 5, kIterations = 500, kSteps = 20;
constexpr int kPoints = kIterations * kSteps;
constexpr long kOwner = 0x5eed; // as the bridge's JNI environment: not 0

int Make(const std::string& db) {
  OpenDatabase(db);
  POD* pod = GetPOD();
  CLock lock(pod, 0);
  CDVar v(pod);
  v.TaskID = 1;
  std::vector<int> seq, type;
  std::vector<std::string> names;
  for (int i = 0; i < kVars; ++i) {
    seq.push_back(i);
    type.push_back(kIndDVar);
    names.push_back("x" + std::to_string(i));
  }
  v.SetSeq(seq);
  v.SetType(type);
  v.SetIndName(names);
  v.PutObject();
  CDResp r(pod);
  r.TaskID = 1;
  r.SetSeq({0, 1, 2, 3, 4});
  r.SetType(std::vector<int>(kResps, kIndResp));
  r.IndName = {"r0", "r1", "r2", "r3", "r4"};
  r.PutObject();
  CResult result(pod);
  result.TaskID = 1;
  result.LastIter = kIterations - 1;
  result.NumPoints = result.TotalPoints = kPoints;
  result.PutObject();
  for (int p = 0; p < kPoints; ++p) {
    CDPoint pt(pod);
    pt.TaskID = 1;
    pt.PointID = p;
    std::vector<double> x(kVars), y(kResps);
    for (int j = 0; j < kVars; ++j)
      x[static_cast<std::size_t>(j)] = p + 0.001 * j;
    for (int j = 0; j < kResps; ++j)
      y[static_cast<std::size_t>(j)] = -p - 0.01 * j;
    pt.SetIndDV(x);
    pt.SetIndResp(y);
    pt.PutObject();
  }
  // Iteration i evaluates points 20 i .. 20 i + 19 in its steps (i, 1) ..
  // (i, 20) (iteration 0: its own record); its best is its first point.
  for (int i = 0; i < kIterations; ++i)
    for (int s = 0; s <= kSteps; ++s) {
      if (i == 0 && s > 0)
        break;
      CIter it(pod);
      it.TaskID = 1;
      it.Iteration = i;
      it.SubIteration = s;
      it.ThisPoint = i * kSteps + (s > 0 ? s - 1 : 0);
      it.BestPoint = i * kSteps;
      it.ThisObjective = it.BestObjective = -it.ThisPoint;
      it.PutObject();
    }
  lock.UnLock();
  CloseDatabase();
  return 0;
}

const char* Database() {
  const char* db = std::getenv("MORV_BENCH_DB");
  return db ? db : "results_bench";
}

template <class Rec> Rec Read(POD* pod, long a, long b = 0, long c = 0) {
  Rec rec(pod);
  rec.SetKey({a, b, c});
  rec.GetObject();
  return rec;
}

void DvarHistory(benchmark::State& state) {
  OpenDatabase(Database());
  POD* pod = GetPOD();
  std::vector<double> m(static_cast<std::size_t>(kVars * (kIterations + 1)));
  for (auto _ : state) {
    CLock lock(pod, kOwner);
    const CResult result = Read<CResult>(pod, 1);
    for (long i = 0; i <= long(result.LastIter); ++i) {
      const CIter it = Read<CIter>(pod, 1, i);
      const CDPoint pt = Read<CDPoint>(pod, 1, long(it.BestPoint));
      for (int j = 0; j < kVars; ++j)
        pt.GetValue(kIndDVar, j, m[static_cast<std::size_t>(j * (kIterations + 1) + i)]);
    }
    benchmark::DoNotOptimize(m.data());
    lock.UnLock();
  }
  CloseDatabase();
}
BENCHMARK(DvarHistory)->Unit(benchmark::kMillisecond);

void EveryPoint(benchmark::State& state) {
  OpenDatabase(Database());
  POD* pod = GetPOD();
  std::vector<double> m(static_cast<std::size_t>(20 * kPoints));
  for (auto _ : state) {
    CLock lock(pod, kOwner);
    const CResult result = Read<CResult>(pod, 1);
    for (long k = 0; k < long(result.TotalPoints); ++k) {
      const CDPoint pt = Read<CDPoint>(pod, 1, k);
      for (int j = 0; j < 20; ++j)
        pt.GetValue(j < 15 ? kIndDVar : kIndResp, j < 15 ? j : j - 15,
                    m[static_cast<std::size_t>(j * kPoints + k)]);
    }
    benchmark::DoNotOptimize(m.data());
    lock.UnLock();
  }
  CloseDatabase();
}
BENCHMARK(EveryPoint)->Unit(benchmark::kMillisecond);

void Summary(benchmark::State& state) {
  OpenDatabase(Database());
  POD* pod = GetPOD();
  std::vector<double> m(2 * kPoints);
  for (auto _ : state) {
    CLock lock(pod, kOwner);
    const CResult result = Read<CResult>(pod, 1);
    const auto put = [&](const CIter& it) {
      m[2 * static_cast<std::size_t>(long(it.ThisPoint))] = it.ThisObjective;
      m[2 * static_cast<std::size_t>(long(it.ThisPoint)) + 1] = it.ThisWorstConstraint;
    };
    put(Read<CIter>(pod, 1, 0, 0));
    for (long i = 1;; ++i) {
      long s = 1;
      for (;; ++s) {
        CIter it(pod);
        it.SetKey({1, i, s});
        if (!it.GetObject())
          break;
        put(it);
      }
      if (s == 1)
        break;
    }
    benchmark::DoNotOptimize(m.data());
    benchmark::DoNotOptimize(long(result.NumPoints));
    lock.UnLock();
  }
  CloseDatabase();
}
BENCHMARK(Summary)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "make")
    return Make(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
