// The index tools: MIndexStats reports the header of every tree of the
// index; MIndexRebuildCheck compares the index with the data file or builds
// a new index from it, one record class after the other, each through its
// class's RebuildIndex.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "maintenance/Maintenance.h"
#include "maintenance/ToolFrame.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CGPoint.h"
#include "results/CIter.h"
#include "results/CRApproxMod.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/CResult.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CMessage.h"
#include "session/CResp.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"

namespace {

using namespace maintdetail;

// The record classes of the index, in the order in which it is checked or
// rebuilt: the slot order.
struct IndexClass {
  const vbRecordClass* cls;
  int (*rebuild)(POD*, bool);
};

constexpr IndexClass kIndexClasses[] = {
    {&registry::CInput, &CInput::RebuildIndex},
    {&registry::CAuxiliary, &CAuxiliary::RebuildIndex},
    {&registry::CTask, &CTask::RebuildIndex},
    {&registry::CDVar, &CDVar::RebuildIndex},
    {&registry::CDResp, &CDResp::RebuildIndex},
    {&registry::CDCons, &CDCons::RebuildIndex},
    {&registry::CDObj, &CDObj::RebuildIndex},
    {&registry::CDLink, &CDLink::RebuildIndex},
    {&registry::CDEqn, &CDEqn::RebuildIndex},
    {&registry::CApproxModels, &CApproxModels::RebuildIndex},
    {&registry::CResult, &CResult::RebuildIndex},
    {&registry::CDPoint, &CDPoint::RebuildIndex},
    {&registry::CIter, &CIter::RebuildIndex},
    {&registry::CDSet, &CDSet::RebuildIndex},
    {&registry::CGPoint, &CGPoint::RebuildIndex},
    {&registry::CDBCtrl, &CDBCtrl::RebuildIndex},
    {&registry::CRDOE, &CRDOE::RebuildIndex},
    {&registry::CDesignControl, &CDesignControl::RebuildIndex},
    {&registry::CResp, &CResp::RebuildIndex},
    {&registry::CResidual, &CResidual::RebuildIndex},
    {&registry::CMessage, &CMessage::RebuildIndex},
    {&registry::CRApproxMod, &CRApproxMod::RebuildIndex},
};

// Every registered class is rebuilt, and in the registry's (slot) order.
constexpr bool InRegistryOrder() {
  if (std::size(kIndexClasses) != std::size(registry::kAll))
    return false;
  for (std::size_t i = 0; i < std::size(kIndexClasses); ++i)
    if (kIndexClasses[i].cls != registry::kAll[i] || kIndexClasses[i].cls->slot != int(i))
      return false;
  return true;
}
static_assert(InRegistryOrder(), "one index class per registry row, in slot order");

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

// Moves the index out of the way under the backup name, replacing an older
// backup; true when it did. Any failure of the family here is reported and
// passed over: the rebuild goes on and creates a new index beside whatever
// is left.
bool BackUpIndex(const DatabaseFiles& f) {
  try {
    MStatus(f.index);
    if (vbDatabase::Exists(f.backup) && remove(f.backup.c_str()) != 0) {
      LError("%s already exists and could not be deleted. Backup could not be made.\n",
             f.backup.c_str());
      throw CFileExists(__FILE__, __LINE__);
    }
    if (rename(f.index.c_str(), f.backup.c_str()) != 0) {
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
    LPrint("Recovering from exception %s in %s (%d)\n", e.what(), SourceName(__FILE__).c_str(),
           __LINE__);
    LPrint("Original index file does not exist.\n");
    return false;
  }
}

// Files of revision A are refused before the database is opened on them:
// the trees of an index of that revision are not where this program looks
// for them, and closing the database would write their headers there.
void RefuseOldRevisions(const DatabaseFiles& f) {
  const struct {
    const std::string& file;
    const char* which;
    const char* advice;
  } files[] = {{f.data, "Data file", kRebuildBoth}, {f.index, "Index file", kRebuildIndex}};
  for (const auto& file : files) {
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

// Runs every class's RebuildIndex on the open database, with the
// operating-system lock on the index file (the caller holds the data file's).
void RebuildOrCompare(POD& pod, const DatabaseFiles& f, bool rebuild) {
  OSFileLock indexLock(f.index);
  // The headers as this run has them (an index just created has its trees'
  // nodes already); the lock's release would write them only at the end.
  for (vbDatabase* file : {pod.DataFile(), pod.IndexFile()}) {
    file->WriteFileHdr();
    PreCheck(file, false);
  }
  for (const IndexClass& c : kIndexClasses) {
    const int n = c.rebuild(&pod, rebuild);
    if (rebuild)
      LPrint("\t%d %s objects indexed\n", n, pszIndexDesc[c.cls->slot]);
    else
      LPrint("%d %s objects are OK\n", n, pszIndexDesc[c.cls->slot]);
  }
  indexLock.Release();
}

} // namespace

void MIndexStats(const std::string& base, bool) {
  RunTool(__FILE__, __LINE__, mbanner::kIndexStats, base, [&] {
    const DatabaseFiles f(base);
    MStatus(f.data);
    MStatus(f.index);
    HeldDatabase held(f.data);
    RefuseOldRevisions(f);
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
        // Both locks come before the index is moved: neither another
        // process nor another maintenance run may use the database between
        // the move and the new index.
        HeldDatabase held(f.data);
        OSFileLock dataLock(f.data);
        if (rebuild)
          backedUp = BackUpIndex(f);
        const bool fresh = !vbDatabase::Exists(f.index);
        try {
          RefuseOldRevisions(f);
          RebuildOrCompare(held.Open(f.data, f.index), f, rebuild);
          dataLock.Release();
          held.Close();
        } catch (...) {
          // A partial index would pass for a whole one at the next opening
          // and hide the records it lacks; without it the next opening
          // rebuilds again.
          if (rebuild && fresh) {
            try {
              held.Close();
            } catch (...) {
              // In the log; the partial index goes all the same.
            }
            remove(f.index.c_str());
          }
          throw;
        }
        if (rebuild && backedUp)
          remove(f.backup.c_str());
      },
      [&] {
        if (backedUp)
          LPrint("The original file was renamed to %s\n", f.backup.c_str());
      });
}
