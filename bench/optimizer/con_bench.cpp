// The constrained textbook set (tests/optimizer/con_problems.h: Rosen-Suzuki,
// Hock-Schittkowski 21, 35, 71 and 76, the three-bar truss, the cantilever
// beam of five segments) solved by the engine's feasible directions,
// sequential linear and sequential quadratic programming (libkep2, analytic
// gradients, default parameters), by NLopt's SLSQP and MMA and by SciPy's
// SLSQP, from the same starting points. Google Benchmark times the in-process
// solvers; at the end one table gives, per problem and solver, the function
// and gradient evaluations, the objective error, the largest constraint value
// and the time of one solve.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlopt.h>

#include "BenchTable.h"

#include "../../tests/optimizer/con_problems.h"
#include "Kep.h"

namespace {

using contest::ConProblem;

struct Outcome {
  long fevals = 0, gevals = 0;
  double ferr = 0, gmax = 0, seconds = 0;
  int status = 0;
};

// One solve with the engine; METHOD 0, 2 or 3.
Outcome SolveKep(const ConProblem& p, int method) {
  // kep_ is called again and again and hands control back for values or gradients; info carries
  // the request between calls and must be 0 on the first one.
  int info = 0, iprint = 0, ndv = p.ndv, ncon = p.ncon, minmax = 0, zero = 0;
  int wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0, maxint = 0, spare = 0,
      flag = 0;
  std::vector<double> x = p.x0, xl = p.xl, xu = p.xu, g(static_cast<size_t>(ncon)),
                      rprm(20, 0.0), df(static_cast<size_t>(ndv)),
                      dg(static_cast<size_t>(ncon * ndv));
  // Has to come before the work arrays are made: it fills in wkdes and niwk, which size wk and iwk
  // and go to kep_ as their lengths.
  kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
          xu.data(), &maxint, &spare, &flag);
  std::vector<double> wk(static_cast<size_t>(wkdes), 0.0);
  std::vector<int> iwk(static_cast<size_t>(niwk), 0), iprm(20, 0);
  iprm[0] = 1;  // analytic gradients
  iprm[4] = 99; // listing to a unit with no file
  double obj = 0;
  Outcome o;
  // Each pass answers one request: info 1 wants obj and g at the current x, any other nonzero
  // value wants gradients in wk, and 0 ends the solve.
  for (;;) {
    kep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
         g.data(), rprm.data(), iprm.data(), wk.data(), &wkdes, iwk.data(), &niwk);
    if (info == 0) break;
    if (info == 1) {
      obj = p.f(x.data());
      p.g(x.data(), g.data());
      ++o.fevals;
    } else {
      contest::objGradient(p, x.data(), df.data());
      contest::conGradient(p, x.data(), dg.data());
      std::copy(df.begin(), df.end(), wk.begin());
      // The first ndv entries of wk hold the objective gradient, and the iprm[19] requested
      // constraint gradients follow, one block each. iwk names the constraints from 1, hence the
      // minus one. With ndv = 4 and iwk[0] = 3, dg[8..11] goes to wk[4..7].
      for (int k = 0; k < iprm[19]; ++k)
        std::copy_n(dg.begin() + (iwk[k] - 1) * ndv, ndv, wk.begin() + ndv * (k + 1));
      ++o.gevals;
    }
  }
  o.status = iprm[17];
  // Calls p.f directly, so this last evaluation is not counted. The error is signed: a point that
  // violates a constraint can come out below fstar.
  o.ferr = p.f(x.data()) - p.fstar;
  o.gmax = contest::maxConstraint(p, x.data());
  return o;
}

// Both callbacks get this through their void pointer, but only the objective counts, so fcalls and
// gcalls leave out constraint calls.
struct NloptData {
  const ConProblem* p;
  long fcalls = 0, gcalls = 0;
};

// NLopt passes a null grad when it wants the value alone; a call with a gradient raises both
// counts.
double NloptObjective(unsigned, const double* x, double* grad, void* data) {
  auto* d = static_cast<NloptData*>(data);
  ++d->fcalls;
  if (grad) {
    ++d->gcalls;
    contest::objGradient(*d->p, x, grad);
  }
  return d->p->f(x);
}

void NloptConstraints(unsigned m, double* result, unsigned, const double* x, double* grad,
                      void* data) {
  auto* d = static_cast<NloptData*>(data);
  d->p->g(x, result);
  if (grad) contest::conGradient(*d->p, x, grad); // m rows of n, as NLopt wants them
  (void)m;
}

