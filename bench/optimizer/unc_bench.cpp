// The unconstrained problem set solved by the engine's BFGS and
// Fletcher-Reeves (libkep2, analytic gradients), by NLopt's LBFGS and by
// SciPy's BFGS, from the same starting points. Google Benchmark times the
// in-process solvers; at the end one table gives, per problem and solver,
// the function and gradient evaluations, the distance to the known optimum,
// the objective error and the time of one solve.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <nlopt.h>

#include "BenchTable.h"

#include "Kep.h"
#include "unc_problems.h"

namespace {

using uncbench::Problem;
using uncbench::Vec;

struct Outcome {
  long fevals = 0, gevals = 0;
  double xerr = 0, ferr = 0, seconds = 0;
};

double MaxError(const Vec& x, const Vec& xopt) {
  double e = 0;
  for (size_t i = 0; i < x.size(); ++i) e = std::max(e, std::abs(x[i] - xopt[i]));
  return e;
}

// One solve with the engine: METHOD 0 (BFGS) or 2 (Fletcher-Reeves).
Outcome SolveKep(const Problem& p, int method) {
  int info = 0, iprint = 0, ndv = p.n, ncon = 0, minmax = 0, zero = 0;
  int wkmin, wkdes, wkmax, niwk, nstore = 0, ngmax = 0, maxint = 0, spare = 0, flag = 0;
  Vec xl(static_cast<size_t>(ndv), -100), xu(static_cast<size_t>(ndv), 100), x = p.x0,
      g(1, 0.0), rprm(20, 0.0);
  kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
          xu.data(), &maxint, &spare, &flag);
  Vec wk(static_cast<size_t>(wkdes), 0.0);
  std::vector<int> iwk(static_cast<size_t>(niwk), 0), iprm(20, 0);
  iprm[0] = 1;     // analytic gradients
  iprm[2] = 2000;  // ITMAX
  iprm[4] = 99;    // listing to a unit with no file
  rprm[2] = 1e-12; // DABOBJ
  rprm[3] = 1e-10; // DELOBJ
  double obj = 0;
  Outcome o;
  Vec df(static_cast<size_t>(ndv));
  for (;;) {
    kep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
         g.data(), rprm.data(), iprm.data(), wk.data(), &wkdes, iwk.data(), &niwk);
    if (info == 0) break;
    if (info == 1) {
      obj = p.f(x, nullptr);
      ++o.fevals;
    } else {
      p.f(x, &df);
      std::copy(df.begin(), df.end(), wk.begin());
      ++o.gevals;
    }
  }
  o.xerr = MaxError(x, p.xopt);
  o.ferr = p.f(x, nullptr) - p.fopt;
  return o;
}

struct NloptData {
  const Problem* p;
  long calls = 0;
};

double NloptObjective(unsigned n, const double* x, double* grad, void* data) {
  auto* d = static_cast<NloptData*>(data);
  ++d->calls;
  Vec xv(x, x + n), g(n);
  const double f = d->p->f(xv, grad ? &g : nullptr);
  if (grad) std::copy(g.begin(), g.end(), grad);
  return f;
}

Outcome SolveNlopt(const Problem& p) {
  nlopt_opt opt = nlopt_create(NLOPT_LD_LBFGS, static_cast<unsigned>(p.n));
  Vec lb(static_cast<size_t>(p.n), -100), ub(static_cast<size_t>(p.n), 100), x = p.x0;
  nlopt_set_lower_bounds(opt, lb.data());
  nlopt_set_upper_bounds(opt, ub.data());
  NloptData d{&p};
  nlopt_set_min_objective(opt, NloptObjective, &d);
  nlopt_set_ftol_rel(opt, 1e-12);
  nlopt_set_xtol_rel(opt, 1e-10);
  nlopt_set_maxeval(opt, 20000);
  double f = 0;
  nlopt_optimize(opt, x.data(), &f);
  nlopt_destroy(opt);
  Outcome o;
  o.fevals = o.gevals = d.calls; // LBFGS asks for value and gradient together
  o.xerr = MaxError(x, p.xopt);
  o.ferr = f - p.fopt;
  return o;
}

std::map<kepbench::Key, Outcome>& Table() { return kepbench::Table<Outcome>(); }

void Record(const std::string& problem, const std::string& solver, Outcome o,
            benchmark::State& state) {
  state.counters["fevals"] = static_cast<double>(o.fevals);
  state.counters["gevals"] = static_cast<double>(o.gevals);
  state.counters["xerr"] = o.xerr;
  Table()[{problem, solver}] = o;
}

void BM_KepBfgs(benchmark::State& state, const Problem& p) {
  Outcome o;
  for (auto _ : state) o = SolveKep(p, 0);
  Record(p.name, "kep BFGS", o, state);
}

void BM_KepFletcherReeves(benchmark::State& state, const Problem& p) {
  Outcome o;
  for (auto _ : state) o = SolveKep(p, 2);
  Record(p.name, "kep Fletcher-Reeves", o, state);
}

void BM_NloptLbfgs(benchmark::State& state, const Problem& p) {
  Outcome o;
  for (auto _ : state) o = SolveNlopt(p);
  Record(p.name, "NLopt LBFGS", o, state);
}

// Runs the SciPy script once and adds its lines to the table.
void AddScipy() {
  const auto read = [](std::istream& in, Outcome& o) {
    return static_cast<bool>(in >> o.fevals >> o.gevals >> o.xerr >> o.ferr >> o.seconds);
  };
  kepbench::AddScriptLines<Outcome>("scipy_bfgs.py", "SciPy BFGS", read);
}

void PrintTable(const std::map<std::string, double>& times) {
  std::printf("\n%-22s %-20s %8s %8s %12s %12s %12s\n", "problem", "solver", "f evals", "g evals",
              "max|x-x*|", "f-f*", "time/solve");
  kepbench::PrintRows<Outcome>(times, [](const kepbench::Key& key, const Outcome& o,
                                         double seconds) {
    std::printf("%-22s %-20s %8ld %8ld %12.3e %12.3e %10.1f us\n", key.first.c_str(),
                key.second.c_str(), o.fevals, o.gevals, o.xerr, o.ferr, seconds * 1e6);
  });
}

} // namespace

int main(int argc, char** argv) {
  static const std::vector<Problem> problems = uncbench::Problems();
  for (const Problem& p : problems) {
    benchmark::RegisterBenchmark((p.name + "/kep BFGS").c_str(), BM_KepBfgs, p);
    benchmark::RegisterBenchmark((p.name + "/kep Fletcher-Reeves").c_str(), BM_KepFletcherReeves, p);
    benchmark::RegisterBenchmark((p.name + "/NLopt LBFGS").c_str(), BM_NloptLbfgs, p);
  }
  const std::map<std::string, double> times = kepbench::RunBenchmarks(argc, argv);
  AddScipy();
  PrintTable(times);
  return 0;
}
