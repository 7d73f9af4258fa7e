// The index tools: the tree report, the comparison of the index with the data
// file, and the rebuild of the index, with and without an index to start from.
#include <filesystem>

#include "maintenance/Maintenance.h"
#include "maintenance/maintenance_fixture.h"

namespace fs = std::filesystem;
using namespace morvtest;


// The tree report and the comparison of a consistent database report whole
// and change no byte.
TEST_F(MaintenanceTest, ReportsChangeNothing) {
  struct Case {
    const char* golden;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"maintenance/index_stats.txt", [&] { MIndexStats(m_base, false); }},
      {"maintenance/index_compare.txt", [&] { MIndexRebuildCheck(m_base, false); }},
  };
  const std::string data = FileBytes(Data()), index = FileBytes(Index());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    m_log.Clear();
    c.run();
    EXPECT_TRUE(MatchesGolden(c.golden, Log()));
    EXPECT_TRUE(FileBytes(Data()) == data);
    EXPECT_TRUE(FileBytes(Index()) == index);
  }
}

TEST_F(MaintenanceTest, RebuildWithoutAnIndex) {
  const Snapshot before = TakeSnapshot(m_base);
  fs::remove(Index());
  MIndexRebuildCheck(m_base, true);
  EXPECT_TRUE(MatchesGolden("maintenance/index_rebuild_missing.txt", Log()));
  EXPECT_EQ(TakeSnapshot(m_base), before);
  EXPECT_FALSE(fs::exists(Index() + ".old"));
}

TEST_F(MaintenanceTest, RebuildReplacesTheIndexAndDropsTheBackup) {
  const Snapshot before = TakeSnapshot(m_base);
  WriteFile(Index() + ".old", "an older backup"); // replaced, then removed
  MIndexRebuildCheck(m_base, true);
  const std::string log = Log();
  EXPECT_NE(log.find("Renamed original index file (<dir>/study.mrx) to <dir>/study.mrx.old\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\t4 CInput - GUI objects indexed\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(Index() + ".old"));
  EXPECT_EQ(TakeSnapshot(m_base), before);
}

// Two records under one key: the comparison finds the second copy's key
// leading to the first, and a rebuild cannot add the key twice. The failed
// rebuild leaves the original index in its place, byte for byte, and no work
// file behind.
TEST_F(MaintenanceTest, RecordsTheIndexCannotHold) {
  DuplicateObject(Data(), AddressOf(registry::CResp, {2, 0, 0}));
  const std::string index = FileBytes(Index());
  EXPECT_THROW(MIndexRebuildCheck(m_base, false), CIndexError);
  EXPECT_NE(Log().find("4 CInput - GUI objects are OK\n"), std::string::npos);
  EXPECT_EQ(Log().find("CResp - GUI objects are OK"), std::string::npos);
  EXPECT_TRUE(FileBytes(Index()) == index);

  m_log.Clear();
  EXPECT_THROW(MIndexRebuildCheck(m_base, true), CDuplicateEntry);
  const std::string log = Log();
  EXPECT_EQ(log.find("The original file was renamed to"), std::string::npos) << log;
  EXPECT_NE(log.find("\n***** End -- Rebuild Index File *****\n\n"), std::string::npos);
  EXPECT_TRUE(FileBytes(Index()) == index);
  for (const char* left : {".mrx.old", ".mrx.new", ".lck", ".mrb.lck", ".mrb.mrj"})
    EXPECT_FALSE(fs::exists(m_base + left)) << left;
}

// Files of revision A are refused before anything is read. (A rebuild does
// not refuse an index of revision A: it replaces it.)
TEST_F(MaintenanceTest, RevisionARefused) {
  const std::function<void()> stats = [&] { MIndexStats(m_base, false); };
  const std::function<void()> compare = [&] { MIndexRebuildCheck(m_base, false); };
  const std::function<void()> rebuild = [&] { MIndexRebuildCheck(m_base, true); };
  struct Case {
    const char* what;
    const char* file; // whose revision letter becomes 'A'
    std::function<void()> tool;
    const char* lines;
  };
  const char* dataLines = "       Data file reads version A; current version is C.\n"
                          "       Please rebuild the data file and then rebuild the index file.\n";
  const char* indexLines = "       Index file reads version A; current version is C.\n"
                           "       Please rebuild the index file.\n";
  const Case cases[] = {
      {"data file, statistics", ".mrb", stats, dataLines},
      {"data file, compare", ".mrb", compare, dataLines},
      {"data file, rebuild", ".mrb", rebuild, dataLines},
      {"index file, statistics", ".mrx", stats, indexLines},
      {"index file, compare", ".mrx", compare, indexLines},
  };
  const std::string data = FileBytes(Data()), index = FileBytes(Index());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Data(), data);
    WriteFile(Index(), index);
    std::string bytes = FileBytes(m_base + c.file);
    bytes[23] = 'A';
    WriteFile(m_base + c.file, bytes);
    m_log.Clear();
    EXPECT_THROW(c.tool(), CFileNotReady);
    const std::string log = Log();
    EXPECT_NE(log.find("You must update the files to the current file revision.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(c.lines), std::string::npos) << log;
    EXPECT_TRUE(FileBytes(m_base + c.file) == bytes);
  }
}
