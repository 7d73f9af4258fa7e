// Store and re-read N records of 100 doubles: the record frame with a lock per
// record or one outer lock, against SQLite (rollback journal, default
// synchronous mode) and LMDB (default durable commits) with a transaction per
// record or one for all. Every mode stores N records, then reads each back by
// key, first in a random order (the same shuffle for every mode), then in key
// order; the three phases are timed apart.
#include <benchmark/benchmark.h>
#include <lmdb.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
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

template <class V> void FillRow(std::vector<V>& values, long i) {
  for (int j = 0; j < kValues; ++j)
    values[j] = double(i) + j * 1e-3;
}

// The keys 0..n-1 in key order, or shuffled (a fixed seed: every mode reads
// the same order).
std::vector<long> Keys(long n, bool shuffled) {
  std::vector<long> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 0L);
  if (shuffled)
    std::shuffle(keys.begin(), keys.end(), std::mt19937_64(20261218));
  return keys;
}

// The phases of one mode: store(n), read(keys) in a random order, read(keys)
// in key order, then finish() (closing the database and removing its files,
// counted with the reads in key order), each timed.
template <class Store, class Read, class Finish>
void Run(benchmark::State& state, Store&& store, Read&& read, Finish&& finish) {
  const long n = state.range(0);
  const std::vector<long> shuffled = Keys(n, true), ordered = Keys(n, false);
  double storeTime = 0, randTime = 0, readTime = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    store(n);
    const auto t1 = Clock::now();
    read(shuffled);
    const auto t2 = Clock::now();
    read(ordered);
    finish();
    const auto t3 = Clock::now();
    storeTime += Seconds(t0, t1);
    randTime += Seconds(t1, t2);
    readTime += Seconds(t2, t3);
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["store_rec/s"] = benchmark::Counter(n / (storeTime / it));
  state.counters["rand_rec/s"] = benchmark::Counter(n / (randTime / it));
  state.counters["read_rec/s"] = benchmark::Counter(n / (readTime / it));
  state.SetItemsProcessed(state.iterations() * n * 3);
}

void Morv(benchmark::State& state, bool oneLock) {
  std::unique_ptr<Scratch> s;
  POD* pod = nullptr;
  auto store = [&](long n) {
    s = std::make_unique<Scratch>();
    OpenDatabase((s->dir / "bench").string());
    pod = GetPOD();
    std::unique_ptr<CLock> outer(oneLock ? new CLock(pod, 0) : nullptr);
    BenchRow r(pod);
    r.Set = 1;
    r.Values.resize(kValues);
    for (long i = 0; i < n; ++i) {
      r.Row = i;
      FillRow(r.Values, i);
      r.WriteObject(false);
    }
  };
  auto read = [&](const std::vector<long>& keys) {
    std::unique_ptr<CLock> outer(oneLock ? new CLock(pod, 0) : nullptr);
    BenchRow r(pod);
    r.Set = 1;
    double sum = 0;
    for (long i : keys) {
      r.Row = i;
      if (!r.GetObject())
        state.SkipWithError("record missing");
      sum += r.Values[kValues - 1];
    }
    benchmark::DoNotOptimize(sum);
  };
  auto finish = [&] {
    CloseDatabase();
    s.reset();
  };
  Run(state, store, read, finish);
}

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(db));
}

