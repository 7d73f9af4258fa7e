// CRandVar: one random design variable of a reliability study, an analysis
// input whose value follows a normal, uniform, lognormal or Weibull law.
//
// The four parameters by law (m_dParams[0..3] are p1..p4; the random
// parameter codes 0..3 of the design-variable table index this array):
//
//   code  law        p1                  p2                     p3
//   0     Normal     mean                standard deviation     -
//   1     Uniform    lower bound a       upper bound b          -
//   2     Lognormal  lambda, mean of ln  epsilon, sd of ln X    -
//   3     Weibull    location gamma      scale eta              shape beta
//
// p4 is kept and copied but read by nothing; p3 is read for the Weibull only.
// Values that cannot be represented are capped at 1e30 (the log's "not
// computed" value); 1e-12 stands for "not above 0". Callers pass a tolerance
// of -1.0, which means 1e-12.
//
// Every operation logs an exception that leaves it (LException or
// LGenException) and throws it on. A code outside 0..3 is CInvalidType after
// "Invalid distribution type of the random variable."; bad parameters, means
// and standard deviations are CInvalidArgument after their messages.
#pragma once

class CRandVar {
public:
  enum Law { kNormal = 0, kUniform = 1, kLogNormal = 2, kWeibull = 3 };

  // Normal with mean 0 and standard deviation 1e-12, unchecked.
  CRandVar();
  // The parameters not given are 0; the result is checked (CheckParams).
  CRandVar(int type, double p1, double p2, double p3 = 0.0, double p4 = 0.0);

  // Takes type and parameters of other, then checks them.
  void Copy(const CRandVar& other);

  // Refuses parameters that do not make a distribution of the law.
  void CheckParams() const;
  // Refuses a target mean and standard deviation the law cannot take.
  void CheckMeanStdDev(double mean, double sd) const;

  // Ends of the support (-1e30 / 1e30 for an unbounded end).
  double GetXLowLimit() const;
  double GetXUpLimit() const;
  // Mean and standard deviation the parameters give.
  double GetActualMean() const;
  double GetActualStdDev() const;

  double PDF(double x) const;
  double CDF(double x) const;
  // x with CDF(x) = p, by stepping one standard deviation at a time from the
  // mean (at most 21 steps) and bisection (at most 201 halvings).
  double InverseCDF(double p, double tol) const;
  // The normal law with the same density and distribution value at x.
  void NormalTailApprox(double x, double* mean, double* sd, double tol) const;

  // Moves the law to a new mean keeping its spread (the Uniform its width,
  // the Weibull its scale and shape).
  void UpdateParamsFromActualMean(double mean);
  // Sets the parameters from a mean and a standard deviation; a Weibull
  // takes location 0.
  void UpdateParamsFromActualMeanStdDev(double mean, double sd);

  static double ErrorFunction(double x);
  // Gamma(x) for x >= 0, 1e30 where it does not fit (x = 0 included).
  static double GammaFunction(double x);
  static bool TwoNumbersAreClose(double a, double b, double tol);
  // (mean - location) / standard deviation of a Weibull of shape beta.
  static double MuMinusGammaOverSigma(double beta);
  // The Weibull shape whose (mean - gamma) / sd is (mean - gamma) / sd;
  // gamma itself when mean < gamma.
  static double BetaFromMeanStdDevGamma(double mean, double sd, double gamma, double tol);

  int m_nType;
  double m_dParams[4];
};
