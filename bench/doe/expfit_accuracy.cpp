// Accuracy of the experiment library's fitting pipeline (predictors scaled to
// [-1, 1], CQR, GeomChar, ResidCalc, ANOVAModel) on the NIST StRD sets
// Norris, Pontius and Longley, beside dgels called directly on the raw and on
// the scaled model matrix (its residuals through the same sums). Prints the
// log relative error -log10(|value - certified| / |certified|) of every
// certified figure the pipeline gives (15.0 or more: agreement to the last
// digits). Goal: never below dgels on the scaled basis by more than one digit.
#include <cmath>
#include <cstdio>
#include <vector>

#include "doe/expfit/nist_fixture.h"
#include "expfit/Anova.h"
#include "expfit/GeomChar.h"
#include "expfit/ResidStats.h"
#include "solver/CQR.h"

extern "C" void dgels_(const char* trans, int* m, int* n, int* nrhs, double* a, int* lda, double* b, int* ldb,
                       double* work, int* lwork, int* info, std::size_t);

namespace {

using expfittest::Certified;
using expfittest::VD;

// Residual standard deviation, R^2, SS regression, SS residual, MS
// regression, MS residual, F: from the residuals of any fit.
struct Figures {
  double v[7];
};
const char* const kNames[7] = {"resid SD", "R^2", "SS reg", "SS res", "MS reg", "MS res", "F"};

Figures FromResiduals(const VD& y, const VD& e, int p) {
  const int n = int(y.size());
  double mean = y.sum() / n, sst = 0, sse = 0;
  for (int i = 0; i < n; ++i) {
    sst += (y[i] - mean) * (y[i] - mean);
    sse += e[i] * e[i];
  }
  const double msr = (sst - sse) / (p - 1), mse = sse / (n - p);
  return {{std::sqrt(mse), 1 - sse / sst, sst - sse, sse, msr, mse, msr / mse}};
}

Figures Pipeline(CMatrix<double>& X, VD& y) {
  const unsigned n = X.rows(), p = X.cols();
  const double eps = 2.220446049250313e-16, big = 1e30;
  CMatrix<double> Y(n, 1, y, true), C(p, 1);
  CQR qr(X, VD(1.0, n), Y, C);
  VD b, dInv, h, yhat, e, stdRes, stu, rstu, press, cook;
  C.column(0, b);
  double dEff, aEff, gEff, mse;
  GeomChar(int(n), int(p), X, true, eps, big, dInv, h, &dEff, &aEff, &gEff, false);
  ResidCalc(int(n), int(p), X, b, y, h, eps, &mse, yhat, e, stdRes, stu, rstu, press, cook);
  double ssm, sse, sst, msm, f0, pF, sumRes, pr, rmse, mean, cv, r2, r2a, r2p;
  ANOVAModel(int(n), int(p), y, e, press, eps, big, &ssm, &sse, &sst, &msm, &f0, &pF, &sumRes, &pr, &rmse, &mean, &cv,
             &r2, &r2a, &r2p);
  return {{rmse, r2, ssm, sse, msm, sse / (n - p), f0}};
}

Figures Dgels(CMatrix<double>& X, const VD& y) {
  int m = int(X.rows()), n = int(X.cols()), nrhs = 1, info = 0, lwork = -1;
  std::vector<double> a(&X.column(0).ref(0), &X.column(0).ref(0) + std::size_t(m) * n), b(std::begin(y), std::end(y)),
      work(1);
  dgels_("N", &m, &n, &nrhs, a.data(), &m, b.data(), &m, work.data(), &lwork, &info, 1);
  lwork = int(work[0]);
  work.resize(std::size_t(lwork));
  dgels_("N", &m, &n, &nrhs, a.data(), &m, b.data(), &m, work.data(), &lwork, &info, 1);
  VD e(y);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      e[i] -= X[unsigned(i)][unsigned(j)] * b[std::size_t(j)];
  return FromResiduals(y, e, n);
}

double Lre(double got, double want) {
  const double rel = std::fabs(got - want) / std::fabs(want);
  return rel == 0 ? 15.0 : std::min(15.0, -std::log10(rel));
}

} // namespace

int main() {
  struct Case {
    const char* file;
    bool square;
  } cases[] = {{"norris.txt", false}, {"pontius.txt", true}, {"longley.txt", false}};
  std::printf("%-8s %-9s %14s %12s %12s %9s\n", "set", "figure", "pipeline LRE", "dgels raw", "dgels scaled", "goal met");
  bool allMet = true;
  for (const Case& c : cases) {
    const Certified cert = Certified::Read(c.file);
    VD y;
    CMatrix<double> scaled = cert.ScaledModel(c.square, y);
    // The raw basis: 1, the predictors as given, and the square of the one.
    CMatrix<double> raw(scaled.rows(), scaled.cols());
    for (unsigned i = 0; i < raw.rows(); ++i) {
      raw[i][0] = 1;
      for (unsigned j = 1; j < cert.rows[i].size(); ++j)
        raw[i][j] = cert.rows[i][j];
      if (c.square)
        raw[i][2] = cert.rows[i][1] * cert.rows[i][1];
    }
    const double ms[2] = {cert.ssReg / (scaled.cols() - 1), cert.ssRes / (scaled.rows() - scaled.cols())};
    const double want[7] = {cert.rsd, cert.r2, cert.ssReg, cert.ssRes, ms[0], ms[1], cert.f};
    const Figures pipe = Pipeline(scaled, y), dr = Dgels(raw, y), ds = Dgels(scaled, y);
    for (int k = 0; k < 7; ++k) {
      const double a = Lre(pipe.v[k], want[k]), b = Lre(dr.v[k], want[k]), s = Lre(ds.v[k], want[k]);
      const bool met = a >= s - 1.0;
      allMet = allMet && met;
      std::printf("%-8.*s %-9s %14.1f %12.1f %12.1f %9s\n", int(std::string(c.file).find('.')), c.file, kNames[k], a, b,
                  s, met ? "yes" : "NO");
    }
  }
  std::printf("(MS figures are certified through SS / df; NIST lists them to the same digits.)\n");
  return allMet ? 0 : 1;
}
