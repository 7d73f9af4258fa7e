#include "expfit/Probability.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 1/pi in full double precision. The published series use 0.3183098862 (1/pi
// cut to ten digits), which alone moves odd-df results by up to 2.5e-11.
constexpr double kInvPi = std::numbers::inv_pi;

// base^(a/2) times the first m terms of
//   sum_k [a (a + 2) ... (a + 2k - 2)] / [2 4 ... 2k] z^k.
// Every term is built from the one before, so no factor overflows; a first
// term that underflows belongs to a tail far below double precision.
double PowerSeries(double base, int a, int m, double z) {
  double term = std::pow(base, 0.5 * a);
  double sum = term;
  for (int k = 1; k < m; ++k) {
    term *= (a + 2.0 * k - 2.0) / (2.0 * k) * z;
    sum += term;
  }
  return sum;
}

// Lower tail of F for odd df1 and odd df2, theta = atan(sqrt(v1 f / v2)),
// so that cos^2 = x and sin^2 = 1 - x:
// A(v2) - B(v1, v2), where
//   A = 2/pi (theta + sin(theta) [cos + 2/3 cos^3 + ... + (2 4 ... (v2-3)) /
//       (1 3 ... (v2-2)) cos^(v2-2)])                      (A = 2 theta/pi for v2 = 1)
//   B = 2/pi prod_{k=1}^{(v2-1)/2} 2k/(2k-1) sin cos^v2 [1 + (v2+1)/3 sin^2 +
//       ... + ((v2+1)(v2+3)...(v1+v2-4)) / (3 5 ... (v1-2)) sin^(v1-3)]  (B = 0 for v1 = 1).
double LowerTailBothOdd(int v1, int v2, double f, double x, double xc) {
  const double theta = std::atan2(std::sqrt(v1 * f), std::sqrt(double(v2)));
  const double c2 = x, s2 = xc;
  const double s = std::sqrt(s2), c = std::sqrt(c2);

  double a = theta;
  if (v2 > 1) {
    double term = c, sum = c;
    for (int k = 1; 2 * k + 1 <= v2 - 2; ++k) {
      term *= (2.0 * k) / (2.0 * k + 1.0) * c2;
      sum += term;
    }
    a += s * sum;
  }
  a *= 2.0 * kInvPi;

  double b = 0.0;
  if (v1 > 1) {
    // The leading factor grows like sqrt(v2) while cos^v2 shrinks: built
    // together, step by step, so neither overflows nor loses the other.
    double lead = 2.0 * kInvPi * s * c;
    for (int k = 1; k <= (v2 - 1) / 2; ++k)
      lead *= (2.0 * k) / (2.0 * k - 1.0) * c2;
    double term = 1.0, sum = 1.0;
    for (int k = 1; 2 * k + 1 <= v1 - 2; ++k) {
      term *= (v2 + 2.0 * k - 1.0) / (2.0 * k + 1.0) * s2;
      sum += term;
    }
    b = lead * sum;
  }
  return a - b;
}

} // namespace

extern "C" {

// AS 3 (Cooper, 1968): the even-df and odd-df forms of the t integral.
void dpval_(double* t, int* df, double* prob, int* ifault) {
  *prob = 0.0;
  *ifault = 1;
  if (*df < 1)
    return;
  *ifault = 0;
  const int nu = *df;
  const double a = *t / std::sqrt(double(nu));
  const double b = nu / (nu + *t * *t);
  const int odd = nu % 2;
  double s = 1.0, c = 1.0, previous = 1.0;
  for (int k = 2 + odd; k <= nu - 2; k += 2) {
    c *= b * (k - 1.0) / k;
    s += c;
    if (s == previous)
      break;
    previous = s;
  }
  if (!odd) {
    *prob = 0.5 + 0.5 * a * std::sqrt(b) * s;
    return;
  }
  if (nu == 1)
    s = 0.0;
  *prob = 0.5 + (a * b * s + std::atan(a)) * kInvPi;
}

void dprob_(int* df1, int* df2, double* f, double* prob) {
  if (*df1 < 1 || *df2 < 1) {
    *prob = -1.0;
    return;
  }
  const int v1 = std::min(*df1, kMaxFDf1);
  const int v2 = std::min(*df2, kMaxFDf2);
  // F' is never negative; the series below hold for f >= 0 only.
  if (!(*f > 0.0)) {
    *prob = 0.0;
    return;
  }
  if (std::isinf(*f)) {
    *prob = 1.0;
    return;
  }
  // x and 1 - x each from its own quotient: near x = 1 the difference would
  // keep only a few digits of 1 - x.
  const double x = v2 / (v2 + v1 * *f), xc = v1 * *f / (v2 + v1 * *f);
  double p;
  // Even df1 gives the upper tail, even df2 the lower one, each as a finite
  // power series (x = v2 / (v2 + v1 f)).
  if (v1 % 2 == 0)
    p = 1.0 - PowerSeries(x, v2, v1 / 2, xc);
  else if (v2 % 2 == 0)
    p = PowerSeries(xc, v1, v2 / 2, x);
  else
    p = LowerTailBothOdd(v1, v2, *f, x, xc);
  *prob = std::clamp(p, 0.0, 1.0);
}
}
