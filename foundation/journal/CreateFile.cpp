#include "journal/CreateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morv {

namespace {
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask, as fopen does

FILE* Stream(int fd, const char* mode) {
  if (fd < 0)
    return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  FILE* f = fdopen(fd, mode);
  if (!f) {
    const int e = errno;
    close(fd);
    errno = e;
  }
  return f;
}
} // namespace

FILE* OpenCreatedFile(const char* path, const char* mode, bool* created) {
  bool madeHere = false;
  if (created)
    *created = false;
  if (!path || !*path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  if (std::strcmp(mode, "a") == 0) {
    // O_NONBLOCK keeps a planted FIFO from blocking the open; it is refused
    // right after as not a regular file. A new file is made exclusively, so
    // that whether this open made it is known for certain.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, flags | O_CREAT | O_EXCL, kNewFileMode);
    madeHere = fd >= 0;
    if (fd < 0 && errno == EEXIST)
      fd = open(path, flags);
    if (fd >= 0) {
      const int fl = fcntl(fd, F_GETFL);
      if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    FILE* f = Stream(fd, "a");
    if (f && created)
      *created = madeHere;
    return f;
  }
  if (std::strcmp(mode, "w") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path, flags, kNewFileMode);
  if (fd < 0 && errno == EEXIST) {
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return nullptr;
    }
    if (unlink(path) != 0 && errno != ENOENT)
      return nullptr;
    fd = open(path, flags, kNewFileMode);
  }
  FILE* f = Stream(fd, "w");
  if (f && created)
    *created = true;
  return f;
}

} // namespace morv
