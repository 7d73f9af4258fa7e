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
