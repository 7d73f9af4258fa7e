// The data-file reports of the maintenance tools: the header check PreCheck,
// the block walk VBStatistics, and the two tools built on them, MFileStats
// and MFileCheck.
#include <algorithm>

#include "maintenance/Maintenance.h"
#include "maintenance/ToolFrame.h"
#include "store/vbStats.h"

namespace {

using maintdetail::kCurrentRevision;
using maintdetail::kDeleted;
using maintdetail::kInUse;
using maintdetail::kRemoved;

// 100 x part / whole, and 0 for a file without blocks.
double Efficiency(long long part, long long whole) {
  if (whole <= 0)
    return 0.0;
  const double e = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  // A share under half a percent is returned as exactly 0. One used block of 300 gives 0.33 and so
  // 0.0, while one of 150 gives 0.67 and prints as 1%.
  return e < 0.5 ? 0.0 : e;
}

// Whether a block header with a check word stands at address. anyRevision:
// either check word counts, whatever the file's revision (the heap start
// check), else only the revision's own. An address whose 16 bytes the file
// does not have holds none.
bool BlockStartsAt(vbDatabase& db, long long address, bool anyRevision) {
  vbBlockHeader h;
  // The test comes before the read, so a damaged address from the header is answered with false
  // and no read is tried. A block header that ends exactly at the last byte still passes: in a
  // file of 1000 bytes, 984 is the highest address accepted.
  if (address < 0 || address + static_cast<long long>(sizeof h) > db.FileLength())
    return false;
  db.Read(&h, sizeof h, static_cast<long>(address));
  if (anyRevision)
    return h.CheckWord == vbDatabase::VBDInternalCheckWord ||
           h.CheckWord == vbDatabase::VBDInternalCheckWordOld;
  return db.IsValid(h.CheckWord);
}

// One header check: "OK" when it holds, else the error lines; true when it
// holds.
template <class Fail> bool Check(const char* what, bool holds, Fail&& fail) {
  // The label is printed without a line end, so that "OK" lands on the same line. On failure the
  // line is closed first and the error lines follow below it.
  LPrint("\tChecking the %s...", what);
  if (holds) {
    LPrint("OK\n");
    return true;
  }
  LPrint("\n");
  // The callback only reports. Counting is left to the caller through the return value, which lets
  // PreCheck print a version mismatch without treating it as an error.
  fail();
  return false;
}

void NoBlockAt(const char* error, long long address) {
  LError("%s", error);
  LPrint("\tNo variable block found at file address: %d\n\n", static_cast<int>(address));
}

// There are three outcomes: without a store signature it throws, with all eight bytes equal it
// prints OK, and with a signature that differs from the current one it warns and returns, so the
// remaining header checks still run.
void CheckSignature(vbDatabase* db, const vbFileHeader& header) {
  LPrint("\tChecking signature...");
  if (!maintdetail::HasStoreSignature(header)) {
    LPrint("\n");
    LError("File header is damaged or does not exist\n\n");
    // The block walk runs before the throw so that the log still shows what blocks the file holds.
    // If the walk cannot reach the end of the file, its own CFileCorrupt leaves from here instead
    // of CWrongFileType.
    VBStatistics(db, false);
    throw CWrongFileType(__FILE__, __LINE__);
  }
  if (std::equal(header.Signature, header.Signature + 8, vbDatabase::VBDSignature)) {
    LPrint("OK\n");
    return;
  }
  // Another revision letter is no error: the store reads it by its rules.
  const char letter = header.Signature[7];
  LPrint("\n");
  LWarn("\tThe file revision letters do not match.\n");
  LPrint("\tCurrent File Revision: %c\n", kCurrentRevision);
  // A zero byte or a blank would be invisible in the log, so it is put in words.
  if (letter == 0 || letter == ' ')
    LPrint("\tThe file reads: no revision letter\n");
  else
    LPrint("\tThe file reads: %c\n", letter);
  LPrint("\tBackward compatibility rules will be enforced.\n\n");
}

} // namespace

// Checks the header as it stands in the file. The signature and the heap start are tested on each
// call; full adds the end of file, the free-space head, the highest block and the version. A
// missing signature throws at once, whereas the later errors are counted and thrown together, so
// one run logs them all.
void PreCheck(vbDatabase* db, bool full) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    vbFileHeader header;
    db->Read(&header, sizeof header, vbStartOfFile);
    LPrint("Analyzing %s header...\n", db->GetFileName().c_str());
    CheckSignature(db, header);
    int errors = 0;
    const long long heap = header.HeapStart.PackBits(), eof = header.EndOfFile.PackBits();
    // Equal values mean an empty heap. No block header can be expected at that address, so looking
    // for one would report a false error.
    if (heap == eof) {
      LPrint("\tChecking the HeapStart value...no variable blocks in the file.\n");
    } else if (!Check("HeapStart value", BlockStartsAt(*db, heap, true),
                      [&] { NoBlockAt("Bad HeapStart value!\n", heap); })) {
      ++errors;
    }
    if (full) {
      const long long size = db->FileLength();
      if (!Check("end of file", size == eof, [&] {
            LError("End of file error!\n");
            LPrint(" Actual length (%d) != allocated length (%d)\n\n", static_cast<int>(size),
                   static_cast<int>(eof));
          }))
        ++errors;
      // Zero stands for no such block and passes, here and for HighestVB below. Any other value
      // must lead to a block header with the check word of the file's own revision.
      const long long head = header.FreeSpace.PackBits();
      if (!Check("FreeSpace value", head == 0 || BlockStartsAt(*db, head, false),
                 [&] { NoBlockAt("Bad FreeSpace value!\n", head); }))
        ++errors;
      const long long highest = header.HighestVB.PackBits();
      if (!Check("HighestVB value", highest == 0 || BlockStartsAt(*db, highest, false),
                 [&] { NoBlockAt("Bad HighestVB value!\n", highest); }))
        ++errors;
      const int version = static_cast<int>(header.Version.PackBits());
      // Another version is no error either.
      Check("version number", version == long(vbDatabase::VBDVersion), [&] {
        LWarn("File version numbers do not match.\n");
        LPrint("\tCurrent File Version = %d\n", static_cast<int>(long(vbDatabase::VBDVersion)));
        LPrint("\tThe file reads: %d\n", version);
        LPrint("\tBackward compatibility rules will be enforced.\n\n");
      });
    }
    if (errors > 0) {
      LError("The file header has %d errors!\n", errors);
      throw CFileCorrupt(__FILE__, __LINE__);
    }
    LPrint("The file header checks OK!\n\n");
  });
}

