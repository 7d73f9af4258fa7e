#include "session/LockDir.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "journal/Journal.h"
#include "store/vbPager.h"

namespace {

constexpr const char* kOwner = "owner";
constexpr const char* kOwnerDraft = "owner.new"; // the owner file before it is complete
constexpr int kPrepareTries = 64;

// From the kernel, not from a generator whose state a forked child would
// share with its parent: two processes must not pick the same name.
unsigned NextRandom() {
  unsigned v = 0;
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
    static unsigned seed = static_cast<unsigned>(time(nullptr));
    v = static_cast<unsigned>(rand_r(&seed)) ^ (static_cast<unsigned>(getpid()) << 12);
  }
  return v;
}

// leaf + "_" + 8 hex digits: a prepared or a moved-aside directory.
std::string Sibling(const std::string& leaf) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%08x", NextRandom());
  return leaf + suffix;
}

// leaf_ followed by exactly 8 hex digits: the names Sibling makes.
bool IsSibling(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + 8 || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(entry[i])))
      return false;
  return true;
}

const std::string& HostName() {
  static const std::string host = [] {
    char name[256] = {0};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
      return std::string("-");
    for (char* c = name; *c; ++c)
      if (*c == ' ' || *c == '\n')
        *c = '_';
    return std::string(name);
  }();
  return host;
}

// The running kernel's boot id: two processes that see the same one share
// one kernel, and so see each other's file locks and processes.
const std::string& BootId() {
  static const std::string id = [] {
    std::string text = "-";
    if (FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
      char line[64] = {0};
      if (std::fgets(line, sizeof line, f) && line[0] != '\n' && line[0] != '\0') {
        line[std::strcspn(line, " \n")] = '\0';
        text = line;
      }
      std::fclose(f);
    }
    return text;
  }();
  return id;
}

struct Record {
  bool ok = false;
  std::string host, boot;
  long pid = 0;
};

Record ReadRecord(int fd) {
  Record r;
  char text[512];
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0)
    return r;
  text[n] = '\0';
  char host[256], boot[64];
  long pid = 0;
  if (std::sscanf(text, "%255s %ld %63s", host, &pid, boot) == 3 && pid > 0) {
    r.ok = true;
    r.host = host;
    r.boot = boot;
    r.pid = pid;
  }
  return r;
}

bool OnThisMachine(const Record& r) {
  if (r.boot != "-" && BootId() != "-")
    return r.boot == BootId();
  return r.host == HostName();
}

// An open-file-description lock on the whole file (cmd F_OFD_SETLK or
// F_OFD_GETLK); -1 with errno on failure.
int OfdLock(int fd, int cmd, struct flock& lock) {
  lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, cmd, &lock);
}

int RemoveOwned(int folder, const std::string& dir) {
  unlinkat(folder, (dir + "/" + kOwner).c_str(), 0);
  unlinkat(folder, (dir + "/" + kOwnerDraft).c_str(), 0);
  return unlinkat(folder, dir.c_str(), AT_REMOVEDIR);
}

// What a signal handler needs of the lock this process holds, kept as plain
// characters (a handler may not allocate): the folder, the lock directory
// and the prepared directory with its owner file.
struct SignalState {
  volatile sig_atomic_t held = 0;
  volatile sig_atomic_t prepared = 0;
  pid_t pid = 0;
  int folder = -1;
  char lock[1024] = {0};
  char prepared_dir[1024] = {0};
  char prepared_owner[1024] = {0};
};
SignalState g_signal;
const LockDir* g_published = nullptr;

bool CopyName(char (&to)[1024], const std::string& from) {
  if (from.size() >= sizeof to)
    return false;
  std::memcpy(to, from.c_str(), from.size() + 1);
  return true;
}

} // namespace

LockDir::LockDir(std::string name) : m_sName(std::move(name)) {
  const size_t slash = m_sName.rfind('/');
  m_sLeaf = slash == std::string::npos ? m_sName : m_sName.substr(slash + 1);
}

LockDir::~LockDir() {
  if (m_bHeld)
    Release();
  RemovePrepared();
  if (m_nFolder >= 0)
    close(m_nFolder);
}

int LockDir::OpenFolder() {
  if (m_nFolder >= 0)
    return 0;
  const size_t slash = m_sName.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : m_sName.substr(0, slash);
  m_nFolder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return m_nFolder >= 0 ? 0 : errno;
}

