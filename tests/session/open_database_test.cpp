// Opening, creating and closing a database: files, headers, tree headers and
// the three one-per-database records.
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "session/CDBCtrl.h"
#include "tasks/CDesignControl.h"
#include "results/CGPoint.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "session/RecordRegistry.h"
#include "session/session_fixture.h"
#include "store/vbFileIO.h"

namespace fs = std::filesystem;
using morvtest::ReadFile;
using morvtest::TempDir;

namespace {
// Reads a little-endian 32-bit value: the loop starts at the highest byte, offset + 3, and shifts
// each lower one in. Bytes go through unsigned char so that values from 0x80 up do not
// sign-extend. The bytes b9 0b 00 00 give 0x0bb9 = 3001. The caller must make sure that offset + 4
// lies within the string, as operator[] does not check.
std::int32_t Int32At(const std::string& bytes, size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<std::int32_t>(v);
}
} // namespace

TEST(OpenDatabase, NewDatabaseFilesAndHeaders) {
  TempDir dir;
  const std::string base = dir.file("study");
  vbio::CrashAtChange(0); // counts the file changes from here
  OpenDatabase(base);
  // Creating the files and making the three records is one commit: the
  // journal, the data file's pages, the index file's pages (each run of
  // pages one write) and the journal's removal.
  EXPECT_EQ(vbio::ChangesSoFar(), 4);
  ASSERT_NE(GetPOD(), nullptr);
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(fs::exists(base + ".lck")) << "no lock is held between transactions";
  CloseDatabase();
  EXPECT_EQ(GetPOD(), nullptr);

  // Both files are read after the close, and data is kept to be compared with the file again at
  // the end.
  const std::string data = ReadFile(base + ".mrb");
  const std::string index = ReadFile(base + ".mrx");
  // Data file: 40-byte header (revision C), then the three singleton records.
  ASSERT_GE(data.size(), 40u);
  EXPECT_EQ(data.substr(16, 8), "VBDBASEC");
  EXPECT_EQ(Int32At(data, 24), 3001);
  EXPECT_EQ(Int32At(data, 8), 40) << "heap start: no static area";
  EXPECT_EQ(Int32At(data, 4), static_cast<std::int32_t>(data.size())) << "end of file";
  EXPECT_EQ(Int32At(data, 0), 0) << "nothing freed yet";

  // Index: header, 25 x 40 bytes of tree slots, then the nodes.
  EXPECT_EQ(index.substr(16, 8), "VBDBASEC");
  EXPECT_EQ(Int32At(index, 8), 1040) << "heap start after the 1000-byte static area";
  for (int slot = 0; slot < 25; ++slot) {
    SCOPED_TRACE(slot);
    // The slot table follows the 40-byte file header, so slot 0 starts at 40 and slot 24 at 1000,
    // ending at 1040 where the heap begins.
    const size_t h = 40u * (slot + 1);
    EXPECT_EQ(Int32At(index, h + 0), 32) << "order";
    EXPECT_EQ(Int32At(index, h + 4), 76) << "entry size";
    EXPECT_EQ(Int32At(index, h + 16), 1) << "height";
    EXPECT_EQ(Int32At(index, h + 24), slot) << "tree number";
    // Only the three classes whose single record is made on creation have a key. An empty tree
    // still has one node and height 1, so those two checks are the same for all slots.
    const bool singleton = slot == registry::CGPoint.slot || slot == registry::CDBCtrl.slot ||
                           slot == registry::CDesignControl.slot;
    EXPECT_EQ(Int32At(index, h + 8), singleton ? 1 : 0) << "key count";
    EXPECT_EQ(Int32At(index, h + 12), 1) << "node count";
  }

  // The three records are there, with their defaults, after reopening.
  vbio::CrashAtChange(0);
  OpenDatabase(base + ".mrb");
  EXPECT_EQ(vbio::ChangesSoFar(), 0) << "opening a complete database writes nothing";
  POD* pod = GetPOD();
  CDBCtrl ctrl(pod);
  ASSERT_TRUE(ctrl.GetObject());
  EXPECT_EQ(long(ctrl.m_nNextInputID), 1);
  EXPECT_EQ(ctrl.m_TaskIDs.size(), 0u);
  CDesignControl dc(pod);
  ASSERT_TRUE(dc.GetObject());
  EXPECT_EQ(dc.ExeName, "analyze.exe");
  CGPoint gp(pod);
  ASSERT_TRUE(gp.GetObject());
  EXPECT_EQ(gp.NumUsedGPoints(), 0);
  EXPECT_EQ(ctrl.CountObjects(), 1);
  // Valid slots run from 0 to 24; 25 is the first past the table and gives null, not an exception.
  EXPECT_EQ(pod->Index(24) != nullptr, true);
  EXPECT_EQ(pod->Index(25), nullptr);
  CloseDatabase();
  // Reopening changed nothing.
  EXPECT_EQ(ReadFile(base + ".mrb"), data);
}

