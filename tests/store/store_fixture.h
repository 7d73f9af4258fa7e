// Shared pieces of the record-store tests: a fresh folder with the log stream
// bound to a file in it (exceptions log themselves, and the tests read those
// lines back), and byte helpers for comparing file contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/Journal.h"
#include "support/test_support.h"

namespace storetest {

class LoggedDir {
public:
  LoggedDir() : m_log(m_dir.file("store.log").c_str(), "w") {}
  std::string file(const std::string& name) const { return m_dir.file(name); }
  std::string LogText() const {
    fflush(fMLog);
    return morvtest::ReadFile(m_dir.file("store.log"));
  }
  // Lines of the log that start an exception record ("EXCEPTION:").
  std::vector<std::string> ExceptionLines() const {
    std::vector<std::string> lines;
    const std::string text = LogText();
    std::size_t at = 0;
    while ((at = text.find("EXCEPTION:", at)) != std::string::npos) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end == std::string::npos ? end : end - at));
      at += 10;
    }
    return lines;
  }

private:
  morvtest::TempDir m_dir;
  CJournal m_log;
};

inline std::vector<unsigned char> Bytes(const std::string& path) {
  const std::string s = morvtest::ReadFile(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

inline std::uint32_t Word(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at)) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8) |
         (static_cast<std::uint32_t>(b.at(at + 2)) << 16) |
         (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

inline void PutWord(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
  morvtest::WriteFile(path, std::string(b.begin(), b.end()));
}

} // namespace storetest
