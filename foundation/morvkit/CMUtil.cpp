/*
 * Changes strings in place, sorts file names by kind, shortens names for display, steps through
 * integer combinations and prints the header box of a task's log. The trimming and case functions
 * first cut the string at its first NUL through CutAtNul. DumpJournalHeader combines several
 * helpers: TrimFileName shortens the database name, and COSUtil::SplitLine uses up the task name
 * piece by piece.
 */
#include "morvkit/CMUtil.h"

#include "morvkit/COSUtil.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace {
constexpr const char* kEllipsis = "...";
constexpr int kHeaderNameWidth = 52; // database and task name columns of the box
const std::string kBoxRule(80, '=');

bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  // The size test has to come first; for a shorter string the subtraction would wrap.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void CutAtNul(std::string& s) {
  const size_t nul = s.find('\0');
  if (nul != std::string::npos)
    s.erase(nul);
}
} // namespace

void CMUtil::TrimRight(std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CutAtNul(s);
    const size_t last = s.find_last_not_of(kWhiteSpace);
    // " ab  " has last = 2 and is cut from 3; a string of white space alone gives npos and is
    // emptied.
    s.erase(last == std::string::npos ? 0 : last + 1);
  });
}

void CMUtil::TrimLeft(std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CutAtNul(s);
    s.erase(0, std::min(s.find_first_not_of(kWhiteSpace), s.size()));
  });
}

void CMUtil::ToUpper(std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CutAtNul(s);
    for (char& c : s)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
}

void CMUtil::ToLower(std::string& s) {
  morv::Relog(__FILE__, __LINE__, [&] {
    CutAtNul(s);
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
}

bool CMUtil::IsMATLAB(const std::string& name) {
  return morv::Relog(__FILE__, __LINE__, [&] { return EndsWith(name, ".m"); });
}

bool CMUtil::IsPython(const std::string& name) {
  return morv::Relog(__FILE__, __LINE__, [&] { return EndsWith(name, ".py") || EndsWith(name, ".PY"); });
}

bool CMUtil::IsExcel(const std::string& name) {
  return morv::Relog(__FILE__, __LINE__, [&] { return EndsWith(name, ".mxl") || EndsWith(name, ".MXL"); });
}

bool CMUtil::IsASCII(const std::string& s) {
  for (char c : s) {
    if (c == '\0')
      break;
    if (static_cast<unsigned char>(c) >= 128)
      return false;
  }
  return true;
}

std::string CMUtil::TrimFileName(std::string& path, int width) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> std::string {
    // Below 4 there is no room for "..." and a character of the path, so the path comes back
    // untouched, backslashes included.
    if (width < 4)
      return path;
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t w = static_cast<size_t>(width);
    if (path.size() <= w)
      return path;
    const size_t first = path.find('/');
    const size_t last = path.rfind('/');
    if (first != std::string::npos && last != first) {
      // For width 20, "/home/user/data/run.mrb" (23 characters) becomes "/.../run.mrb" (12
      // characters).
      const std::string candidate = path.substr(0, first + 1) + kEllipsis + path.substr(last);
      if (candidate.size() <= w)
        return candidate;
    }
    // The tail has w - 3 characters, so the result is exactly w long: the same path at width 10
    // gives "...run.mrb".
    return kEllipsis + path.substr(path.size() - (w - 3));
  });
}

void CMUtil::SplitName(const std::string& s, int width, std::vector<std::string>& pieces) {
  if (width <= 0)
    return; // no piece can be cut
  for (size_t at = 0; at < s.size(); at += static_cast<size_t>(width))
    pieces.push_back(s.substr(at, static_cast<size_t>(width)));
}

int CMUtil::Factorial(int n) {
  uint32_t f = 1; // wraps from 13! on, as 32-bit arithmetic does
  for (int i = 2; i <= n; ++i)
    f *= static_cast<uint32_t>(i);
  return static_cast<int>(f);
}

void CMUtil::Combo(int n, int k, int steps, std::valarray<int>& c) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (k < 0)
      k = 0;
    c.resize(static_cast<size_t>(k) + 1);
    c[0] = -1;
    for (int i = 1; i <= k; ++i)
      c[i] = i - 1;
    for (int s = 0; s < steps; ++s) {
      // Finds the rightmost entry that can still grow; the largest value at position j is n - k +
      // j - 1. With n = 4, k = 2 and entries 0, 3, position 2 is at its limit 3, so j becomes 1,
      // and the next combination is 1, 2.
      int j = k;
      while (j >= 1 && c[j] == n - k + j - 1)
        --j;
      if (j < 1)
        break; // already the last combination
      ++c[j];
      for (int i = j + 1; i <= k; ++i)
        c[i] = c[i - 1] + 1;
    }
  });
}

void CMUtil::SortUnique(std::vector<int>& v) {
  morv::Relog(__FILE__, __LINE__, [&] {
    std::sort(v.begin(), v.end());
    // std::unique drops only equal neighbours, so the sort must come before it.
    v.erase(std::unique(v.begin(), v.end()), v.end());
  });
}

void CMUtil::DumpJournalHeader(int task, std::string& taskName, std::string& dbName) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const time_t now = time(nullptr);
    char date[32] = "";
    ctime_r(&now, date);
    // ctime_r ends its text with a line end, which would break the box line in two.
    date[std::strcspn(date, "\n")] = '\0';

    LPrint("%s\n", kBoxRule.c_str());
    LPrint("* Log File Generated On : %-24s                             *\n", date);
    dbName = TrimFileName(dbName, kHeaderNameWidth);
    LPrint("*    Database File Name : %-52.52s *\n", dbName.c_str());
    LPrint("*           Task Number : %-5d                                                *\n", task);
    std::string piece;
    COSUtil::SplitLine(taskName, kHeaderNameWidth, piece);
    LPrint("*             Task Name : %-52.52s *\n", piece.c_str());
    // SplitLine removes at least one character from a text that is not empty, so the loop ends. A
    // piece without a place to cut can be longer than the column; the precision in the format then
    // prints its first 52 characters.
    while (!taskName.empty()) {
      COSUtil::SplitLine(taskName, kHeaderNameWidth, piece);
      LPrint("*                         %-52.52s *\n", piece.c_str());
    }
    LPrint("%s\n\n", kBoxRule.c_str());
  });
}
