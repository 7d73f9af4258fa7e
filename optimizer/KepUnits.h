// Numbered output units of the optimizer's listing. Unit 6 is the standard
// output of the process unless a file was opened on it; any other unit writes
// to the file opened on it (kep700_, RedirectKEPOut, OpenFortFile). Lines
// written to a unit on which no file is open are dropped.
#pragma once

#include <cstdio>
#include <string>

namespace kep {

// Writes one line (a newline is added) to the unit.
void put(int unit, const std::string& line);
// Writes n empty lines.
void blank(int unit, int n = 1);
void flushUnit(int unit);
bool unitOpen(int unit);
// The stream open on the unit (stdout for unit 6 when no file is open on it),
// or null. Files are opened for reading too, so that a caller can write a
// file the engine reads back (the gradient file of maxkep_).
std::FILE* unitFile(int unit);

// Opens the file named by the first LENGTH characters of NAME on UNIT for
// sequential formatted text, replacing an existing file; a file already open
// on the unit is closed first. When the file cannot be opened the unit stays
// closed (its lines are dropped) and false is returned.
bool kep700_(int UNIT, const char* NAME, int LENGTH);
// Closes UNIT; nothing happens when nothing is open on it.
void kep701_(int UNIT);

// Process-wide state of the redirection functions of Kep.h.
extern int nNewKEPOut;          // unit of the open redirection (8), or 0
constexpr int kMaxOpenUnits = 1000;
extern int anOpenUnits[kMaxOpenUnits];
extern int nNOpenUnits;
constexpr int kRedirectUnit = 8;
constexpr int kStdoutUnit = 6;

} // namespace kep
