// The data-file reports: the header check PreCheck, the block walk
// VBStatistics, and the tools MFileStats and MFileCheck built on them.
#include <functional>

#include "maintenance/Maintenance.h"
#include "maintenance/maintenance_fixture.h"
#include "store/vbDatabase.h"

using namespace morvtest;

namespace {

// Runs report on a store opened on path (read/write) with the log captured;
// returns the log, and the exception's text in error ("" when none).
std::string Report(const std::string& path, const std::function<void(vbDatabase*)>& report,
                   std::string& error) {
  // The capture starts before the store is opened, so messages from opening it are in the returned
  // text too.
  LogCapture log;
  vbDatabase db;
  // Opening stays outside the try block: a store that cannot be opened ends the test with its
  // exception instead of being taken for the report's own failure.
  db.Open(path, vbDBReadWrite);
  error.clear();
  // The exception is caught here so that the log written up to the failure can still be compared.
  // Only CMorvErr counts as a result; other exceptions pass through.
  try {
    report(&db);
  } catch (const CMorvErr& e) {
    error = e.what();
  }
  return log.Text();
}

// Looks for each text separately from the start of the log, so neither the order of the lines nor
// extra output is checked. An empty list passes.
void ExpectLines(const std::string& log, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << log;
}

} // namespace