// Walks the blocks from the first one to the end of the file, adds up counts and bytes, and logs
// them. Bad blocks the walk can get past lead only to warnings; a walk that finds no further good
// block throws before the totals are printed.
void VBStatistics(vbDatabase* db, bool eachBlock) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    const long long size = db->FileLength();
    db->ReadFileHdr();
    long long total = 0, used = 0, empty = 0, bad = 0;
    // The file header and the static area count as used bytes, so that the total can be compared
    // with the file size. With 100 such bytes, 300 in used blocks and 100 in free ones, the total
    // is 500, of which 400 are used: 80%.
    const long long start = db->FileHeaderSize() + db->StaticArea().PackBits();
    long long bytesTotal = start, bytesUsed = start, bytesEmpty = 0;
    LPrint("Searching %s for all variable blocks...\n", db->GetFileName().c_str());
    const long long first = db->FindFirstVB(vbINT32(0L)).PackBits();
    if (first == 0)
      LWarn("No variable blocks found!\n\n");
    const bool reachedEnd = maintdetail::WalkBlocks(
        *db, first, size,
        [&](long long pos, const vbBlockHeader& h) {
          const long long length = h.Length.PackBits();
          ++total;
          bytesTotal += length;
          if (h.Status == kInUse) {
            ++used;
            bytesUsed += length;
          } else if (h.Status == kDeleted || h.Status == kRemoved) {
            // A block with some other status is in the totals but in neither group, so used and
            // empty need not add up to the total.
            ++empty;
            bytesEmpty += length;
          }
          if (eachBlock)
            VBStats(fMLog, db, static_cast<long>(pos));
        },
        [&](long long pos) {
          // Only the number of bad places is kept. Their bytes are not added to bytesTotal, which
          // is one way the size comparison below comes to warn.
          ++bad;
          LWarn("Found bad variable block at address %d\n", static_cast<int>(pos));
          LPrint("\tSearching for next good variable block...\n");
        });
    if (!reachedEnd) {
      LPrint("None found!\n\n");
      throw CFileCorrupt(__FILE__, __LINE__);
    }
    LPrint("\nBlocks: Used = %d / Empty = %d / Total = %d Efficiency = %.0f%%\n",
           static_cast<int>(used), static_cast<int>(empty), static_cast<int>(total),
           Efficiency(used, total));
    LPrint("Bytes: Used = %d / Empty = %d / Total = %d Efficiency = %.0f%%\n",
           static_cast<int>(bytesUsed), static_cast<int>(bytesEmpty),
           static_cast<int>(bytesTotal), Efficiency(bytesUsed, bytesTotal));
    if (bytesTotal != size)
      LWarn("Found %d bytes, but file size is %d bytes.\n", static_cast<int>(bytesTotal),
            static_cast<int>(size));
    if (bad > 0) {
      LWarn("Found %d bad variable blocks.\n", static_cast<int>(bad));
      LPrint("\tYou should rebuild this file to recover data!\n");
    }
  });
}

// Logs the short header check and the store's statistics, then the block totals on request. A
// header that fails PreCheck throws, so no statistics follow it.
void MFileStats(const std::string& dataFile, bool blockStats) {
  maintdetail::RunTool(__FILE__, __LINE__, mbanner::kFileStats, dataFile, [&] {
    maintdetail::HeldStore store(dataFile, vbDBReadWrite);
    EchoVBDVersion(fMLog);
    PreCheck(&store.Db(), false);
    VBDStats(fMLog, &store.Db());
    if (blockStats)
      VBStatistics(&store.Db(), false);
    store.Release();
  });
}

// The thorough counterpart of MFileStats: it runs the full header check and logs each good block
// as well as the totals. The revision test comes ahead of both.
void MFileCheck(const std::string& dataFile) {
  maintdetail::RunTool(__FILE__, __LINE__, mbanner::kFileCheck, dataFile, [&] {
    maintdetail::HeldStore store(dataFile, vbDBReadWrite);
    maintdetail::RefuseRevisionA(store.Db(), "File", maintdetail::kRebuildBoth);
    PreCheck(&store.Db(), true);
    VBDStats(fMLog, &store.Db());
    VBStatistics(&store.Db(), true);
    store.Release();
  });
}
