#include "expfit/As274.h"

#include <cmath>
#include <utility>

#include "expgen/TriFactor.h"

namespace {

// Relative tolerance of TOLSET.
constexpr double kRelTol = 1e-15;

// Faults every routine shares: 1 for NP below 1, 2 for a too small RBAR.
int ShapeFault(int np, int nrbar) {
  int fault = np < 1 ? 1 : 0;
  if (nrbar < np * (np - 1) / 2)
    fault += 2;
  return fault;
}

// Checks the shape and sets work(c) = sqrt(D(c)), the scale of row c; false
// (with the fault in ifault) when the shape is refused.
bool ScaleRows(int np, int nrbar, const double* d, double* work, int* ifault) {
  *ifault = ShapeFault(np, nrbar);
  if (*ifault)
    return false;
  for (int c = 0; c < np; ++c)
    work[c] = std::sqrt(d[c]);
  return true;
}

// 0-based index in RBAR of element (i, j), 1 <= i < j <= np.
inline int At(int np, int i, int j) { return (i - 1) * (2 * np - i) / 2 + j - i - 1; }

} // namespace

extern "C" {

void includ_(int* np, int* nrbar, double* weight, double* xrow, double* yelem, double* d, double* rbar,
             double* thetab, double* sserr, int* ifault) {
  *ifault = ShapeFault(*np, *nrbar) ? 1 : 0;
  if (*ifault)
    return;
  const int n = *np;
  double w = *weight, y = *yelem;
  int next = 0; // 0-based position in RBAR of row i's first element
  for (int i = 0; i < n; ++i) {
    // Exact zeroes are tested on purpose: skipping rotations that change
    // nothing keeps the reduction stable.
    if (w == 0.0)
      return;
    const double xi = xrow[i];
    if (xi == 0.0) {
      next += n - i - 1;
      continue;
    }
    const double di = d[i], wxi = w * xi, dpi = di + wxi * xi;
    const double cbar = di / dpi, sbar = wxi / dpi;
    w *= cbar;
    d[i] = dpi;
    for (int k = i + 1; k < n; ++k, ++next) {
      const double xk = xrow[k];
      xrow[k] = xk - xi * rbar[next];
      rbar[next] = cbar * rbar[next] + sbar * xk;
    }
    const double yk = y;
    y = yk - xi * thetab[i];
    thetab[i] = cbar * thetab[i] + sbar * yk;
  }
  // y * sqrt(w) is now the observation's recursive residual.
  *sserr += w * y * y;
}

void clearvb_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, int* ifault) {
  *ifault = ShapeFault(*np, *nrbar) ? 1 : 0;
  if (*ifault)
    return;
  for (int i = 0; i < *np; ++i)
    d[i] = thetab[i] = 0.0;
  for (int i = 0; i < *np * (*np - 1) / 2; ++i)
    rbar[i] = 0.0;
  *sserr = 0.0;
}

void tolset_(int* np, int* nrbar, double* d, double* rbar, double* tol, double* work, int* ifault) {
  if (!ScaleRows(*np, *nrbar, d, work, ifault))
    return;
  const int n = *np;
  for (int c = 1; c <= n; ++c) {
    double sum = work[c - 1];
    for (int r = 1; r < c; ++r)
      sum += std::fabs(rbar[At(n, r, c)]) * work[r - 1];
    tol[c - 1] = kRelTol * sum;
  }
}

void singul_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, double* tol,
             int* lindep, double* work, int* ifault) {
  if (!ScaleRows(*np, *nrbar, d, work, ifault))
    return;
  const int n = *np;
  for (int c = 1; c <= n; ++c) {
    const double t = tol[c - 1];
    // Elements of column c that are below tolerance once scaled by the
    // square root of their row's multiplier become zero.
    for (int r = 1; r < c; ++r)
      if (std::fabs(rbar[At(n, r, c)]) * work[r - 1] < t)
        rbar[At(n, r, c)] = 0.0;
    lindep[c - 1] = 0;
    if (work[c - 1] > t)
      continue;
    // Column c depends on the earlier ones: its row goes on into the later
    // rows, as an observation of weight D(c), so that nothing of it is lost.
    lindep[c - 1] = 1;
    --*ifault;
    if (c < n) {
      int rest = n - c, restBar = rest * (rest - 1) / 2, fault = 0;
      double* row = rbar + At(n, c, c + 1);
      double* below = c + 1 < n ? rbar + At(n, c + 1, c + 2) : row + rest;
      includ_(&rest, &restBar, &d[c - 1], row, &thetab[c - 1], &d[c], below, &thetab[c], sserr, &fault);
    } else {
      *sserr += d[c - 1] * thetab[c - 1] * thetab[c - 1];
    }
    d[c - 1] = work[c - 1] = thetab[c - 1] = 0.0;
  }
}

