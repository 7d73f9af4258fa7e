#include "session/OpenDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "maintenance/Maintenance.h"
#include "session/CAuxiliary.h"
#include "session/CDBCtrl.h"
#include "tables/CDEqn.h"
#include "tasks/CDesignControl.h"
#include "results/CGPoint.h"
#include "session/CLock.h"
#include "session/LockDir.h"
#include "morvkit/CMUtil.h"
#include "journal/Journal.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/vbDatabase.h"
#include "store/vbRecord.h"

POD* pPOD = nullptr;

namespace {
constexpr int kVersionMajor = 6, kVersionMinor = 21, kVersionPatch = 0;

bool Exists(const std::string& path, struct stat& st) { return stat(path.c_str(), &st) == 0; }

// Only the owner bits count; tests run as root, so access() would not do.
void CheckPermissions(const std::string& path) {
  struct stat st;
  if (!Exists(path, st))
    return;
  if (!(st.st_mode & S_IRUSR))
    throw CReadOnlyFile(__FILE__, __LINE__);
  if (!(st.st_mode & S_IWUSR))
    throw CFileNotWriteable(__FILE__, __LINE__);
}

template <class Record> void EnsureSingleton(POD* pod) {
  Record rec(pod);
  if (!rec.FindObject())
    rec.WriteObject(false);
}

// The header of a data file as it lies on disk (no store is opened on it).
vbFileHeader ReadFileHeader(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r+b");
  if (!f)
    throw CFileOpen(__FILE__, __LINE__);
  // The store's own header structure draws the layout; its fields are
  // little-endian byte arrays, so the bytes are read into it as they lie.
  vbFileHeader header;
  const size_t got = fread(&header, 1, sizeof header, f);
  if (fclose(f) != 0)
    throw CFileClose(__FILE__, __LINE__);
  if (got != sizeof header)
    throw CFileRead(__FILE__, __LINE__);
  return header;
}

// A data file of another store format version, or one of revision A (whose
// blocks carry the old check word: a block this program appends would be
// invalid among them), is rewritten in the current format before it is used.
bool NeedsUpgrade(const std::string& data, int version) {
  if (version <= 0)
    return false;
  if (version != vbDatabase::VBDVersion)
    return true;
  const char revision = ReadFileHeader(data).Signature[7];
  return revision == 'A' || revision == 'a';
}

void BlankLineBreaks(std::string& text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
}

// Databases written before format 3001 may hold line breaks inside equation
// expressions, which are kept on one line since: each becomes a blank, in the
// equation table of every stored task (child tasks included) and in every
// equation auxiliary object. A task without its equation table, or a listed
// auxiliary object that cannot be read, is damage (CGetObject).
void JoinExpressionLines(POD* pod) {
  std::vector<int> tasks = vbframe::FirstKeysOfClass(pod, vbINT32(registry::CTask.id));
  std::sort(tasks.begin(), tasks.end());
  tasks.erase(std::unique(tasks.begin(), tasks.end()), tasks.end());
  for (const int task : tasks) {
    CDEqn table(pod);
    table.TaskID = task;
    if (!table.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    std::vector<int> entries;
    table.GetAuxID(entries);
    for (size_t i = 0; i < entries.size() && i < table.Expr.size(); ++i)
      BlankLineBreaks(table.Expr[i]);
    table.PutObject();
  }
  std::vector<int> equations;
  CAuxiliary(pod).GetAllIDs(CAuxiliary::kEquation, equations);
  for (const int id : equations) {
    CAuxiliary eqn(pod);
    eqn.DB_ID = id;
    if (!eqn.GetObject())
      throw CGetObject(__FILE__, __LINE__);
    BlankLineBreaks(eqn.Body);
    eqn.PutObject();
  }
}
} // namespace

DatabaseNames MakeDatabaseNames(const std::string& name) {
  DatabaseNames n;
  n.base = name;
  if (n.base.size() >= 4) {
    const std::string ext = n.base.substr(n.base.size() - 4);
    if (ext == ".mrb" || ext == ".MRB")
      n.base.erase(n.base.size() - 4);
  }
  n.data = n.base + ".mrb";
  n.index = n.base + ".mrx";
  return n;
}

bool LockOwnerUnknown(const std::string& name) {
  const std::string lock = MakeDatabaseNames(name).base + ".lck";
  // Where the lock directory is made before its owner file is moved in
  // (LockDir.h), a live owner's directory is without owner for a moment:
  // a few more looks before it counts as unknown.
  for (int look = 0;; ++look) {
    if (LockDir::Inspect(lock).state != LockDir::EOwner::kUnknown)
      return false;
    if (look == 3)
      return true;
    usleep(10000);
  }
}

void CloseDatabase() {
  POD* pod = pPOD;
  pPOD = nullptr;
  delete pod;
}

bool IsOpen() { return pPOD != nullptr; }

POD* GetPOD() { return pPOD; }

void GetMorvBaseVersion(int* major, int* minor, int* patch) {
  if (major) *major = kVersionMajor;
  if (minor) *minor = kVersionMinor;
  if (patch) *patch = kVersionPatch;
}

int GetDBVersion(const std::string& dataFileName) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> int {
    struct stat st;
    if (!Exists(dataFileName, st))
      return -1;
    // Under the open database's lock; with none open there is no lock to
    // take, and the header is read as it stands.
    std::optional<CLock> lock;
    if (pPOD)
      lock.emplace(pPOD, 0);
    return static_cast<int>(long(ReadFileHeader(dataFileName).Version));
  });
}

