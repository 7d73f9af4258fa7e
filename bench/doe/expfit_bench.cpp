// The regression side of the experiment library beside LAPACK called
// directly, on the same random matrices:
// - CQR (weighted least squares) against dgels, (N, p) = (100, 21),
//   (1000, 66), (10000, 231); both copy their inputs each time, as CQR does.
// - GeomChar without point statistics against dsyrk (the X'X formation) and
//   dgetrf + dgetri on the same X'X, and against the three together.
// - MixedForwRegr at p = 28 and 66 (full quadratics in 6 and 10 variables)
//   with N = 1000.
#include <cmath>
#include <memory>
#include <random>
#include <valarray>
#include <vector>

#include <benchmark/benchmark.h>

#include "CMatrix.h"
#include "expfit/GeomChar.h"
#include "expfit/Stepwise.h"
#include "solver/CQR.h"

extern "C" {
void dgels_(const char* trans, int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb, double* work,
            int* lwork, int* info, std::size_t);
void dgetrf_(int* m, int* n, double* a, int* lda, int* ipiv, int* info);
void dgetri_(int* n, double* a, int* lda, int* ipiv, double* work, int* lwork, int* info);
void dsyrk_(const char* uplo, const char* trans, int* n, int* k, double* alpha, double* a, int* lda, double* beta,
            double* c, int* ldc, std::size_t, std::size_t);
}

namespace {

struct Problem {
  int n, p;
  CMatrix<double> X;
  std::valarray<double> y;
  Problem(int rows, int cols) : n(rows), p(cols), X(unsigned(rows), unsigned(cols)), y(double(0), std::size_t(rows)) {
    std::mt19937_64 rng{unsigned(rows * 1000 + cols)};
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < n; ++i) {
      X[unsigned(i)][0] = 1.0;
      for (int j = 1; j < p; ++j)
        X[unsigned(i)][unsigned(j)] = u(rng);
      y[std::size_t(i)] = u(rng);
    }
  }
  const double* data() { return &X.column(0).ref(0); }
};

Problem& Shared(int n, int p) {
  static std::vector<std::unique_ptr<Problem>> made;
  for (auto& m : made)
    if (m->n == n && m->p == p)
      return *m;
  made.push_back(std::make_unique<Problem>(n, p));
  return *made.back();
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->Args({100, 21})->Args({1000, 66})->Args({10000, 231})->Unit(benchmark::kMicrosecond);
}

void Cqr(benchmark::State& state) {
  Problem& pr = Shared(int(state.range(0)), int(state.range(1)));
  CMatrix<double> Y(unsigned(pr.n), 1, pr.y, true), C(unsigned(pr.p), 1);
  std::valarray<double> w(1.0, std::size_t(pr.n));
  for (auto _ : state) {
    CQR qr(pr.X, w, Y, C);
    benchmark::DoNotOptimize(C.column(0).ref(0));
  }
}
BENCHMARK(Cqr)->Apply(Shapes);

void Dgels(benchmark::State& state) {
  Problem& pr = Shared(int(state.range(0)), int(state.range(1)));
  int m = pr.n, n = pr.p, nrhs = 1, info = 0, lwork = -1;
  std::vector<double> a(std::size_t(m) * std::size_t(n)), b(static_cast<std::size_t>(m)), work(1);
  dgels_("N", &m, &n, &nrhs, a.data(), &m, b.data(), &m, work.data(), &lwork, &info, 1);
  lwork = int(work[0]);
  work.resize(std::size_t(lwork));
  for (auto _ : state) {
    std::copy(pr.data(), pr.data() + a.size(), a.begin());
    std::copy(std::begin(pr.y), std::end(pr.y), b.begin());
    dgels_("N", &m, &n, &nrhs, a.data(), &m, b.data(), &m, work.data(), &lwork, &info, 1);
    benchmark::DoNotOptimize(b[0]);
  }
}
BENCHMARK(Dgels)->Apply(Shapes);

