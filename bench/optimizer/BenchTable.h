// The scaffolding the comparison benchmarks of this folder share: the table
// of outcomes per (problem, solver), the peer script whose lines join the
// table, the reporter that keeps Google Benchmark's time of one solve, and
// the walk over the table that prints it. Each benchmark keeps its own
// Outcome (the figures it compares) and its own table format.
#pragma once

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace kepbench {

using Key = std::pair<std::string, std::string>; // problem, solver

template <class Outcome>
std::map<Key, Outcome>& Table() {
  static std::map<Key, Outcome> t;
  return t;
}

// Runs the Python script of this folder once and hands every line it prints
// to add (a missing interpreter or script adds nothing).
template <class Add>
void RunScript(const std::string& script, Add add) {
  const std::string cmd =
      std::string(KEP_BENCH_PYTHON) + " " + KEP_BENCH_DIR + "/" + script + " 2>/dev/null";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) add(std::string(line));
  ::pclose(pipe);
}

// Runs the peer script and adds every line it prints, "problem figures...",
// to the table under SOLVER; read(in, o) reads the figures after the name
// and says whether they were all there.
template <class Outcome, class Read>
void AddScriptLines(const std::string& script, const std::string& solver, Read read) {
  RunScript(script, [&](const std::string& line) {
    std::istringstream in(line);
    std::string name;
    Outcome o;
    if ((in >> name) && read(in, o)) Table<Outcome>()[{name, solver}] = o;
  });
}

// Keeps the per-solve time of every benchmark for the table.
class TimeCollector : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      times[r.benchmark_name()] = r.GetAdjustedRealTime() /
                                  benchmark::GetTimeUnitMultiplier(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
};

// Runs the registered benchmarks; returns the time of one solve per
// benchmark name ("problem/solver").
inline std::map<std::string, double> RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.times;
}

// Calls row(key, outcome, seconds) for every line of the table, a blank line
// between problems; seconds is the benchmark's time where the solver ran
// here, else the outcome's own (the peer script's).
template <class Outcome, class Row>
void PrintRows(const std::map<std::string, double>& times, Row row) {
  std::string last;
  for (const auto& [key, o] : Table<Outcome>()) {
    if (!last.empty() && key.first != last) std::printf("\n");
    last = key.first;
    double seconds = o.seconds;
    auto t = times.find(key.first + "/" + key.second);
    if (t != times.end()) seconds = t->second;
    row(key, o, seconds);
  }
}

} // namespace kepbench
