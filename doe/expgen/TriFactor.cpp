#include "expgen/TriFactor.h"

#include <cmath>
#include <vector>

namespace {

// 0-based offset in RBAR of the first element of row i (1-based) of np
// columns: element (i, i + 1).
inline long RowStart(long np, long i) {
  return (i - 1) * (2 * np - i) / 2;
}

int SizeFault(int np, int nrbar) {
  int fault = 0;
  if (np < 1)
    fault = 1;
  if (long(nrbar) < long(np) * (np - 1) / 2)
    fault += 2;
  return fault;
}

// The row copy of modtri_, which keeps its caller's row; one exchange at a
// time, as everything of the exchange.
std::vector<double> rowCopy;

} // namespace

namespace expgen::detail {

void RotateIn(long p, double weight, double* xrow, double* d, double* rbar, const double* tol) {
  long next = 0; // RBAR offset of element (i, i + 1)
  for (long i = 0; i < p; ++i) {
    if (weight == 0.0)
      return;
    const double xi = xrow[i];
    if (xi == 0.0 || (tol && d[i] == 0.0 && std::fabs(xi) < tol[i])) {
      next += p - i - 1;
      continue;
    }
    const double di = d[i];
    const double dpi = di + weight * xi * xi;
    if (dpi <= 0.0) {
      // Taking out a row that alone carried this column: the column becomes
      // absent; what the row held beyond it cannot be rotated out any more.
      d[i] = 0.0;
      for (long k = i + 1; k < p; ++k)
        rbar[next++] = 0.0;
      return;
    }
    const double cbar = di / dpi;
    const double sbar = weight * xi / dpi;
    weight *= cbar;
    d[i] = dpi;
    for (long k = i + 1; k < p; ++k, ++next) {
      const double xk = xrow[k];
      xrow[k] = xk - xi * rbar[next];
      rbar[next] = cbar * rbar[next] + sbar * xk;
    }
  }
}

} // namespace expgen::detail

extern "C" {

void clear_(int* np, int* nrbar, double* d, double* rbar, int* ifault) {
  *ifault = SizeFault(*np, *nrbar);
  if (*ifault != 0)
    return;
  const long p = *np;
  for (long i = 0; i < p; ++i)
    d[i] = 0.0;
  for (long k = 0; k < p * (p - 1) / 2; ++k)
    rbar[k] = 0.0;
}

void modtr2_(int* np, int* nrbar, double* w, double* xrow, double* d, double* rbar) {
  (void)nrbar;
  expgen::detail::RotateIn(*np, *w, xrow, d, rbar, nullptr);
}

void modtri_(int* np, int* nrbar, double* w, double* xrow, double* d, double* rbar) {
  rowCopy.assign(xrow, xrow + (*np > 0 ? *np : 0));
  modtr2_(np, nrbar, w, rowCopy.data(), d, rbar);
}

void bksub1_(int* np, int* nrbar, double* rbar, double* x, double* z) {
  (void)nrbar;
  const long p = *np;
  if (z != x)
    for (long k = 0; k < p; ++k)
      z[k] = x[k];
  long next = 0;
  for (long i = 0; i < p; ++i) {
    const double zi = z[i];
    for (long k = i + 1; k < p; ++k, ++next)
      z[k] -= zi * rbar[next];
  }
}

void bksub2_(int* np, int* nrbar, double* rbar, double* z, double* b) {
  (void)nrbar;
  const long p = *np;
  for (long i = p; i >= 1; --i) {
    double s = z[i - 1];
    const long start = RowStart(p, i);
    for (long j = i + 1; j <= p; ++j)
      s -= rbar[start + j - i - 1] * b[j - 1];
    b[i - 1] = s;
  }
}

double dotprd_(int* n, double* x, double* y) {
  double s = 0.0;
  for (long k = 0; k < *n; ++k)
    s += x[k] * y[k];
  return s;
}

void regcf_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* tol,
            double* beta, int* nreq, int* ifault) {
  *ifault = SizeFault(*np, *nrbar);
  if (*nreq < 1 || *nreq > *np)
    *ifault += 4;
  if (*ifault != 0)
    return;
  const long p = *np, req = *nreq;
  for (long i = req; i >= 1; --i) {
    if (std::sqrt(d[i - 1]) < tol[i - 1]) {
      beta[i - 1] = 0.0;
      d[i - 1] = 0.0;
      continue;
    }
    double s = thetab[i - 1];
    const long start = RowStart(p, i);
    for (long j = i + 1; j <= req; ++j)
      s -= rbar[start + j - i - 1] * beta[j - 1];
    beta[i - 1] = s;
  }
}

void inv_(int* np, int* nrbar, double* rbar, int* nreq, double* rinv) {
  (void)nrbar;
  const long p = *np, req = *nreq;
  if (req < 2 || req > p)
    return;
  // Rinv(row, col) = -R(row, col) - sum over row < k < col of
  // R(row, k) Rinv(k, col), from the last row up and the last column left,
  // so that every Rinv(k, col) needed is already there.
  long pos = req * (req - 1) / 2 - 1; // 0-based: element (req - 1, req)
  for (long row = req - 1; row >= 1; --row) {
    const long start = RowStart(p, row);
    for (long col = req; col > row; --col) {
      long pos1 = start;
      long pos2 = pos;
      double s = 0.0;
      for (long k = row + 1; k < col; ++k) {
        pos2 += req - k;
        s -= rbar[pos1] * rinv[pos2];
        ++pos1;
      }
      rinv[pos] = s - rbar[pos1];
      --pos;
    }
  }
}

void xxtr_(int* np, int* nrbar, double* d, double* rbar, double* trace, double* work,
           int* ifault) {
  *trace = 0.0;
  *ifault = SizeFault(*np, *nrbar);
  if (*ifault != 0)
    return;
  const long p = *np;
  for (long j = 1; j <= p; ++j)
    if (!(d[j - 1] > 0.0)) {
      *ifault = int(-j);
      return;
    }
  inv_(np, nrbar, rbar, np, work);
  // (X'X)^-1 = Rinv diag(1/D) Rinv': its diagonal element i is the sum over
  // j >= i of Rinv(i, j)^2 / D(j), with Rinv(i, i) = 1.
  double s = 0.0;
  for (long j = 1; j <= p; ++j) {
    double col = 1.0;
    for (long i = 1; i < j; ++i) {
      const double r = work[RowStart(p, i) + j - i - 1];
      col += r * r;
    }
    s += col / d[j - 1];
  }
  *trace = s;
}

void singm_(int* np, double* d, double* tol, int* nsing) {
  *nsing = 0;
  for (long i = 0; i < *np; ++i)
    if (!(d[i] > 0.0) || std::sqrt(d[i]) < tol[i]) {
      d[i] = 0.0;
      ++*nsing;
    }
}
}