void ss_(int* np, double* d, double* thetab, double* sserr, double* rss, int* ifault) {
  *ifault = *np < 1 ? 1 : 0;
  if (*ifault)
    return;
  double sum = *sserr;
  rss[*np - 1] = sum;
  for (int i = *np - 1; i >= 1; --i) {
    sum += d[i] * thetab[i] * thetab[i];
    rss[i - 1] = sum;
  }
}

void cov_(int* np, int* nrbar, double* d, double* rbar, int* nreq, double* rinv, double* var, double* covmat,
          int* dimcov, double* sterr, int* ifault) {
  const int m = *nreq;
  *ifault = ShapeFault(*np, *nrbar);
  if (*dimcov < m * (m + 1) / 2)
    *ifault += 4;
  if (m < 1 || m > *np)
    *ifault += 8;
  if (*ifault)
    return;
  for (int r = 1; r <= m; ++r)
    if (d[r - 1] == 0.0)
      *ifault = -r;
  if (*ifault)
    return;
  inv_(np, nrbar, rbar, nreq, rinv);
  // (X'WX)^-1 = Rinv diag(1/D) Rinv', Rinv unit upper triangular: element
  // (r, c), r <= c, is the sum over k >= c of Rinv(r, k) Rinv(c, k) / D(k).
  auto ri = [&](int r, int k) { return r == k ? 1.0 : rinv[At(m, r, k)]; };
  int pos = 0;
  for (int r = 1; r <= m; ++r)
    for (int c = r; c <= m; ++c, ++pos) {
      double sum = 0.0;
      for (int k = c; k <= m; ++k)
        sum += ri(r, k) * ri(c, k) / d[k - 1];
      covmat[pos] = sum * *var;
      if (r == c)
        sterr[r - 1] = std::sqrt(covmat[pos]);
    }
}

void vmove_(int* np, int* nrbar, int* vorder, double* d, double* rbar, double* thetab, double* rss, int* from,
            int* to, double* tol, int* ifault) {
  const int n = *np;
  *ifault = ShapeFault(n, *nrbar);
  if (*from < 1 || *from > n)
    *ifault += 4;
  if (*to < 1 || *to > n)
    *ifault += 8;
  if (*ifault || *from == *to)
    return;
  const bool down = *from < *to;
  const int first = down ? *from : *from - 1, last = down ? *to - 1 : *to, step = down ? 1 : -1;
  for (int m = first; down ? m <= last : m >= last; m += step) {
    // Swap the variables at positions m and m + 1 (1-based).
    const int m1 = m - 1; // 0-based position m
    const double d1 = d[m1], d2 = d[m1 + 1];
    if (d1 != 0.0 || d2 != 0.0) {
      const int rowM = At(n, m, m + 1);
      double x = rbar[rowM];
      if (std::fabs(x) * std::sqrt(d1) < tol[m1 + 1])
        x = 0.0;
      if (d1 == 0.0 || x == 0.0) {
        // The two rows are independent: exchange them.
        d[m1] = d2;
        d[m1 + 1] = d1;
        rbar[rowM] = 0.0;
        for (int col = m + 2; col <= n; ++col)
          std::swap(rbar[At(n, m, col)], rbar[At(n, m + 1, col)]);
        std::swap(thetab[m1], thetab[m1 + 1]);
      } else if (d2 == 0.0) {
        // Row m + 1 is empty: row m, divided by x, serves the moved column.
        d[m1] = d1 * x * x;
        rbar[rowM] = 1.0 / x;
        for (int col = m + 2; col <= n; ++col)
          rbar[At(n, m, col)] /= x;
        thetab[m1] /= x;
      } else {
        // A planar rotation of rows m and m + 1.
        const double dpi = d1 * x * x + d2, cbar = d2 / dpi, sbar = x * d1 / dpi;
        d[m1] = dpi;
        d[m1 + 1] = d1 * cbar;
        rbar[rowM] = sbar;
        for (int col = m + 2; col <= n; ++col) {
          double& upper = rbar[At(n, m, col)];
          double& lower = rbar[At(n, m + 1, col)];
          const double y = upper;
          upper = cbar * lower + sbar * y;
          lower = y - x * lower;
        }
        const double y = thetab[m1];
        thetab[m1] = cbar * thetab[m1 + 1] + sbar * y;
        thetab[m1 + 1] = y - x * thetab[m1 + 1];
      }
    }
    // Columns m and m + 1 change places in the rows above.
    for (int row = 1; row < m; ++row)
      std::swap(rbar[At(n, row, m)], rbar[At(n, row, m + 1)]);
    std::swap(vorder[m1], vorder[m1 + 1]);
    std::swap(tol[m1], tol[m1 + 1]);
    rss[m1] = rss[m1 + 1] + d[m1 + 1] * thetab[m1 + 1] * thetab[m1 + 1];
  }
}

