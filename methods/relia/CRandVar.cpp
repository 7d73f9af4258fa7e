/*
 * Describes a random variable by one of four distributions and converts between its parameters and
 * its mean and standard deviation. Density and distribution function work straight from the
 * parameters; the inverse walks out from the mean until it brackets the probability, then bisects.
 * The update methods derive parameters from wanted moments, and for the Weibull law search for the
 * shape first. The constructor with arguments, Copy and the updates end in CheckParams, so a
 * refused parameter set ends in an exception.
 */
#include "relia/CRandVar.h"

#include <cmath>

#include "journal/Journal.h"
#include "journal/MorvErr.h"

namespace {

// What is not above this counts as not above 0.
constexpr double kFloor = 1e-12;
// Cap of a value that does not fit.
constexpr double kCap = 1e30;
// Bisection halvings and one-sided search steps before giving up.
constexpr int kMaxHalvings = 201;
// The inverse search walks down from m but up from m + s, so 21 and 20 steps both end 21 standard
// deviations from the mean.
constexpr int kMaxDownSteps = 21;
constexpr int kMaxUpSteps = 20;
// A density at or below this has no normal tail approximation.
constexpr double kNoDensity = 1e-300;

double LogCap() {
  static const double v = std::log(kCap);
  return v;
}

double Pi() {
  static const double v = std::acos(-1.0);
  return v;
}

// A negative tolerance asks for the default 1e-12. 0 is kept, and then no two numbers count as
// close, because the comparisons are strict.
double Tolerance(double tol) { return tol < 0.0 ? kFloor : tol; }

// exp(e), or the cap where e is too large to be represented.
double CappedExp(double e) { return e <= LogCap() ? std::exp(e) : kCap; }

[[noreturn]] void BadType(int line) {
  LError("Invalid distribution type of the random variable.\n");
  throw CInvalidType(__FILE__, line);
}

// A refused value: the first line through LError, the rest through LPrint.
[[noreturn]] void Refuse(int line, const char* first, const char* second, double value) {
  LError("%s", first);
  LPrint("%s", second);
  LPrint("       The supplied value = %g\n", value);
  LPrint("       The allowed value should be > 0\n");
  throw CInvalidArgument(__FILE__, line);
}

const char* LawLine(int type) {
  switch (type) {
  case CRandVar::kNormal: return "       the Normal distribution:\n";
  case CRandVar::kUniform: return "       the Uniform distribution:\n";
  case CRandVar::kLogNormal: return "       the Log Normal distribution:\n";
  default: return "       the Weibull distribution:\n";
  }
}

// The standard normal law's distribution function through the complementary
// error function: exact in both tails, where 1 + erf(z) would cancel to 0.
double StdNormalCDF(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

} // namespace

// A normal law with mean 0 and the smallest standard deviation that CheckParams accepts.
CRandVar::CRandVar() : m_nType(kNormal), m_dParams{0.0, kFloor, 0.0, 0.0} {}

CRandVar::CRandVar(int type, double p1, double p2, double p3, double p4)
    : m_nType(type), m_dParams{p1, p2, p3, p4} {
  morv::Relog(__FILE__, __LINE__, [&] { CheckParams(); });
}

void CRandVar::Copy(const CRandVar& other) {
  morv::Relog(__FILE__, __LINE__, [&] {
    m_nType = other.m_nType;
    for (int i = 0; i < 4; ++i)
      m_dParams[i] = other.m_dParams[i];
    CheckParams();
  });
}

// The lower limits keep later formulas defined, since standard deviation, scale and shape serve as
// divisors there. Uniform bounds may be equal; only p2 < p1 is refused.
void CRandVar::CheckParams() const {
  morv::Relog(__FILE__, __LINE__, [&] {
    const double p1 = m_dParams[0], p2 = m_dParams[1], p3 = m_dParams[2];
    switch (m_nType) {
    case kNormal:
      if (p2 < kFloor)
        Refuse(__LINE__, "Invalid value of the Standard Deviation (2nd parameter) for\n",
               "       the Normal distribution:\n", p2);
      break;
    case kUniform:
      if (p2 < p1) {
        LError("Invalid specification of bounds for the Uniform distribution:\n");
        LPrint("       Upper bound (2nd parameter) is < Lower bound (1st parameter)\n");
        LPrint("       (%g < %g)\n", p2, p1);
        throw CInvalidArgument(__FILE__, __LINE__);
      }
      break;
    case kLogNormal:
      if (p1 < kFloor)
        Refuse(__LINE__, "Invalid value of the natural logarithm of the mean\n",
               "       value (1st parameter, lambda) for the Lognormal distribution:\n", p1);
      if (p2 < kFloor)
        Refuse(__LINE__, "Invalid value of the natural logarithm of the standard\n",
               "       deviation (2nd parameter, epsilon) for the Lognormal distribution:\n", p2);
      break;
    case kWeibull:
      if (p2 < kFloor)
        Refuse(__LINE__, "Invalid value of the Scale Parameter (2nd parameter, eta) for\n",
               "       the Weibull distribution:\n", p2);
      if (p3 < kFloor)
        Refuse(__LINE__,
               "Invalid value of the Shape Parameter or Slope (3rd parameter, beta) for\n",
               "       the Weibull distribution:\n", p3);
      break;
    default: BadType(__LINE__);
    }
  });
}

// Tests wanted moments, before any are turned into parameters. The log normal mean must exceed 1
// because lambda, which CheckParams wants positive, is log(mean) less half the log variance. A
// mean of 1.1 with sd 1 passes here but gives a lambda of about -0.21, which CheckParams then
// refuses.
void CRandVar::CheckMeanStdDev(double mean, double sd) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_nType < kNormal || m_nType > kWeibull)
      BadType(__LINE__);
    if (sd < kFloor)
      Refuse(__LINE__, "Invalid value of the Standard Deviation for\n", LawLine(m_nType), sd);
    if (m_nType == kLogNormal && mean < 1.0 + kFloor) {
      LError("Invalid value of the Mean for the Log Normal distribution:\n");
      LPrint("       The supplied value = %g\n", mean);
      LPrint("       The allowed value should be > 1\n");
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    if (m_nType == kWeibull && mean < m_dParams[0] + kFloor) {
      LError("Invalid value of the Mean for the Weibull distribution:\n");
      LPrint("       The supplied value = %g\n", mean);
      LPrint("       The value of the 1st parameter = %g\n", m_dParams[0]);
      LPrint("       The allowed mean value should be > %g\n", m_dParams[0]);
      throw CInvalidArgument(__FILE__, __LINE__);
    }
  });
}

