/*
 * Keeps a process-wide map from unit numbers to open files, which put() consults for each line it
 * writes. The exported functions at the end add their own bookkeeping: one variable for the
 * redirection and an array of the units opened through OpenFortFile. CloseFortFile closes only
 * units listed in that array.
 */
#include "KepUnits.h"

#include <cstdio>
#include <map>

#include "Kep.h"

namespace kep {

int nNewKEPOut = 0;
int anOpenUnits[kMaxOpenUnits] = {};
int nNOpenUnits = 0;

namespace {

std::map<int, std::FILE*>& units() {
  static std::map<int, std::FILE*> open;
  return open;
}

std::FILE* streamOf(int unit) {
  auto& u = units();
  auto it = u.find(unit);
  if (it != u.end()) return it->second;
  return unit == kStdoutUnit ? stdout : nullptr;
}

} // namespace

void put(int unit, const std::string& line) {
  if (std::FILE* f = streamOf(unit)) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
  }
}

void blank(int unit, int n) {
  for (int i = 0; i < n; ++i) put(unit, std::string());
}

void flushUnit(int unit) {
  if (std::FILE* f = streamOf(unit)) std::fflush(f);
}

bool unitOpen(int unit) { return units().count(unit) != 0; }

std::FILE* unitFile(int unit) { return streamOf(unit); }

bool kep700_(int UNIT, const char* NAME, int LENGTH) {
  // Closing first keeps an earlier stream on this unit from being overwritten in the map and left
  // open.
  kep701_(UNIT);
  std::string path(NAME, NAME + (LENGTH > 0 ? LENGTH : 0));
  std::FILE* f = std::fopen(path.c_str(), "w+");
  if (!f) return false;
  units()[UNIT] = f;
  return true;
}

void kep701_(int UNIT) {
  auto& u = units();
  auto it = u.find(UNIT);
  if (it == u.end()) return;
  std::fclose(it->second);
  u.erase(it);
}

} // namespace kep

using namespace kep;

extern "C" void RedirectKEPOut(const char* path) {
  if (nNewKEPOut >= 1 || !path) return;
  std::string p(path);
  kep700_(kRedirectUnit, p.c_str(), static_cast<int>(p.size()));
  nNewKEPOut = kRedirectUnit;
}

extern "C" void CloseKEPOut() {
  if (nNewKEPOut < 1) return;
  kep701_(nNewKEPOut);
  nNewKEPOut = 0;
}

extern "C" int OpenFortFile(int unit, const char* path) {
  // The redirection's unit is refused because opening it again would close the file the
  // redirection writes to.
  if (!path || (nNewKEPOut >= 1 && unit == nNewKEPOut)) return -1;
  for (int i = 0; i < nNOpenUnits; ++i)
    if (anOpenUnits[i] == unit) return -1;
  if (nNOpenUnits >= kMaxOpenUnits) return -1; // the unit table is full
  std::string p(path);
  if (!kep700_(unit, p.c_str(), static_cast<int>(p.size()))) return -1;
  // Recorded only after the open succeeded, so a failed open leaves the array unchanged.
  anOpenUnits[nNOpenUnits++] = unit;
  return 0;
}

extern "C" int CloseFortFile(int unit) {
  if (nNOpenUnits < 1) return -1;
  int at = -1;
  for (int i = 0; i < nNOpenUnits; ++i)
    if (anOpenUnits[i] == unit) {
      at = i;
      break;
    }
  if (at < 0) return -1;
  kep701_(unit);
  // Closes the gap so the first nNOpenUnits entries stay the live ones: closing 12 in 11, 12, 13
  // leaves 11, 13, 0.
  for (int i = at; i + 1 < nNOpenUnits; ++i) anOpenUnits[i] = anOpenUnits[i + 1];
  anOpenUnits[--nNOpenUnits] = 0;
  return 0;
}
