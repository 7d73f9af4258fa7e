// Helpers on strings, file names and small integer sequences shared by the
// whole system, and the header box at the top of a task's log.
#pragma once

#include <string>
#include <valarray>
#include <vector>

class CMUtil {
public:
  // The white-space characters of the trimming functions and of SplitLine.
  static constexpr const char* kWhiteSpace = " \t\n\v\f\r";

  // In place; the string is taken up to its first NUL character. White space
  // is blank, tab, line end, vertical tab, form feed and carriage return.
  static void TrimRight(std::string& s);
  static void TrimLeft(std::string& s);
  static void ToUpper(std::string& s);
  static void ToLower(std::string& s);

  // File kinds by extension; only the all-lower or all-upper case forms count
  // (".m" has no upper-case form).
  static bool IsMATLAB(const std::string& name);
  static bool IsPython(const std::string& name);
  static bool IsExcel(const std::string& name);
  // Every byte before the first NUL is below 128.
  static bool IsASCII(const std::string& s);

  // A path shortened for display to at most width characters (for width 4 or
  // more): "first/.../last" when that fits, else "..." and the path's tail.
  // Backslashes in the caller's path become "/".
  static std::string TrimFileName(std::string& path, int width);
  // Appends the consecutive pieces of width characters (width > 0).
  static void SplitName(const std::string& s, int width, std::vector<std::string>& pieces);
  // n! in 32-bit arithmetic (from 13! on the value wraps); 1 for n < 1.
  static int Factorial(int n);
  // c gets k + 1 entries: c[0] = -1 (a stop mark), c[1..k] the combination of
  // 0..n-1 that lies steps places after 0, 1, ..., k-1 in lexicographic order.
  // Stepping stops at the last combination.
  static void Combo(int n, int k, int steps, std::valarray<int>& c);
  // Sorts ascending and removes duplicates.
  static void SortUnique(std::vector<int>& v);
  // Writes the task header box through LPrint. The database name is replaced
  // by its display form and the task name is used up.
  static void DumpJournalHeader(int task, std::string& taskName, std::string& dbName);
};