double CRandVar::GetXLowLimit() const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    switch (m_nType) {
    case kNormal: return -kCap;
    case kUniform: return m_dParams[0];
    case kLogNormal: return 0.0;
    // The support starts at the location, also below 0: a floor of 0 would
    // stop the inverse search short of every value under 0.
    case kWeibull: return m_dParams[0];
    default: BadType(__LINE__);
    }
  });
}

double CRandVar::GetXUpLimit() const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    if (m_nType < kNormal || m_nType > kWeibull)
      BadType(__LINE__);
    return m_nType == kUniform ? m_dParams[1] : kCap;
  });
}

double CRandVar::GetActualMean() const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    const double p1 = m_dParams[0], p2 = m_dParams[1], p3 = m_dParams[2];
    switch (m_nType) {
    case kNormal: return p1;
    case kUniform: return (p1 + p2) * 0.5;
    case kLogNormal: {
      const double v = p1 + p2 * p2 * 0.5;
      return v > LogCap() ? kCap : std::exp(v);
    }
    // Location 10, scale 2 and shape 1 give 10 + 2 * Gamma(2) = 12.
    case kWeibull: return p1 + p2 * GammaFunction(1.0 + 1.0 / p3);
    default: BadType(__LINE__);
    }
  });
}

double CRandVar::GetActualStdDev() const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    const double p1 = m_dParams[0], p2 = m_dParams[1], p3 = m_dParams[2];
    switch (m_nType) {
    case kNormal: return p2;
    // Equal to the width over sqrt(12): bounds 0 and 6 give 3 / 1.732 = 1.732.
    case kUniform: return (p2 - p1) * 0.5 / std::sqrt(3.0);
    case kLogNormal: {
      const double m = GetActualMean();
      if (p2 * p2 > LogCap())
        return m * std::sqrt(kCap);
      // expm1 keeps the digits that exp(p2 * p2) - 1 would lose for a small p2. The branch above
      // covers a p2 whose exponential would pass the cap.
      return m * std::sqrt(std::expm1(p2 * p2));
    }
    case kWeibull: {
      const double g1 = GammaFunction(1.0 + 1.0 / p3), g2 = GammaFunction(1.0 + 2.0 / p3);
      const double v = g2 - g1 * g1;
      return v > 0.0 ? p2 * std::sqrt(v) : 1e-30; // the floor is not scaled by eta
    }
    default: BadType(__LINE__);
    }
  });
}

