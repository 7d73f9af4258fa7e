// Scaling of the large-scale penalty optimizer maxkep_ (libkep2) on the
// cantilever beam of N segments: 2N variables (widths b_i, heights h_i),
// 2N + 1 constraints (bending stress and aspect ratio of each segment, tip
// deflection). Gradients go through the gradient file, each constraint
// gradient as its nonzero index ranges.
//
// Reported per N: engine time (inside maxkep_ only; evaluations and gradient
// writing excluded) per iteration of the unconstrained sub-problem (one
// gradient request, its values and its one-dimensional search) and per outer
// iteration, the work arrays WK + IWK, the peak resident memory of the run
// and the volume found against the analytic optimum.
//
// The tip-deflection limit is set to twice the deflection of the analytic
// design, so the optimum is the separable one: each segment at minimum area
// with its stress at the limit, h = 20 b where the bounds allow (b >= 1,
// h >= 5).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Kep.h"
#include "KepUnits.h"
#include "maxkep/MaxKep.h"

namespace {

using kep::real;
using Vec = std::vector<real>;

constexpr double kP = 50000.0, kE = 2.0e7, kL = 500.0, kSigma = 14000.0;

struct Beam {
  int n;
  double l;
  std::vector<double> moment, defl; // M_i; deflection coefficient c_i (y = sum c_i / I_i)
  double yAllow = 0;

  explicit Beam(int segments) : n(segments), l(kL / segments), moment(n), defl(n) {
    for (int i = 0; i < n; ++i) {
      const double a = i * l;
      moment[i] = kP * (kL - a);
      defl[i] = kP / kE * ((kL - a) * l * l / 2 - l * l * l / 6 + l * (kL - a - l / 2) * (n - 1 - i) * l);
    }
  }
  double inertia(double b, double h) const { return b * h * h * h / 12; }
  double deflection(const Vec& x) const {
    double y = 0;
    for (int i = 0; i < n; ++i) y += defl[i] / inertia(x[i], x[n + i]);
    return y;
  }
  // Analytic optimum of one segment: min b h with b h^2 >= 6M/sigma,
  // h <= 20 b, b >= 1, h >= 5.
  void optimum(int i, double& b, double& h) const {
    const double c = 6 * moment[i] / kSigma;
    h = std::cbrt(20 * c);
    b = h / 20;
    if (b < 1 || h < 5) {
      b = 1;
      h = std::max(5.0, std::sqrt(c));
    }
  }
  double optimumVolume(Vec& xs) const {
    xs.assign(2 * n, 0);
    double v = 0;
    for (int i = 0; i < n; ++i) {
      double b, h;
      optimum(i, b, h);
      xs[i] = static_cast<real>(b);
      xs[n + i] = static_cast<real>(h);
      v += l * b * h;
    }
    return v;
  }
  real eval(const Vec& x, Vec& g) const {
    double v = 0;
    for (int i = 0; i < n; ++i) {
      const double b = x[i], h = x[n + i];
      v += l * b * h;
      g[i] = static_cast<real>(6 * moment[i] / (kSigma * b * h * h) - 1);
      g[n + i] = static_cast<real>(h / (20 * b) - 1);
    }
    g[2 * n] = static_cast<real>(deflection(x) / yAllow - 1);
    return static_cast<real>(v);
  }
};

// One framed record of the gradient file.
void record(std::FILE* f, const void* data, std::int32_t len) {
  std::fwrite(&len, sizeof len, 1, f);
  std::fwrite(data, 1, static_cast<size_t>(len), f);
  std::fwrite(&len, sizeof len, 1, f);
}

void range(std::FILE* f, int i1, int i2, const real* values) {
  const std::int32_t r[2] = {i1, i2};
  record(f, r, sizeof r);
  record(f, values, static_cast<std::int32_t>((i2 - i1 + 1) * sizeof(real)));
}

void closing(std::FILE* f) {
  const std::int32_t c[2] = {-1, 0};
  record(f, c, sizeof c);
}

// Objective and the wanted constraint gradients, each as its nonzero ranges.
void writeGradients(std::FILE* f, const Beam& bm, const Vec& x, const int* wanted, int nwanted,
                    Vec& dense) {
  const int n = bm.n;
  std::rewind(f);
  const std::int32_t zero = 0;
  record(f, &zero, sizeof zero);
  for (int i = 0; i < n; ++i) {
    dense[i] = static_cast<real>(bm.l * x[n + i]);
    dense[n + i] = static_cast<real>(bm.l * x[i]);
  }
  range(f, 1, 2 * n, dense.data());
  closing(f);
  for (int k = 0; k < nwanted; ++k) {
    const int j = wanted[k];
    const std::int32_t id = j;
    record(f, &id, sizeof id);
    if (j <= n) {
      const int i = j - 1;
      const double b = x[i], h = x[n + i], s = 6 * bm.moment[i] / (kSigma * b * h * h);
      const real db = static_cast<real>(-s / b), dh = static_cast<real>(-2 * s / h);
      range(f, j, j, &db);
      range(f, n + j, n + j, &dh);
    } else if (j <= 2 * n) {
      const int i = j - n - 1;
      const double b = x[i], h = x[n + i];
      const real db = static_cast<real>(-h / (20 * b * b)), dh = static_cast<real>(1 / (20 * b));
      range(f, i + 1, i + 1, &db);
      range(f, j, j, &dh);
    } else {
      for (int i = 0; i < n; ++i) {
        const double b = x[i], h = x[n + i];
        const double t = bm.defl[i] / bm.inertia(b, h) / bm.yAllow;
        dense[i] = static_cast<real>(-t / b);
        dense[n + i] = static_cast<real>(-3 * t / h);
      }
      range(f, 1, 2 * n, dense.data());
    }
    closing(f);
  }
  std::fflush(f);
  if (::ftruncate(::fileno(f), std::ftell(f)) != 0) return;
}

// Peak resident memory since the last resetPeakRss (VmHWM; Linux clears it
// when "5" is written to clear_refs), else the process-wide peak.
void resetPeakRss() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

long peakRssKb() {
  long kb = -1;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    std::fclose(f);
  }
  if (kb >= 0) return kb;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Outcome {
  double engineSeconds = 0, volume = 0, optimum = 0, maxG = 0;
  int outer = 0, gradientRequests = 0, evaluations = 0, status = 0;
  long workBytes = 0;
};

Outcome runBeam(int segments) {
  Beam bm(segments);
  Vec xstar;
  Outcome out;
  out.optimum = bm.optimumVolume(xstar);
  bm.yAllow = 2 * bm.deflection(xstar);

  int ndv = 2 * segments, ncon = 2 * segments + 1;
  Vec x(ndv), xl(ndv), xu(ndv), g(ncon), dense(ndv);
  for (int i = 0; i < segments; ++i) {
    x[i] = 5;
    x[segments + i] = 40;
    xl[i] = 1;
    xl[segments + i] = 5;
    xu[i] = 100;
    xu[segments + i] = 100;
  }
  int method = 4, zero = 0, wkmin = 0, wkdes = 0, wkmax = 0, niwk = 0, nstore = 0, ngmax = 0,
      maxint = 0, spare = 0, flag = 0;
  kepstr_(&ndv, &ncon, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl.data(),
          xu.data(), &maxint, &spare, &flag);
  int nrwk = wkmin, nriwk = niwk; // one gradient block: the gradient file
  std::vector<real> wk(static_cast<size_t>(nrwk));
  std::vector<int> iwk(static_cast<size_t>(nriwk));
  out.workBytes = static_cast<long>(nrwk * sizeof(real) + nriwk * sizeof(int));

  const int unit = 77;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("maxkep_beam_" + std::to_string(::getpid()) + ".grad"))
                               .string();
  OpenFortFile(unit, path.c_str());
  std::FILE* f = kep::unitFile(unit);

