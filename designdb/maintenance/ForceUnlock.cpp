// MForceUnlock: clears the file lock header of a store file directly, with
// the standard stream functions, so that it works on a file the store itself
// would refuse to open for writing.
#include <cstdio>

#include "maintenance/Maintenance.h"
#include "maintenance/ToolFrame.h"

void MForceUnlock(const std::string& dataFile) {
  using namespace maintdetail;
  RunTool(__FILE__, __LINE__, mbanner::kForceUnlock, dataFile, [&] {
    MStatus(dataFile);
    HeldDatabase held(dataFile);
    OSFileLock file(dataFile, true);
    FILE* f = file.Stream();
    if (fseek(f, 0, SEEK_SET) != 0)
      throw CFileSeek(__FILE__, __LINE__);
    LPrint("Moved to file header location.\n");
    vbFileHeader header;
    if (fread(&header, 1, sizeof header, f) != sizeof header)
      throw CFileRead(__FILE__, __LINE__);
    LPrint("Read the file header.\n");
    if (!HasStoreSignature(header))
      throw CWrongFileType(__FILE__, __LINE__);
    LPrint("File signature checks...OK\n");
    if (HasFileLockHeader(header.Signature[7])) {
      // The lock header follows the 28-byte file header.
      if (fseek(f, static_cast<long>(sizeof header), SEEK_SET) != 0)
        throw CFileSeek(__FILE__, __LINE__);
      LPrint("Moved to lock location.\n");
      const vbFileLockHeader zero;
      if (fwrite(&zero, 1, sizeof zero, f) != sizeof zero || fflush(f) != 0)
        throw CFileWrite(__FILE__, __LINE__);
      LPrint("Reinitialized file lock.\n");
    } else {
      LPrint("This file revision has no file lock header; the file was left unchanged.\n");
    }
    file.Release();
    LPrint("File unlocked using operating system.\n");
  });
}