TEST(OpenDatabase, DataRecordBytesOfTheControlRecord) {
  TempDir dir;
  OpenDatabase(dir.file("study"));
  CDBCtrl ctrl(GetPOD());
  ASSERT_TRUE(ctrl.FindObject());
  // The address is taken while the database is open; it is the file offset at which the bytes are
  // looked up after the close.
  const long address = ctrl.GetAddress();
  EXPECT_EQ(ctrl.ObjectLength(), 24u);
  CloseDatabase();
  const std::string data = ReadFile(dir.file("study.mrb"));
  // Object header, version 2, task counter, three counters, empty list.
  const std::int32_t want[] = {16000, static_cast<std::int32_t>(address), 2, 1, 1, 1, 1, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Int32At(data, address + 4 * i), want[i]) << "word " << i;
}

TEST(OpenDatabase, NameVariants) {
  struct Case {
    const char* name;  // as given to OpenDatabase
    const char* data;  // files that exist afterwards; null: the name is refused
    const char* index;
  };
  // Of these spellings, .mrb and .MRB are taken as the extension, while the mixed-case .Mrb stays
  // part of the name and gets .mrb added. A bare .mrb counts as an empty name with its extension.
  // The two names with bytes outside ASCII are refused, with or without extension.
  const Case cases[] = {
      {"study", "study.mrb", "study.mrx"},
      {"study.mrb", "study.mrb", "study.mrx"},
      {"study.MRB", "study.mrb", "study.mrx"},
      {"study.Mrb", "study.Mrb.mrb", "study.Mrb.mrx"},
      {".mrb", ".mrb", ".mrx"},
      {"a.b", "a.b.mrb", "a.b.mrx"},
      {"st\xc3\xbc" "dy", nullptr, nullptr},
      {"\xe6\x95\xb0.mrb", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    OpenDatabase(dir.file("open-before")); // any failure closes it
    if (!c.data) {
      EXPECT_THROW(OpenDatabase(dir.file(c.name)), CNonASCIIDatabase);
      EXPECT_EQ(GetPOD(), nullptr);
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
          << "nothing but the first database's two files";
      continue;
    }
    OpenDatabase(dir.file(c.name));
    // Cutting the last 4 characters off the data name leaves the base it shares with the lock:
    // study.Mrb.mrb gives study.Mrb.lck.
    EXPECT_EQ(GetPOD()->LockName(),
              dir.file(std::string(c.data).substr(0, strlen(c.data) - 4) + ".lck"));
    CloseDatabase();
    EXPECT_TRUE(fs::exists(dir.file(c.data)));
    EXPECT_TRUE(fs::exists(dir.file(c.index)));
    EXPECT_EQ(MakeDatabaseNames(dir.file(c.name)).data, dir.file(c.data));
  }
}

TEST(OpenDatabase, RefusalsLeaveNoDatabaseOpen) {
  TempDir dir;
  OpenDatabase(dir.file("first"));
  CloseDatabase();

  // An existing data file without owner write permission.
  const std::string data = dir.file("first.mrb");
  chmod(data.c_str(), 0444);
  EXPECT_THROW(OpenDatabase(dir.file("first")), CFileNotWriteable);
  EXPECT_EQ(GetPOD(), nullptr);
  // Mode 0200 allows writing but not reading, which gives a different exception from the missing
  // write permission above.
  chmod(data.c_str(), 0200);
  EXPECT_THROW(OpenDatabase(dir.file("first")), CReadOnlyFile);
  // The data file gets its normal mode back first, so the next refusal can come only from the
  // index file.
  chmod(data.c_str(), 0644);
  const std::string index = dir.file("first.mrx");
  chmod(index.c_str(), 0444);
  EXPECT_THROW(OpenDatabase(dir.file("first")), CFileNotWriteable);
  chmod(index.c_str(), 0644);
  EXPECT_FALSE(fs::exists(dir.file("first.lck")));
}

TEST(OpenDatabase, VersionQueries) {
  TempDir dir;
  EXPECT_EQ(GetDBVersion(dir.file("missing.mrb")), -1);
  OpenDatabase(dir.file("study"));
  EXPECT_EQ(GetDBVersion(dir.file("study.mrb")), 3001);
  CloseDatabase();
  EXPECT_EQ(GetDBVersion(dir.file("study.mrb")), 3001) << "no database open: no lock needed";
  // patch starts at -1 because the expected value is 0: a call that left it alone would otherwise
  // pass.
  int major = 0, minor = 0, patch = -1;
  GetMorvBaseVersion(&major, &minor, &patch);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 21);
  EXPECT_EQ(patch, 0);
}

