/*
 * Runs the store's report functions on small databases built for each test and checks the printed
 * text. Report collects what a callback prints to a file and returns it as a string, which is
 * compared with a golden file or searched for single lines. The tests use object addresses as
 * Alloc returns them; the block itself starts 28 bytes lower.
 */
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "store/store_fixture.h"
#include "store/vbDatabase.h"
#include "store/vbStats.h"

namespace {

class Stats : public ::testing::Test {
protected:
  // Declared first because path is built from it; db, declared last, is destroyed before the
  // folder object.
  storetest::LoggedDir dir;
  std::string path = dir.file("s.vbd");
  vbDatabase db;

  // What report prints, with the temporary folder replaced by "<dir>".
  std::string Report(const std::function<void(FILE*)>& report) {
    const std::string out = dir.file("report.txt");
    // Mode "w" empties the file, so a second call in the same test returns its own output alone.
    FILE* f = fopen(out.c_str(), "w");
    report(f);
    fclose(f);
    std::string text = morvtest::ReadFile(out);
    // Cuts the separator and "s.vbd", 1 + 5 = 6 characters, which leaves the bare folder.
    const std::string folder = path.substr(0, path.size() - 6);
    // Ends because the replacement does not contain the folder's path.
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
      text.replace(at, folder.size(), "<dir>");
    return text;
  }
};

TEST_F(Stats, FreshFile) {
  db.Create(path, 0, 'C');
  EXPECT_TRUE(morvtest::MatchesGolden("store/stats_fresh.txt",
                                      Report([&](FILE* f) { VBDStats(f, &db); })));
}

TEST_F(Stats, BlocksDeletedRemovedAndBadChecksum) {
  db.Create(path, 0, 'C');
  // An object holding text, with its checksum.
  auto put = [&](const char* text, unsigned long n) {
    const vbINT32 at = db.Alloc(n, vbDBFirstFit);
    db.Write(text, n, at, false, true);
    db.WriteObjectChecksum(at);
    return at;
  };
  const vbINT32 a = put("twelve bytes", 12);
  const vbINT32 b = put("four", 4);
  const vbINT32 c = put("five", 4);
  const vbINT32 d = put("sixx", 4);
  db.Write("X", 1, a + 3, false, true); // the stored checksum no longer matches
  db.Delete(b, false);
  db.Remove(c);
  // The lock and VBStats take the block's address, hence d - 28.
  db.LockRecord(vbDBReadLock, d - 28);
  db.Flush();
  const std::string text = Report([&](FILE* f) {
    VBDStats(f, &db);
    for (const vbINT32 o : {a, b, c, d}) VBStats(f, &db, o - 28);
  });
  EXPECT_TRUE(morvtest::MatchesGolden("store/stats_blocks.txt", text));
}

TEST_F(Stats, DamagedFreeListAndOlderRevisions) {
  db.Create(path, 0, 'C');
  const vbINT32 a = db.Alloc(8, vbDBFirstFit);
  db.Delete(a, false);
  const vbUINT32 bad(0ul);
  // Zeroes the first four bytes of the block just deleted.
  db.Write(&bad, 4, a - 28, false, true);
  const std::string text = Report([&](FILE* f) { VBDStats(f, &db); });
  // The free space still counts the block: 28 + 8 object bytes + 4 for the checksum = 40.
  EXPECT_NE(text.find("Free Space:      40\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Deleted/Removed: 0/0 (-1)\n"), std::string::npos) << text;

  // Revision A: no lock header section, letter printed as stored.
  vbDatabase old;
  old.Create(dir.file("a.vbd"), 0, 'a');
  const std::string oldText = Report([&](FILE* f) { VBDStats(f, &old); });
  EXPECT_NE(oldText.find("Revision Letter:   A\n"), std::string::npos);
  EXPECT_EQ(oldText.find("Lock Header"), std::string::npos);
  vbDatabase none;
  // A blank revision letter is reported as the word Zero.
  none.Create(dir.file("n.vbd"), 0, ' ');
  EXPECT_NE(Report([&](FILE* f) { VBDStats(f, &none); }).find("Revision Letter:   Zero\n"),
            std::string::npos);
}

TEST_F(Stats, BlockReportOfNoBlockPrintsNothing) {
  db.Create(path, 0, 'C');
  db.Alloc(8, vbDBFirstFit);
  std::string text = "unset";
  EXPECT_THROW(text = Report([&](FILE* f) { VBStats(f, &db, 44); }), CSync);
  const std::string out = morvtest::ReadFile(dir.file("report.txt"));
  EXPECT_EQ(out, "");
}

TEST_F(Stats, VersionReport) {
  EXPECT_EQ(Report([](FILE* f) { EchoVBDVersion(f); }),
            "VBD Runtime Library Version:  3001\nVBD Runtime Library Revision: C\n");
}

} // namespace