double CRandVar::PDF(double x) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    const double p1 = m_dParams[0], p2 = m_dParams[1], p3 = m_dParams[2];
    double f = 0.0;
    switch (m_nType) {
    case kNormal: {
      const double z = (x - p1) / p2;
      f = CappedExp(-z * z * 0.5 - std::log(p2 * std::sqrt(2.0 * Pi())));
      break;
    }
    case kUniform:
      if (p1 <= x && x <= p2)
        f = 1.0 / (p2 - p1);
      break;
    case kLogNormal:
      if (x > 0.0) {
        const double w = (std::log(x) - p1) / p2;
        // Adding logarithms and taking one exponential keeps the separate factors from overflowing
        // or vanishing on their own.
        f = CappedExp(-w * w * 0.5 - std::log(x) - std::log(p2) - 0.5 * std::log(2.0 * Pi()));
      }
      break;
    case kWeibull:
      if (x >= p1) {
        const double t = (x - p1) / p2;
        // At the location (t = 0) this is the cap whatever the shape.
        if (-p3 * std::log(t) > LogCap())
          f = kCap;
        else
          f = CappedExp(std::log(p3) - std::log(p2) + (p3 - 1.0) * std::log(t) - std::pow(t, p3));
      }
      break;
    default: BadType(__LINE__);
    }
    return f < 0.0 ? 0.0 : f;
  });
}

double CRandVar::CDF(double x) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    const double p1 = m_dParams[0], p2 = m_dParams[1], p3 = m_dParams[2];
    double c = 0.0;
    switch (m_nType) {
    case kNormal: c = StdNormalCDF((x - p1) / p2); break;
    case kUniform:
      // With the upper bound tested first, equal bounds give a step from 0 to 1 and never reach
      // the division.
      if (x >= p2)
        c = 1.0;
      else if (p1 <= x)
        c = (x - p1) / (p2 - p1);
      break;
    case kLogNormal:
      if (x > 0.0)
        c = StdNormalCDF((std::log(x) - p1) / p2);
      break;
    case kWeibull:
      if (x >= p1) {
        const double t = (x - p1) / p2;
        // For t = 1e-9 and shape 2 the power is 1e-18: 1 - exp(-1e-18) would round to 0, while
        // expm1 keeps the value. The first branch keeps pow from overflowing.
        c = p3 * std::log(t) > LogCap() ? 1.0 : -std::expm1(-std::pow(t, p3));
      }
      break;
    default: BadType(__LINE__);
    }
    return c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : c);
  });
}

// Starts from the interval mean to mean + sd; a p inside it skips both walks. On the standard
// normal law with p = 0.975, CDF(1) = 0.841 is too low, one step up gives the bracket 1 to 2 with
// CDF(2) = 0.977, and the midpoint 1.5 with 0.933 becomes the new lower end, on the way to 1.96.
// tol applies to probabilities as well as to x.
double CRandVar::InverseCDF(double p, double tol) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    auto close = [tol](double a, double b) { return TwoNumbersAreClose(a, b, tol); };
    const double m = GetActualMean(), s = GetActualStdDev();
    const double c = CDF(m);
    if (close(p, c))
      return m;
    double xHi = m + s, cHi = CDF(xHi);
    if (close(p, cHi))
      return xHi;
    // A search that runs into an end of the support bisects from there.
    double xLo = m, cLo = c;
    if (p < c) {
      const double end = GetXLowLimit();
      for (int step = 1; p < cLo; ++step) {
        // The old lower end becomes the upper one. For a uniform law on 0 to 6 and p = 0.01, xLo
        // goes from 3 to 1.268 to -0.464; that is below the support, so the bracket becomes 0 to
        // 1.268.
        xHi = xLo, cHi = cLo, xLo -= s;
        if (xLo < end) {
          xLo = end, cLo = 0.0;
          break;
        }
        // Without a bracket by now the far point itself is the result: p = 0 on the standard
        // normal law returns -21.
        if (step == kMaxDownSteps)
          return xLo;
        cLo = CDF(xLo);
      }
    } else if (p > cHi) {
      const double end = GetXUpLimit();
      for (int step = 1; p > cHi; ++step) {
        xLo = xHi, cLo = cHi, xHi += s;
        if (xHi > end) {
          xHi = end, cHi = 1.0;
          break;
        }
        if (step == kMaxUpSteps)
          return xHi;
        cHi = CDF(xHi);
      }
    }
    for (int it = 0; it < kMaxHalvings; ++it) {
      if (close(xLo, xHi))
        break;
      const double xMid = (xLo + xHi) * 0.5, cMid = CDF(xMid);
      if (close(p, cMid))
        return xMid;
      if (p > cMid)
        xLo = xMid, cLo = cMid;
      else
        xHi = xMid, cHi = cMid;
      // Ends whose probabilities agree within tol cannot be separated by more halving, so their
      // midpoint is returned.
      if (close(cLo, cHi))
        break;
    }
    return (xLo + xHi) * 0.5;
  });
}

