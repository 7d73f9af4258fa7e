// The index tools: MIndexStats reports the header of every tree of the
// index; MIndexRebuildCheck compares the index with the data file or builds
// a new index from it, one record class after the other, each through its
// class's RebuildIndex.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "maintenance/Maintenance.h"
#include "maintenance/RebuildParts.h"
#include "maintenance/ToolFrame.h"
#include "store/vbFileIO.h"

namespace {

using namespace maintdetail;

struct DatabaseFiles {
  explicit DatabaseFiles(const std::string& base)
      : data(base + ".mrb"), index(base + ".mrx"), backup(index + ".old") {}
  std::string data, index, backup;
};

// The source name as the log's exception lines give it: folder and file.
std::string SourceName(const char* file) {
  const std::filesystem::path p(file);
  return (p.parent_path().filename() / p.filename()).string();
}

// Reports a failure of the family in the backup step and passes it over:
// the rebuild goes on without a backup.
void PassOver(const CMorvErr& e, int line) {
  LPrint("Recovering from exception %s in %s (%d)\n", e.what(), SourceName(__FILE__).c_str(), line);
  LPrint("Original index file does not exist.\n");
}

// Whether there is an index to keep as the backup while the new one takes
// its place, an older backup being out of the way; a failure here is passed
// over, and the new index then simply replaces whatever stands in its place.
bool IndexToBackUp(const DatabaseFiles& f) {
  try {
    MStatus(f.index);
    if (vbDatabase::Exists(f.backup) && !vbio::Remove(f.backup)) {
      LError("%s already exists and could not be deleted. Backup could not be made.\n",
             f.backup.c_str());
      throw CFileExists(__FILE__, __LINE__);
    }
    return true;
  } catch (const CMorvErr& e) {
    PassOver(e, __LINE__);
    return false;
  }
}

// Moves the index out of the way under the backup name; true when it did.
bool BackUpIndex(const DatabaseFiles& f) {
  try {
    if (!vbio::Rename(f.index, f.backup)) {
      const int err = errno;
      LError("Could not rename %s to %s\n", f.index.c_str(), f.backup.c_str());
      if (err == EACCES || err == EPERM) {
        LPrint("       %s already exists or could not be created.\n", f.backup.c_str());
        LPrint("       %s might be opened by another process.\n", f.index.c_str());
      } else if (err == ENOENT) {
        LPrint("       %s not found.\n", f.index.c_str());
      } else if (err == EINVAL) {
        LPrint("       Invalid characters used in a file name.\n");
      }
      throw CFileCreation(__FILE__, __LINE__);
    }
    LPrint("Renamed original index file (%s) to %s\n", f.index.c_str(), f.backup.c_str());
    return true;
  } catch (const CMorvErr& e) {
    PassOver(e, __LINE__);
    return false;
  }
}

// Puts the checked new index in place of the old one: the old one to the
// backup name, the new one to the index's name, the backup removed. Between
// the two renames the database has no index, which its next opening builds
// from the data file (the one the new index was just built from). backedUp
// tells the caller's failure handler where the old index is.
void PutNewIndexInPlace(const DatabaseFiles& f, const std::string& newIndex, bool hadIndex,
                        bool& backedUp) {
  backedUp = hadIndex && BackUpIndex(f);
  if (!vbio::Rename(newIndex, f.index)) {
    LError("Could not rename new file (%s) to %s\n", newIndex.c_str(), f.index.c_str());
    if (backedUp && vbio::Rename(f.backup, f.index))
      backedUp = false;
    throw CAccessViolation(__FILE__, __LINE__);
  }
  if (!vbio::SyncFolder(f.index))
    throw CFileWrite(__FILE__, __LINE__);
  if (backedUp) {
    vbio::Remove(f.backup);
    backedUp = false;
  }
}

// Files of revision A are refused before the database is opened on them:
// the trees of an index of that revision are not where this program looks
// for them, and closing the database would write their headers there.
// A rebuild replaces the index whatever its revision: only the data file
// counts then.
void RefuseOldRevisions(const DatabaseFiles& f, bool indexToo) {
  const struct {
    const std::string& file;
    const char* which;
    const char* advice;
  } files[] = {{f.data, "Data file", kRebuildBoth}, {f.index, "Index file", kRebuildIndex}};
  for (const auto& file : files) {
    if (&file.file == &f.index && !indexToo)
      continue;
    if (!vbDatabase::Exists(file.file))
      continue; // an index that the rebuild is about to create
    vbDatabase probe;
    probe.Open(file.file, vbDBReadOnly);
    RefuseRevisionA(probe, file.which, file.advice);
  }
}

void ReportTree(POD& pod, int slot) {
  if (slot >= registry::kTreeSlots) {
    LPrint("unknown, Tree (%d)\n", slot);
    return;
  }
  const vBtree* t = pod.Index(static_cast<unsigned>(slot));
  LPrint("%s, Tree (%d)\n", pszIndexDesc[slot], slot);
  LPrint("Class ID =          %d\n", static_cast<int>(t->GetTreeNumber()));
  LPrint("Root address =      %d\n", static_cast<int>(t->GetRoot()));
  LPrint("Number of entries = %d\n", static_cast<int>(t->GetKeyCount()));
  LPrint("Number of nodes =   %d\n", static_cast<int>(t->GetNodeCount()));
  LPrint("Btree order =       %d\n", static_cast<int>(t->GetOrder()));
  LPrint("Btree height =      %d\n", static_cast<int>(t->GetHeight()));
  LPrint("------------------------------\n");
}

// Runs every class's index check on the open database, with the
// operating-system lock on the index file (the caller holds the data file's).
void Compare(POD& pod, const DatabaseFiles& f) {
  OSFileLock indexLock(f.index);
  for (vbDatabase* file : {pod.DataFile(), pod.IndexFile()})
    PreCheck(file, false);
  EachIndexClass(pod, false, [](const vbRecordClass& cls, int n) {
    LPrint("%d %s objects are OK\n", n, pszIndexDesc[cls.slot]);
  });
  indexLock.Release();
}

} // namespace