// GeomChar without (0) and with (1) the hat diagonal and the efficiencies.
void GeomCharTimes(benchmark::State& state) {
  Problem& pr = Shared(int(state.range(0)), int(state.range(1)));
  const bool pointStats = state.range(2) != 0;
  std::valarray<double> dInv, h;
  double d = 0, a = 0, g = 0;
  for (auto _ : state) {
    GeomChar(pr.n, pr.p, pr.X, pointStats, 2.220446049250313e-16, 1e30, dInv, h, &d, &a, &g, false);
    benchmark::DoNotOptimize(dInv[0]);
  }
}
BENCHMARK(GeomCharTimes)
    ->ArgsProduct({{100}, {21}, {0, 1}})
    ->ArgsProduct({{1000}, {66}, {0, 1}})
    ->ArgsProduct({{10000}, {231}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// X'X by BLAS (upper triangle), the formation GeomChar does by hand.
void XtXFormationDsyrk(benchmark::State& state) {
  Problem& pr = Shared(int(state.range(0)), int(state.range(1)));
  int n = pr.p, k = pr.n;
  double one = 1.0, zero = 0.0;
  std::vector<double> c(std::size_t(n) * n);
  for (auto _ : state) {
    dsyrk_("U", "T", &n, &k, &one, const_cast<double*>(pr.data()), &k, &zero, c.data(), &n, 1, 1);
    benchmark::DoNotOptimize(c[0]);
  }
}
BENCHMARK(XtXFormationDsyrk)->Apply(Shapes);

// dgetrf + dgetri on the same X'X (copied in each time, as GeomChar forms it).
void DgetrfDgetri(benchmark::State& state) {
  Problem& pr = Shared(int(state.range(0)), int(state.range(1)));
  int p = pr.p, info = 0, lwork = 10 * p;
  std::vector<double> xtx(static_cast<std::size_t>(p) * p), a(xtx.size()), work(static_cast<std::size_t>(lwork));
  std::vector<int> ipiv(static_cast<std::size_t>(p));
  for (int j = 0; j < p; ++j)
    for (int l = 0; l < p; ++l)
      for (int i = 0; i < pr.n; ++i)
        xtx[std::size_t(l) * p + j] += pr.data()[std::size_t(j) * pr.n + i] * pr.data()[std::size_t(l) * pr.n + i];
  for (auto _ : state) {
    a = xtx;
    dgetrf_(&p, &p, a.data(), &p, ipiv.data(), &info);
    dgetri_(&p, a.data(), &p, ipiv.data(), work.data(), &lwork, &info);
    benchmark::DoNotOptimize(a[0]);
  }
}
BENCHMARK(DgetrfDgetri)->Apply(Shapes);

// Full quadratic in v variables on N random points; the response depends on
// a few terms so that the selection enters and stops.
void Stepwise(benchmark::State& state) {
  const int v = int(state.range(0)), n = 1000;
  std::vector<std::vector<double>> rows;
  std::mt19937_64 rng{unsigned(v)};
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::normal_distribution<double> noise(0.0, 0.5);
  int p = 0;
  for (int i = 0; i < n; ++i) {
    std::vector<double> x(static_cast<std::size_t>(v)), row{1.0};
    for (double& xi : x)
      xi = u(rng);
    for (double xi : x)
      row.push_back(xi);
    for (int a = 0; a < v; ++a)
      for (int b = a + 1; b < v; ++b)
        row.push_back(x[std::size_t(a)] * x[std::size_t(b)]);
    for (double xi : x)
      row.push_back(xi * xi);
    p = int(row.size());
    rows.push_back(row);
  }
  CMatrix<double> X{unsigned(n), unsigned(p)};
  std::valarray<double> y(double(0), std::size_t(n)), w(1.0, std::size_t(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j)
      X[unsigned(i)][unsigned(j)] = rows[std::size_t(i)][std::size_t(j)];
    const auto& r = rows[std::size_t(i)];
    y[std::size_t(i)] = 2 + 3 * r[1] - 2 * r[2] + r[std::size_t(v + 1)] + 1.5 * r[std::size_t(p - 1)] + noise(rng);
  }
  int nSel = 0, ierr = 0;
  std::valarray<int> order;
  std::valarray<double> coef, se, pval;
  for (auto _ : state)
    benchmark::DoNotOptimize(MixedForwRegr(n, p, X, w, y, 0.1, 0.1, &nSel, order, coef, se, pval, &ierr));
  state.counters["p"] = p;
  state.counters["selected"] = nSel;
  state.counters["ierr"] = ierr;
}
BENCHMARK(Stepwise)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