Outcome SolveNlopt(const ConProblem& p, nlopt_algorithm algorithm) {
  nlopt_opt opt = nlopt_create(algorithm, static_cast<unsigned>(p.ndv));
  std::vector<double> lb = p.xl, ub = p.xu, x = p.x0, tol(static_cast<size_t>(p.ncon), 1e-8);
  // Upper bounds of 1e29 or more stand for no bound, which NLopt expects as an infinity.
  for (double& u : ub)
    if (u >= 1e29) u = HUGE_VAL;
  // NLopt refuses a starting point outside the bounds, so x is brought inside first.
  for (size_t i = 0; i < x.size(); ++i) x[i] = std::clamp(x[i], lb[i], ub[i]);
  nlopt_set_lower_bounds(opt, lb.data());
  nlopt_set_upper_bounds(opt, ub.data());
  NloptData d{&p};
  nlopt_set_min_objective(opt, NloptObjective, &d);
  nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(p.ncon), NloptConstraints, &d,
                                   tol.data());
  // Whichever of these limits is met first ends the run.
  nlopt_set_ftol_rel(opt, 1e-8);
  nlopt_set_xtol_rel(opt, 1e-8);
  nlopt_set_maxeval(opt, 5000);
  double f = 0;
  const nlopt_result r = nlopt_optimize(opt, x.data(), &f);
  nlopt_destroy(opt);
  Outcome o;
  o.fevals = d.fcalls;
  o.gevals = d.gcalls;
  o.status = r;
  // Measured from x with the same formulas as SolveKep, so the rows of the two solvers compare
  // directly.
  o.ferr = p.f(x.data()) - p.fstar;
  o.gmax = contest::maxConstraint(p, x.data());
  return o;
}

std::map<kepbench::Key, Outcome>& Table() { return kepbench::Table<Outcome>(); }

// A repeated run of the same benchmark overwrites its entry, so the table keeps one row per
// problem and solver.
void Record(const std::string& problem, const std::string& solver, Outcome o,
            benchmark::State& state) {
  state.counters["fevals"] = static_cast<double>(o.fevals);
  state.counters["gevals"] = static_cast<double>(o.gevals);
  state.counters["ferr"] = o.ferr;
  Table()[{problem, solver}] = o;
}

void BM_Kep(benchmark::State& state, const ConProblem& p, int method, const std::string& name) {
  Outcome o;
  // Each solve returns a fresh Outcome, so the counts kept are those of the last solve, not a sum
  // over iterations.
  for (auto _ : state) o = SolveKep(p, method);
  Record(p.name, name, o, state);
}

void BM_Nlopt(benchmark::State& state, const ConProblem& p, nlopt_algorithm a,
              const std::string& name) {
  Outcome o;
  for (auto _ : state) o = SolveNlopt(p, a);
  Record(p.name, name, o, state);
}

// Runs the SciPy script once and adds its lines to the table.
void AddScipy() {
  // The order of the figures must match what the script prints; a line with one missing or
  // unreadable is dropped.
  const auto read = [](std::istream& in, Outcome& o) {
    return static_cast<bool>(in >> o.fevals >> o.gevals >> o.ferr >> o.gmax >> o.seconds);
  };
  kepbench::AddScriptLines<Outcome>("con_scipy.py", "SciPy SLSQP", read);
}

void PrintTable(const std::map<std::string, double>& times) {
  std::printf("\n%-16s %-12s %8s %8s %13s %11s %12s\n", "problem", "solver", "f evals", "g evals",
              "f-f*", "max g", "time/solve");
  kepbench::PrintRows<Outcome>(times, [](const kepbench::Key& key, const Outcome& o,
                                         double seconds) {
    std::printf("%-16s %-12s %8ld %8ld %13.4e %11.2e %10.1f us\n", key.first.c_str(),
                key.second.c_str(), o.fevals, o.gevals, o.ferr, o.gmax, seconds * 1e6);
  });
}

} // namespace

int main(int argc, char** argv) {
  static const std::vector<ConProblem> problems = contest::textbookSet();
  const std::pair<int, std::string> methods[] = {{0, "kep MFD"}, {2, "kep SLP"}, {3, "kep SQP"}};
  const std::pair<nlopt_algorithm, std::string> peers[] = {{NLOPT_LD_SLSQP, "NLopt SLSQP"},
                                                           {NLOPT_LD_MMA, "NLopt MMA"}};
  for (const ConProblem& p : problems) {
    // The registered name must equal the table key joined by a slash, because PrintRows looks the
    // time up that way; otherwise the row would show the outcome's own seconds, 0 for these
    // solvers.
    for (const auto& [method, name] : methods)
      benchmark::RegisterBenchmark((p.name + "/" + name).c_str(), BM_Kep, p, method, name);
    for (const auto& [algorithm, name] : peers)
      benchmark::RegisterBenchmark((p.name + "/" + name).c_str(), BM_Nlopt, p, algorithm, name);
  }
  // Running the benchmarks is what fills the in-process rows, so this precedes PrintTable; solvers
  // left out by a filter get no row.
  const std::map<std::string, double> times = kepbench::RunBenchmarks(argc, argv);
  AddScipy();
  PrintTable(times);
  return 0;
}
