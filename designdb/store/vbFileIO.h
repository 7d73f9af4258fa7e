// The system calls through which the page cache, the journal and the
// maintenance tools' rebuilds reach their files. Every call that changes a
// file (a write, a truncation, a removal, a rename) goes through here, so
// that one counter sees them all: the crash tests arm
// it to end the process in the middle of its N-th change and check what the
// files hold afterwards. Reads and syncs change nothing and are not counted.
//
// Failures are reported by result (false), never thrown: the callers know
// which exception of the family each one means.
#pragma once

#include <cstddef>
#include <string>

namespace vbio {

// Opens a file: create true makes it (truncated when it exists); -1 on failure.
int Open(const std::string& path, bool writable, bool create);
// Opens a file for reading and writing, making it when it is missing (its
// bytes are kept when it exists); -1 on failure.
int OpenOrMake(const std::string& path);
void Close(int fd);
// Size of the open file; -1 when it cannot be read.
long long Size(int fd);
// Reads up to n bytes at offset; the number read, -1 on failure.
long long ReadAt(int fd, void* buffer, std::size_t n, long long offset);
// One piece of a scattered read.
struct Buffer {
  void* bytes;
  std::size_t n;
};
// Reads into the buffers back to back from offset, as one ReadAt of their
// bytes laid end to end would: the number read (fewer at the end of the
// file), -1 on failure.
long long ReadAt(int fd, const Buffer* buffers, std::size_t count, long long offset);
// Writes all n bytes at offset (counted).
bool WriteAt(int fd, const void* buffer, std::size_t n, long long offset);
// One piece of a gathered write.
struct Piece {
  const void* bytes;
  std::size_t n;
};
// Writes the pieces back to back from offset, as one WriteAt of their bytes
// laid end to end would (counted once), without laying them end to end first.
bool WriteAt(int fd, const Piece* pieces, std::size_t count, long long offset);
// Cuts or extends the file to length (counted).
bool Truncate(int fd, long long length);
// Removes a file (counted); true when it is gone, also when it never existed.
bool Remove(const std::string& path);
// Renames from to to, replacing a file of that name in one step (counted; a
// crash in it ends the process before the rename).
bool Rename(const std::string& from, const std::string& to);
// Makes the file's bytes and its length durable. Its times are not: nothing
// reads them, and leaving them out saves a write of the file's metadata on
// every commit (what fdatasync promises).
bool Sync(int fd);
// Starts writing the file's changed bytes to the disk without waiting, so
// that the Sync calls of several files that follow overlap their writes; a
// hint only, which changes nothing that Sync promises.
void StartSync(int fd);
// Syncs the entries of the folder that holds path, as Sync does a file's
// bytes, so that a file made or removed there stays made or removed after a
// crash.
bool SyncFolder(const std::string& path);
// The folder that holds path, opened for Sync (which then syncs its
// entries); -1 when it cannot be opened.
int OpenFolder(const std::string& path);
bool Exists(const std::string& path);
// Which file a path or an open handle names (device and inode): two names of
// the same identity are the same file, also after the path was removed and
// made again while the handle stayed open (an open file's inode is never
// handed to another). False when there is no such file.
struct FileId {
  unsigned long long device = 0, inode = 0;
  bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};
bool Identify(const std::string& path, FileId& id);
bool Identify(int fd, FileId& id);
// An open file's length and the times of its last change (of its bytes, and
// of anything about it): a file whose stamp is the same was most likely not
// written since (a write in the same clock tick that keeps the length is not
// seen). False when it cannot be read.
struct FileStamp {
  long long length = -1, modified = 0, changed = 0; // times in ns
  bool operator==(const FileStamp& o) const {
    return length == o.length && modified == o.modified && changed == o.changed;
  }
};
bool Stamp(int fd, FileStamp& stamp);

// Test hook: the n-th counted change from now (1-based) does half of its work
// and ends the process with exit status kCrashStatus, as a crash would in the
// middle of it; 0 disarms. The count of changes made since arming is
// ChangesSoFar().
inline constexpr int kCrashStatus = 77;
void CrashAtChange(long n);
long ChangesSoFar();

} // namespace vbio
