// MFileRebuild: compaction of a data file, the repair of a damaged one, and
// what a failure leaves.
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "maintenance/maintenance_fixture.h"
#include "store/vbFileIO.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {
constexpr std::size_t kBlockHeader = 28; // revision C
} // namespace

// Free blocks between the blocks in use are left out; the objects follow the
// 40-byte header back to back, each with its own new address and a correct
// checksum. The object whose stored checksum was wrong is not copied (under
// a fresh checksum it would pass for intact): it is set aside whole in the
// salvage file, with its class, key and offset, and the report names it.
TEST(FileRebuild, BlocksInUseBackToBack) {
  TempDir dir;
  const std::string file = dir.file("s.mrb");
  const std::vector<long> blocks = MakeStore(file, "NDRN");
  std::string old = ReadFile(file);
  old[old.size() - 1] ^= 0x01; // the last object's stored checksum
  WriteFile(file, old);
  LogCapture log;
  const MRebuildReport report = MFileRebuild(file);

  const std::string now = ReadFile(file);
  const std::size_t first = 50, last = 80; // the lengths of blocks 0 and 3
  ASSERT_EQ(now.size(), 40 + first);
  EXPECT_EQ(now.substr(16, 8), "VBDBASEC");
  EXPECT_EQ(WordAt(now, 0), 0u) << "no free list";
  EXPECT_EQ(WordAt(now, 4), now.size()) << "end of file";
  EXPECT_EQ(WordAt(now, 8), 40u) << "heap start";
  EXPECT_EQ(WordAt(now, 12), 40u) << "highest block";
  const std::size_t object = 40 + kBlockHeader;
  EXPECT_EQ(WordAt(now, 40 + 4), first);
  EXPECT_EQ(WordAt(now, 40 + 8), static_cast<std::uint32_t>('N'));
  EXPECT_EQ(WordAt(now, object), WordAt(old, blocks[0] + kBlockHeader)) << "class ID";
  EXPECT_EQ(WordAt(now, object + 4), object) << "own address";
  const std::size_t body = first - kBlockHeader - 4 - 8;
  EXPECT_EQ(now.substr(object + 8, body), old.substr(blocks[0] + kBlockHeader + 8, body));
  vbDatabase db;
  db.Open(file, vbDBReadOnly);
  EXPECT_TRUE(db.ReadObjectChecksum(static_cast<long>(object), nullptr, nullptr));
  db.Close();

  ASSERT_EQ(report.setAside.size(), 1u);
  const MSetAside& s = report.setAside[0];
  EXPECT_EQ(s.kind, MSetAside::kChecksum);
  EXPECT_EQ(s.offset, blocks[3]);
  EXPECT_EQ(s.bytes, static_cast<long long>(last));
  EXPECT_EQ(s.classID, 4000) << "as its object header reads";
  EXPECT_FALSE(s.keyFromIndex) << "the store has no index";
  EXPECT_EQ(report.salvageFile, dir.file("s.salvage"));
  const std::string salvage = ReadFile(dir.file("s.salvage"));
  EXPECT_NE(salvage.find("  " + s.Describe() + "\n" +
                         maintdetail::HexLines(old.substr(static_cast<std::size_t>(blocks[3]), last),
                                               blocks[3])),
            std::string::npos)
      << salvage;
  EXPECT_FALSE(fs::exists(file + ".new"));
  EXPECT_FALSE(fs::exists(dir.file("s.mrx"))) << "a store without an index gets none";
  std::string text = log.Text();
  const std::string folder = dir.path().string();
  for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
    text.replace(at, folder.size(), "<dir>");
  EXPECT_TRUE(MatchesGolden("maintenance/file_rebuild.txt", text));
}

