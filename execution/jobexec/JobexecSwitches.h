// The command line of Jobexec: its switches, the order in which they are
// checked, the texts written for each fault and the usage text.
#pragma once

#include <string>

class CCmdLine;

// What a run is told by its command line.
struct JobexecSettings {
  std::string logName;       // -N, else the first free numbered name
  int debugLevel = 0;        // -D as given (the log's level is clamped)
  bool parallel = false;     // -p, or -np above 0
  bool multipoint = false;   // -m
  int processes = -1;        // -np; with -p, the processors of this computer
  bool keepFiles = false;    // -b
  std::string excludedFiles; // -ef
  std::string database;      // -d
  std::string task;          // -t, converted once the database is open
  bool wait = false;         // -w
};

// What the checks decide: go on, or end the program with the exit code.
inline constexpr int kGoOn = -1;

// Checks that come before the log name is chosen: too few switches (usage,
// 1), -h, -? or -v (usage, 0), an empty -N (message and usage, 1). Returns
// kGoOn or the exit code.
int CheckFirstSwitches(const CCmdLine& line, int switches);

// The remaining checks, after the log name: -D, -ef, -np, the three
// conflicts of -p, -m and -np, then -d and -t; fills the settings. Each
// fault writes its message (and for most the usage text) and gives 1;
// otherwise kGoOn.
int CheckRunSwitches(const CCmdLine& line, JobexecSettings& settings);

// The usage text, on standard output; its first line carries the version.
void Usage();
void UsageOptions();
void GetJobexecVersion(int* major, int* minor, int* build);