// Makes this process's directory with its locked owner file, after removing
// the ones of processes that are gone.
int LockDir::Prepare() {
  if (const int err = OpenFolder())
    return err;
  if (m_sLeaf.empty())
    return ENOENT;
  const std::string prefix = m_sLeaf + "_";
  const int listing = openat(m_nFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* d = listing >= 0 ? fdopendir(listing) : nullptr) {
    while (const dirent* e = readdir(d)) {
      const std::string entry = e->d_name;
      if (!IsSibling(entry, prefix))
        continue;
      const int fd = openat(m_nFolder, (entry + "/" + kOwner).c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock;
      if (fd >= 0) {
        // Nobody holds it: its process is gone.
        if (OfdLock(fd, F_OFD_SETLK, lock) == 0)
          RemoveOwned(m_nFolder, entry);
        close(fd);
      } else if (errno == ENOENT) {
        // Only an empty one goes: a directory being prepared has its owner
        // draft in it, or is made again under another name.
        unlinkat(m_nFolder, entry.c_str(), AT_REMOVEDIR);
      }
    }
    closedir(d);
  } else if (listing >= 0) {
    close(listing);
  }

  const std::string record = HostName() + " " + std::to_string(getpid()) + " " + BootId() + "\n";
  int err = EEXIST;
  for (int i = 0; i < kPrepareTries; ++i) {
    const std::string dir = Sibling(m_sLeaf);
    if (mkdirat(m_nFolder, dir.c_str(), 0777) != 0) {
      err = errno;
      if (err == EEXIST)
        continue;
      return err;
    }
    const std::string draft = dir + "/" + kOwnerDraft;
    const int fd = openat(m_nFolder, draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      err = errno;
      unlinkat(m_nFolder, dir.c_str(), AT_REMOVEDIR);
      if (err == ENOENT)
        continue; // removed by another process's clean-up: made again
      return err;
    }
    // Anybody who may use the database may take the lock over once this
    // process is gone, which needs the file open for writing.
    fchmod(fd, 0666);
    // Where the file system has no such locks, the owner cannot be told
    // gone, and nobody takes the lock over.
    struct flock lock;
    OfdLock(fd, F_OFD_SETLK, lock);
    const bool written =
        write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()) &&
        renameat(m_nFolder, draft.c_str(), m_nFolder, (dir + "/" + kOwner).c_str()) == 0;
    if (!written) {
      err = errno ? errno : EIO;
      close(fd);
      RemoveOwned(m_nFolder, dir);
      if (err == ENOENT)
        continue;
      return err;
    }
    m_sPrepared = dir;
    m_nOwner = fd;
    Publish(false);
    return 0;
  }
  return err;
}

void LockDir::RemovePrepared() {
  if (g_published == this) {
    g_signal.held = 0;
    g_signal.prepared = 0;
    g_published = nullptr;
  }
  if (!m_sPrepared.empty() && m_nFolder >= 0)
    RemoveOwned(m_nFolder, m_sPrepared);
  m_sPrepared.clear();
  if (m_nOwner >= 0)
    close(m_nOwner);
  m_nOwner = -1;
}

void LockDir::Publish(bool held) {
  g_signal.held = 0;
  g_signal.prepared = 0;
  g_published = this;
  g_signal.pid = getpid();
  g_signal.folder = m_nFolder;
  if (!CopyName(g_signal.lock, m_sLeaf) || !CopyName(g_signal.prepared_dir, m_sPrepared) ||
      !CopyName(g_signal.prepared_owner, m_sPrepared + "/" + kOwner))
    return;
  g_signal.prepared = m_sPrepared.empty() ? 0 : 1;
  g_signal.held = held ? 1 : 0;
}

int LockDir::TryTake() {
  for (int round = 0; round < 2; ++round) {
    if (m_sPrepared.empty())
      if (const int err = Prepare())
        return err;
    int err = 0;
    if (!m_bMkdir) {
      if (renameat2(m_nFolder, m_sPrepared.c_str(), m_nFolder, m_sLeaf.c_str(), RENAME_NOREPLACE) == 0) {
        if (HoldsOwnFile()) {
          m_bHeld = true;
          Publish(true);
          return 0;
        }
        // Another process's directory of the same name (made while this
        // one was the lock directory): given back at once, and this
        // process prepares another.
        renameat2(m_nFolder, m_sLeaf.c_str(), m_nFolder, m_sPrepared.c_str(), RENAME_NOREPLACE);
        m_sPrepared.clear();
        RemovePrepared();
        continue;
      }
      err = errno;
      if (err == ENOENT) {
        // The prepared directory went (a forced unlock, a clean-up that
        // took it for a gone process's): made again.
        RemovePrepared();
        continue;
      }
      if (err == EINVAL || err == ENOSYS)
        m_bMkdir = true;
    }
    if (m_bMkdir) {
      if (mkdirat(m_nFolder, m_sLeaf.c_str(), 0777) == 0) {
        m_bHeld = true;
        Publish(true);
        if (renameat(m_nFolder, (m_sPrepared + "/" + kOwner).c_str(), m_nFolder,
                     (m_sLeaf + "/" + kOwner).c_str()) == 0)
          return 0;
        err = errno;
        Publish(false);
        m_bHeld = false;
        unlinkat(m_nFolder, m_sLeaf.c_str(), AT_REMOVEDIR);
        return err;
      }
      err = errno;
    }
    if (err == ENOTEMPTY)
      err = EEXIST;
    if (err != EEXIST || !TakeOverIfGone())
      return err;
  }
  return EEXIST;
}

