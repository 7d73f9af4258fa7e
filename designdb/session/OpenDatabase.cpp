#include "session/OpenDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "session/CDBCtrl.h"
#include "tasks/CDesignControl.h"
#include "results/CGPoint.h"
#include "session/CLock.h"
#include "morvkit/CMUtil.h"
#include "journal/Journal.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "session/POD.h"
#include "session/RecordRegistry.h"
#include "store/vbDatabase.h"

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
    FILE* f = fopen(dataFileName.c_str(), "r+b");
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
    return static_cast<int>(long(header.Version));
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
    CheckPermissions(n.data);
    CheckPermissions(n.index);

    MorvBaseKey key;
    pPOD = new POD(n.data);
    // A change a crashed process left half done is undone before anything
    // reads the files.
    pPOD->RecoverJournal();
    const int version = GetDBVersion(n.data);
    if (version > 0 && dataExisted && version != vbDatabase::VBDVersion) {
      // Older store formats are upgraded by the maintenance tools, which
      // this library does not have yet: refuse rather than misread.
      LError("The data file (%s) has store format %d; this program reads format %d only.\n",
             n.data.c_str(), version, int(long(vbDatabase::VBDVersion)));
      throw CWrongFileType(__FILE__, __LINE__);
    }
    const bool indexExisted = Exists(n.index, st);
    pPOD->Open(n.data, n.index, key, vbINT32(registry::kTreeOrder), vbDBReadWrite, 1, vbINT32(0),
               registry::kTreeSlots);
    if (pPOD->RebuildIndex()) {
      LPrint("No index file found or the index needs rebuilding.\n");
      LPrint("Will attempt to create a new index file (%s) from the specified data file (%s).\n",
             n.index.c_str(), n.data.c_str());
      // Rebuilding an index belongs to the maintenance tools, which this
      // library does not have yet. The empty index just created would hide
      // every stored record, so it is removed again and the open refused.
      CloseDatabase();
      if (!indexExisted)
        remove(n.index.c_str());
      throw CNoIndex(__FILE__, __LINE__);
    }

    CLock lock(pPOD, 0);
    EnsureSingleton<CDBCtrl>(pPOD);
    EnsureSingleton<CDesignControl>(pPOD);
    EnsureSingleton<CGPoint>(pPOD);
    lock.UnLock();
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
