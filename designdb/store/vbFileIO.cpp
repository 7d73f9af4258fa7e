/*
 * Puts thin wrappers over the POSIX file calls, reporting failure through return values. Reads and
 * writes take explicit offsets, so the descriptor's own position is neither used nor moved.
 * Writes, truncations, removals and renames first pass through one shared counter, which lets a
 * test end the process at a chosen change. Written bytes are sure to survive a power loss only
 * after Sync, and a created or renamed file's name only after SyncFolder.
 */
#include "store/vbFileIO.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace vbio {

namespace {

// The change to crash at, counted from 1; 0 means no crash. Both counters are process-wide and
// unlocked.
long s_nCrashAt = 0;
long s_nChanges = 0;

// Counts one change; true when this is the one the crash test asked for.
bool CrashHere() {
  ++s_nChanges;
  return s_nCrashAt != 0 && s_nChanges == s_nCrashAt;
}

// pwrite may take fewer bytes than asked, hence the loop. On false, a leading part may already be
// in the file.
bool WriteAll(int fd, const void* buffer, std::size_t n, long long offset) {
  const char* p = static_cast<const char*>(buffer);
  while (n > 0) {
    const ssize_t w = pwrite(fd, p, n, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    offset += w;
  }
  return true;
}

// Writes the pieces from offset on, stopping after limit bytes in all.
bool WriteAllPieces(int fd, const Piece* pieces, std::size_t count, long long offset,
                    std::size_t limit) {
  std::vector<iovec> iov;
  iov.reserve(std::min<std::size_t>(count, IOV_MAX));
  std::size_t i = 0, skip = 0; // the next piece, and the bytes of it already written
  // With pieces of 10 and 20 bytes and limit 15, the first batch is 10 + 5. If the call takes 12,
  // i becomes 1, skip 2 and limit 3, so the next batch is 3 bytes from byte 2 of the second piece.
  while (i < count && limit > 0) {
    iov.clear();
    std::size_t batch = 0;
    // The system call refuses more than IOV_MAX entries, so longer lists go out in several calls.
    for (std::size_t j = i; j < count && iov.size() < IOV_MAX && batch < limit; ++j) {
      const std::size_t from = j == i ? skip : 0;
      const std::size_t k = std::min(pieces[j].n - from, limit - batch);
      iov.push_back({const_cast<char*>(static_cast<const char*>(pieces[j].bytes)) + from, k});
      batch += k;
    }
    const ssize_t w = pwritev(fd, iov.data(), static_cast<int>(iov.size()), offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false; // nothing taken: it would never finish
    std::size_t done = static_cast<std::size_t>(w);
    offset += w;
    limit -= done;
    while (done > 0 && i < count) {
      const std::size_t left = pieces[i].n - skip;
      if (done < left) {
        skip += done;
        done = 0;
      } else {
        done -= left;
        skip = 0;
        ++i;
      }
    }
    while (i < count && pieces[i].n == skip) { // empty pieces
      skip = 0;
      ++i;
    }
  }
  return true;
}

} // namespace

int Open(const std::string& path, bool writable, bool create) {
  int flags = writable ? O_RDWR : O_RDONLY;
  if (create) flags |= O_CREAT | O_TRUNC;
  return open(path.c_str(), flags | O_CLOEXEC, 0666);
}

// Unlike Open with create, this keeps the contents of an existing file.
int OpenOrMake(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void Close(int fd) {
  if (fd >= 0) close(fd);
}

long long Size(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A count below n means the file ended there; -1 means an error, even if some bytes had already
// arrived.
long long ReadAt(int fd, void* buffer, std::size_t n, long long offset) {
  char* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = pread(fd, p + done, n - done, offset + static_cast<long long>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<long long>(done);
}

long long ReadAt(int fd, const Buffer* buffers, std::size_t count, long long offset) {
  std::vector<iovec> iov;
  long long done = 0;
  std::size_t i = 0, skip = 0; // the next buffer, and the bytes of it already filled
  while (i < count) {
    iov.clear();
    for (std::size_t j = i; j < count && iov.size() < IOV_MAX; ++j) {
      const std::size_t from = j == i ? skip : 0;
      iov.push_back({static_cast<char*>(buffers[j].bytes) + from, buffers[j].n - from});
    }
    const ssize_t r = preadv(fd, iov.data(), static_cast<int>(iov.size()), offset + done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break; // the end of the file
    done += r;
    std::size_t got = static_cast<std::size_t>(r);
    // With buffers of 4 and 8 bytes and 6 bytes read, the first is full and skip becomes 2 in the
    // second. The >= also steps over empty buffers.
    while (i < count && got >= buffers[i].n - skip) {
      got -= buffers[i].n - skip;
      skip = 0;
      ++i;
    }
    skip += got;
  }
  return done;
}

bool WriteAt(int fd, const void* buffer, std::size_t n, long long offset) {
  if (CrashHere()) {
    // Leaves a torn write behind: of 5 bytes, 2 are written. _exit then runs no destructors or
    // exit handlers that could write more.
    WriteAll(fd, buffer, n / 2, offset);
    _exit(kCrashStatus);
  }
  return WriteAll(fd, buffer, n, offset);
}

// Counts as one change however many pieces there are; the simulated crash may cut inside a piece.
bool WriteAt(int fd, const Piece* pieces, std::size_t count, long long offset) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += pieces[i].n;
  if (CrashHere()) {
    WriteAllPieces(fd, pieces, count, offset, total / 2);
    _exit(kCrashStatus);
  }
  return WriteAllPieces(fd, pieces, count, offset, total);
}

bool Truncate(int fd, long long length) {
  if (CrashHere()) _exit(kCrashStatus);
  return ftruncate(fd, length) == 0;
}

bool Remove(const std::string& path) {
  if (CrashHere()) _exit(kCrashStatus);
  // A file that is already absent counts as removed.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Rename(const std::string& from, const std::string& to) {
  if (CrashHere()) _exit(kCrashStatus);
  return rename(from.c_str(), to.c_str()) == 0;
}

bool Sync(int fd) { return fdatasync(fd) == 0; }

void StartSync(int fd) {
#ifdef __linux__
  // Length 0 means through to the end of the file. This only starts the writing and does not wait,
  // so Sync is still needed.
  sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

int OpenFolder(const std::string& path) {
  // dirname may modify its argument, so it gets a copy. A bare file name yields the current
  // folder.
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  return open(dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool SyncFolder(const std::string& path) {
  const int fd = OpenFolder(path);
  if (fd < 0) return false;
  const bool ok = fdatasync(fd) == 0;
  close(fd);
  return ok;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Device and inode number together identify a file, so two paths to the same file compare equal.
bool Identify(const std::string& path, FileId& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

bool Identify(int fd, FileId& id) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

bool Stamp(int fd, FileStamp& stamp) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  constexpr long long kNs = 1000000000LL;
  stamp = {static_cast<long long>(st.st_size),
           static_cast<long long>(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
           static_cast<long long>(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
  return true;
}

// Restarts the count, so n is relative to this call.
void CrashAtChange(long n) {
  s_nCrashAt = n;
  s_nChanges = 0;
}

long ChangesSoFar() { return s_nChanges; }

} // namespace vbio
