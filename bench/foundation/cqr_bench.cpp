// CQR against a direct dgels call on the same least-squares problems.
//
// Both sides solve X c = y for one right-hand side with unit weights. dgels
// overwrites its inputs, so the direct side copies X and y into buffers it
// allocated once and calls dgels with a workspace it queried once: that is
// the least any caller of LAPACK must do. CQR on top scales the rows by the
// square roots of the weights while copying, allocates its copies and
// workspace, queries the workspace size every time and copies the solution
// and the diagonal of R out. The ratio of the two times is CQR's overhead.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "solver/CQR.h"

extern "C" void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a, const int* lda,
                       double* b, const int* ldb, double* work, const int* lwork, int* info, std::size_t transLen);

namespace {

// A well-conditioned n x p design (a constant column and pseudo-random
// columns in [-1, 1)) and a response that depends on every column.
struct Problem {
  Problem(int n, int p) : X(n, p), Y(n, 1), W(1.0, n) {
    unsigned s = 12345u;
    auto next = [&s] {
      s = s * 1103515245u + 12345u;
      return static_cast<double>((s >> 8) & 0xffff) / 32768.0 - 1.0;
    };
    for (int i = 0; i < n; ++i) {
      X[i][0] = 1.0;
      for (int j = 1; j < p; ++j)
        X[i][j] = next();
      double y = 0.1 * next();
      for (int j = 0; j < p; ++j)
        y += (j + 1) * X[i][j];
      Y[i][0] = y;
    }
  }
  CMatrix<double> X, Y;
  std::valarray<double> W;
};

void BM_CQR(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int p = static_cast<int>(state.range(1));
  Problem prob(n, p);
  CMatrix<double> C(p, 1);
  for (auto _ : state) {
    CQR qr(prob.X, prob.W, prob.Y, C);
    benchmark::DoNotOptimize(C[0][0]);
  }
}

void BM_DirectDgels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int p = static_cast<int>(state.range(1));
  Problem prob(n, p);
  std::vector<double> A(static_cast<std::size_t>(n) * p), B(n);
  const int nrhs = 1;
  int info = 0, lwork = -1;
  double query = 0;
  dgels_("N", &n, &p, &nrhs, A.data(), &n, B.data(), &n, &query, &lwork, &info, 1);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    std::memcpy(A.data(), &prob.X[0][0], A.size() * sizeof(double));
    std::memcpy(B.data(), &prob.Y[0][0], B.size() * sizeof(double));
    dgels_("N", &n, &p, &nrhs, A.data(), &n, B.data(), &n, work.data(), &lwork, &info, 1);
    benchmark::DoNotOptimize(B[0]);
  }
}

// The same direct call with buffers allocated for every solve, as a caller
// that solves once per fit would: separates the cost of fresh memory (page
// faults on large blocks) from the wrapper's own work.
void BM_DirectDgelsFreshBuffers(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int p = static_cast<int>(state.range(1));
  Problem prob(n, p);
  const int nrhs = 1;
  for (auto _ : state) {
    std::vector<double> A(&prob.X[0][0], &prob.X[0][0] + static_cast<std::size_t>(n) * p);
    std::vector<double> B(&prob.Y[0][0], &prob.Y[0][0] + n);
    int info = 0, lwork = -1;
    double query = 0;
    dgels_("N", &n, &p, &nrhs, A.data(), &n, B.data(), &n, &query, &lwork, &info, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(lwork);
    dgels_("N", &n, &p, &nrhs, A.data(), &n, B.data(), &n, work.data(), &lwork, &info, 1);
    benchmark::DoNotOptimize(B[0]);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000})
    for (int p : {10, 30, 100})
      b->Args({n, p});
  b->Unit(benchmark::kMicrosecond);
  // On a shared machine the fastest repetition is the steadiest figure.
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_DirectDgels)->Apply(Sizes);
BENCHMARK(BM_DirectDgelsFreshBuffers)->Apply(Sizes);
BENCHMARK(BM_CQR)->Apply(Sizes);

} // namespace
