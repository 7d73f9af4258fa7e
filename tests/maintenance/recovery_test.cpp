// Recovery as the C interface and the front end run it (a data-file rebuild,
// then a new index), after the index was lost or damaged in the ways it
// happens; and a tool that finds the journal of a crashed writer rolls it
// back before it reads anything.
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "maintenance/maintenance_fixture.h"
#include "session/CInput.h"
#include "session/POD.h"
#include "store/vbFileIO.h"
#include "store/vbJournal.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {

void Recover(const std::string& base) {
  MFileRebuild(base + ".mrb");
  MIndexRebuildCheck(base, true);
}

// Takes the keys of the given inputs out of the index, leaving the records.
void DropInputKeys(const std::string& base, std::initializer_list<long> ids) {
  OpenDatabase(base);
  POD* pod = GetPOD();
  CLock lock(pod, 0);
  for (long id : ids) {
    char name[vbPersistent::kKeyBufferSize];
    MorvBaseKey key(vbframe::MakeKey(1, {id, 0, 0}, name), vbINT32(0L), vbINT32(0L)), scratch;
    ASSERT_TRUE(pod->Index(static_cast<unsigned>(registry::CInput.slot))->Delete(key, scratch, true));
  }
  lock.UnLock();
  CloseDatabase();
}

} // namespace

// Every record whose block is intact comes back, whatever happened to the
// index; the comparison before the recovery fails, the one after passes.
TEST_F(MaintenanceTest, RecoveryAfterTheIndexIsLost) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* compareError; // what the comparison says before the recovery
  };
  const std::string index = FileBytes(Index());
  const Case cases[] = {
      {"index deleted", [&] { fs::remove(Index()); }, CNoFileExists::kText},
      {"index truncated behind its tree headers",
       [&] { WriteFile(Index(), index.substr(0, 1100)); }, CFileCorrupt::kText},
      {"index lost keys", [&] { DropInputKeys(m_base, {3, 6}); }, CIndexError::kText},
      {"index kept from before a compaction",
       [&] {
         MFileRebuild(Data());
         WriteFile(Index(), index);
       },
       CIndexError::kText},
  };
  const Snapshot before = TakeSnapshot(m_base);
  const std::string data = FileBytes(Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Data(), data);
    WriteFile(Index(), index);
    c.damage();
    EXPECT_EQ(FailureOf([&] { MIndexRebuildCheck(m_base, false); }), c.compareError);
    Recover(m_base);
    EXPECT_EQ(TakeSnapshot(m_base), before);
    EXPECT_NO_THROW(MIndexRebuildCheck(m_base, false));
    OpenDatabase(m_base);
    for (int id : {1, 3, 4, 6}) {
      CInput in(GetPOD());
      in.DB_ID = id;
      ASSERT_TRUE(in.GetObject()) << id;
      EXPECT_EQ(in.Name, "x" + std::to_string(id));
      EXPECT_EQ(double(in.UpperBound), 10.0 * id);
    }
    CloseDatabase();
  }
}

// A writer ended in the middle of its commit leaves the journal <base>.mrj;
// every tool rolls it back before anything else, so it sees, and leaves, the
// database as it was before the interrupted change.
TEST_F(MaintenanceTest, ToolsRollBackAJournalFirst) {
  struct Case {
    const char* what;
    std::function<void()> tool;
    bool reindex; // the tool moves records: a new index before the snapshot
  };
  const Case cases[] = {
      {"unlock", [&] { MForceUnlock(Data()); }, false},
      {"statistics", [&] { MFileStats(Data(), true); }, false},
      {"data file rebuild", [&] { MFileRebuild(Data()); }, true},
      {"index compare", [&] { MIndexRebuildCheck(m_base, false); }, false},
      {"index rebuild", [&] { MIndexRebuildCheck(m_base, true); }, false},
  };
  const Snapshot before = TakeSnapshot(m_base);
  const std::string data = FileBytes(Data()), index = FileBytes(Index());
  int journals = 0;
  for (const Case& c : cases) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", change " + std::to_string(n));
      WriteFile(Data(), data);
      WriteFile(Index(), index);
      fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        LogCapture quiet;
        OpenDatabase(m_base);
        vbio::CrashAtChange(n);
        Store(GetPOD(), In{.id = 9, .name = "x9"});
        CloseDatabase();
        _exit(0);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0)
        break; // the change was made whole: no crash left a journal
      ASSERT_EQ(WEXITSTATUS(status), vbio::kCrashStatus);
      rmdir((m_base + ".lck").c_str()); // what the ended writer held
      if (!vbJournal::IsLive(m_base + ".mrj"))
        continue; // the commit was done: the journal, if any, is idle
      ++journals;
      c.tool();
      EXPECT_FALSE(fs::exists(m_base + ".mrj"));
      if (c.reindex)
        MIndexRebuildCheck(m_base, true);
      EXPECT_EQ(TakeSnapshot(m_base), before);
    }
  }
  EXPECT_GT(journals, static_cast<int>(std::size(cases))) << "crashes that left a journal";
}

