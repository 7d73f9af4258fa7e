/*
 * Fills work directories with copies of the current directory and removes them again.
 * InitiateProcDirSeq, InitiateProcDir and BackupWorkDir each choose a name; the first two make the
 * directory through MakeWorkDir, the third makes its own, and CopyWorkDir then passes the
 * top-level names that the filter lets through to CopyEntry, which recurses. The new directory
 * already stands in the listing being copied, so its own name must match a pattern of the filter
 * in use, or it would be copied into itself. Failures travel back as texts, and a failed entry
 * does not stop the copying of the others.
 */
#include "parallex/ProcDir.h"

#include "parallex/ShortMORV.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Kept out of every copy, in this order; the study's journal and the run
// claims files (.mrj, .mrc) last: they belong to the open study, not to an
// analysis.
const char* const kFixedPatterns[] = {"~",    ".lck", "morv_0", "morv_1", "morv_2", "plx0",
                                      "plx1", "plx2", "_plx_",  "_Task_", "_DesignPt_", "_MORV",
                                      ".mrb", ".mrx", ".gui",   ".mef",   ".xml",   ".mrj",
                                      ".mrc"};
constexpr mode_t kNewDirMode = 0777; // before the umask
// Opening shared by several failure texts; a std::string, so that literals can be joined to it
// with +.
const std::string kCopyFailed = "\nERROR: Could not setup a copy of the work directory\n";

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// Owns one descriptor and closes it on every way out of a scope; -1 from a failed open is allowed
// and left alone. Not copyable, because two owners would close the same number twice.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0)
      close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Reads errno, so it has to be called before anything else can change it after the failed call.
std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + strerror(errno) + "\n";
}

// The names in dir other than "." and ".."; withHidden false leaves out
// every name that begins with ".".
bool ListDir(const std::string& dir, bool withHidden, std::vector<std::string>& names) {
  const std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d)
    return false;
  while (const dirent* e = readdir(d.get())) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || (!withHidden && name[0] == '.'))
      continue;
    names.push_back(name);
  }
  return true;
}

// Copies one entry (see the header); the first failure goes to firstError.
void CopyEntry(const std::string& from, const std::string& to, std::string& firstError) {
  // Keeps only the first failure: later ones often follow from it, as when a directory could not
  // be made.
  auto fail = [&](const char* what, const std::string& path) {
    if (firstError.empty())
      firstError = Failure(what, path);
  };
  struct stat st;
  if (lstat(from.c_str(), &st) != 0)
    return fail("Could not read", from);
  if (S_ISLNK(st.st_mode)) {
    // One byte more than lstat reported, so that a link that grew in between shows itself. For a
    // target of 7 characters the buffer holds 8: an answer of 7 is complete, an answer of 8 may be
    // cut off and is refused.
    std::vector<char> target(static_cast<size_t>(st.st_size) + 1);
    const ssize_t n = readlink(from.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size())
      return fail("Could not read the link", from);
    if (symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), to.c_str()) != 0)
      fail("Could not make the link", to);
  } else if (S_ISDIR(st.st_mode)) {
    std::vector<std::string> names;
    // Made with full owner rights first and given its real mode only after it is filled: a source
    // directory of mode 0555 would otherwise refuse its own entries.
    if (mkdir(to.c_str(), S_IRWXU) != 0)
      return fail("Could not create directory", to);
    if (!ListDir(from, true, names))
      fail("Could not read directory", from);
    for (const std::string& name : names)
      CopyEntry(from + "/" + name, to + "/" + name, firstError);
    if (chmod(to.c_str(), st.st_mode & 07777) != 0)
      fail("Could not set the mode of", to);
  } else if (S_ISREG(st.st_mode)) {
    if (!CopyFile(from, to))
      fail("Could not copy", from);
  }
}

// Copies every entry of the current directory that filter lets through into
// dir; the failure text, empty on success.
std::string CopyWorkDir(const std::string& dir, const CNameFilter& filter) {
  std::vector<std::string> names;
  std::string firstError;
  if (!ListDir(".", false, names))
    firstError = Failure("Could not read directory", ".");
  // The filter looks at top-level names only. With the pattern ".xml", "model.xml" stays out but
  // "data/model.xml" is copied along with "data".
  for (const std::string& name : names)
    if (!filter.Excluded(name))
      CopyEntry(name, dir + "/" + name, firstError);
  return firstError.empty() ? firstError : "\nERROR: Could not copy the work directory into " + dir + "\n" + firstError;
}

// Makes the work directory dirName of one point (below taskDir when that is
// not empty) and fills it; the failure text, empty on success.
std::string MakeWorkDir(const std::string& taskDir, const std::string& dirName, const CNameFilter& filter) {
  struct stat st;
  // lstat rather than stat, so that even a dangling link counts as a name already taken.
  if (lstat(dirName.c_str(), &st) == 0)
    return "\nERROR: Could not setup process sub-directory\nFile or directory with same name already "
           "exists.\nTried to create:\n" +
           dirName + "\n";
  if (!taskDir.empty()) {
    // The task directory is shared: the first point makes it and later points find it there, which
    // is no failure, unlike an existing point directory.
    if (lstat(taskDir.c_str(), &st) != 0 && mkdir(taskDir.c_str(), kNewDirMode) != 0)
      return kCopyFailed + "Could not create directory:\n" + taskDir + "\n";
    if (mkdir(dirName.c_str(), kNewDirMode) != 0)
      return kCopyFailed + "Could not create directory:\n" + dirName + "\n";
  } else if (mkdir(dirName.c_str(), kNewDirMode) != 0) {
    return "Could not setup process sub-directory\nCould not create directory:\n" + dirName + "\n";
  }
  return CopyWorkDir(dirName, filter);
}