int LockDir::Release() {
  if (!m_bHeld)
    return 0;
  // Not held for a signal handler from here on: after the rename the name
  // may be another process's.
  Publish(false);
  // Back to the prepared name, never over a directory another process made
  // under it meanwhile; with mkdir the prepared directory is there, empty
  // (its owner file is in the lock directory), and is replaced.
  const int back = m_bMkdir ? renameat(m_nFolder, m_sLeaf.c_str(), m_nFolder, m_sPrepared.c_str())
                            : renameat2(m_nFolder, m_sLeaf.c_str(), m_nFolder, m_sPrepared.c_str(),
                                        RENAME_NOREPLACE);
  if (back == 0) {
    m_bHeld = false;
    return 0;
  }
  int err = errno;
  if (err == EEXIST || err == ENOTEMPTY) {
    // The prepared name is taken: the directory is moved aside and removed,
    // and another is prepared for the next scope.
    const std::string moved = Sibling(m_sLeaf);
    if (renameat(m_nFolder, m_sLeaf.c_str(), m_nFolder, moved.c_str()) == 0) {
      RemoveOwned(m_nFolder, moved);
      m_bHeld = false;
      RemovePrepared();
      return 0;
    }
    err = errno;
  }
  if (err == ENOENT) {
    // Somebody removed the lock directory: this process holds nothing.
    m_bHeld = false;
    RemovePrepared();
    return err;
  }
  Publish(true);
  return err;
}

bool LockDir::HoldsOwnFile() const {
  struct stat mine, there;
  return m_nOwner >= 0 && fstat(m_nOwner, &mine) == 0 &&
         fstatat(m_nFolder, (m_sLeaf + "/" + kOwner).c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
         mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool LockDir::TakeOverIfGone() {
  const std::string owner = m_sLeaf + "/" + kOwner;
  const int fd = openat(m_nFolder, owner.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;
  const Record r = ReadRecord(fd);
  bool taken = false;
  struct flock lock;
  struct stat mine, there;
  // Holding the gone owner's file lock keeps every other waiter from taking
  // the same directory over; the directory must still hold that very file.
  if (r.ok && OnThisMachine(r) && OfdLock(fd, F_OFD_SETLK, lock) == 0 && fstat(fd, &mine) == 0 &&
      fstatat(m_nFolder, owner.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
      mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
    const std::string moved = Sibling(m_sLeaf);
    if (renameat(m_nFolder, m_sLeaf.c_str(), m_nFolder, moved.c_str()) == 0) {
      RemoveOwned(m_nFolder, moved);
      LPrint("INFO : The lock directory (%s) of process %ld on host %s was taken over: that "
             "process is gone.\n",
             m_sName.c_str(), r.pid, r.host.c_str());
      taken = true;
    }
  }
  close(fd);
  return taken;
}

bool LockDir::IsInPlace(const std::string& path, const vbPager& pager) const {
  const size_t slash = path.rfind('/');
  const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  struct stat st;
  const int found = m_nFolder >= 0 ? fstatat(m_nFolder, leaf.c_str(), &st, 0) : stat(path.c_str(), &st);
  return found == 0 && pager.IsFile(static_cast<unsigned long long>(st.st_dev),
                                    static_cast<unsigned long long>(st.st_ino));
}

LockDir::Owner LockDir::Inspect(const std::string& name) {
  Owner o;
  struct stat st;
  if (stat(name.c_str(), &st) != 0) {
    o.state = errno == ENOENT ? EOwner::kNone : EOwner::kUnknown;
    return o;
  }
  o.state = EOwner::kUnknown;
  if (!S_ISDIR(st.st_mode))
    return o;
  const int fd = open((name + "/" + kOwner).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return o;
  const Record r = ReadRecord(fd);
  o.host = r.host;
  o.pid = r.pid;
  struct flock lock;
  if (OfdLock(fd, F_OFD_GETLK, lock) == 0) {
    if (lock.l_type != F_UNLCK)
      o.state = EOwner::kLive;
    else if (r.ok && OnThisMachine(r))
      o.state = EOwner::kGone;
  }
  close(fd);
  return o;
}

void LockDir::AbandonForSignal() {
  SignalState& s = g_signal;
  if (s.pid != getpid() || s.folder < 0)
    return;
  if (s.held) {
    s.held = 0;
    // The prepared name is free (or an empty directory, with mkdir): the
    // rename frees the lock name at once. A directory made with mkdir whose
    // owner file is not in it yet is empty and simply removed.
    if (renameat(s.folder, s.lock, s.folder, s.prepared_dir) != 0)
      unlinkat(s.folder, s.lock, AT_REMOVEDIR);
  }
  if (s.prepared) {
    s.prepared = 0;
    unlinkat(s.folder, s.prepared_owner, 0);
    unlinkat(s.folder, s.prepared_dir, AT_REMOVEDIR);
  }
}