// A recovery (the data-file rebuild, then the index rebuild, as the C
// interface runs them) of a study with a damaged record, ended at each of
// its file changes (every write, rename and removal) as a crash would end
// it: once what the crash left is rolled back, the study is the old one, both
// files byte for byte, or the new one, whole.
class RecoveryCrash : public MaintenanceTest {
protected:
  // Ended as a crash ends it: on the disk's file system.
  RecoveryCrash() : MaintenanceTest(morvtest::Storage::kDisk) {}
};

TEST_F(RecoveryCrash, RecoveryEndedAtEveryChange) {
  {
    std::string bytes = FileBytes(Data());
    bytes[static_cast<std::size_t>(AddressOf(registry::CInput, {4, 0, 0})) + 20] ^= 0x10;
    WriteFile(Data(), bytes);
  }
  const std::string data = FileBytes(Data()), index = FileBytes(Index());
  const auto restore = [&] {
    WriteFile(Data(), data);
    WriteFile(Index(), index);
    for (const char* left : {".salvage", ".mrj", ".mrb.new", ".mrx.new", ".mrx.old", ".mrb.mrj"})
      fs::remove(m_base + left);
    for (const char* lock : {".lck", ".mrb.lck"})
      rmdir((m_base + lock).c_str()); // what an ended run held
  };
  // The whole recovery, for what it leaves.
  std::string newData, newIndexes[2];
  {
    const MRebuildReport report = MFileRebuild(Data());
    ASSERT_EQ(report.setAside.size(), 1u);
    newData = FileBytes(Data());
    newIndexes[0] = FileBytes(Index());
    MIndexRebuildCheck(m_base, true);
    newIndexes[1] = FileBytes(Index());
  }
  const Snapshot after = TakeSnapshot(m_base);
  ASSERT_EQ(after.size(), 11u);
  int kills = 0, old = 0, fresh = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("change " + std::to_string(n));
    restore();
    const int status = RunEndedAt(n, [&] { Recover(m_base); });
    if (status == 0)
      break;
    ASSERT_EQ(status, vbio::kCrashStatus);
    ++kills;
    for (const char* lock : {".lck", ".mrb.lck"})
      rmdir((m_base + lock).c_str());
    // Whoever takes the lock next rolls back what the journal holds.
    POD(Data()).RecoverJournal();
    EXPECT_FALSE(fs::exists(m_base + ".mrj"));
    if (FileBytes(Data()) == data) {
      ++old;
      EXPECT_TRUE(FileBytes(Index()) == index) << "the old index with the old data file";
      continue;
    }
    ++fresh;
    ASSERT_TRUE(FileBytes(Data()) == newData) << "neither the old data file nor the new one";
    // Between the index rebuild's two renames the study has no index; its
    // next opening builds one from the new data file.
    if (fs::exists(Index())) {
      EXPECT_TRUE(FileBytes(Index()) == newIndexes[0] || FileBytes(Index()) == newIndexes[1]);
    }
    OpenDatabase(m_base);
    CloseDatabase();
    EXPECT_EQ(TakeSnapshot(m_base), after);
  }
  EXPECT_GT(old, 0);
  EXPECT_GT(fresh, 0);
  std::printf("recovery ended at %d changes: %d left the old study, %d the new one\n", kills, old,
              fresh);
}
