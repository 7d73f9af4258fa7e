#include "session/RunClaims.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "journal/Journal.h"
#include "journal/MorvErr.h"

namespace {

// One claims file of the process: its one descriptor and the bytes this
// process holds.
struct ClaimsFile {
  int fd = -1;
  bool writable = false;
  bool unlockable = false; // the file system keeps no record locks (warned)
  std::set<long long> held;
};

using Identity = std::pair<dev_t, ino_t>;

std::map<Identity, ClaimsFile>& Files() {
  static std::map<Identity, ClaimsFile> files;
  return files;
}

ClaimsFile* Known(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return nullptr;
  auto it = Files().find({st.st_dev, st.st_ino});
  return it == Files().end() ? nullptr : &it->second;
}

// The process's descriptor of the claims file, opened on first use; null
// when the file does not exist and create is false, or (without create)
// cannot be opened.
ClaimsFile* Open(const std::string& path, bool create) {
  ClaimsFile* known = Known(path);
  if (known && (known->writable || !create))
    return known;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  bool writable = fd >= 0;
  if (fd < 0 && !create && errno != ENOENT) {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    writable = false;
  }
  if (fd < 0) {
    if (!create)
      return nullptr;
    LError("Could not open the run claims file (%s): %s\n", path.c_str(), strerror(errno));
    throw CFileOpen(__FILE__, __LINE__);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return nullptr;
  }
  ClaimsFile& entry = Files()[{st.st_dev, st.st_ino}];
  if (entry.fd >= 0) {
    // Already open read-only: that descriptor holds no lock (a read-only
    // descriptor cannot take a write lock), so it may close.
    if (!entry.writable && writable && entry.held.empty()) {
      close(entry.fd);
    } else {
      // Never closed: closing it would drop this process's locks on the file.
      return &entry;
    }
  }
  entry.fd = fd;
  entry.writable = writable;
  return &entry;
}

// A claims file this process holds nothing in is closed (which drops no
// lock of its own), so that a process that meets many studies keeps no
// descriptor of theirs.
void ForgetIfIdle(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return;
  auto it = Files().find({st.st_dev, st.st_ino});
  if (it == Files().end() || !it->second.held.empty())
    return;
  close(it->second.fd);
  Files().erase(it);
}

struct flock Byte(short type, long long key) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(key);
  lock.l_len = 1;
  return lock;
}

bool NoLocksHere(int err) { return err == ENOLCK || err == EINVAL || err == EOPNOTSUPP; }

} // namespace

namespace runclaims {

long Take(const std::string& file, long long key) {
  ClaimsFile* f = Open(file, true);
  if (f->held.count(key) || f->unlockable)
    return 0;
  // A holder that lets go between the two calls is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct flock lock = Byte(F_WRLCK, key);
    if (fcntl(f->fd, F_SETLK, &lock) == 0) {
      f->held.insert(key);
      return 0;
    }
    const int err = errno;
    if (NoLocksHere(err)) {
      f->unlockable = true;
      LWarn("The run claims file (%s) cannot be locked (%s): runs are not kept apart.\n",
            file.c_str(), strerror(err));
      return 0;
    }
    if (err != EAGAIN && err != EACCES) {
      LError("Could not take a claim in the run claims file (%s): %s\n", file.c_str(), strerror(err));
      throw CFileLock(__FILE__, __LINE__);
    }
    lock = Byte(F_WRLCK, key);
    if (fcntl(f->fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK) {
      ForgetIfIdle(file);
      return lock.l_pid > 0 ? static_cast<long>(lock.l_pid) : -1;
    }
  }
  ForgetIfIdle(file);
  return -1;
}

long Holder(const std::string& file, long long key) {
  ClaimsFile* f = Open(file, false);
  if (!f)
    return 0;
  if (f->held.count(key))
    return static_cast<long>(getpid());
  struct flock lock = Byte(F_WRLCK, key);
  const bool asked = fcntl(f->fd, F_GETLK, &lock) == 0;
  ForgetIfIdle(file);
  if (!asked)
    return -1;
  if (lock.l_type == F_UNLCK)
    return 0;
  return lock.l_pid > 0 ? static_cast<long>(lock.l_pid) : -1;
}

std::string HolderText(long holder) {
  return holder > 0 ? "process " + std::to_string(holder) : std::string("another process");
}

void Release(const std::string& file, long long key) {
  ClaimsFile* f = Known(file);
  if (!f || !f->held.erase(key))
    return;
  struct flock lock = Byte(F_UNLCK, key);
  fcntl(f->fd, F_SETLK, &lock);
  ForgetIfIdle(file);
}

void ReleaseAll(const std::string& file) {
  ClaimsFile* f = Known(file);
  if (!f)
    return;
  // Closing the descriptor lets go of every claim at once.
  f->held.clear();
  ForgetIfIdle(file);
}

} // namespace runclaims