  std::array<real, 20> rprm{};
  std::array<int, 20> iprm{};
  iprm[10] = unit; // IGRAD; every other parameter takes its default
  int info = 0, iprint = 0, minmax = 0;
  std::vector<int> idscrt(static_cast<size_t>(2 * ndv), 0);
  real dscrt[1] = {0};
  real obj = 0;
  using clock = std::chrono::steady_clock;
  for (;;) {
    const auto t0 = clock::now();
    maxkep_(&info, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax, g.data(),
            rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk, idscrt.data(), dscrt);
    out.engineSeconds += std::chrono::duration<double>(clock::now() - t0).count();
    if (iprm[18] >= 0) out.outer = std::max(out.outer, iprm[18]);
    if (info == 0) break;
    if (info == 1) {
      ++out.evaluations;
      obj = bm.eval(x, g);
    } else {
      ++out.gradientRequests;
      writeGradients(f, bm, x, iwk.data(), iprm[19], dense);
    }
  }
  CloseFortFile(unit);
  std::filesystem::remove(path);
  out.status = iprm[17];
  out.volume = obj;
  out.maxG = *std::max_element(g.begin(), g.end());
  return out;
}

void BM_CantileverBeam(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  Outcome o;
  long peak = 0;
  for (auto _ : state) {
    resetPeakRss();
    o = runBeam(segments);
    peak = peakRssKb();
    state.SetIterationTime(o.engineSeconds);
  }
  const double iterations = std::max(o.gradientRequests, 1);
  state.counters["NDV"] = 2 * segments;
  state.counters["outer"] = o.outer;
  state.counters["grad_req"] = o.gradientRequests;
  state.counters["evals"] = o.evaluations;
  state.counters["ms_per_iter"] = 1e3 * o.engineSeconds / iterations;
  state.counters["ms_per_outer"] = 1e3 * o.engineSeconds / std::max(o.outer, 1);
  state.counters["us_per_iter_per_var"] = 1e6 * o.engineSeconds / iterations / (2 * segments);
  state.counters["work_MB"] = o.workBytes / 1048576.0;
  state.counters["peak_RSS_MB"] = peak / 1024.0;
  state.counters["V"] = o.volume;
  state.counters["V_star"] = o.optimum;
  state.counters["rel_err"] = (o.volume - o.optimum) / o.optimum;
  state.counters["max_g"] = o.maxG;
  state.counters["status"] = o.status;
}

BENCHMARK(BM_CantileverBeam)
    ->Arg(5)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
