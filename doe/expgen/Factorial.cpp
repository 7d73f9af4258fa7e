// The two-level factorial family: full, half and generated fractions, the
// central composite built on them and the Notz design.
#include <numeric>
#include <vector>

#include "expgen/CodedDesign.h"
#include "expgen/GenSearch.h"
#include "expgen/Generators.h"

namespace expgen::detail {

// 0 for the options a factorial cannot serve: a negative one, a fraction
// with as many generators as variables or more.
int FactorialRows(int n, int p, int r, int s, int c) {
  if (p < 0 || (p >= 1 && p >= n))
    return 0;
  return Pow2(n - p) * (r + 1) + 2 * n * s + c;
}

int CompositeRows(int n, int p, int r, int s, int c) {
  return FactorialRows(n, p, r, s + 1, c + 1);
}

int NotzRows(int n, int option, int r, int s, int c) {
  int b = 0;
  if (option < 0)
    b = Pow2(n) - 1;
  else if (option == 0 || option < n)
    b = Pow2(n - option);
  else
    return 0;
  return n + c + b * (r + 1) + 2 * n * s;
}

} // namespace expgen::detail

namespace {

using expgen::detail::AxialDistance;
using expgen::detail::Coded;
using expgen::detail::Pow2;

std::vector<int> FirstVariables(int k) {
  std::vector<int> v(std::size_t(k > 0 ? k : 0));
  std::iota(v.begin(), v.end(), 1);
  return v;
}

// The fraction's base rows: the full factorial of the m = n - p base
// variables; added variable m + k the product of the base variables in word
// k of the generator search. iwork as frcfact_'s.
void FractionRows(Coded& d, int n, int p, int* resolution, int* iwork) {
  const int m = n - p;
  int np = n * p;
  int* best = iwork;
  int* L = best + np;
  int* Lmax = L + p;
  int* Lmin = Lmax + p;
  int* gen = Lmin + p;
  int* work = gen + np;
  bestgen3_(&n, &p, best, resolution, L, Lmax, Lmin, gen, work);
  const int first = d.row();
  const std::vector<int> base = FirstVariables(m);
  d.Factorial(base.data(), m);
  for (int i = first; i < d.row(); ++i)
    for (int k = 1; k <= p; ++k) {
      double prod = 1.0;
      for (int j = 1; j <= m; ++j)
        if (best[(k - 1) * n + j - 1] != 0)
          prod *= d.at(i, j);
      d.at(i, m + k) = prod > 0.0 ? 1.0 : -1.0;
    }
}

void HalfRows(Coded& d, int n) {
  const int first = d.row();
  const std::vector<int> base = FirstVariables(n - 1);
  d.Factorial(base.data(), n - 1);
  for (int i = first; i < d.row(); ++i) {
    double prod = 1.0;
    for (int j = 1; j <= n - 1; ++j)
      prod *= d.at(i, j);
    d.at(i, n) = prod > 0.0 ? 1.0 : -1.0;
  }
}

// The factorial portion of option p (-1 full without its first row, 0 full,
// 1 half, >= 2 fraction) with its r replicates.
void FactorialPart(Coded& d, int n, int p, int r, int* resolution, int* iwork) {
  const int first = d.row();
  if (p <= 0) {
    const std::vector<int> vars = FirstVariables(n);
    d.Factorial(vars.data(), n, p < 0 ? 1 : 0);
  } else if (p == 1) {
    HalfRows(d, n);
  } else {
    FractionRows(d, n, p, resolution, iwork);
  }
  d.Repeat(first, d.row() - first, r);
}

// The whole factorial design of option p with its extras, when it serves p.
void FactorialDesign(int n, int p, int r, int s, double alpha, int c, int* count, double* x,
                     int* resolution, int* iwork) {
  *count = expgen::detail::FactorialRows(n, p, r, s, c);
  if (*count == 0)
    return;
  Coded d(x, *count, n);
  FactorialPart(d, n, p, r, resolution, iwork);
  d.Stars(s, AxialDistance(alpha, n));
  d.Centers(c);
}

} // namespace

extern "C" {

void flfscl_(int* n, int* r, int* s, double* alpha, int* c, int* count, double* x) {
  FactorialDesign(*n, 0, *r, *s, *alpha, *c, count, x, nullptr, nullptr);
}

void fact2_(int* n, int* r, int* s, double* alpha, int* c, int* count, double* x) {
  FactorialDesign(*n, 1, *r, *s, *alpha, *c, count, x, nullptr, nullptr);
}

void frcfact_(int* n, int* p, int* r, int* s, double* alpha, int* c, int* count, double* x,
              int* resolution, int* iwork) {
  *resolution = 0;
  if (*p < 1 || *p >= *n) {
    *count = 0;
    return;
  }
  FactorialDesign(*n, *p, *r, *s, *alpha, *c, count, x, resolution, iwork);
}

void ccd_(int* n, int* p, int* r, int* s, double* alpha, int* c, int* count, double* x,
          int* resolution, int* iwork) {
  int s1 = *s + 1, c1 = *c + 1;
  if (*p == 0)
    flfscl_(n, r, &s1, alpha, &c1, count, x);
  else if (*p == 1)
    fact2_(n, r, &s1, alpha, &c1, count, x);
  else
    frcfact_(n, p, r, &s1, alpha, &c1, count, x, resolution, iwork);
}

void notz_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x,
           int* resolution, int* iwork) {
  const int p = *option < 0 ? -1 : *option;
  *count = expgen::detail::NotzRows(*n, p, *r, *s, *c);
  if (*count == 0)
    return;
  Coded d(x, *count, *n);
  FactorialPart(d, *n, p, *r, resolution, iwork);
  const double sign = p <= 0 ? 1.0 : -1.0;
  for (int j = 1; j <= *n; ++j)
    d.at(d.NewRow(), j) = sign;
  d.Stars(*s, AxialDistance(*alpha, *n));
  d.Centers(*c);
}

} // extern "C"
