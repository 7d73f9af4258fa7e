// The cost of the approximation methods' surface (Google Benchmark):
//   FitPerBatch/N     one batch of one design on a history of N rows (two
//                     random variables, two mean entries): the row appended
//                     (a copy of each whole history matrix) and the surface
//                     refitted to every row, as each batch of the methods
//                     does;
//   SurfaceSamples/N  the approximate Monte Carlo of one design: N samples
//                     of two normal variables drawn through their laws and
//                     the fitted full quadratic evaluated at each.
// items_per_second is batches (FitPerBatch) or samples (SurfaceSamples) per
// second; numpy_surface.py times NumPy drawing and evaluating the same
// polynomial.
#include <benchmark/benchmark.h>

#include <valarray>

#include "CMatrix.h"
#include "relia/ApproxFit.h"
#include "relia/CRandVar.h"
#include "relia/RandVarModules.h"

namespace {

// x0 x1 + 0.5 x0^2 - x1, the product surface of the tests with a square.
double Surface(double a, double b) { return a * b + 0.5 * a * a - b; }

// A history of n rows spread over [3, 5] x [2, 4] (a fixed sequence).
CRandHistory History(int n) {
  CRandHistory h;
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xffff) / 65535.0;
  };
  for (int i = 0; i < n; ++i) {
    std::valarray<double> m = {3.0 + 2.0 * next(), 2.0 + 2.0 * next()};
    std::valarray<double> r = {Surface(m[0], m[1]), m[0] - m[1]};
    h.means.AppendRow(m);
    h.resps.AppendRow(r);
  }
  return h;
}

void FitPerBatch(benchmark::State& state) {
  const CRandHistory base = History(int(state.range(0)));
  std::valarray<double> m = {4.0, 3.0}, r = {Surface(4.0, 3.0), 1.0};
  CMatrix<int> terms;
  CMatrix<double> coeffs;
  for (auto _ : state) {
    state.PauseTiming();
    CRandHistory h = base;
    state.ResumeTiming();
    h.means.AppendRow(m);
    h.resps.AppendRow(r);
    FitRandApprox(FallBackModels(), h, terms, coeffs);
    benchmark::DoNotOptimize(coeffs[0][0]);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void SurfaceSamples(benchmark::State& state) {
  const int n = int(state.range(0));
  CRandHistory h = History(20);
  CMatrix<int> terms;
  CMatrix<double> coeffs;
  FitRandApprox(FallBackModels(), h, terms, coeffs);
  std::valarray<CRandVar> vars(2);
  vars[0] = CRandVar(CRandVar::kNormal, 4.0, 0.4);
  vars[1] = CRandVar(CRandVar::kNormal, 3.0, 0.3);
  std::valarray<double> base = {4.0, 3.0}, s, y(2);
  std::valarray<int> order = {0, 1};
  CMatrix<double> S;
  for (auto _ : state) {
    MatrixOfMonteCarloPoints(n, 2, base, order, vars, S);
    double sum = 0.0;
    for (uint32_t c = 0; c < S.cols(); ++c) {
      S.column(c, s);
      EvalApproxRBO(s, coeffs, terms, y);
      sum += y[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

BENCHMARK(FitPerBatch)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SurfaceSamples)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
