// The file checks and operating-system locks of the maintenance tools.
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

#include "journal/MorvErr.h"
#include "maintenance/Maintenance.h"

namespace {

// An open-file-description lock over the whole file (start 0, length 0: to
// the end), asked for without waiting. Unlike a process-wide record lock it
// is not lost when the store closes its own descriptor of the same file, and
// it keeps a second run of this process off the file too.
bool SetLock(FILE* f, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;
  return fcntl(fileno(f), F_OFD_SETLK, &fl) == 0;
}

void Rewind(FILE* f) {
  if (!f)
    throw CNullPtr(__FILE__, __LINE__);
  if (fseek(f, 0, SEEK_SET) != 0)
    throw CFileSeek(__FILE__, __LINE__);
}

} // namespace

void MStatus(const std::string& file) {
  morv::Relog(__FILE__, __LINE__, [&] {
    struct stat st;
    if (stat(file.c_str(), &st) != 0)
      throw CNoFileExists(__FILE__, __LINE__);
    // Only the owner bits count; the tools run as root too, where access()
    // would say yes to everything.
    if (!(st.st_mode & S_IRUSR))
      throw CFileRead(__FILE__, __LINE__);
    if (!(st.st_mode & S_IWUSR))
      throw CFileNotWriteable(__FILE__, __LINE__);
  });
}

void NSFLock(FILE* f) {
  morv::Relog(__FILE__, __LINE__, [&] {
    Rewind(f);
    if (!SetLock(f, F_WRLCK))
      throw CFileLock(__FILE__, __LINE__);
  });
}

void NSFUnlock(FILE* f) {
  morv::Relog(__FILE__, __LINE__, [&] {
    Rewind(f);
    if (!SetLock(f, F_UNLCK))
      throw CLockViolation(__FILE__, __LINE__);
  });
}