void CRandVar::NormalTailApprox(double x, double* mean, double* sd, double tol) const {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (m_nType == kNormal) {
      *mean = m_dParams[0];
      *sd = m_dParams[1];
      return;
    }
    const double f = PDF(x), F = CDF(x);
    // f is a divisor below, so a point outside the support, where it is 0, is refused.
    if (f <= kNoDensity) {
      LError("Zero probability density of the random variable at x = %g:\n", x);
      LPrint("       no normal distribution is equivalent to it there\n");
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    const CRandVar standard(kNormal, 0.0, 1.0);
    const double u = standard.InverseCDF(F, tol);
    *sd = standard.PDF(u) / f;
    *mean = x - *sd * u;
  });
}

// Moves the law to a new mean and keeps its standard deviation, which must be read before any
// parameter changes.
void CRandVar::UpdateParamsFromActualMean(double mean) {
  morv::Relog(__FILE__, __LINE__, [&] {
    const double s = GetActualStdDev();
    CheckMeanStdDev(mean, s);
    double* p = m_dParams;
    switch (m_nType) {
    case kNormal: p[0] = mean; break;
    case kUniform: {
      // Half the width is kept: bounds 2 and 6 moved to mean 10 become 8 and 12.
      const double h = (p[1] - p[0]) * 0.5;
      p[0] = mean - h, p[1] = mean + h;
      break;
    }
    case kLogNormal: {
      // Both log normal parameters depend on the mean, so both are derived again. Mean 2 and s = 1
      // give v = log(1.25) = 0.223, epsilon 0.472 and a lambda of about 0.58.
      const double v = std::log((s / mean) * (s / mean) + 1.0);
      p[1] = std::sqrt(v), p[0] = std::log(mean) - v * 0.5;
      break;
    }
    // Shifting the location alone leaves scale and shape, and with them the standard deviation,
    // unchanged.
    case kWeibull: p[0] = mean - p[1] * GammaFunction(1.0 + 1.0 / p[2]); break;
    }
    CheckParams();
  });
}

void CRandVar::UpdateParamsFromActualMeanStdDev(double mean, double sd) {
  morv::Relog(__FILE__, __LINE__, [&] {
    double* p = m_dParams;
    // The location is set to 0 before the check, which compares the mean with it.
    if (m_nType == kWeibull)
      p[0] = 0.0;
    CheckMeanStdDev(mean, sd);
    switch (m_nType) {
    case kNormal: p[0] = mean, p[1] = sd; break;
    case kUniform: p[0] = mean - std::sqrt(3.0) * sd, p[1] = mean + std::sqrt(3.0) * sd; break;
    case kLogNormal: {
      const double v = std::log((sd / mean) * (sd / mean) + 1.0);
      p[1] = std::sqrt(v), p[0] = std::log(mean) - v * 0.5;
      break;
    }
    case kWeibull: {
      // The shape comes first, since it follows from mean / sd alone; the scale is then solved
      // from sd = scale * sqrt(g2 - g1 * g1). The -1.0 selects the default tolerance.
      p[2] = BetaFromMeanStdDevGamma(mean, sd, p[0], -1.0);
      const double g1 = GammaFunction(1.0 + 1.0 / p[2]), g2 = GammaFunction(1.0 + 2.0 / p[2]);
      // The test amounts to g2 > g1 * g1, a positive variance. Otherwise the scale takes the
      // smallest value CheckParams accepts.
      p[1] = g2 / std::fabs(g1) > std::fabs(g1) ? sd / std::sqrt(g2 - g1 * g1) : kFloor;
      break;
    }
    }
    CheckParams();
  });
}