void pcorr_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, int* in, double* work,
            double* cormat, int* dimc, double* ycorr, int* ifault) {
  const int n = *np, skip = *in;
  *ifault = ShapeFault(n, *nrbar);
  if (skip < 0 || skip > n - 1)
    *ifault += 4;
  const int rest = n - skip;
  if (*dimc < rest * (rest - 1) / 2)
    *ifault += 8;
  if (*ifault)
    return;
  // The rows after the first skip form the reduction of the later columns
  // with the earlier ones taken out.
  double* sub = skip == 0 ? rbar : rbar + skip * (2 * n - skip - 1) / 2;
  int restN = rest;
  cor_(&restN, d + skip, sub, thetab + skip, sserr, work, cormat, ycorr);
  for (int i = 1; i <= rest; ++i)
    if (work[i - 1] <= 0.0)
      *ifault = -i;
}

void cor_(int* np, double* d, double* rbar, double* thetab, double* sserr, double* work, double* cormat,
          double* ycorr) {
  const int n = *np;
  // Column lengths and cross-products from X'WX = R' D R, X'Wy = R' D THETAB.
  auto r = [&](int i, int j) { return i == j ? 1.0 : rbar[At(n, i, j)]; };
  double sumy = *sserr;
  for (int i = 0; i < n; ++i)
    sumy += d[i] * thetab[i] * thetab[i];
  sumy = std::sqrt(sumy);
  for (int c = 1; c <= n; ++c) {
    double sum = 0.0;
    for (int k = 1; k <= c; ++k)
      sum += d[k - 1] * r(k, c) * r(k, c);
    work[c - 1] = std::sqrt(sum);
  }
  for (int c = 1; c <= n; ++c) {
    if (work[c - 1] == 0.0) {
      ycorr[c - 1] = 0.0;
      for (int c2 = c + 1; c2 <= n; ++c2)
        cormat[At(n, c, c2)] = 0.0;
      continue;
    }
    double sxy = 0.0;
    for (int k = 1; k <= c; ++k)
      sxy += d[k - 1] * r(k, c) * thetab[k - 1];
    ycorr[c - 1] = sxy / (sumy * work[c - 1]);
    for (int c2 = c + 1; c2 <= n; ++c2) {
      if (!(work[c2 - 1] > 0.0)) {
        cormat[At(n, c, c2)] = 0.0;
        continue;
      }
      double sum = 0.0;
      for (int k = 1; k <= c; ++k)
        sum += d[k - 1] * r(k, c) * r(k, c2);
      cormat[At(n, c, c2)] = sum / (work[c - 1] * work[c2 - 1]);
    }
  }
}

void reordr_(int* np, int* nrbar, int* vorder, double* d, double* rbar, double* thetab, double* rss, double* tol,
             int* list, int* n, int* pos1, int* ifault) {
  const int p = *np, count = *n, start = *pos1;
  *ifault = ShapeFault(p, *nrbar);
  if (count < 1 || start < 1 || count > p + 1 - start)
    *ifault += 4;
  if (*ifault)
    return;
  int next = start;
  for (int i = start; i <= p && next < start + count; ++i) {
    bool listed = false;
    for (int j = 0; j < count && !listed; ++j)
      listed = vorder[i - 1] == list[j];
    if (!listed)
      continue;
    if (i > next) {
      int from = i, to = next;
      vmove_(np, nrbar, vorder, d, rbar, thetab, rss, &from, &to, tol, ifault);
      if (*ifault)
        return;
    }
    ++next;
  }
  if (next < start + count)
    *ifault = 8;
}

void hdiag_(double* xrow, int* np, int* nrbar, double* d, double* rbar, double* tol, int* nreq, double* hii,
            double* wk, int* ifault) {
  const int n = *np, m = *nreq;
  *ifault = ShapeFault(n, *nrbar);
  if (m > n)
    *ifault += 4;
  if (*ifault)
    return;
  // wk = x R^-1 column by column; hii = sum of wk(c)^2 / D(c).
  *hii = 0.0;
  for (int c = 1; c <= m; ++c) {
    if (std::sqrt(d[c - 1]) <= tol[c - 1]) {
      wk[c - 1] = 0.0;
      continue;
    }
    double sum = xrow[c - 1];
    for (int r = 1; r < c; ++r)
      sum -= wk[r - 1] * rbar[At(n, r, c)];
    wk[c - 1] = sum;
    *hii += sum * sum / d[c - 1];
  }
}
}
