// The new files of a rebuild: their names, the index built and checked beside
// the old one, the check of a new data file, and their replacing the
// originals.
#include <sys/stat.h>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "maintenance/ToolFrame.h"
#include "store/MorvBaseKey.h"
#include "store/vbCRC32.h"
#include "store/vbFileIO.h"
#include "store/vbJournal.h"

namespace maintdetail {

namespace {

// The name less its last four characters (an extension), as the database
// names its lock and journal.
std::string LessExtension(const std::string& name) {
  // Whatever the last four characters are, they go: "s.mrb" gives "s", but the work name
  // "s.mrb.new" gives "s.mrb". A name shorter than four characters gives an empty string.
  return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

// Reads four bytes as a little-endian number, the last byte first: 78 56 34 12 (hex) gives
// 0x12345678. The caller must make sure that at + 4 does not pass the end of bytes.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

} // namespace

// The pod is named after f.work, not after the database, so its lock is not the one the running
// tool already holds. The lock taken here covers the opening only; users of Pod() take their own.
WorkDatabase::WorkDatabase(const StudyFiles& f, const std::string& data, const std::string& index,
                           vbDatabaseAccessMode dataMode)
    : m_pod(f.work) {
  MorvBaseKey key;
  CLock lock(&m_pod, 0);
  m_pod.Open(data, index, key, vbINT32(registry::kTreeOrder), dataMode, 1, vbINT32(0),
             registry::kTreeSlots);
  lock.UnLock();
}

// For "s.mrb" the new files are "s.mrb.new" and "s.mrx.new". Members are initialized in the order
// of their declaration, so the class must declare index before newIndex and backup, and newData
// before work.
StudyFiles::StudyFiles(const std::string& dataFile)
    : data(dataFile), index(LessExtension(dataFile) + ".mrx"), newData(dataFile + ".new"),
      newIndex(index + ".new"), backup(index + ".old"), journal(LessExtension(dataFile) + ".mrj"),
      salvage(LessExtension(dataFile) + ".salvage"), work(newData) {}

// Results are ignored, since normally there is nothing left over to remove. rmdir takes away the
// lock folder only when it is empty.
void StudyFiles::ClearWork() const {
  vbio::Remove(newData);
  vbio::Remove(newIndex);
  vbio::Remove(LessExtension(work) + ".mrj");
  rmdir((LessExtension(work) + ".lck").c_str());
}

// Builds with one database object and checks with a second, opened after the first is closed. The
// caller ends up with either a checked index or an exception and no new index file.
void BuildIndexBeside(const StudyFiles& f, const std::string& data, const std::string& newIndex,
                      bool log) {
  try {
    vbio::Remove(newIndex);
    {
      // One lock scope for the whole build: one commit of the new index.
      WorkDatabase build(f, data, newIndex, vbDBReadOnly);
      CLock lock(&build.Pod(), 0);
      for (vbDatabase* file : {build.Pod().DataFile(), build.Pod().IndexFile()})
        PreCheck(file, false);
      EachIndexClass(build.Pod(), true, [&](const vbRecordClass& cls, int n) {
        if (log)
          LPrint("\t%d %s objects indexed\n", n, pszIndexDesc[cls.slot]);
      });
      lock.UnLock();
      build.Close();
    }
    // The check reads the files as they reached the disk.
    WorkDatabase check(f, data, newIndex, vbDBReadOnly);
    CLock lock(&check.Pod(), 0);
    EachIndexClass(check.Pod(), false, [&](const vbRecordClass& cls, int n) {
      // The check counts the records it matched; a differing key count means the tree holds keys
      // beyond those.
      if (long(check.Pod().Index(static_cast<unsigned>(cls.slot))->GetKeyCount()) != n)
        throw CIndexError(__FILE__, __LINE__);
    });
    // Slots equal registry positions, so with 22 classes this starts at slot 22: trees that belong
    // to no class must be empty.
    for (int slot = static_cast<int>(std::size(registry::kAll)); slot < registry::kTreeSlots;
         ++slot)
      if (long(check.Pod().Index(static_cast<unsigned>(slot))->GetKeyCount()) != 0)
        throw CIndexError(__FILE__, __LINE__);
    lock.UnLock();
    check.Close();
  } catch (...) {
    // Unwinding has already destroyed both the lock and the database object when this runs.
    vbio::Remove(newIndex);
    throw;
  }
}

void CheckNewDataFile(const std::string& file, long long objects) {
  vbDatabase db;
  db.Open(file, vbDBReadOnly);
  PreCheck(&db, true);
  const long long size = db.FileLength();
  long long found = 0;
  std::string bytes;
  const bool whole = WalkBlocks(
      db, db.GetHeapStart().PackBits(), size,
      [&](long long pos, const vbBlockHeader& h) {
        // The object's n bytes are followed by a four-byte checksum. For n = 284, 288 bytes are
        // read, the CRC covers the first 284 and is compared with the word at 284.
        const long long n = ObjectBytes(db, h);
        if (h.Status != kInUse || n < 8)
          throw CFileCorrupt(__FILE__, __LINE__);
        bytes.resize(static_cast<std::size_t>(n) + 4);
        db.Read(bytes.data(), static_cast<unsigned long>(bytes.size()),
                static_cast<long>(pos + db.VBHeaderSize()));
        if (vbCRC32(bytes.data(), static_cast<std::size_t>(n)) !=
            Word(bytes, static_cast<std::size_t>(n)))
          throw CChecksum(__FILE__, __LINE__);
        ++found;
      },
      [&](long long) { throw CFileCorrupt(__FILE__, __LINE__); });
  // The count catches blocks lost or added although each one found is intact; the header's end of
  // file must also match the real length.
  if (!whole || found != objects || db.GetEOF().PackBits() != size)
    throw CFileCorrupt(__FILE__, __LINE__);
  db.Close();
}

// Each pair is the new file, then the original it replaces. moves must not be empty, and the
// originals should share a folder, as only the first one's is synced.
void ReplaceFiles(const std::string& journal,
                  const std::vector<std::pair<std::string, std::string>>& moves) {
  for (const auto& [fresh, original] : moves) {
    struct stat st;
    if (stat(original.c_str(), &st) == 0)
      chmod(fresh.c_str(), st.st_mode & 07777);
  }
  // One rename is atomic by itself; two need the journal, or a crash between them would leave a
  // new file beside an old one.
  const bool journaled = moves.size() > 1;
  if (journaled) {
    std::vector<std::string> originals;
    for (const auto& move : moves)
      originals.push_back(move.second);
    vbJournal::Preserve(journal, originals);
  }
  try {
    for (const auto& [fresh, original] : moves) {
      if (!vbio::Rename(fresh, original)) {
        LError("Could not rename new file (%s) to %s\n", fresh.c_str(), original.c_str());
        throw CAccessViolation(__FILE__, __LINE__);
      }
    }
    if (!vbio::SyncFolder(moves.front().second))
      throw CFileWrite(__FILE__, __LINE__);
    // The commit: from here on a roll-back has nothing to restore.
    if (journaled && (!vbio::Remove(journal) || !vbio::SyncFolder(journal)))
      throw CFileRemove(__FILE__, __LINE__);
  } catch (...) {
    if (journaled) {
      // A failing roll-back is caught here so that the final throw still passes on the first
      // exception.
      try {
        vbJournal::RollBack(journal);
      } catch (...) {
        LPrint("     The original files will be restored from %s when the database is next "
               "opened\n",
               journal.c_str());
      }
    }
    throw;
  }
}

} // namespace maintdetail