// Compaction of the study and a new index give back every record byte for
// byte; the index kept from before the compaction no longer matches.
TEST_F(MaintenanceTest, CompactionKeepsEveryRecord) {
  const Snapshot before = TakeSnapshot(m_base);
  ASSERT_EQ(before.size(), 12u);
  const std::size_t oldSize = FileBytes(Data()).size();
  const std::string oldIndex = FileBytes(Index());
  EXPECT_TRUE(MFileRebuild(Data()).Clean());
  EXPECT_LT(FileBytes(Data()).size(), oldSize) << "the two removed inputs' blocks are gone";
  // The new index came with the new data file.
  EXPECT_EQ(TakeSnapshot(m_base), before);
  m_log.Clear();
  MIndexRebuildCheck(m_base, false);
  EXPECT_NE(Log().find("4 CInput - GUI objects are OK\n"), std::string::npos) << Log();

  // The index from before the compaction leads to where the records were.
  WriteFile(Index(), oldIndex);
  m_log.Clear();
  EXPECT_THROW(MIndexRebuildCheck(m_base, false), CIndexError);
  EXPECT_EQ(Log().find("CInput - GUI objects are OK"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Index file does not match the data file"), std::string::npos);
  MIndexRebuildCheck(m_base, true);
  EXPECT_EQ(TakeSnapshot(m_base), before);
}

// Damage of the data file, injected one kind at a time into the study: what
// the rebuild reports, and which records a rebuild and a new index bring
// back. The study holds 12 records in 12 blocks in use and 2 free blocks.
TEST_F(MaintenanceTest, RepairOfInjectedDamage) {
  const Snapshot before = TakeSnapshot(m_base);
  const long input3 = AddressOf(registry::CInput, {3, 0, 0});
  const long input4 = AddressOf(registry::CInput, {4, 0, 0});
  const long aux8 = AddressOf(registry::CAuxiliary, {8, 0, 0});
  const std::string clean = FileBytes(Data()), cleanIndex = FileBytes(Index());
  const std::vector<long> blocks = Blocks(clean);
  ASSERT_EQ(blocks.size(), 14u);
  ASSERT_EQ(blocks.back() + static_cast<long>(kBlockHeader), aux8) << "the link is stored last";
  // The free list: the block of input 5 (removed last), then that of input 2.
  const std::size_t head = WordAt(clean, 0);
  const std::size_t second = WordAt(clean, head + 12);
  ASSERT_NE(second, 0u);
  ASSERT_EQ(WordAt(clean, second + 12), 0u);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int written, unrecoverable;
    bool checksumWarning;
    Snapshot survivors;
    bool statsFail;      // the block statistics end on the damage
    const char* setAside; // what the report names ("" nothing)
  };
  const Case cases[] = {
      {"bad block header", [&](std::string& b) { PutWordAt(b, input3 - kBlockHeader, 0x0BADF00Du); },
       11, 1, false, Without(before, registry::CInput, {3, 0, 0}), false,
       "the index had there: CInput (3)"},
      {"flipped checksum",
       [&](std::string& b) {
         const std::size_t length = WordAt(b, input4 - kBlockHeader + 4);
         b[input4 - kBlockHeader + length - 2] ^= 0x40;
       },
       11, 0, true, Without(before, registry::CInput, {4, 0, 0}), false,
       "CInput (4) at offset"},
      {"truncated file", [&](std::string& b) { b.resize(b.size() - 20); }, 11, 1, false,
       Without(before, registry::CAuxiliary, {8, 0, 0}), true, "the index had there: CAuxiliary (8)"},
      {"free-list cycle", [&](std::string& b) { PutWordAt(b, second + 12, head); }, 12, 0, false,
       before, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = clean;
    c.damage(bytes);
    WriteFile(Data(), bytes);
    WriteFile(Index(), cleanIndex);
    // Every walk ends, whatever the damage.
    if (c.statsFail)
      EXPECT_THROW(MFileStats(Data(), true), CFileCorrupt);
    else
      EXPECT_NO_THROW(MFileStats(Data(), true));
    m_log.Clear();
    const MRebuildReport report = MFileRebuild(Data());
    MIndexRebuildCheck(m_base, true);
    EXPECT_EQ(report.Clean(), *c.setAside == 0) << report.Listing() << Log();
    if (*c.setAside) {
      ASSERT_EQ(report.setAside.size(), 1u);
      EXPECT_NE(report.setAside[0].Describe().find(c.setAside), std::string::npos)
          << report.setAside[0].Describe();
    }
    const std::string log = Log();
    const std::string counts[] = {
        std::to_string(c.written) + " variable blocks were written (",
        "2 variable blocks were compressed out (",
        std::to_string(c.unrecoverable) + " unrecoverable blocks were found\n"};
    for (const std::string& line : counts)
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("does not match stored checksum") != std::string::npos, c.checksumWarning)
        << log;
    EXPECT_EQ(log.find("Bad blocks existed. The index file MUST be rebuilt!") != std::string::npos,
              c.unrecoverable > 0);
    EXPECT_EQ(TakeSnapshot(m_base), c.survivors);
    // The repaired database opens and takes new records.
    OpenDatabase(m_base);
    Store(GetPOD(), In{.id = 9, .name = "x9"});
    CloseDatabase();
    EXPECT_NO_THROW(MFileCheck(Data()));
  }
}

// A rebuild that fails leaves the original file byte for byte.
TEST(FileRebuild, FailureLeavesTheOriginal) {
  struct Case {
    const char* what;
    const char* statuses;
    std::function<void(const std::string& file, std::string& bytes)> prepare;
    const char* error;
  };
  const Case cases[] = {
      {"the new file cannot be made", "NDN",
       [](const std::string& file, std::string&) { fs::create_directory(file + ".new"); },
       CFileCreation::kText},
      {"damaged header", "NDN",
       [](const std::string&, std::string& b) { PutWordAt(b, 8, 44); }, CFileCorrupt::kText},
      {"a free list but no block", "NN",
       [](const std::string&, std::string& b) {
         // The heap start has a check word, but no block is whole.
         PutWordAt(b, 44, 0);
         PutWordAt(b, 90, 0x0BADF00Du);
         PutWordAt(b, 0, 90);
       },
       CFileCorrupt::kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir.file("s.mrb");
    MakeStore(file, c.statuses);
    std::string bytes = ReadFile(file);
    c.prepare(file, bytes);
    WriteFile(file, bytes);
    LogCapture log;
    EXPECT_EQ(FailureOf([&] { MFileRebuild(file); }), c.error);
    EXPECT_TRUE(ReadFile(file) == bytes);
    EXPECT_NE(log.Text().find("***** End -- Rebuild Data File *****\n\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("s.lck")));
  }
}

// A rebuild ended at each of its file changes, as a crash would end it,
// leaves the original file whole; run to its end it leaves the rebuilt one.
TEST(FileRebuild, CrashAtEveryChangeKeepsTheOriginal) {
  TempDir dir;
  const std::string file = dir.file("s.mrb");
  MakeStore(file, "NDRNNDN");
  const std::string original = ReadFile(file);
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    WriteFile(file, original);
    fs::remove(file + ".new");
    const int status = RunEndedAt(n, [&] { MFileRebuild(file); });
    rmdir(dir.file("s.lck").c_str()); // what the ended run held
    if (status == 0) {
      EXPECT_GT(n, 1) << "the rebuild changes files";
      EXPECT_NE(ReadFile(file), original);
      EXPECT_FALSE(fs::exists(file + ".new"));
      break;
    }
    ASSERT_EQ(status, vbio::kCrashStatus);
    EXPECT_TRUE(ReadFile(file) == original);
  }
}
