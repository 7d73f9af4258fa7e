#include "session/StudyFiles.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "journal/Journal.h"
#include "session/OpenDatabase.h"
#include "session/POD.h"
#include "store/vbDatabase.h"

namespace {

// The names Parallex exchanges a request through, in the run's folder.
constexpr const char* kExchangeFiles[] = {"dvar_par.mef", "resp_par.mef"};
// The programs' own log names: <prefix>NNN.log.
constexpr const char* kLogPrefixes[] = {"morv_", "plx"};

// The folder of a path ("." for a bare name) and its last component.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string LeafOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder with every link and "." or ".." resolved; empty when it does
// not exist (then nothing guarded can lie in it).
std::string RealFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  return realpath(folder.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The components of a name, without "." and empty ones.
std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts;
  for (std::size_t begin = 0; begin <= name.size();) {
    std::size_t end = name.find('/', begin);
    if (end == std::string::npos)
      end = name.size();
    const std::string part = name.substr(begin, end - begin);
    if (!part.empty() && part != ".")
      parts.push_back(part);
    begin = end + 1;
  }
  return parts;
}

struct FileId {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  bool Same(const FileId& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
};

FileId IdOf(const std::string& path) {
  FileId id;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
  }
  return id;
}

// One guarded file: how the texts name it, its resolved place and identity.
struct Guarded {
  std::string what, path, folder, leaf;
  FileId id;
};

Guarded Guard(const char* what, const std::string& path) {
  return {what, path, RealFolder(FolderOf(path)), LeafOf(path), IdOf(path)};
}

bool IsProgramLog(const std::string& leaf) {
  for (const std::string prefix : kLogPrefixes) {
    if (leaf.size() != prefix.size() + 7 || leaf.compare(0, prefix.size(), prefix) != 0 ||
        leaf.compare(leaf.size() - 4, 4, ".log") != 0)
      continue;
    bool digits = true;
    for (std::size_t i = prefix.size(); i < prefix.size() + 3; ++i)
      digits = digits && leaf[i] >= '0' && leaf[i] <= '9';
    if (digits)
      return true;
  }
  return false;
}

// The text for an entry (folder resolved, its last component leaf) of the
// run folder or the study folder home; empty when it is none of the guarded.
std::string Fault(const std::vector<Guarded>& guarded, const std::string& home,
                  const std::string& folder, const std::string& leaf, const FileId& id) {
  for (const Guarded& g : guarded)
    if ((!g.folder.empty() && g.folder == folder && g.leaf == leaf) || g.id.Same(id))
      return "it names " + g.what + (g.path.empty() ? "" : " (" + g.path + ")");
  if (home.empty() || folder != home)
    return {};
  if (IsProgramLog(leaf))
    return "it has the name of a log of Jobexec or Parallex (" + leaf + ")";
  for (const char* exchange : kExchangeFiles)
    if (leaf == exchange)
      return "it names Parallex's exchange file (" + leaf + ")";
  return {};
}

} // namespace

std::string StudyFileFault(const std::string& base, const std::string& name, bool runFiles) {
  std::vector<Guarded> guarded = {Guard("the study's data file", base + ".mrb"),
                                  Guard("the study's index file", base + ".mrx"),
                                  Guard("the study's journal", base + ".mrj"),
                                  Guard("the study's lock directory", base + ".lck")};
  if (runFiles && fMLog != stdout) {
    Guarded log{"the log of this run", "", "", "", {}};
    struct stat st;
    if (fstat(fileno(fMLog), &st) == 0)
      log.id = {true, st.st_dev, st.st_ino};
    guarded.push_back(log);
  }
  const std::vector<std::string> parts = Components(name);
  if (parts.empty())
    return {};
  // The run folder, then the study's folder; an absolute name from the root.
  const std::vector<std::string> starts =
      name.front() == '/' ? std::vector<std::string>{"/"}
                          : std::vector<std::string>{".", FolderOf(base)};
  for (const std::string& start : starts) {
    const std::string home = RealFolder(start);
    if (home.empty())
      continue;
    // Each leading part of the name, the whole name last.
    std::string folder = home;
    for (const std::string& part : parts) {
      const std::string resolved = RealFolder(folder);
      if (resolved.empty())
        break;
      const std::string path = (resolved == "/" ? "" : resolved) + "/" + part;
      if (std::string fault = Fault(guarded, runFiles ? home : std::string(), resolved, part, IdOf(path));
          !fault.empty())
        return fault;
      folder = path;
    }
  }
  return {};
}

std::string StudyFileFault(const POD* pod, const std::string& name) {
  if (!pod || !pod->DataFile())
    return {};
  return StudyFileFault(MakeDatabaseNames(pod->DataFile()->GetFileName()).base, name);
}