// Each case changes the header of an intact store and compares both the exception text and the
// log. Warnings, such as another revision letter, leave the error empty.
TEST(PreCheck, HeaderFindings) {
  TempDir dir;
  const std::string file = dir.file("s.mrb");
  // The four blocks start at 40, 90, 150 and 220 and the file ends at 300, so addresses such as
  // 41, 44 and 45 lie inside a block but are not the start of one.
  const std::vector<long> blocks = MakeStore(file, "NNDN");
  const std::string clean = ReadFile(file);
  const std::string size = std::to_string(clean.size());
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    // Passed on to PreCheck. An end-of-file word of 400 in this 300-byte file is an error with
    // true and goes unreported with false, while a bad heap start fails even with false.
    bool full;
    const char* error; // "" when the header passes
    std::vector<std::string> lines;
  };
  // Makes a damage function that overwrites one header word. The inner lambda copies the offset
  // and value because it runs after this call has returned.
  auto word = [](std::size_t at, std::uint32_t v) {
    return [=](std::string& b) { PutWordAt(b, at, v); };
  };
  const Case cases[] = {
      {"clean", [](std::string&) {}, true, "",
       {"Analyzing ", "\tChecking signature...OK\n", "\tChecking the HeapStart value...OK\n",
        "\tChecking the end of file...OK\n", "\tChecking the FreeSpace value...OK\n",
        "\tChecking the HighestVB value...OK\n", "\tChecking the version number...OK\n",
        "The file header checks OK!\n\n"}},
      {"revision A: a warning", [](std::string& b) { b[23] = 'A'; }, false, "",
       {"\tChecking signature...\n", "\tThe file revision letters do not match.\n",
        "\tCurrent File Revision: C\n\tThe file reads: A\n"
        "\tBackward compatibility rules will be enforced.\n\n",
        "The file header checks OK!\n\n"}},
      {"no revision letter", [](std::string& b) { b[23] = '\0'; }, false, "",
       {"\tThe file reads: no revision letter\n", "The file header checks OK!\n\n"}},
      {"heap start on no block", word(8, 44), false, CFileCorrupt::kText,
       {"\tChecking the HeapStart value...\n", "Bad HeapStart value!\n",
        "\tNo variable block found at file address: 44\n\n", "The file header has 1 errors!\n"}},
      {"end of file beyond the file, full", word(4, static_cast<std::uint32_t>(clean.size() + 100)),
       true, CFileCorrupt::kText,
       {"End of file error!\n",
        " Actual length (" + size + ") != allocated length (" +
            std::to_string(clean.size() + 100) + ")\n\n"}},
      {"end of file beyond the file, header only",
       word(4, static_cast<std::uint32_t>(clean.size() + 100)), false, "",
       {"The file header checks OK!\n\n"}},
      {"free-list head on no block", word(0, 41), true, CFileCorrupt::kText,
       {"Bad FreeSpace value!\n", "\tNo variable block found at file address: 41\n\n"}},
      {"highest block on no block", word(12, 41), true, CFileCorrupt::kText,
       {"Bad HighestVB value!\n", "\tNo variable block found at file address: 41\n\n"}},
      {"another version: a warning", word(24, 3000), true, "",
       {"File version numbers do not match.\n",
        "\tCurrent File Version = 3001\n\tThe file reads: 3000\n"
        "\tBackward compatibility rules will be enforced.\n\n",
        "The file header checks OK!\n\n"}},
      {"three errors",
       [&](std::string& b) {
         // Heap start, free-list head and highest block are all wrong here, at 44, 45 and 91. The
         // expected count of 3 shows that the check goes on after the first error and throws only
         // once all are counted.
         PutWordAt(b, 8, 44);
         PutWordAt(b, 0, 45);
         PutWordAt(b, 12, static_cast<std::uint32_t>(blocks[1] + 1));
       },
       true, CFileCorrupt::kText, {"The file header has 3 errors!\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from the intact bytes each time, since all cases share one file and damage would
    // otherwise add up.
    std::string bytes = clean;
    c.damage(bytes);
    WriteFile(file, bytes);
    std::string error;
    const std::string log = Report(file, [&](vbDatabase* db) { PreCheck(db, c.full); }, error);
    EXPECT_EQ(error, c.error);
    ExpectLines(log, c.lines);
  }
}

// Checks the totals of the block walk and how it gets past a damaged block. Totals include the
// 40-byte file header as used bytes, which is why a store without blocks reports 40 used.
TEST(VBStatistics, CountsAndDamage) {
  struct Case {
    const char* what;
    const char* statuses;
    int damagedBlock; // -1: none; else its check word is overwritten
    bool eachBlock;
    const char* error;
    std::vector<std::string> lines;
  };
  // The expected numbers follow from block lengths of 50, 60, 70 and 80 in order. For "NDRN", used
  // is 40 + 50 + 80 = 170 and empty is 60 + 70 = 130, so 170 of 300 gives 57%. D and R both count
  // as empty. For "NNN" with block 1 damaged, 40 + 50 + 70 = 160 of the 220 bytes are found.
  const Case cases[] = {
      {"no blocks", "", -1, false, "",
       {"No variable blocks found!\n\n",
        "\nBlocks: Used = 0 / Empty = 0 / Total = 0 Efficiency = 0%\n"
        "Bytes: Used = 40 / Empty = 0 / Total = 40 Efficiency = 100%\n"}},
      {"in use and free", "NDRN", -1, false, "",
       {"\nBlocks: Used = 2 / Empty = 2 / Total = 4 Efficiency = 50%\n"
        "Bytes: Used = 170 / Empty = 130 / Total = 300 Efficiency = 57%\n"}},
      {"one bad stretch between good blocks", "NNN", 1, false, "",
       {"Found bad variable block at address 90\n", "\tSearching for next good variable block...\n",
        "\nBlocks: Used = 2 / Empty = 0 / Total = 2 Efficiency = 100%\n",
        "Found 160 bytes, but file size is 220 bytes.\n", "Found 1 bad variable blocks.\n",
        "\tYou should rebuild this file to recover data!\n"}},
      {"nothing good after the damage", "NN", 1, false, CFileCorrupt::kText,
       {"Found bad variable block at address 90\n", "None found!\n\n"}},
      {"every block reported", "NDN", -1, true, "",
       {"Address      = 40\n", "Address      = 90\n", "Status       = D\n",
        "Address      = 150\n", "Record Lock Protect:     0\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = dir.file("s.mrb");
    const std::vector<long> blocks = MakeStore(file, c.statuses);
    // The test for -1 also keeps the store without blocks from indexing an empty vector.
    if (c.damagedBlock >= 0) {
      std::string bytes = ReadFile(file);
      // Overwrites the word at the block's start, so the walk no longer recognises a block there
      // and has to search onward. With "NNN" it finds the next one at 150; with "NN" nothing
      // follows and the walk ends in CFileCorrupt.
      PutWordAt(bytes, static_cast<std::size_t>(blocks[c.damagedBlock]), 0x12345678u);
      WriteFile(file, bytes);
    }
    std::string error;
    const std::string log =
        Report(file, [&](vbDatabase* db) { VBStatistics(db, c.eachBlock); }, error);
    EXPECT_EQ(error, c.error);
    ExpectLines(log, c.lines);
  }
}

TEST_F(MaintenanceTest, FileStatisticsReport) {
  // Kept to show that the statistics tool only reads: the data file must be the same byte for byte
  // afterwards.
  const std::string before = FileBytes(Data());
  MFileStats(Data(), true);
  EXPECT_TRUE(MatchesGolden("maintenance/file_stats.txt", Log()));
  EXPECT_TRUE(FileBytes(Data()) == before);
}

TEST(FileCheck, EveryBlockReported) {
  TempDir dir;
  const std::string file = dir.file("s.mrb");
  MakeStore(file, "NDRN");
  // A stored checksum that does not match is reported, not refused.
  std::string bytes = ReadFile(file);
  // The last block ends the file with its stored checksum, so flipping one bit of the final byte
  // spoils the checksum and leaves the object's data as it was.
  bytes[bytes.size() - 1] ^= 0x01;
  WriteFile(file, bytes);
  LogCapture log;
  MFileCheck(file);
  std::string text = log.Text();
  const std::string folder = dir.path().string();
  // The temporary folder differs from run to run, so its path is replaced before the comparison
  // with the golden text. The search restarts at the beginning each time and ends when no
  // occurrence is left.
  for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
    text.replace(at, folder.size(), "<dir>");
  EXPECT_TRUE(MatchesGolden("maintenance/file_check.txt", text));
  EXPECT_TRUE(ReadFile(file) == bytes);
}

// The check refuses a revision A file outright, whereas PreCheck only warns about the letter and
// passes the header.
TEST(FileCheck, RevisionARefused) {
  TempDir dir;
  const std::string file = dir.file("s.mrb");
  MakeStore(file, "NN");
  const std::string old = AsRevisionA(ReadFile(file), 2001);
  WriteFile(file, old);
  LogCapture log;
  // The log is examined after the throw, because the tool must have explained the refusal and
  // printed its end banner before the exception left it.
  EXPECT_THROW(MFileCheck(file), CFileNotReady);
  ExpectLines(log.Text(), {"You must update the files to the current file revision.\n",
                           "       File reads version A; current version is C.\n"
                           "       Please rebuild the data file and then rebuild the index file.\n",
                           "\n***** End -- Data File Check *****\n"});
  // Refusal must not upgrade or otherwise touch the file.
  EXPECT_TRUE(ReadFile(file) == old);
}
