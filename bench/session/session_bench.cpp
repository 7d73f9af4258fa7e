// Store and re-read N records of 100 doubles: the record frame with a lock per
// record or one outer lock, against SQLite with a transaction per record or
// one for all.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "store/vbRecord.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A record of 100 doubles keyed (set, row), in a tree slot no class uses.
inline constexpr vbRecordClass kRowClass{"BenchRow", 23000, 22, 1, 2};
constexpr int kValues = 100;

class BenchRow : public vbRecord<BenchRow> {
public:
  static constexpr const vbRecordClass& kClass = kRowClass;
  vbINT32 Set, Row;
  std::vector<vbFLOAT64> Values;
  explicit BenchRow(POD* pod) : vbRecord(pod) {}
  std::array<vbINT32*, 3> KeyFields() { return {&Set, &Row, nullptr}; }
  template <class V> void Fields(V& v) { v(Set); v(Row); v(Values); }
};

struct Scratch {
  fs::path dir;
  Scratch() {
    std::string t = (fs::temp_directory_path() / "morvbench.XXXXXX").string();
    if (!mkdtemp(t.data()))
      throw std::runtime_error("mkdtemp");
    dir = t;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void Report(benchmark::State& state, long n, double store, double read) {
  state.counters["store_rec/s"] = benchmark::Counter(n / store);
  state.counters["read_rec/s"] = benchmark::Counter(n / read);
  state.SetItemsProcessed(state.iterations() * n * 2);
}

void Morv(benchmark::State& state, bool oneLock) {
  const long n = state.range(0);
  double store = 0, read = 0;
  for (auto _ : state) {
    Scratch s;
    OpenDatabase((s.dir / "bench").string());
    POD* pod = GetPOD();
    {
      const auto t0 = Clock::now();
      {
        std::unique_ptr<CLock> outer(oneLock ? new CLock(pod, 0) : nullptr);
        BenchRow r(pod);
        r.Set = 1;
        r.Values.resize(kValues);
        for (long i = 0; i < n; ++i) {
          r.Row = i;
          for (int j = 0; j < kValues; ++j)
            r.Values[j] = double(i) + j * 1e-3;
          r.WriteObject(false);
        }
      }
      const auto t1 = Clock::now();
      {
        std::unique_ptr<CLock> outer(oneLock ? new CLock(pod, 0) : nullptr);
        BenchRow r(pod);
        r.Set = 1;
        double sum = 0;
        for (long i = 0; i < n; ++i) {
          r.Row = i;
          if (!r.GetObject())
            state.SkipWithError("record missing");
          sum += r.Values[kValues - 1];
        }
        benchmark::DoNotOptimize(sum);
      }
      const auto t2 = Clock::now();
      store += Seconds(t0, t1);
      read += Seconds(t1, t2);
    }
    CloseDatabase();
  }
  Report(state, n, store / state.iterations(), read / state.iterations());
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

void SQLite(benchmark::State& state, bool oneTxn) {
  const long n = state.range(0);
  double store = 0, read = 0;
  for (auto _ : state) {
    Scratch s;
    sqlite3* db = nullptr;
    Check(sqlite3_open((s.dir / "bench.db").string().c_str(), &db), db);
    Check(sqlite3_exec(db, "CREATE TABLE rows(k INTEGER PRIMARY KEY, v BLOB)", nullptr, nullptr,
                       nullptr),
          db);
    std::vector<double> values(kValues);
    const auto t0 = Clock::now();
    if (oneTxn)
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?, ?)", -1, &ins, nullptr), db);
    for (long i = 0; i < n; ++i) {
      for (int j = 0; j < kValues; ++j)
        values[j] = double(i) + j * 1e-3;
      sqlite3_bind_int64(ins, 1, i);
      sqlite3_bind_blob(ins, 2, values.data(), kValues * sizeof(double), SQLITE_TRANSIENT);
      Check(sqlite3_step(ins), db);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    if (oneTxn)
      Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const auto t1 = Clock::now();
    if (oneTxn)
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* sel = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT v FROM rows WHERE k = ?", -1, &sel, nullptr), db);
    double sum = 0;
    for (long i = 0; i < n; ++i) {
      sqlite3_bind_int64(sel, 1, i);
      if (sqlite3_step(sel) != SQLITE_ROW)
        state.SkipWithError("row missing");
      const double* v = static_cast<const double*>(sqlite3_column_blob(sel, 0));
      sum += v[kValues - 1];
      sqlite3_reset(sel);
    }
    sqlite3_finalize(sel);
    if (oneTxn)
      Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(sum);
    sqlite3_close(db);
    store += Seconds(t0, t1);
    read += Seconds(t1, t2);
  }
  Report(state, n, store / state.iterations(), read / state.iterations());
}

void BM_MorvEachLock(benchmark::State& s) { Morv(s, false); }
void BM_MorvOneLock(benchmark::State& s) { Morv(s, true); }
void BM_SQLiteEachTxn(benchmark::State& s) { SQLite(s, false); }
void BM_SQLiteOneTxn(benchmark::State& s) { SQLite(s, true); }

// A lock and an fsync per record make the per-record modes slow; their
// largest size is one step smaller so that a run stays within minutes.
BENCHMARK(BM_MorvEachLock)->Name("Morv/EachLock")->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MorvOneLock)->Name("Morv/OneLock")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteEachTxn)->Name("SQLite/EachTxn")->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteOneTxn)->Name("SQLite/OneTxn")->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
