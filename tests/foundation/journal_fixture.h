// Helpers of the foundation tests that look at what was written to the log.
#pragma once

#include "journal/Journal.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace morvtest {

// Replaces every time stamp "(HH:MM:SS.uuuuuu)" by "(TIME)" and every ctime
// date "Www Mmm dd hh:mm:ss yyyy" by "DATE", so whole log texts compare.
inline std::string MaskTimes(const std::string& text) {
  static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
  static const std::regex date(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})");
  return std::regex_replace(std::regex_replace(text, stamp, "(TIME)"), date, "DATE");
}

// A fresh temporary folder (HOME and MHOME point to it) that is also the
// working directory while the object lives.
class WorkDir {
public:
  WorkDir() : m_old(std::filesystem::current_path()) { std::filesystem::current_path(m_dir.path()); }
  ~WorkDir() {
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
  }
  const std::filesystem::path& path() const { return m_dir.path(); }
  std::string file(const std::string& name) const { return m_dir.file(name); }

private:
  TempDir m_dir;
  std::filesystem::path m_old;
};

// A log file in a temporary folder that is the log stream while the object
// lives; text() is everything written to it so far. HOME and MHOME are left
// as they are.
class LogCapture {
public:
  LogCapture() : m_dir(false), m_name(m_dir.file("capture.log")), m_journal(std::make_unique<CJournal>()) {
    if (!m_journal->Open(m_name.c_str()))
      throw std::runtime_error("cannot open the capture log");
  }
  std::string text() const { return ReadFile(m_name); }
  CJournal& journal() { return *m_journal; }
  const std::string& name() const { return m_name; }

private:
  TempDir m_dir;
  std::string m_name;
  std::unique_ptr<CJournal> m_journal;
};

} // namespace morvtest

namespace morvtest {

// Sets (or, with a null value, unsets) an environment variable for the life
// of the object and puts the old state back afterwards.
class EnvVar {
public:
  EnvVar(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) {
      m_had = true;
      m_old = old;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (m_had)
      setenv(m_name.c_str(), m_old.c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

private:
  std::string m_name, m_old;
  bool m_had = false;
};

// Source line numbers in exception lines change with every edit of the
// source: "at line 123" becomes "at line N".
inline std::string MaskLines(const std::string& text) {
  static const std::regex line(R"(at line -?\d+)");
  return std::regex_replace(text, line, "at line N");
}

} // namespace morvtest