void OpenDatabase(const std::string& name) {
  try {
    CloseDatabase();
    isNoBufSet = getenv("MORV_NOIOBUF") != nullptr;
    if (!CMUtil::IsASCII(name))
      throw CNonASCIIDatabase(__FILE__, __LINE__);
    const DatabaseNames n = MakeDatabaseNames(name);
    struct stat st;
    const bool dataExisted = Exists(n.data, st);
    const bool indexExisted = Exists(n.index, st);
    CheckPermissions(n.data);
    CheckPermissions(n.index);

    MorvBaseKey key;
    pPOD = new POD(n.data);
    // A change a crashed process left half done is undone before anything
    // reads the files. With no data file nothing reads them before the lock
    // below is taken, which rolls back as every lock does.
    if (dataExisted)
      pPOD->RecoverJournal();
    const int version = GetDBVersion(n.data);
    if (dataExisted && NeedsUpgrade(n.data, version)) {
      // A data file of another store format is rewritten in the current one;
      // every record moves, so an index that came with it is worthless.
      MFileRebuild(n.data);
      if (indexExisted && remove(n.index.c_str()) == -1)
        throw CFileRemove(__FILE__, __LINE__);
    }
    // Opening (or creating) the files and making the one-per-database records
    // is one lock scope and so one commit: a new database costs one round of
    // syncs, and no other process sees it without those records.
    std::optional<CLock> lock;
    lock.emplace(pPOD, 0);
    pPOD->Open(n.data, n.index, key, vbINT32(registry::kTreeOrder), vbDBReadWrite, 1, vbINT32(0),
               registry::kTreeSlots);
    if (pPOD->RebuildIndex()) {
      // The rebuild replaces the open database: the scope that opened it ends
      // first, and a new one is taken on the rebuilt files.
      lock->UnLock();
      lock.reset();
      LPrint("No index file found or the index needs rebuilding.\n");
      LPrint("Will attempt to create a new index file (%s) from the specified data file (%s).\n",
             n.index.c_str(), n.data.c_str());
      CloseDatabase();
      // The index the opening just made has every tree empty: it goes
      // first, so that a rebuild that fails (and leaves the index it found in
      // place) leaves none to pass for a whole one at the next opening.
      if (remove(n.index.c_str()) == -1)
        throw CFileRemove(__FILE__, __LINE__);
      pPOD = new POD(n.data);
      MIndexRebuildCheck(n.base, true);
      lock.emplace(pPOD, 0);
      pPOD->Open(n.data, n.index, key, vbINT32(registry::kTreeOrder), vbDBReadWrite, 1,
                 vbINT32(0), registry::kTreeSlots);
    }

    EnsureSingleton<CDBCtrl>(pPOD);
    EnsureSingleton<CDesignControl>(pPOD);
    EnsureSingleton<CGPoint>(pPOD);
    if (version > 0 && version < vbDatabase::VBDVersion)
      JoinExpressionLines(pPOD);
    lock->UnLock();
  } catch (const CMorvErr& e) {
    LException(__FILE__, __LINE__, e.what());
    CloseDatabase();
    throw;
  } catch (...) {
    LGenException(__FILE__, __LINE__);
    CloseDatabase();
    throw;
  }
}
