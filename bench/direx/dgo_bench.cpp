// The gradient module against NLopt's SLSQP and MMA and SciPy's SLSQP on the
// problems of DgoProblems.h: how many analyses (analysis-program runs) each
// needs to reach the optimum (objective within 1e-4 relative, no constraint
// violated by more than 1e-4), and the wall time per analysis. The system
// runs as a user runs it: a task defined through the C interface, Jobexec
// running the analysis program for every design. Every optimizer takes
// forward differences of the same step, and every one runs the same
// analysis program as a process per analysis.
//
// Google Benchmark times one run of each (problem, optimizer) in this
// process (SciPy's are timed inside its script, without the interpreter's
// start); the table at the end gives, per problem and optimizer, the
// analyses to the optimum, whether it was reached, the analyses of the whole
// run, the answer and the wall time per analysis.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTable.h"
#include "DgoProblems.h"
#include "NloptRun.h"
#include "Process.h"
#include "SystemRun.h"

namespace {

using dgobench::DgoProblem;
using dgobench::Outcome;

void Record(const std::string& problem, const std::string& optimizer, const Outcome& o,
            benchmark::State& state) {
  state.SetIterationTime(o.seconds);
  state.counters["analyses"] = double(o.total);
  state.counters["to_optimum"] = double(o.toOptimum);
  kepbench::Table<Outcome>()[{problem, optimizer}] = o;
}

// One run a benchmark: each takes seconds of analyses, and the counts do
// not change from run to run.
// --dgo_one_pass: the system's runs without their timed pass.
bool timedPass = true;

void BM_System(benchmark::State& state, const DgoProblem& p, int method,
               const std::string& name) {
  Outcome o;
  for (auto _ : state) {
    try {
      o = dgobench::RunSystem(p, method, timedPass);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  Record(p.name, name, o, state);
}

void BM_Nlopt(benchmark::State& state, const DgoProblem& p, nlopt_algorithm algorithm,
              const std::string& name) {
  Outcome o;
  for (auto _ : state)
    o = dgobench::RunNlopt(p, algorithm);
  Record(p.name, name, o, state);
}

std::string Words(const std::vector<double>& values) {
  std::ostringstream out;
  out.precision(17);
  for (double v : values)
    out << v << ' ';
  return out.str();
}

// Whether the filter left runs of p in the table.
bool Selected(const DgoProblem& p) {
  for (const auto& entry : kepbench::Table<Outcome>())
    if (entry.first.first == p.name)
      return true;
  return false;
}

// Hands the problems that the filter left in the table to the SciPy script
// and adds its runs to the table.
void AddScipy(const std::vector<DgoProblem>& problems) {
  dgobench::WorkFolder folder("scipy");
  const std::string spec = folder.path() + "/problems.txt";
  {
    std::ofstream out(spec);
    for (const DgoProblem& p : problems) {
      if (!Selected(p))
        continue;
      std::vector<double> limits;
      for (const dgobench::Limit& l : p.limits)
        limits.insert(limits.end(), {l.lower, l.upper, l.scale});
      out << p.name << " | " << p.program;
      for (const std::string& a : p.args)
        out << ' ' << a;
      out << " | " << Words(p.start) << "| " << Words(p.lower) << "| " << Words(p.upper) << "| "
          << Words(limits) << "| " << dgobench::kFdRelative << ' ' << dgobench::kFdMinimum
          << '\n';
    }
  }
  std::map<std::string, dgobench::Trace> traces;
  std::map<std::string, Outcome> ends;
  std::string missing;
  kepbench::RunScript("scipy_slsqp.py " + spec, [&](const std::string& line) {
    std::istringstream in(line);
    std::string kind, name;
    in >> kind;
    if (kind == "M") {
      missing = line.substr(2);
      return;
    }
    in >> name;
    if (kind == "R") {
      dgobench::Vec r;
      double v;
      while (in >> v)
        r.push_back(v);
      traces[name].push_back(r);
    } else if (kind == "E") {
      Outcome& o = ends[name];
      int success = 0;
      in >> o.finalF >> o.finalWorst >> o.seconds >> success >> std::ws;
      o.completed = success != 0;
      std::getline(in, o.note);
    }
  });
  if (!missing.empty() || ends.empty()) {
    std::printf("SciPy SLSQP left out: %s\n",
                missing.empty() ? "its script gave no results" : missing.c_str());
    return;
  }
  for (const DgoProblem& p : problems) {
    auto end = ends.find(p.name);
    if (end == ends.end())
      continue;
    dgobench::CountAnalyses(p, traces[p.name], end->second);
    kepbench::Table<Outcome>()[{p.name, "SciPy SLSQP"}] = end->second;
  }
}

void PrintTable(const std::vector<DgoProblem>& problems,
                const std::map<std::string, double>& times) {
  std::map<std::string, const DgoProblem*> byName;
  for (const DgoProblem& p : problems)
    byName[p.name] = &p;
  std::printf("\nAnalyses to the optimum (objective within %g relative, constraints within %g);\n"
              "the answer: its relative error, its largest constraint violation, whether the\n"
              "optimizer ended normally (the system: run status \"Completed\")\n",
              dgobench::kTolerance, dgobench::kTolerance);
  std::printf("%-16s %-17s %8s %6s %15s %9s %9s %4s %8s %11s  %s\n", "problem", "optimizer",
              "to opt.", "total", "final f", "rel.err", "violation", "done", "wall",
              "wall/anal.", "notes");
  kepbench::PrintRows<Outcome>(times, [&](const kepbench::Key& key, const Outcome& o,
                                          double seconds) {
    const bool reached = o.toOptimum > 0;
    const std::string analyses = reached ? std::to_string(o.toOptimum) : "-";
    const DgoProblem& p = *byName.at(key.first);
    std::printf("%-16s %-17s %8s %6ld %15.8g %9.2e %9.2e %4s %6.2f s %8.1f ms  %s\n",
                key.first.c_str(), key.second.c_str(), analyses.c_str(), o.total, o.finalF,
                dgobench::RelativeError(p, o.finalF), std::max(0.0, o.finalWorst),
                o.completed ? "yes" : "no", seconds,
                o.total > 0 ? 1e3 * seconds / double(o.total) : 0.0, o.note.c_str());
  });
  for (const DgoProblem& p : problems)
    if (!p.note.empty() && Selected(p))
      std::printf("%s: %s\n", p.name.c_str(), p.note.c_str());
}

} // namespace

int main(int argc, char** argv) {
  static const std::vector<DgoProblem> problems = dgobench::Problems();
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--dgo_one_pass")
      continue;
    timedPass = false;
    for (int j = i; j + 1 < argc; ++j)
      argv[j] = argv[j + 1];
    --argc;
    break;
  }
  const std::pair<int, std::string> methods[] = {
      {0, "DGO 0 MMFD"}, {2, "DGO 2 SLP"}, {3, "DGO 3 SQP"}, {4, "DGO 4 large-scale"}};
  const std::pair<nlopt_algorithm, std::string> peers[] = {{NLOPT_LD_SLSQP, "NLopt SLSQP"},
                                                           {NLOPT_LD_MMA, "NLopt MMA"}};
  const auto once = [](benchmark::internal::Benchmark* b) {
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  };
  for (const DgoProblem& p : problems) {
    for (const auto& [method, name] : methods)
      once(benchmark::RegisterBenchmark((p.name + "/" + name).c_str(), BM_System, p, method,
                                        name));
    for (const auto& [algorithm, name] : peers)
      once(benchmark::RegisterBenchmark((p.name + "/" + name).c_str(), BM_Nlopt, p, algorithm,
                                        name));
  }
  const std::map<std::string, double> times = kepbench::RunBenchmarks(argc, argv);
  AddScipy(problems);
  PrintTable(problems, times);
  return 0;
}