double CRandVar::ErrorFunction(double x) { return std::erf(x); }

double CRandVar::GammaFunction(double x) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    if (x < 0.0) {
      // "argumnet" is the message as it has always read.
      LError("Invalid argumnet for the Gamma function.\n");
      LPrint("       Argument supplied: %g\n", x);
      LPrint("       The argument should be > 0\n");
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    // lgamma returns the logarithm of the absolute value; gamma is positive for x > 0, so exp
    // restores it without a sign.
    const double g = std::lgamma(x); // +inf at 0: capped below
    return g > LogCap() ? kCap : std::exp(g);
  });
}

// The test is relative to a, so the order of the arguments can matter. For a smaller than tol it
// is absolute, which avoids dividing by a value near 0.
bool CRandVar::TwoNumbersAreClose(double a, double b, double tol) {
  tol = Tolerance(tol);
  if (std::fabs(a) < tol)
    return std::fabs(b - a) < tol;
  return std::fabs(b / a - 1.0) < tol;
}

// The scale cancels from (mean - location) / sd, which leaves a function of the shape alone. Shape
// 1 gives g1 = 1, g2 = 2 and a ratio of 1; shape 2 gives about 1.91.
double CRandVar::MuMinusGammaOverSigma(double beta) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    const double g1 = GammaFunction(1.0 + 1.0 / beta), g2 = GammaFunction(1.0 + 2.0 / beta);
    return g1 / std::sqrt(g2 - g1 * g1);
  });
}

// Finds the shape whose ratio from MuMinusGammaOverSigma equals r, with r itself as first guess;
// the search relies on the ratio rising with the shape. For r = 3, shape 3 gives 2.75, too low, so
// the bracket is 3 to 6 with about 5.16 at the top. The midpoint 4.5 gives more than 3 and becomes
// the new upper end.
double CRandVar::BetaFromMeanStdDevGamma(double mean, double sd, double gamma, double tol) {
  return morv::Relog(__FILE__, __LINE__, [&]() -> double {
    if (mean < gamma)
      return gamma;
    const double r = (mean - gamma) / sd;
    auto close = [&](double f) { return TwoNumbersAreClose(r, f, tol); };
    const double b0 = r;
    const double f0 = MuMinusGammaOverSigma(b0);
    if (close(f0))
      return b0;
    double lo, hi, fLo, fHi;
    if (f0 > r) {
      lo = b0 * 0.5, hi = b0, fHi = f0, fLo = MuMinusGammaOverSigma(lo);
      if (close(fLo))
        return lo;
    } else {
      lo = b0, hi = 2.0 * b0, fLo = f0, fHi = MuMinusGammaOverSigma(hi);
      if (close(fHi))
        return hi;
    }
    // Halves the shape until the ratio at lo is no longer above r; the old lo serves as the new
    // hi, so each step needs one new evaluation.
    for (int step = 1; r < fLo; ++step) {
      hi = lo, fHi = fLo, lo *= 0.5;
      if (step == kMaxDownSteps)
        return lo;
      fLo = MuMinusGammaOverSigma(lo);
      if (close(fLo))
        return lo;
    }
    for (int step = 1; r > fHi; ++step) {
      lo = hi, fLo = fHi, hi *= 2.0;
      if (step == kMaxUpSteps)
        return hi;
      fHi = MuMinusGammaOverSigma(hi);
      if (close(fHi))
        return hi;
    }
    // Bounded as the inverse distribution search is: the midpoint after the
    // last halving.
    for (int it = 0; it < kMaxHalvings; ++it) {
      if (TwoNumbersAreClose(lo, hi, tol))
        break;
      const double mid = (lo + hi) * 0.5, fMid = MuMinusGammaOverSigma(mid);
      if (close(fMid))
        return mid;
      if (r > fMid)
        lo = mid, fLo = fMid;
      else
        hi = mid, fHi = fMid;
      if (TwoNumbersAreClose(fLo, fHi, tol))
        break;
    }
    return (lo + hi) * 0.5;
  });
}
