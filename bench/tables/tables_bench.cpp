// How the grouping of transfer entries by input object (IDInputObjects) and
// the design-variable report grow with the number of variables V.
//
// The grouping is linear (one bucket per object); beside it runs the
// step-by-step form that pulls every later entry of an object forward with
// a rescan (quadratic), on the same tables, to show the difference and that
// both give the same groups. The report is written for a stored table to
// /dev/null.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "session/OpenDatabase.h"

namespace {

// V independent variables from inputs of 1, 2 and 3 values in turn, every
// seventh input integer; the transfer order interleaves the inputs so that
// the grouping has to move entries.
CDVar MakeTable(POD* pod, int v) {
  CDVar t(pod);
  t.TaskID = 1;
  std::vector<int> ids, seq, type, discrete;
  std::vector<std::string> names;
  std::vector<double> lower, upper;
  int id = 0, left = 0;
  for (int k = 0; k < v; ++k) {
    if (left == 0)
      left = 1 + (++id % 3);
    --left;
    ids.push_back(id);
    seq.push_back(k);
    type.push_back(20);
    names.push_back("variable_" + std::to_string(id) + "_of_the_study");
    lower.push_back(-1.0 * k);
    upper.push_back(1.0 * k);
    discrete.push_back(id % 7 == 0 ? -1 : 0);
  }
  // Interleave: the second half of the entries goes between the first.
  std::vector<int> order;
  for (int k = 0; k < (v + 1) / 2; ++k) {
    order.push_back(seq[k]);
    if (k + (v + 1) / 2 < v)
      order.push_back(seq[k + (v + 1) / 2]);
  }
  t.SetSeq(order), t.SetType(type), t.SetIndIDs(ids), t.SetIndName(names);
  t.SetLowerUser(lower), t.SetLower(lower), t.SetUpperUser(upper), t.SetUpper(upper);
  t.SetScaleUser(std::vector<double>(lower.size(), 0.0));
  std::valarray<int> d(discrete.data(), discrete.size());
  t.SetDiscreteRef(d);
  return t;
}

struct Groups {
  std::vector<int> last, count, seq, type, param;
  bool operator==(const Groups&) const = default;
};

// The step-by-step form.
Groups GroupStepByStep(const CDVar& t) {
  std::vector<int> s, ty, ids;
  t.GetSeq(s), t.GetType(ty), t.GetIndIDs(ids);
  std::vector<int> id(s.size());
  for (std::size_t k = 0; k < s.size(); ++k)
    id[k] = ids[static_cast<std::size_t>(s[k])];
  Groups g;
  std::vector<int> grouped;
  for (std::size_t i = 0; i < id.size(); ++i) {
    grouped.push_back(id[i]), g.type.push_back(ty[i]), g.seq.push_back(s[i]);
    for (std::size_t j = i + 1; j < id.size();) {
      if (id[j] != id[i]) {
        ++j;
        continue;
      }
      grouped.push_back(id[j]), g.type.push_back(ty[j]), g.seq.push_back(s[j]);
      id.erase(id.begin() + long(j)), s.erase(s.begin() + long(j)), ty.erase(ty.begin() + long(j));
    }
  }
  int count = 1, previous = 0;
  for (std::size_t k = 0; k < grouped.size(); ++k) {
    if (grouped[k] == previous)
      ++count;
    else if (k > 0)
      g.last.push_back(int(k) - 1), g.count.push_back(count), count = 1;
    previous = grouped[k];
  }
  if (!grouped.empty())
    g.last.push_back(int(grouped.size()) - 1), g.count.push_back(count);
  return g;
}

void BM_IDInputObjects(benchmark::State& state) {
  const CDVar t = MakeTable(nullptr, int(state.range(0)));
  Groups g;
  for (auto _ : state) {
    t.IDInputObjects(g.last, g.count, g.seq, g.type, g.param);
    benchmark::DoNotOptimize(g.seq.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IDInputObjects)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_IDInputObjectsStepByStep(benchmark::State& state) {
  const CDVar t = MakeTable(nullptr, int(state.range(0)));
  Groups linear;
  t.IDInputObjects(linear.last, linear.count, linear.seq, linear.type, linear.param);
  if (!(GroupStepByStep(t) == linear)) {
    state.SkipWithError("the two forms group differently");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(GroupStepByStep(t).seq.data());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IDInputObjectsStepByStep)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()
    ->Unit(benchmark::kMillisecond);

// One database for the report runs, in a temporary folder.
class Study {
public:
  Study() {
    char pattern[] = "/tmp/tables_bench.XXXXXX";
    m_dir = mkdtemp(pattern);
    OpenDatabase(m_dir + "/study");
  }
  ~Study() {
    CloseDatabase();
    std::filesystem::remove_all(m_dir);
  }

private:
  std::string m_dir;
};

void BM_DesignVariableDump(benchmark::State& state) {
  Study study;
  MakeTable(GetPOD(), int(state.range(0))).PutObject();
  FILE* out = std::fopen("/dev/null", "w");
  for (auto _ : state)
    CDVar::Dump(GetPOD(), out, 1);
  std::fclose(out);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DesignVariableDump)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
