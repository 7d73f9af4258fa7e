// The work directories of Parallex's points: copies of the working
// directory, made and removed by the program itself (no shell, no copy
// program).
//
// What is copied: every entry of the working directory whose name does not
// begin with "." and matches none of the filter patterns; directories are
// copied with everything in them (hidden entries included). Regular files
// and directories keep their permission bits; a symbolic link is copied as
// the same link and never followed; other kinds of entries (pipes, sockets,
// devices) are left out. Removal never follows a link either.
#pragma once

#include <regex.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Names kept out of the copies: basic regular expressions matched anywhere
// in a name (as "grep -v" matches lines, so "." stands for any character).
// It starts with the system's own names (the database and its lock, the
// logs, the exchange files and directories, the work directories).
class CNameFilter {
public:
  CNameFilter();
  // Only these patterns, in this order.
  explicit CNameFilter(std::initializer_list<const char*> patterns);
  ~CNameFilter();
  CNameFilter(const CNameFilter&) = delete;
  CNameFilter& operator=(const CNameFilter&) = delete;

  // Adds one pattern after the others; false, with nothing added, when it is
  // not a valid expression.
  bool Add(const std::string& pattern);
  bool Excluded(const std::string& name) const;

private:
  struct RegexFree {
    void operator()(regex_t* r) const;
  };
  std::vector<std::unique_ptr<regex_t, RegexFree>> m_patterns;
};

// The "-ef" split: the non-empty names between the separators, in order.
std::vector<std::string> separate_string(const std::string& text, char separator);

// Makes the work directory of one point and copies the working directory
// into it. Its name (out) is "_Task_<task>_DesignPt_<point>_", or with keep
// "_Task_<task>_/_DesignPt_<point>_" below a task directory shared by the
// points. Returns the failure text, empty on success; a copy that failed on
// some entries still copies the others and names the first failure.
std::string InitiateProcDirSeq(int taskId, bool keep, long long pointId, std::string& dirName,
                               const CNameFilter& filter);

// The work directory of one point named by this process: "_PID_<pid>_<point>_",
// or with keep "_Task_<task>_/_PID_<pid>_<point>_", filled as
// InitiateProcDirSeq fills its own but keeping out only the patterns ".lck",
// "_wrkdir_", "_plx_", "_Task_", "_PID_", "_MORV", ".mrb", ".mrx", ".gui",
// ".mef", ".log" and ".xml"; then the current directory becomes the new one.
// Returns the failure text, empty on success.
std::string InitiateProcDir(int taskId, bool keep, long long pointId, std::string& dirName);

// A copy of the current directory in the new "_wrkdir_backup_<pid>_" (its
// name out), keeping out the patterns of InitiateProcDir but "_PID_". The
// first argument is not used. Returns the failure text, empty on success.
std::string BackupWorkDir(int unused, std::string& dirName);

// Removes dir with everything in it, when a name is given.
void CleanWorkDir(const std::string& dir);

// From the current directory, a work directory one level down: goes up and
// removes it with everything in it.
void FinalizeProcDir(const std::string& dir);

// Removes path with everything in it; false when something stayed.
bool RemoveTree(const std::string& path);

// Copies the regular file from to to (replaced when it exists) with from's
// permission bits; false on any failure.
bool CopyFile(const std::string& from, const std::string& to);
