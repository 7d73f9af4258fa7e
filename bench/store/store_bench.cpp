/*
 * Times the block-file B-tree, the CRC and the block allocator, with std::map as a yardstick for
 * the tree. The tree and map runs draw their keys from the same fixed shuffle, so their times for
 * a given count compare like with like. Tree runs work through a fixture that owns a temporary
 * file and removes it at the end. Setup and teardown of the tree stay outside the timed stretches,
 * either before the loop or between PauseTiming and ResumeTiming. The allocator runs use a
 * database without a tree and differ in the state of the free list they build first.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "journal/Journal.h"
#include "store/MorvBaseKey.h"
#include "store/vBtree.h"
#include "store/vbCRC32.h"
#include "store/vbDatabase.h"

namespace {

std::string TempFile(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("morv_bench_") + name)).string();
}

// Gives n distinct keys in a shuffled order that the fixed seed repeats on every call. Numbers are
// padded to 11 characters, so text order equals numeric order; x = 1 becomes seven blanks and
// "7919".
std::vector<std::string> Keys(long n) {
  std::vector<long> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  std::shuffle(v.begin(), v.end(), std::mt19937(42));
  std::vector<std::string> keys;
  keys.reserve(v.size());
  char b[16];
  for (long x : v) {
    // For the largest registered count, x = 1000000, the product is 7919000000, still below the
    // modulus, so the remainder changes nothing and no two keys coincide. The 11 characters and
    // the terminator fit the 16 bytes.
    snprintf(b, sizeof b, "%11ld", x * 7919 % 99999999999L);
    keys.emplace_back(b);
  }
  return keys;
}

// A block file with one tree whose header lies in the static area.
struct TreeFile {
  std::string path;
  vbDatabase file;
  MorvBaseKey proto;
  std::unique_ptr<vBtree> tree;
  explicit TreeFile(const std::string& name) : path(name) {
    file.Create(path, 40, 'C');
    // The file must exist before the tree is set up on it, since InitBtree takes its address. The
    // 40 here matches the 40 passed to Create.
    tree = std::make_unique<vBtree>(proto, POD_DEFAULT_ORDER, 0);
    tree->InitBtree(&file, 1, 40);
  }
  ~TreeFile() {
    // The tree was given a pointer to the file, so it is destroyed before Close. Leaving it to the
    // member destructors would run it after the file is closed and removed.
    tree.reset();
    file.Close();
    std::remove(path.c_str());
  }
  void Insert(const std::string& k, bool flush) {
    MorvBaseKey key(k.c_str(), 1, 3000), s;
    tree->Insert(key, s, flush);
  }
};

// Every iteration starts from an empty tree, so no key is inserted twice. Creating and removing
// the file is untimed; flush is passed through to each insertion.
void TreeInsert(benchmark::State& state, bool flush) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<TreeFile>(TempFile("tree.vbd"));
    state.ResumeTiming();
    for (const auto& k : keys) t->Insert(k, flush);
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TreeInsert(benchmark::State& state) { TreeInsert(state, false); }
void BM_TreeInsertFlushed(benchmark::State& state) { TreeInsert(state, true); }

// The tree is filled once before the loop, and the keys are then looked up in the shuffled order
// in which they went in.
void BM_TreeFind(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  TreeFile t(TempFile("tree.vbd"));
  for (const auto& k : keys) t.Insert(k, false);
  for (auto _ : state) {
    for (const auto& k : keys) {
      MorvBaseKey key(k.c_str(), 0, 0), s;
      benchmark::DoNotOptimize(t.tree->Find(key, s, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Deleting uses the tree up, so each iteration refills a new one with the clock stopped and times
// only the deletions.
void BM_TreeDelete(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<TreeFile>(TempFile("tree.vbd"));
    for (const auto& k : keys) t->Insert(k, false);
    state.ResumeTiming();
    for (const auto& k : keys) {
      MorvBaseKey key(k.c_str(), 0, 0), s;
      t->tree->Delete(key, s, false);
    }
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The map counterpart of BM_TreeInsert. The map is local to the loop body, so freeing it is part
// of the measured time.
void BM_MapInsert(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    std::map<std::string, int> m;
    for (const auto& k : keys) m.emplace(k, 1);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MapFind(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  std::map<std::string, int> m;
  for (const auto& k : keys) m.emplace(k, 1);
  for (auto _ : state)
    for (const auto& k : keys) benchmark::DoNotOptimize(m.find(k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MapDelete(benchmark::State& state) {
  const auto keys = Keys(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::map<std::string, int> m;
    for (const auto& k : keys) m.emplace(k, 1);
    state.ResumeTiming();
    for (const auto& k : keys) m.erase(k);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The 1 MiB buffer is filled from a fixed seed before the loop, so only the checksum is timed and
// the result is reported as bytes per second.
void BM_CRC32(benchmark::State& state) {
  std::vector<unsigned char> buffer(1 << 20);
  std::mt19937 rng(1);
  for (auto& b : buffer) b = static_cast<unsigned char>(rng());
  for (auto _ : state) benchmark::DoNotOptimize(vbCRC32(buffer.data(), buffer.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(buffer.size()));
}

// Alloc first fit with a free list of range(0) blocks, none large enough:
// every call walks the whole list and then appends.
void BM_AllocLongFreeList(benchmark::State& state) {
  vbDatabase db;
  db.Create(TempFile("alloc.vbd"), 0, 'C');
  std::vector<vbINT32> small;
  for (long i = 0; i < 2 * state.range(0); ++i) small.push_back(db.Alloc(8, vbDBFirstFit));
  // Freeing every second block leaves a live one between any two freed in allocation order: for
  // range(0) = 10, 20 blocks are made and numbers 0, 2, ... 18 freed. Freeing neighbours could let
  // them merge into space large enough for the request below.
  for (std::size_t i = 0; i < small.size(); i += 2) db.Delete(small[i], false);
  for (auto _ : state) benchmark::DoNotOptimize(db.Alloc(100, vbDBFirstFit));
  state.SetItemsProcessed(state.iterations());
  db.Close();
  std::remove(TempFile("alloc.vbd").c_str());
}

// Churn: random allocations and deletions of mixed sizes around range(0)
// live blocks, so the free list grows and is reused.
void BM_AllocChurn(benchmark::State& state) {
  vbDatabase db;
  db.Create(TempFile("churn.vbd"), 0, 'C');
  std::vector<vbINT32> live;
  std::mt19937 rng(7);
  for (long i = 0; i < state.range(0); ++i) live.push_back(db.Alloc(16 + rng() % 200, vbDBFirstFit));
  for (auto _ : state) {
    // Sizes run from 16 to 215. Deleting before allocating keeps the live count at range(0) after
    // each step and lets the new block reuse the space just freed.
    const std::size_t i = rng() % live.size();
    db.Delete(live[i], false);
    live[i] = db.Alloc(16 + rng() % 200, vbDBFirstFit);
  }
  vbINT32 d, r;
  // Read after the loop and before Close, so it shows the free list the churn left behind; the two
  // output values are not used.
  state.counters["free_list"] = static_cast<double>(db.VBDeleted(&d, &r));
  state.SetItemsProcessed(state.iterations());
  db.Close();
  std::remove(TempFile("churn.vbd").c_str());
}

// The constructor of the global object points the log at /dev/null during static initialization,
// so log writes do not go to the terminal while the benchmarks run.
struct QuietLog {
  QuietLog() { fMLog = fopen("/dev/null", "w"); }
} quiet;

} // namespace

// One iteration is a whole pass over the keys, for 1000, 10000, 100000 and 1000000 of them. The
// flushed form stops at 100000, and the CRC and allocator runs leave the iteration count to the
// library.
BENCHMARK(BM_TreeInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeInsertFlushed)->RangeMultiplier(10)->Range(1000, 100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFind)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeDelete)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapDelete)->RangeMultiplier(10)->Range(1000, 1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CRC32);
BENCHMARK(BM_AllocLongFreeList)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllocChurn)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);
