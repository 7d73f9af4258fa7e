// Shared pieces of the C interface tests. The interface keeps process-wide
// state for the life of a process (the log name, chosen once; the output
// redirection; the last-error text), so every scenario runs in a child
// process of its own, in its own folder, and reports what it saw as text.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "MORV_C_API.h"
#include "morvkit/COSUtil.h"
#include "support/test_support.h"

namespace morvtest {

// What a child process left: its exit status and what it reported.
struct ChildResult {
  int status = -1; // exit code, or -1 when it did not exit normally
  std::string text;
};

// Reads everything from fd until the writer closes it.
inline std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

inline ChildResult Wait(pid_t pid, int fd) {
  ChildResult r;
  r.text = Drain(fd);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  return r;
}

// Forks a child that runs child(fd) in dir, fd being the write end of a
// pipe, and collects what it writes there until it exits.
inline ChildResult Spawn(const std::filesystem::path& dir, const std::function<void(int)>& child) {
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  // Nothing buffered here may be written a second time by the child.
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (chdir(dir.c_str()) != 0)
      _exit(126);
    child(fds[1]);
    _exit(127);
  }
  close(fds[1]);
  return Wait(pid, fds[0]);
}

// Runs body in a forked child whose working directory is dir; the child
// reports the text body returns and exits with 0. Nothing the child changes
// (environment, the interface's state) reaches this process.
inline ChildResult InChild(const std::filesystem::path& dir,
                           const std::function<std::string()>& body) {
  return Spawn(dir, [&](int fd) {
    const std::string text = body();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = write(fd, text.data() + done, text.size() - done);
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    _exit(0);
  });
}

// Runs a program in dir and collects its standard output.
inline ChildResult RunProgram(const std::string& program, const std::filesystem::path& dir) {
  return Spawn(dir, [&](int fd) {
    dup2(fd, STDOUT_FILENO);
    close(fd);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  });
}

// The time stamps of log lines, "(HH:MM:SS.uuuuuu)", replaced by "(T)".
inline std::string NoTimes(const std::string& text) {
  static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
  return std::regex_replace(text, stamp, "(T)");
}

// The call's code and the last-error text it left: "<rc> <text>".
inline std::string CodeAndText(int rc) {
  int size = 0;
  MORV_Get_ErrMsg_Size(&size);
  std::string text(static_cast<size_t>(size), '\0');
  MORV_Get_ErrMsg(text.data());
  text.pop_back(); // the NUL
  return std::to_string(rc) + " " + text;
}

// The names of the files and folders in dir, sorted, joined by blanks; the
// 8 hex digits of a prepared lock directory (<base>.lck_<digits>, there
// while a process has the database open) read XXXXXXXX.
inline std::string Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    const size_t at = name.rfind(".lck_");
    if (at != std::string::npos && name.size() == at + 13)
      name.replace(at + 5, 8, "XXXXXXXX");
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names)
    out += (out.empty() ? "" : " ") + n;
  return out;
}

// Changes the first character of the last place where the data file holds
// text, so that the record there no longer fits its checksum; false when the
// text is not there.
inline bool DamageStoredText(const std::string& file, const std::string& text) {
  std::string data = ReadFile(file);
  const size_t at = data.rfind(text);
  if (at == std::string::npos)
    return false;
  data[at] = data[at] == 'X' ? 'Y' : 'X';
  WriteFile(file, data);
  return true;
}

// A preferences file in the (temporary) home that makes a lock wait short:
// a held lock is then reported within a few seconds.
inline void ShortLockWait() { WriteFile(COSUtil::GetInitFile(), "LockTimeOut = 4\n"); }

} // namespace morvtest
