// The framed title lines that the task report and the front-end objects
// report share. Every framed line is 80 characters: a '*' in column 1 and
// in column 80.
#pragma once

#include <cstdio>
#include <string>

namespace reportex {

// The program's version (also printed by -v and in the usage text).
inline constexpr int kVersionMajor = 6;
inline constexpr int kVersionMinor = 21;
inline constexpr int kVersionBuild = 0;

// Width of the value column of a framed line.
inline constexpr int kTitleWidth = 54;

// The current local time as ctime text without its line end (24 characters).
std::string NowText();

// "Report Generated On", "Report Version" and "Database Version".
void WriteTitleHead(FILE* out);

// The database name in its display form of at most kTitleWidth characters;
// name is replaced by it.
const std::string& DisplayName(std::string& name);

} // namespace reportex
