// The file-system steps of one durable single-record commit of the design
// database, and nothing else: take the lock directory (rename the prepared
// one into place without replacing), write the journal (page copies behind a
// live header) and sync it, write and sync the data and index files, write
// the idle header over the live one and sync the journal, give the lock
// directory back (rename it to its prepared name). The journal file is kept from
// one commit to the next (its folder synced once, when it is made). The bytes
// are those one stored record of 100 doubles makes (the journal's page
// copies, the two headers, the appended record, one changed tree node). No
// record is built, looked up or checked: the rate is what the disk and the
// file system allow the commit protocol, the ceiling of Morv/EachLock's store
// rate on the same machine at the same moment.
// Floor/Removed makes the steps of the protocol before the journal was kept:
// the journal made anew and its folder synced, the journal removed and the
// folder synced again as the commit (five syncs instead of four).
// The read rate of both is that of the lock directory alone, the steps of a
// scope that changed nothing: the two renames. The prepared directory, with
// its owner file, is made once, as the lock makes it once per opening.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

void Must(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error(what);
}

void ProtocolFloor(benchmark::State& state, bool keptJournal) {
  const long n = state.range(0);
  std::string t = (fs::temp_directory_path() / "morvfloor.XXXXXX").string();
  Must(mkdtemp(t.data()) != nullptr, "mkdtemp");
  const std::string base = t + "/bench";
  const int data = open((base + ".mrb").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int index = open((base + ".mrx").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  Must(data >= 0 && index >= 0, "open");
  // The sizes of one commit of Morv/EachLock as it stores its records.
  constexpr std::size_t kJournal = 13998, kPage = 4096, kRecord = 1702, kNode = 5684;
  std::vector<char> bytes(kJournal, 'x');
  long long dataEnd = kPage, indexEnd = 16 * kPage;
  Must(pwrite(index, bytes.data(), kPage, indexEnd - kPage) == long(kPage), "pwrite");
  constexpr std::size_t kIdleHeader = 20;
  const int folder = open(t.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Must(folder >= 0, "folder");
  // The lock's prepared directory and its owner file.
  const std::string lock = "bench.lck", prepared = "bench.lck_0000beef";
  Must(mkdir((t + "/" + prepared).c_str(), 0777) == 0, "prepare");
  const int owner = open((t + "/" + prepared + "/owner").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  Must(owner >= 0 && write(owner, "host 1 -\n", 9) == 9, "owner");
  auto take = [&] {
    Must(renameat2(folder, prepared.c_str(), folder, lock.c_str(), RENAME_NOREPLACE) == 0, "take");
  };
  auto giveBack = [&] {
    Must(renameat2(folder, lock.c_str(), folder, prepared.c_str(), RENAME_NOREPLACE) == 0, "give back");
  };
  int kept = -1; // the kept journal
  double seconds = 0, readSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
      take();
      int j = kept;
      if (j < 0)
        j = open((base + ".mrj").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      Must(j >= 0 && pwrite(j, bytes.data(), kJournal, 0) == long(kJournal), "journal");
      Must((kept >= 0 || fdatasync(folder) == 0) && fdatasync(j) == 0, "journal sync");
      if (keptJournal)
        kept = j;
      Must(pwrite(data, bytes.data(), kPage, 0) == long(kPage) &&
               pwrite(data, bytes.data(), kRecord, dataEnd) == long(kRecord),
           "data");
      dataEnd += kRecord;
      // The tree grows by a node now and then, as the index does.
      if (i % 8 == 0)
        indexEnd += long(kPage);
      Must(pwrite(index, bytes.data(), kPage, 0) == long(kPage) &&
               pwrite(index, bytes.data(), kNode, indexEnd - long(kNode)) == long(kNode),
           "index");
      Must(fdatasync(data) == 0 && fdatasync(index) == 0, "file sync");
      if (keptJournal) {
        Must(pwrite(j, bytes.data(), kIdleHeader, 0) == long(kIdleHeader) && fdatasync(j) == 0,
             "commit");
      } else {
        close(j);
        Must(unlink((base + ".mrj").c_str()) == 0 && fdatasync(folder) == 0, "commit");
      }
      giveBack();
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
      take();
      giveBack();
    }
    const auto t2 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  if (kept >= 0)
    close(kept);
  close(owner);
  close(folder);
  close(data);
  close(index);
  std::error_code ec;
  fs::remove_all(t, ec);
  const double records = double(n) * double(state.iterations());
  state.counters["store_rec/s"] = benchmark::Counter(records / seconds);
  state.counters["read_rec/s"] = benchmark::Counter(records / readSeconds);
}

void BM_ProtocolFloor(benchmark::State& state) { ProtocolFloor(state, true); }
void BM_ProtocolFloorRemoved(benchmark::State& state) { ProtocolFloor(state, false); }

#define MORV_BENCH_FLOOR(fn, name)                                                                 \
  BENCHMARK(fn)->Name(name)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)
MORV_BENCH_FLOOR(BM_ProtocolFloor, "Floor/EachLock");
MORV_BENCH_FLOOR(BM_ProtocolFloorRemoved, "Floor/Removed");
} // namespace
