// Crash safety of the page cache and the journal: a child process runs the
// workload of workload_fixture.h and is ended in the middle of its N-th file
// change (vbio::CrashAtChange), for every N the workload makes; the parent
// then opens the database, which rolls the journal back, and checks that
// every record whose store call returned is there and whole, that nothing
// half-written is, that no live journal is left, and that storing still
// works. Some of the roll-backs are themselves ended at each of their
// changes and rolled back again. The journal file is kept between commits
// (its header made idle), so the kill points include every write of an idle
// header, and journals written over the longer one a large transaction left.
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "journal/MorvErr.h"
#include "session/CLock.h"
#include "store/store_fixture.h"
#include "store/vbDatabase.h"
#include "store/vbFileIO.h"
#include "store/vbJournal.h"
#include "store/workload_fixture.h"

namespace {

namespace fs = std::filesystem;
using storetest::Content;

// A folder on the disk's file system (never a memory one): the crash tests
// are about what a real file system keeps of a transaction ended anywhere.
class CrashDir {
public:
  CrashDir() {
    std::string t = (fs::temp_directory_path() / "morv_crash.XXXXXX").string();
    if (!mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
    m_path = t;
  }
  ~CrashDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
  }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

struct Child {
  int status = -1;   // exit status; vbio::kCrashStatus when the crash came
  long done = 0;     // workload steps whose call returned
  long changes = -1; // file changes made, when the child finished
  long crashAt = 0;  // the change it was ended in (0: none)
};

// Runs body(report) in a child process armed to crash at change crashAt
// (0: never); report(step) tells the parent a step returned.
template <class Body> Child InChild(long crashAt, Body&& body) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int code = 0;
    try {
      vbio::CrashAtChange(crashAt);
      body([&](long value) {
        if (write(fds[1], &value, sizeof value) != sizeof value) _exit(4);
      });
      const long changes = -1 - vbio::ChangesSoFar(); // negative: the change count
      if (write(fds[1], &changes, sizeof changes) != sizeof changes) _exit(4);
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  close(fds[1]);
  Child c;
  long value;
  while (read(fds[0], &value, sizeof value) == sizeof value) {
    if (value >= 0)
      c.done = value + 1;
    else
      c.changes = -1 - value;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return c;
}

// Cache limits small enough that a transaction of this workload sends its
// changes to the files early, many times over: all of them (spills), or only
// the pages it appended; restored when it goes.
struct Limits {
  std::size_t changed, cached, appended;
};
constexpr Limits kSpilling{2, 4, 0};
constexpr Limits kAppendingEarly{100000, 4, 1};
class SmallCache {
public:
  explicit SmallCache(const Limits& l = kSpilling) {
    vbDatabase::SetCacheLimits(l.changed, l.cached, l.appended);
  }
  ~SmallCache() { vbDatabase::SetCacheLimits(0, 0, 0); }
  SmallCache(const SmallCache&) = delete;
  SmallCache& operator=(const SmallCache&) = delete;
};

class CrashLoop : public ::testing::Test {
protected:
  void SetUp() override {
    // A fresh empty database, kept as the start of every run.
    storetest::OpenPod(m_dir.file("empty"))->Close();
  }
  void FreshDatabase() {
    for (const char* ext : {".mrb", ".mrx"})
      fs::copy_file(m_dir.file("empty") + ext, m_base + ext, fs::copy_options::overwrite_existing);
    fs::remove(m_base + ".mrj");
  }
  // What a crashed holder leaves besides the journal: its lock directory.
  void ClearStaleLock() { rmdir((m_base + ".lck").c_str()); }
  Child RunWorkload(long crashAt) {
    return InChild(crashAt, [&](auto report) {
      auto pod = storetest::OpenPod(m_base);
      for (std::size_t i = 0; i < m_steps.size(); ++i) {
        storetest::RunStep(pod.get(), m_steps[i]);
        report(static_cast<long>(i));
      }
      pod->Close();
    });
  }
  // The first half of the steps a lock each, the rest in one transaction,
  // all with a small cache; report(i) after each step of the first half and
  // report(last step) once the transaction's lock is released.
  Child RunSpillingWorkload(long crashAt, const Limits& limits = kSpilling) {
    return InChild(crashAt, [&](auto report) {
      SmallCache small(limits);
      auto pod = storetest::OpenPod(m_base);
      for (std::size_t i = 0; i < Half(); ++i) {
        storetest::RunStep(pod.get(), m_steps[i]);
        report(static_cast<long>(i));
      }
      {
        CLock lock(pod.get(), 0);
        for (std::size_t i = Half(); i < m_steps.size(); ++i) storetest::RunStep(pod.get(), m_steps[i]);
        lock.UnLock();
      }
      report(static_cast<long>(m_steps.size()) - 1);
      pod->Close();
    });
  }
  // The first half of the steps in one transaction, then another that
  // rewrites every row stored so far (changing pages all over both files, so
  // a long journal stays behind, idle), then the rest a lock each, whose
  // journals are written over the longer one; report(Half() - 1) once both
  // large transactions are committed, then after each step.
  Child RunAfterLargeTransactions(long crashAt) {
    return InChild(crashAt, [&](auto report) {
      auto pod = storetest::OpenPod(m_base);
      {
        CLock lock(pod.get(), 0);
        for (std::size_t i = 0; i < Half(); ++i) storetest::RunStep(pod.get(), m_steps[i]);
        lock.UnLock();
      }
      {
        CLock lock(pod.get(), 0);
        for (const auto& [row, values] : storetest::ContentAfter(m_steps, Half())) {
          storetest::TRow r(pod.get());
          r.Row = row;
          r.Values.assign(values.begin(), values.end());
          r.PutObject();
        }
        lock.UnLock();
      }
      report(static_cast<long>(Half()) - 1);
      for (std::size_t i = Half(); i < m_steps.size(); ++i) {
        storetest::RunStep(pod.get(), m_steps[i]);
        report(static_cast<long>(i));
      }
      pod->Close();
    });
  }
  std::size_t Half() const { return m_steps.size() / 2; }
  // Runs the workload whole (run(0)) and checks what it leaves, then once
  // more on a fresh database for every file change n it made, ended in the
  // middle of that change (run(n)); check(child, what) judges what each crash
  // left. Returns the number of changes; nothing may be lost.
  template <class Run, class Check> long EveryCrashPoint(Run&& run, Check&& check) {
    FreshDatabase();
    const Child whole = run(0);
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.done, static_cast<long>(m_steps.size()));
    EXPECT_GT(whole.changes, 0);
    EXPECT_EQ(storetest::ReadContent(storetest::OpenPod(m_base).get(), kRows),
              storetest::ContentAfter(m_steps, m_steps.size()));
    for (long n = 1; n <= whole.changes && !HasFatalFailure(); ++n) {
      const std::string what = "crash at change " + std::to_string(n);
      FreshDatabase();
      Child c = run(n);
      c.crashAt = n;
      EXPECT_EQ(c.status, vbio::kCrashStatus) << what;
      if (c.status != vbio::kCrashStatus) break;
      ClearStaleLock();
      check(c, what);
    }
    EXPECT_EQ(m_lost, 0);
    return whole.changes;
  }
  // Opening rolls back; the content must be that after the last step that
  // returned, or after the one the crash interrupted if its commit was done.
  void CheckAfterCrash(long done, const std::string& what) {
    CheckAfterCrash(storetest::ContentAfter(m_steps, static_cast<std::size_t>(done)),
                    storetest::ContentAfter(m_steps, static_cast<std::size_t>(done) + 1), what);
  }
  // The same when before and after are the contents the commit interrupted
  // lay between.
  void CheckAfterCrash(const Content& before, const Content& after, const std::string& what) {
    auto pod = storetest::OpenPod(m_base);
    EXPECT_FALSE(vbJournal::IsLive(m_base + ".mrj")) << what;
    const Content got = storetest::ReadContent(pod.get(), kRows + 1);
    m_checked += static_cast<long>(before.size());
    if (got != before && got != after) {
      ADD_FAILURE() << what << ": content differs";
      for (const auto& [row, values] : before)
        if (!got.count(row) || got.at(row) != values) ++m_lost;
    }
    // Storing still works on the rolled-back files.
    storetest::TRow probe(pod.get());
    probe.Row = kRows;
    probe.Values = {1.5, 2.5};
    probe.PutObject();
    storetest::TRow back(pod.get());
    back.Row = kRows;
    EXPECT_TRUE(back.GetObject()) << what;
    EXPECT_EQ(back.Values.size(), 2u) << what;
  }

  // Enough rows for leaf splits, a root that grows and merges on removal;
  // fewer under the sanitizers, which make every run several times slower.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr int kRows = 40;
#else
  static constexpr int kRows = 60;
#endif
  storetest::LoggedDir m_dir;
  CrashDir m_crash;
  std::string m_base = m_crash.file("db");
  std::vector<storetest::Step> m_steps = storetest::MakeWorkload(kRows);
  long m_checked = 0;
  long m_lost = 0;
};

TEST_F(CrashLoop, EveryChangeOfTheWorkload) {
  long rollbackKills = 0;
  const long changes = EveryCrashPoint(
      [&](long n) { return RunWorkload(n); },
      [&](const Child& c, const std::string& what) {
        // Every seventh crash that left a journal: its roll-back is ended at
        // each of its own changes in turn, and a later opening rolls back again.
        if (c.crashAt % 7 == 0 && vbJournal::IsLive(m_base + ".mrj")) {
          for (long m = 1;; ++m) {
            const Child r = InChild(m, [&](auto) { storetest::OpenPod(m_base)->Close(); });
            ClearStaleLock();
            if (r.status == 0) break;
            ASSERT_EQ(r.status, vbio::kCrashStatus) << what << ", roll-back change " << m;
            ++rollbackKills;
          }
        }
        CheckAfterCrash(c.done, what);
      });
  EXPECT_GT(rollbackKills, 0);
  std::printf("crash loop: %ld crash points in the workload, %ld in roll-backs, %ld records "
              "checked, %ld lost\n",
              changes, rollbackKills, m_checked, m_lost);
}

TEST_F(CrashLoop, LargeTransactionReachesTheFilesBeforeItsCommit) {
  for (const Limits& limits : {kSpilling, kAppendingEarly}) {
    FreshDatabase();
    SmallCache small(limits);
    auto pod = storetest::OpenPod(m_base);
    const auto dataBefore = fs::file_size(m_base + ".mrb");
    const auto indexBefore = fs::file_size(m_base + ".mrx");
    {
      CLock lock(pod.get(), 0);
      for (const storetest::Step& s : m_steps) storetest::RunStep(pod.get(), s);
      // Written early, through the journal that can still undo them: every
      // changed page, or the appended ones.
      EXPECT_GT(fs::file_size(m_base + ".mrb"), dataBefore);
      EXPECT_GT(fs::file_size(m_base + ".mrx"), indexBefore);
      EXPECT_TRUE(vbJournal::IsLive(m_base + ".mrj"));
      lock.UnLock();
    }
    EXPECT_FALSE(vbJournal::IsLive(m_base + ".mrj"));
    EXPECT_EQ(storetest::ReadContent(pod.get(), kRows), storetest::ContentAfter(m_steps, m_steps.size()));
  }
}

TEST_F(CrashLoop, EveryChangeOfASpillingTransaction) {
  struct Case {
    const char* what;
    Limits limits;
  };
  const Case cases[] = {{"spilling", kSpilling}, {"appended pages written early", kAppendingEarly}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    m_checked = m_lost = 0;
    long inTransaction = 0;
    const long changes = EveryCrashPoint(
        [&](long n) { return RunSpillingWorkload(n, k.limits); },
        [&](const Child& c, const std::string& what) {
          if (c.done != static_cast<long>(Half())) {
            CheckAfterCrash(c.done, what);
            return;
          }
          // Inside the transaction: nothing of it, or all of it once committed.
          ++inTransaction;
          CheckAfterCrash(storetest::ContentAfter(m_steps, Half()),
                          storetest::ContentAfter(m_steps, m_steps.size()), what + ", small cache");
        });
    EXPECT_GT(inTransaction, 0);
    std::printf("crash loop with a small cache (%s): %ld crash points, %ld inside the large "
                "transaction, %ld records checked, %ld lost\n",
                k.what, changes, inTransaction, m_checked, m_lost);
  }
}

TEST_F(CrashLoop, EveryChangeAfterALargeTransaction) {
  long inLarge = 0;
  const long changes = EveryCrashPoint(
      [&](long n) { return RunAfterLargeTransactions(n); },
      [&](const Child& c, const std::string& what) {
        if (c.done != 0) {
          CheckAfterCrash(c.done, what);
          return;
        }
        // Inside the first large transaction: nothing of it, or all of it.
        ++inLarge;
        CheckAfterCrash(Content(), storetest::ContentAfter(m_steps, Half()), what + ", large");
      });
  EXPECT_GT(inLarge, 0);
  std::printf("crash loop after large transactions: %ld crash points, %ld records checked, %ld "
              "lost\n",
              changes, m_checked, m_lost);
}

TEST_F(CrashLoop, ReadOnlyOpeningRefusesAJournal) {
  // The first crash that leaves a journal behind.
  Child c;
  for (long n = 1;; ++n) {
    FreshDatabase();
    c = RunWorkload(n);
    ASSERT_EQ(c.status, vbio::kCrashStatus);
    ClearStaleLock();
    if (vbJournal::IsLive(m_base + ".mrj")) break;
  }
  const auto data = storetest::Bytes(m_base + ".mrb");
  const auto index = storetest::Bytes(m_base + ".mrx");
  {
    POD pod(m_base + ".mrb");
    MorvBaseKey key;
    EXPECT_THROW(pod.Open(m_base + ".mrb", m_base + ".mrx", key, vbINT32(registry::kTreeOrder),
                          vbDBReadOnly, 1, vbINT32(0), registry::kTreeSlots),
                 CReadOnlyFile);
  }
  EXPECT_NE(m_dir.LogText().find("unfinished change (" + m_base + ".mrj)"), std::string::npos);
  // Nothing was touched: the journal is still there for a read/write opening.
  EXPECT_TRUE(vbJournal::IsLive(m_base + ".mrj"));
  EXPECT_EQ(storetest::Bytes(m_base + ".mrb"), data);
  EXPECT_EQ(storetest::Bytes(m_base + ".mrx"), index);
  ClearStaleLock();
  CheckAfterCrash(c.done, "read/write opening after the refusal");
}

} // namespace