void MIndexStats(const std::string& base, bool) {
  RunTool(__FILE__, __LINE__, mbanner::kIndexStats, base, [&] {
    const DatabaseFiles f(base);
    MStatus(f.data);
    MStatus(f.index);
    HeldDatabase held(f.data);
    RefuseOldRevisions(f, true);
    POD& pod = held.Open(f.data, f.index);
    OSFileLock dataLock(f.data), indexLock(f.index);
    for (int slot = 0; slot < pod.Slots()->Count(); ++slot)
      ReportTree(pod, slot);
    indexLock.Release();
    dataLock.Release();
    held.Close();
  });
}

void MIndexRebuildCheck(const std::string& base, const bool rebuild) {
  const DatabaseFiles f(base);
  bool backedUp = false;
  RunTool(
      __FILE__, __LINE__, rebuild ? mbanner::kIndexRebuild : mbanner::kIndexCompare, base,
      [&] {
        MStatus(f.data);
        if (!rebuild)
          MStatus(f.index);
        HeldDatabase held(f.data);
        OSFileLock dataLock(f.data);
        if (!rebuild) {
          RefuseOldRevisions(f, true);
          Compare(held.Open(f.data, f.index), f);
          dataLock.Release();
          held.Close();
          return;
        }
        // The new index is built and checked beside the old one, which stays
        // in place until the new one is whole.
        const bool hadIndex = IndexToBackUp(f);
        RefuseOldRevisions(f, false);
        const StudyFiles work(f.data);
        work.ClearWork();
        BuildIndexBeside(work, f.data, work.newIndex, true);
        PutNewIndexInPlace(f, work.newIndex, hadIndex, backedUp);
        dataLock.Release();
      },
      [&] {
        if (backedUp)
          LPrint("The original file was renamed to %s\n", f.backup.c_str());
      });
}
