// Shared pieces of the session tests: a fresh database in its own folder and
// a capture of the log stream.
#pragma once

#include <cstdio>
#include <regex>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "journal/Journal.h"
#include "session/OpenDatabase.h"
#include "session/POD.h"
#include "support/test_support.h"

namespace morvtest {

// Everything written to the log while the object lives, with the time
// stamps replaced by "(T)".
class LogCapture {
public:
  LogCapture() : m_old(fMLog), m_file(tmpfile()) { fMLog = m_file; }
  ~LogCapture() {
    fMLog = m_old;
    fclose(m_file);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const {
    fflush(m_file);
    std::string s;
    rewind(m_file);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, m_file)) > 0)
      s.append(buf, n);
    fseek(m_file, 0, SEEK_END);
    static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
    return std::regex_replace(s, stamp, "(T)");
  }
  void Clear() {
    fflush(m_file);
    if (ftruncate(fileno(m_file), 0) == 0)
      rewind(m_file);
  }

private:
  FILE* m_old;
  FILE* m_file;
};

// A new database "study" in a temporary folder, open for the test's run.
class SessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_base = m_dir.file("study");
    OpenDatabase(m_base);
    m_pod = GetPOD();
    ASSERT_NE(m_pod, nullptr);
  }
  void TearDown() override { CloseDatabase(); }

  void Reopen() {
    CloseDatabase();
    OpenDatabase(m_base);
    m_pod = GetPOD();
  }

  std::string DataName() const { return m_base + ".mrb"; }
  std::string IndexName() const { return m_base + ".mrx"; }
  std::string LockName() const { return m_base + ".lck"; }

  TempDir m_dir;
  std::string m_base;
  POD* m_pod = nullptr;
};

// Text written to a FILE* by a report.
template <class F> std::string Captured(F&& write) {
  FILE* f = tmpfile();
  write(f);
  fflush(f);
  rewind(f);
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0)
    s.append(buf, n);
  fclose(f);
  return s;
}

} // namespace morvtest