void SQLite(benchmark::State& state, bool oneTxn) {
  std::unique_ptr<Scratch> s;
  sqlite3* db = nullptr;
  auto store = [&](long n) {
    s = std::make_unique<Scratch>();
    Check(sqlite3_open((s->dir / "bench.db").string().c_str(), &db), db);
    Check(sqlite3_exec(db, "CREATE TABLE rows(k INTEGER PRIMARY KEY, v BLOB)", nullptr, nullptr,
                       nullptr),
          db);
    std::vector<double> values(kValues);
    if (oneTxn)
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(?, ?)", -1, &ins, nullptr), db);
    for (long i = 0; i < n; ++i) {
      FillRow(values, i);
      sqlite3_bind_int64(ins, 1, i);
      sqlite3_bind_blob(ins, 2, values.data(), kValues * sizeof(double), SQLITE_TRANSIENT);
      Check(sqlite3_step(ins), db);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    if (oneTxn)
      Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  };
  auto read = [&](const std::vector<long>& keys) {
    if (oneTxn)
      Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* sel = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT v FROM rows WHERE k = ?", -1, &sel, nullptr), db);
    double sum = 0;
    for (long i : keys) {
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
    benchmark::DoNotOptimize(sum);
  };
  auto finish = [&] {
    sqlite3_close(db);
    s.reset();
  };
  Run(state, store, read, finish);
}

void Check(int rc) {
  if (rc != MDB_SUCCESS)
    throw std::runtime_error(mdb_strerror(rc));
}

void LMDB(benchmark::State& state, bool oneTxn) {
  std::unique_ptr<Scratch> s;
  MDB_env* env = nullptr;
  MDB_dbi dbi = 0;
  // Keys as the record store makes them: the row number in a fixed-width text.
  auto key = [](long i, char* buf) {
    snprintf(buf, 24, "%11ld", i);
    return MDB_val{11, buf};
  };
  auto store = [&](long n) {
    s = std::make_unique<Scratch>();
    Check(mdb_env_create(&env));
    Check(mdb_env_set_mapsize(env, size_t(1) << 32));
    Check(mdb_env_open(env, s->dir.string().c_str(), 0, 0644));
    std::vector<double> values(kValues);
    MDB_txn* txn = nullptr;
    Check(mdb_txn_begin(env, nullptr, 0, &txn));
    Check(mdb_dbi_open(txn, nullptr, 0, &dbi));
    for (long i = 0; i < n; ++i) {
      FillRow(values, i);
      char kb[24];
      MDB_val k = key(i, kb), v{kValues * sizeof(double), values.data()};
      Check(mdb_put(txn, dbi, &k, &v, 0));
      if (!oneTxn) {
        Check(mdb_txn_commit(txn));
        Check(mdb_txn_begin(env, nullptr, 0, &txn));
      }
    }
    Check(mdb_txn_commit(txn));
  };
  auto read = [&](const std::vector<long>& keys) {
    double sum = 0;
    MDB_txn* txn = nullptr;
    for (long i : keys) {
      if (!txn)
        Check(mdb_txn_begin(env, nullptr, MDB_RDONLY, &txn));
      char kb[24];
      MDB_val k = key(i, kb), v;
      if (mdb_get(txn, dbi, &k, &v) != MDB_SUCCESS)
        state.SkipWithError("row missing");
      double last;
      std::memcpy(&last, static_cast<const char*>(v.mv_data) + (kValues - 1) * sizeof(double),
                  sizeof last);
      sum += last;
      if (!oneTxn) {
        mdb_txn_abort(txn);
        txn = nullptr;
      }
    }
    if (txn)
      mdb_txn_abort(txn);
    benchmark::DoNotOptimize(sum);
  };
  auto finish = [&] {
    mdb_env_close(env);
    s.reset();
  };
  Run(state, store, read, finish);
}

void BM_MorvEachLock(benchmark::State& s) { Morv(s, false); }
void BM_MorvOneLock(benchmark::State& s) { Morv(s, true); }
void BM_SQLiteEachTxn(benchmark::State& s) { SQLite(s, false); }
void BM_SQLiteOneTxn(benchmark::State& s) { SQLite(s, true); }
void BM_LMDBEachTxn(benchmark::State& s) { LMDB(s, false); }
void BM_LMDBOneTxn(benchmark::State& s) { LMDB(s, true); }

// N = 10^3 .. 10^5 in every mode; a durable commit per record is bound by the
// disk's sync time, so the 10^5 rows of the EachLock/EachTxn modes take
// minutes (--benchmark_filter picks rows).
#define MORV_BENCH_ROWS(fn, name)                                                                  \
  BENCHMARK(fn)->Name(name)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(              \
      benchmark::kMillisecond)
MORV_BENCH_ROWS(BM_MorvEachLock, "Morv/EachLock");
MORV_BENCH_ROWS(BM_SQLiteEachTxn, "SQLite/EachTxn");
MORV_BENCH_ROWS(BM_LMDBEachTxn, "LMDB/EachTxn");
MORV_BENCH_ROWS(BM_MorvOneLock, "Morv/OneLock");
MORV_BENCH_ROWS(BM_SQLiteOneTxn, "SQLite/OneTxn");
MORV_BENCH_ROWS(BM_LMDBOneTxn, "LMDB/OneTxn");
} // namespace

BENCHMARK_MAIN();