TEST(OpenDatabase, SecondOpenClosesTheFirst) {
  TempDir dir;
  OpenDatabase(dir.file("one"));
  POD* first = GetPOD();
  OpenDatabase(dir.file("two"));
  EXPECT_NE(GetPOD(), nullptr);
  // The lock name follows the database's name and so tells the two apart. Comparing pointers would
  // not do, since a new object may get the address of a freed one.
  EXPECT_NE(GetPOD()->LockName(), dir.file("one.lck"));
  (void)first;
  CloseDatabase();
  CloseDatabase(); // nothing open: nothing happens
  EXPECT_FALSE(IsOpen());
}

TEST(OpenDatabase, PODWithoutIndexAndSecondOpen) {
  TempDir dir;
  {
    // Opened without index: no slot table, and keyed operations refuse.
    POD pod(dir.file("plain.mrb"));
    MorvBaseKey key;
    // The 0 after vbDBReadWrite opens the data file without an index, where the later calls pass
    // 1. The index name is given, but no such file appears.
    pod.Open(dir.file("plain.mrb"), dir.file("plain.mrx"), key, vbINT32(32), vbDBReadWrite, 0,
             vbINT32(0), 25);
    EXPECT_EQ(pod.Slots(), nullptr);
    EXPECT_EQ(pod.Index(0), nullptr);
    EXPECT_FALSE(pod.RebuildIndex());
    EXPECT_FALSE(fs::exists(dir.file("plain.mrx")));
    EXPECT_THROW(pod.CreateIndex(dir.file("plain.mrx"), key, vbINT32(32)), CNoIndexSystem);
    CDBCtrl ctrl(&pod);
    EXPECT_THROW(ctrl.FindObject(), CNoIndex);
    EXPECT_THROW(CDBCtrl::RebuildIndex(&pod, false), CNoIndex);
  }
  // Leaves complete files behind, so that the POD below finds them and reports OpenedExisting.
  OpenDatabase(dir.file("study"));
  CloseDatabase();
  // A POD that opened existing files refuses a second Open.
  MorvBaseKey key;
  POD again(dir.file("study.mrb"));
  again.Open(dir.file("study.mrb"), dir.file("study.mrx"), key, vbINT32(32), vbDBReadWrite, 1,
             vbINT32(0), 25);
  EXPECT_TRUE(again.OpenedExisting());
  EXPECT_THROW(again.Open(dir.file("study.mrb"), dir.file("study.mrx"), key, vbINT32(32),
                          vbDBReadWrite, 1, vbINT32(0), 25),
               CDatabaseOpen);
}