std::string TaskDir(int taskId) { return "_Task_" + std::to_string(taskId) + "_"; }

// Called by nftw for each entry; a non-zero result ends the walk, so removal stops at the first
// entry that cannot be removed.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) { return remove(path) == 0 ? 0 : -1; }
} // namespace

void CNameFilter::RegexFree::operator()(regex_t* r) const {
  regfree(r);
  delete r;
}

CNameFilter::CNameFilter() {
  for (const char* p : kFixedPatterns)
    Add(p);
}

CNameFilter::CNameFilter(std::initializer_list<const char*> patterns) {
  for (const char* p : patterns)
    Add(p);
}

CNameFilter::~CNameFilter() = default;

// Until regcomp succeeds the expression is held by a plain unique_ptr, which frees only the
// memory; regfree may be applied only to a compiled expression, so ownership moves to the
// RegexFree deleter after that.
bool CNameFilter::Add(const std::string& pattern) {
  std::unique_ptr<regex_t> r(new regex_t);
  if (regcomp(r.get(), pattern.c_str(), REG_NOSUB) != 0)
    return false;
  m_patterns.emplace_back(r.release());
  return true;
}

bool CNameFilter::Excluded(const std::string& name) const {
  for (const auto& r : m_patterns)
    if (regexec(r.get(), name.c_str(), 0, nullptr, 0) == 0)
      return true;
  return false;
}

std::vector<std::string> separate_string(const std::string& text, char separator) {
  std::vector<std::string> names;
  // Empty pieces are skipped: "a;;b;" gives "a" and "b". The last round there begins at the end of
  // the text, finds nothing and steps past it, which ends the loop; an empty text gives no names.
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = text.find(separator, begin);
    if (end == std::string::npos)
      end = text.size();
    if (end > begin)
      names.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return names;
}

bool CopyFile(const std::string& from, const std::string& to) {
  const Fd in(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (in.fd < 0 || fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  unlink(to.c_str()); // replaced, never written through a link
  // O_EXCL makes the open fail if the name has come back since the unlink. The file begins with
  // owner read and write only; the source's mode follows at the end, through fchmod, which the
  // umask does not touch.
  const Fd out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (out.fd < 0)
    return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(in.fd, buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    // write may take fewer bytes than offered, so the rest is offered again from done; an
    // interrupted call counts as 0 bytes and is repeated.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out.fd, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno != EINTR)
        return false;
      done += w > 0 ? w : 0;
    }
  }
  return fchmod(out.fd, st.st_mode & 07777) == 0;
}

bool RemoveTree(const std::string& path) {
  struct stat st;
  // A path that does not exist counts as removed, so removing twice is no failure.
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT;
  // FTW_DEPTH visits contents before their directory, since remove refuses a directory that is not
  // empty; FTW_PHYS hands over a link itself instead of walking into its target. At most 16
  // directories are held open at once.
  return nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

std::string InitiateProcDirSeq(int taskId, bool keep, long long pointId, std::string& dirName,
                               const CNameFilter& filter) {
  const std::string taskDir = TaskDir(taskId);
  const std::string point = "_DesignPt_" + std::to_string(pointId) + "_";
  // Without keep the point's leading underscore is dropped, as the task name already ends in one:
  // task 3, point 7 gives "_Task_3_DesignPt_7_", and with keep "_Task_3_/_DesignPt_7_".
  dirName = keep ? taskDir + "/" + point : taskDir + point.substr(1);
  return MakeWorkDir(keep ? taskDir : "", dirName, filter);
}

std::string InitiateProcDir(int taskId, bool keep, long long pointId, std::string& dirName) {
  static const CNameFilter filter{".lck", "_wrkdir_", "_plx_", "_Task_", "_PID_", "_MORV", ".mrb",
                                  ".mrx", ".gui",     ".mef",  ".log",   ".xml",  ".mrj",  ".mrc"};
  const std::string taskDir = TaskDir(taskId);
  const std::string point = "_PID_" + std::to_string(getpid()) + "_" + std::to_string(pointId) + "_";
  dirName = keep ? taskDir + "/" + point : point;
  struct stat st;
  // Asked before MakeWorkDir runs, because afterwards a directory made here looks the same as one
  // that was there before.
  const bool existed = lstat(dirName.c_str(), &st) == 0;
  const std::string message = MakeWorkDir(keep ? taskDir : "", dirName, filter);
  // Never into a directory that was there before, nor one not made.
  if (existed || lstat(dirName.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return message;
  const std::string moved = changeDir(dirName);
  // The change of directory also happens after a copy that failed in part, so a failure text here
  // does not mean that the current directory is still the old one.
  return moved.empty() ? message : moved;
}

std::string BackupWorkDir(int, std::string& dirName) {
  static const CNameFilter filter{".lck", "_wrkdir_", "_plx_", "_Task_", "_MORV", ".mrb",
                                  ".mrx", ".gui",     ".mef",  ".log",   ".xml",  ".mrj", ".mrc"};
  dirName = "_wrkdir_backup_" + std::to_string(getpid()) + "_";
  struct stat st;
  if (lstat(dirName.c_str(), &st) == 0)
    return kCopyFailed + "File or directory with same name already exists.\nTried to create:\n" + dirName + "\n";
  if (mkdir(dirName.c_str(), kNewDirMode) != 0)
    return kCopyFailed + "Could not create directory:\n" + dirName + "\n";
  return CopyWorkDir(dirName, filter);
}

void CleanWorkDir(const std::string& dir) {
  if (!dir.empty())
    RemoveTree(dir);
}

void FinalizeProcDir(const std::string& dir) {
  // The name is looked up from the parent directory, so the step up comes first; when that step
  // fails nothing is removed.
  if (dir.empty() || chdir("..") != 0)
    return;
  RemoveTree(dir);
}
