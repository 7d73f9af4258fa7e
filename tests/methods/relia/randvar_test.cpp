// CRandVar: the four laws against reference values (law_values.py beside
// this file computed them with SciPy; the numbers are stored here), the
// refusals with their messages, and the edges of the searches.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/MorvErr.h"
#include "relia/CRandVar.h"
#include "session/session_fixture.h"

namespace {

using morvtest::LogCapture;

// 1e-12 absolute, or 1e-9 relative for a reference above 1e-6.
void ExpectNear(double expected, double got, const std::string& what) {
  // A reference of 199.33 may be off by about 2e-7, while a reference of 0 must be met within
  // 1e-12. A NaN result fails both comparisons, so it can't slip through.
  const double diff = std::fabs(got - expected);
  const bool ok = diff <= 1e-12 || (std::fabs(expected) > 1e-6 && diff <= 1e-9 * std::fabs(expected));
  // The check does not stop the test, so one run lists each value that is off; the text in what
  // has to name the law and the argument for the failure to be traceable.
  EXPECT_TRUE(ok) << what << ": expected " << expected << ", got " << got;
}

struct Point {
  double x, pdf, cdf;
};
// The distribution function reaches the probability p at x.
struct Quantile {
  double p, x;
};
// The type is CRandVar's law code: 0 normal (mean, standard deviation), 1 uniform (lower, upper
// bound), 2 lognormal (lambda, epsilon), 3 Weibull (location, scale, shape); a parameter the law
// lacks is 0. The fields mean and sd belong to the variable itself, not to its parameters:
// lognormal (5.29, 0.0998) has the mean exp(5.29 + 0.0998^2 / 2) = 199.33.
struct Law {
  int type;
  double p1, p2, p3, mean, sd;
  std::vector<Point> points;
  std::vector<Quantile> quantiles;
};

// Output of law_values.py.
const std::vector<Law> kLaws = {
    {0, 4.0, 1.5, 0.0, 4.0, 1.5,
     {{-1.0, 0.0010281859975274036, 0.0004290603331968372}, {2.5, 0.16131381634609557, 0.15865525393145707}, {4.0, 0.2659615202676218, 0.5}, {6.7, 0.052633438867262766, 0.9640696808870742}},
     {{0.001, -0.6353484592517198}, {0.1, 2.0776726516830992}, {0.5, 4.0}, {0.9, 5.922327348316901}, {0.999, 8.63534845925172}}},
    {1, 2.0, 5.0, 0.0, 3.5, 0.8660254037844386,
     {{1.0, 0.0, 0.0}, {2.0, 0.3333333333333333, 0.0}, {3.2, 0.3333333333333333, 0.4000000000000001}, {5.0, 0.3333333333333333, 1.0}, {6.0, 0.0, 1.0}},
     {{0.001, 2.003}, {0.1, 2.3}, {0.5, 3.5}, {0.9, 4.7}, {0.999, 4.997}}},
    {2, 5.29, 0.0998, 0.0, 199.33364324059147, 19.943135542643095,
     {{150.0, 0.0005298722826343606, 0.002561108453266237}, {180.0, 0.013841747560045053, 0.1654317030124432}, {200.0, 0.019917797290259373, 0.5332095398724892}, {240.0, 0.0026867021082442604, 0.9719468875909312}},
     {{0.001, 145.70657160332502}, {0.1, 174.5307866297585}, {0.5, 198.34342540938113}, {0.9, 225.4050139966482}, {0.999, 269.9954708304248}}},
    {3, 0.0, 10.0, 2.0, 8.862269254527579, 4.632513751761044,
     {{1.0, 0.019800996674983362, 0.009950166250831945}, {5.0, 0.07788007830714049, 0.22119921692859515}, {10.0, 0.07357588823428848, 0.6321205588285577}, {25.0, 0.0009652270681138545, 0.9980695458637723}},
     {{0.001, 0.3163068658096965}, {0.1, 3.245928459745013}, {0.5, 8.325546111576976}, {0.9, 15.174271293851465}, {0.999, 26.282608848784655}}},
    // A location below 0: its low quantiles lie below 0.
    {3, -2.0, 3.0, 1.5, 0.7082358788528005, 1.838807375264029,
     {{-1.0, 0.23813836358737475, 0.17506451007071328}, {0.5, 0.21330467563740896, 0.5326728701282739}, {4.0, 0.04179407420105272, 0.9408942534380438}},
     {{0.001, -1.9699899941625896}, {0.1, -1.3307734230892487}, {0.5, 0.3496593063239537}, {0.9, 3.2311645407892344}, {0.999, 8.881260737018428}}},
    {3, 1.0, 2.0, 0.7, 3.531647012114567, 3.7023428007968975,
     {{1.5, 0.36317772724852615, 0.3154058798272132}, {3.0, 0.12875780441000484, 0.6321205588285577}, {9.0, 0.0164945335266955, 0.9285684636477899}},
     {{0.001, 1.000103663543383}, {0.1, 1.080325890564272}, {0.5, 2.1847802259042677}, {0.9, 7.58386594432988}, {0.999, 32.62880414588512}}},
};

TEST(RandVar, LawsAgreeWithTheReferenceValues) {
  for (const Law& law : kLaws) {
    const CRandVar v(law.type, law.p1, law.p2, law.p3);
    const std::string name = "law " + std::to_string(law.type) + " (" + std::to_string(law.p1) +
                             ", " + std::to_string(law.p2) + ", " + std::to_string(law.p3) + ")";
    ExpectNear(law.mean, v.GetActualMean(), name + " mean");
    ExpectNear(law.sd, v.GetActualStdDev(), name + " sd");
    // The uniform points include both bounds and a value outside each: at 2 and at 5 the density
    // is still 1/3, at 1 and at 6 it is 0, so the bounds count as part of the support.
    for (const Point& pt : law.points) {
      ExpectNear(pt.pdf, v.PDF(pt.x), name + " pdf at " + std::to_string(pt.x));
      ExpectNear(pt.cdf, v.CDF(pt.x), name + " cdf at " + std::to_string(pt.x));
    }
    // The inverse must undo the distribution function. For Weibull (0, 10, 2) at p = 0.5 that is
    // 10 * sqrt(ln 2) = 8.3255.
    for (const Quantile& q : law.quantiles)
      ExpectNear(q.x, v.InverseCDF(q.p, -1.0), name + " ppf at " + std::to_string(q.p));
  }
}

// The checks run in the constructor, so a refused set of parameters never yields an object. The
// Weibull case with location -7 is refused for its shape alone; the location itself may be
// negative.
TEST(RandVar, BadParametersAreRefusedWithTheirMessage) {
  struct Case {
    int type;
    double p1, p2, p3;
    const char* message; // after "ERROR: (T) "
  };
  // The expected text may stop early, as it is searched for inside the log: several cases leave
  // out the closing line with the allowed range.
  const Case cases[] = {
      {0, 5.0, 0.0, 0.0,
       "Invalid value of the Standard Deviation (2nd parameter) for\n"
       "       the Normal distribution:\n       The supplied value = 0\n"
       "       The allowed value should be > 0\n"},
      // Below the floor although the message asks for > 0.
      {0, 5.0, 5e-13, 0.0,
       "Invalid value of the Standard Deviation (2nd parameter) for\n"
       "       the Normal distribution:\n       The supplied value = 5e-13\n"},
      // Upper bound first.
      {1, 2.0, 1.0, 0.0,
       "Invalid specification of bounds for the Uniform distribution:\n"
       "       Upper bound (2nd parameter) is < Lower bound (1st parameter)\n       (1 < 2)\n"},
      {2, 0.0, 0.1, 0.0,
       "Invalid value of the natural logarithm of the mean\n"
       "       value (1st parameter, lambda) for the Lognormal distribution:\n"
       "       The supplied value = 0\n"},
      {2, 1.0, -0.5, 0.0,
       "Invalid value of the natural logarithm of the standard\n"
       "       deviation (2nd parameter, epsilon) for the Lognormal distribution:\n"
       "       The supplied value = -0.5\n"},
      {3, 0.0, 0.0, 2.0,
       "Invalid value of the Scale Parameter (2nd parameter, eta) for\n"
       "       the Weibull distribution:\n       The supplied value = 0\n"},
      {3, -7.0, 1.0, 0.0,
       "Invalid value of the Shape Parameter or Slope (3rd parameter, beta) for\n"
       "       the Weibull distribution:\n       The supplied value = 0\n"},
  };
  for (const Case& c : cases) {
    // A capture per case, so that a message logged for an earlier case can't satisfy the search
    // for this one.
    LogCapture log;
    EXPECT_THROW(CRandVar(c.type, c.p1, c.p2, c.p3), CInvalidArgument) << c.message;
    EXPECT_NE(log.Text().find(std::string("ERROR: (T) ") + c.message), std::string::npos)
        << log.Text();
  }
}

TEST(RandVar, UnknownLawIsAnInvalidType) {
  CRandVar v;
  // The type is written straight into the field because the constructor would throw on an unknown
  // code before there was an object to call.
  v.m_nType = 4;
  // Each entry holds one call on the same v, captured by reference. A method that switches on the
  // law and lets an unknown code fall through would show up here as a missing throw.
  const std::function<void()> uses[] = {
      [&] { v.CheckParams(); },           [&] { v.CheckMeanStdDev(1.0, 1.0); },
      [&] { v.GetXLowLimit(); },          [&] { v.GetXUpLimit(); },
      [&] { v.GetActualMean(); },         [&] { v.GetActualStdDev(); },
      [&] { v.PDF(0.0); },                [&] { v.CDF(0.0); },
      [&] { v.UpdateParamsFromActualMean(1.0); },
      [&] { v.UpdateParamsFromActualMeanStdDev(1.0, 1.0); },
  };
  for (const auto& use : uses) {
    LogCapture log;
    EXPECT_THROW(use(), CInvalidType);
    EXPECT_NE(log.Text().find("ERROR: (T) Invalid distribution type of the random variable.\n"),
              std::string::npos);
  }
  // Codes below the valid range are refused too, here by the constructor itself.
  EXPECT_THROW(CRandVar(-1, 0.0, 1.0), CInvalidType);
}

// CheckMeanStdDev judges a target pair, not the variable's present parameters. The exception is
// the Weibull, whose location (1st parameter) is the bound that the target mean must exceed.
TEST(RandVar, TargetMeanAndStandardDeviationAreChecked) {
  struct Case {
    CRandVar v;
    double mean, sd;
    const char* message; // empty: accepted
  };
  // The first four cases pair a mean that is acceptable for the law with a spread that is too
  // small, so only the spread can be refused. The later ones do the reverse and probe both sides
  // of the mean's bound: for the lognormal 1 is refused and 1.001 accepted. The last shows that
  // 1e-12 is still an accepted standard deviation, whereas 1e-13 is not.
  const Case cases[] = {
      {CRandVar(0, 0.0, 1.0), 3.0, 0.0,
       "Invalid value of the Standard Deviation for\n       the Normal distribution:\n"
       "       The supplied value = 0\n       The allowed value should be > 0\n"},
      {CRandVar(1, 0.0, 1.0), 3.0, 1e-13,
       "Invalid value of the Standard Deviation for\n       the Uniform distribution:\n"},
      {CRandVar(2, 1.0, 0.1), 3.0, -1.0,
       "Invalid value of the Standard Deviation for\n       the Log Normal distribution:\n"},
      {CRandVar(3, 0.0, 1.0, 2.0), 3.0, 0.0,
       "Invalid value of the Standard Deviation for\n       the Weibull distribution:\n"},
      {CRandVar(2, 1.0, 0.1), 1.0, 0.5,
       "Invalid value of the Mean for the Log Normal distribution:\n"
       "       The supplied value = 1\n       The allowed value should be > 1\n"},
      {CRandVar(2, 1.0, 0.1), 1.001, 0.5, ""},
      {CRandVar(3, 2.0, 1.0, 2.0), 2.0, 0.5,
       "Invalid value of the Mean for the Weibull distribution:\n"
       "       The supplied value = 2\n       The value of the 1st parameter = 2\n"
       "       The allowed mean value should be > 2\n"},
      {CRandVar(3, 2.0, 1.0, 2.0), 2.01, 0.5, ""},
      {CRandVar(0, 0.0, 1.0), -100.0, 1e-12, ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // An empty message marks an accepted pair; searching the log for an empty text would prove
    // nothing, so the case ends here.
    if (*c.message == '\0') {
      EXPECT_NO_THROW(c.v.CheckMeanStdDev(c.mean, c.sd)) << c.mean << " " << c.sd;
      continue;
    }
    EXPECT_THROW(c.v.CheckMeanStdDev(c.mean, c.sd), CInvalidArgument) << c.message;
    EXPECT_NE(log.Text().find(std::string("ERROR: (T) ") + c.message), std::string::npos)
        << log.Text();
  }
}

TEST(RandVar, DefaultIsAnUncheckedNarrowNormalAndCopyChecks) {
  const CRandVar d;
  EXPECT_EQ(d.m_nType, CRandVar::kNormal);
  EXPECT_EQ(d.m_dParams[0], 0.0);
  EXPECT_EQ(d.m_dParams[1], 1e-12);

  // The target starts as another law, so the copy has to replace the type as well as the
  // parameters.
  CRandVar target(1, 0.0, 1.0);
  target.Copy(CRandVar(3, 1.0, 2.0, 3.0, 4.0));
  EXPECT_EQ(target.m_nType, CRandVar::kWeibull);
  EXPECT_EQ(target.m_dParams[3], 4.0); // kept though nothing reads it

  CRandVar bad;
  // A standard deviation of 0 can only be brought in through the field, since the constructor
  // refuses it. Copy must therefore check its source again; what the target holds after the throw
  // is not tested.
  bad.m_dParams[1] = 0.0;
  LogCapture log;
  EXPECT_THROW(target.Copy(bad), CInvalidArgument);
}

TEST(RandVar, SupportEnds) {
  struct Case {
    CRandVar v;
    double low, up;
  };
  // An unbounded side is reported as 1e30 or -1e30, a finite number rather than an infinity. The
  // ends are compared exactly because they are either that constant or a parameter handed back.
  const Case cases[] = {
      {CRandVar(0, 3.0, 1.0), -1e30, 1e30},
      {CRandVar(1, -2.0, 7.0), -2.0, 7.0},
      {CRandVar(2, 1.0, 0.5), 0.0, 1e30},
      {CRandVar(3, 2.5, 1.0, 2.0), 2.5, 1e30},
      {CRandVar(3, -4.0, 1.0, 2.0), -4.0, 1e30}, // the support starts at the location
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.GetXLowLimit(), c.low) << c.v.m_nType;
    EXPECT_EQ(c.v.GetXUpLimit(), c.up) << c.v.m_nType;
  }
}

TEST(RandVar, CapsAndEdgesOfDensityAndDistribution) {
  struct Case {
    CRandVar v;
    double x, pdf, cdf;
  };
  const Case cases[] = {
      // At the Weibull's location the density is the cap whatever the shape.
      {CRandVar(3, 1.0, 2.0, 0.5), 1.0, 1e30, 0.0},
      {CRandVar(3, 1.0, 2.0, 1.0), 1.0, 1e30, 0.0},
      {CRandVar(3, 1.0, 2.0, 3.0), 1.0, 1e30, 0.0},
      // Far beyond the scale: distribution 1, density 0.
      {CRandVar(3, 0.0, 1.0, 2.0), 1e20, 0.0, 1.0},
      {CRandVar(3, 0.0, 1.0, 2.0), -0.5, 0.0, 0.0},
      {CRandVar(2, 1.0, 0.5), 0.0, 0.0, 0.0},
      {CRandVar(2, 1.0, 0.5), -3.0, 0.0, 0.0},
  };
  // The comparison is exact because these results are fixed values or full underflow: at 1e20 the
  // Weibull's exp(-1e40) is 0 in a double, which leaves density 0 and distribution 1.
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.PDF(c.x), c.pdf) << c.v.m_nType << " at " << c.x;
    EXPECT_EQ(c.v.CDF(c.x), c.cdf) << c.v.m_nType << " at " << c.x;
  }
}

TEST(RandVar, InverseSearchEdges) {
  struct Case {
    CRandVar v;
    double p, x;
    double tol; // 0: exactly
  };
  // The normal's distribution function is tiny but not 0 at 21 standard deviations below the mean,
  // so p = 0 is never met and the search ends at 3 - 42 = -39. The uniform and Weibull laws do
  // reach 0 at a finite point, and the search closes in on it to within 1e-11.
  const Case cases[] = {
      {CRandVar(0, 3.0, 2.0), 0.5, 3.0, 0.0},              // the mean at once
      {CRandVar(0, 3.0, 2.0), 0.0, 3.0 - 21 * 2.0, 0.0},   // gives up at mean - 21 sd
      {CRandVar(1, -1.0, 4.0), 0.0, -1.0, 1e-11},          // converges to the bounds
      {CRandVar(1, -1.0, 4.0), 1.0, 4.0, 1e-11},
      {CRandVar(3, 2.0, 1.0, 1.0), 0.0, 2.0, 1e-11},       // ... and the location
  };
  for (const Case& c : cases) {
    const double x = c.v.InverseCDF(c.p, -1.0);
    if (c.tol == 0.0)
      EXPECT_EQ(x, c.x) << c.v.m_nType << " p " << c.p;
    else
      EXPECT_NEAR(x, c.x, c.tol) << c.v.m_nType << " p " << c.p;
  }
  // Upwards the distribution rounds to 1 some 8.3 standard deviations out,
  // so p = 1 is met there, short of the 21 steps.
  const CRandVar n(0, 3.0, 2.0);
  const double top = n.InverseCDF(1.0, -1.0);
  EXPECT_EQ(n.CDF(top), 1.0);
  // The limit is 23, well short of the 45 that 21 steps upwards would reach, so a search that
  // missed the rounding to 1 would fail here.
  EXPECT_LT(top, 3.0 + 10 * 2.0);
}

TEST(RandVar, GammaAndErrorFunctions) {
  // Zero is the edge of the domain: it gives the cap of 1e30, while a negative argument throws, as
  // checked below.
  EXPECT_EQ(CRandVar::GammaFunction(0.0), 1e30);
  EXPECT_NEAR(CRandVar::GammaFunction(5.0), 24.0, 24.0 * 1e-14);
  // Gamma(1/2) is the square root of pi, and acos(-1) supplies pi.
  EXPECT_NEAR(CRandVar::GammaFunction(0.5), std::sqrt(std::acos(-1.0)), 1e-14);
  // The true value is 199!, far above the largest double, so without the cap the result would be
  // infinite.
  EXPECT_EQ(CRandVar::GammaFunction(200.0), 1e30); // beyond the cap
  EXPECT_NEAR(CRandVar::ErrorFunction(0.5), 0.5204998778130465, 1e-15);
  EXPECT_NEAR(CRandVar::ErrorFunction(-1.5), -0.9661051464753108, 1e-15);
  LogCapture log;
  EXPECT_THROW(CRandVar::GammaFunction(-1.0), CInvalidArgument);
  // The misspelled message is the one the log has always carried.
  EXPECT_NE(log.Text().find("ERROR: (T) Invalid argumnet for the Gamma function.\n"
                            "       Argument supplied: -1\n"
                            "       The argument should be > 0\n"),
            std::string::npos)
      << log.Text();
}

TEST(RandVar, TwoNumbersAreClose) {
  struct Case {
    double a, b, tol;
    bool close;
  };
  // A tolerance of -1 behaves like a default near 1e-12: 5e-13 passes and 2e-12 does not. For
  // large numbers the difference is taken relative to their size: 1e6 and 1e6 + 1e-7 differ by
  // 1e-13 of their value and count as close. Near 0 the plain difference decides.
  const Case cases[] = {
      {0.0, 5e-13, -1.0, true},    {0.0, 2e-12, -1.0, false},  {1.0, 1.0 + 5e-13, -1.0, true},
      {1.0, 1.0 + 2e-12, -1.0, false}, {1e6, 1e6 + 1e-7, -1.0, true}, {2.0, 2.1, 0.1, true},
      {2.0, 2.3, 0.1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CRandVar::TwoNumbersAreClose(c.a, c.b, c.tol), c.close) << c.a << " " << c.b;
}

TEST(RandVar, MeanUpdatesKeepTheSpread) {
  struct Case {
    CRandVar v;
    double mean;
    std::vector<double> params; // expected p1.. after the update
  };
  // The update shifts the law without changing its width. Uniform (0, 4) has the mean 2, so a
  // target of 10 moves both bounds by 8, to 8 and 12. Weibull (1, 2, 1) has the mean 1 + 2 = 3, so
  // a target of 10 moves the location by 7, to 8.
  const Case cases[] = {
      {CRandVar(0, 1.0, 2.0), 5.0, {5.0, 2.0}},
      {CRandVar(1, 0.0, 4.0), 10.0, {8.0, 12.0}},
      {CRandVar(3, 1.0, 2.0, 1.0), 10.0, {8.0, 2.0, 1.0}}, // shape 1: mean = location + scale
  };
  for (const Case& c : cases) {
    CRandVar v = c.v;
    // The spread must be read before the update, as it is the value the update has to preserve.
    const double sd = v.GetActualStdDev();
    v.UpdateParamsFromActualMean(c.mean);
    for (std::size_t i = 0; i < c.params.size(); ++i)
      EXPECT_NEAR(v.m_dParams[i], c.params[i], 1e-12) << c.v.m_nType << " p" << i + 1;
    EXPECT_NEAR(v.GetActualMean(), c.mean, 1e-12 * c.mean);
    EXPECT_NEAR(v.GetActualStdDev(), sd, 1e-12 * sd);
  }
  // The lognormal keeps its standard deviation, not its epsilon.
  CRandVar ln(2, 5.29, 0.0998);
  // The mean goes from 199.33 to 300 while the standard deviation stays at 19.94, so their ratio
  // falls from 0.1 to 0.0665 and epsilon has to shrink to about 0.0664.
  const double sd = ln.GetActualStdDev();
  ln.UpdateParamsFromActualMean(300.0);
  EXPECT_NEAR(ln.GetActualMean(), 300.0, 1e-9);
  EXPECT_NEAR(ln.GetActualStdDev(), sd, 1e-9);
}

TEST(RandVar, MeanAndStandardDeviationSetTheParameters) {
  struct Case {
    CRandVar v;
    double mean, sd;
  };
  // For the uniform, mean 2 and deviation 0.3 mean a half width of 0.3 * sqrt(3) = 0.52. With the
  // location at 0, the ratio of deviation to mean alone fixes the Weibull's shape: a ratio of 1 is
  // shape 1, so 12/10 needs a shape below 1 and 0.5/10 a steep one.
  const Case cases[] = {
      {CRandVar(0, 1.0, 2.0), -3.0, 0.5},
      {CRandVar(1, 0.0, 1.0), 2.0, 0.3},
      {CRandVar(2, 5.0, 0.1), 200.0, 20.0},
      {CRandVar(3, 4.0, 1.0, 1.0), 10.0, 3.0},  // shape about 3.7
      {CRandVar(3, -1.0, 1.0, 1.0), 10.0, 12.0}, // shape below 1
      {CRandVar(3, 0.0, 1.0, 1.0), 10.0, 0.5},   // a steep shape
  };
  for (const Case& c : cases) {
    CRandVar v = c.v;
    v.UpdateParamsFromActualMeanStdDev(c.mean, c.sd);
    // The absolute value matters for the target mean of -3: a negative tolerance could never be
    // met.
    EXPECT_NEAR(v.GetActualMean(), c.mean, 1e-9 * std::fabs(c.mean)) << c.v.m_nType;
    EXPECT_NEAR(v.GetActualStdDev(), c.sd, 1e-9 * c.sd) << c.v.m_nType;
    if (v.m_nType == CRandVar::kWeibull) {
      EXPECT_EQ(v.m_dParams[0], 0.0); // the location always ends at 0
    }
  }
  // A refused target changes nothing.
  CRandVar n(0, 1.0, 2.0);
  LogCapture log;
  EXPECT_THROW(n.UpdateParamsFromActualMeanStdDev(4.0, 0.0), CInvalidArgument);
  // Both parameters still have their constructed values, so the check has to come before the first
  // of them is written.
  EXPECT_EQ(n.m_dParams[0], 1.0);
  EXPECT_EQ(n.m_dParams[1], 2.0);
}

TEST(RandVar, WeibullShapeFromMeanAndStandardDeviation) {
  for (double beta : {0.6, 1.0, 1.5, 2.0, 3.6, 8.0, 20.0}) {
    // The scale of 2.5 must not influence the result: it multiplies both the deviation and the
    // mean's distance from the location, and cancels in their ratio. The location 1 is passed on
    // below as the third argument.
    const CRandVar w(3, 1.0, 2.5, beta);
    const double got =
        CRandVar::BetaFromMeanStdDevGamma(w.GetActualMean(), w.GetActualStdDev(), 1.0, -1.0);
    EXPECT_NEAR(got, beta, 1e-9 * beta) << "shape " << beta;
  }
  // Here the mean lies below the location, so there is no shape to search for; the call returns
  // the third argument, 3, and does not throw.
  EXPECT_EQ(CRandVar::BetaFromMeanStdDevGamma(1.0, 1.0, 3.0, -1.0), 3.0); // mean below gamma
}

// With a tolerance no bisection step can meet (0), the search used to halve
// for ever; it stops after 201 halvings with the midpoint, which is then
// exact to the last bits.
TEST(RandVar, WeibullShapeSearchIsBounded) {
  const CRandVar w(3, 0.0, 1.0, 2.7);
  // The two zeros differ in meaning: the first is the location, the same as w's, and the second is
  // the tolerance. Were the bound on the halvings lost, this call would hang rather than fail.
  const double got = CRandVar::BetaFromMeanStdDevGamma(w.GetActualMean(), w.GetActualStdDev(), 0.0, 0.0);
  EXPECT_NEAR(got, 2.7, 1e-9);
}

TEST(RandVar, NormalTailApproximation) {
  struct Case {
    CRandVar v;
    double x;
  };
  // Two conditions fix the two unknowns. For uniform (0, 2) at 0.5 the distribution is 0.25 and
  // the density 0.5; the standard normal has 0.25 at z = -0.6745 with density 0.3178, so sd =
  // 0.3178 / 0.5 = 0.6356 and mean = 0.5 + 0.6745 * 0.6356 = 0.9287.
  const Case cases[] = {
      {CRandVar(2, 5.29, 0.0998), 180.0},
      {CRandVar(2, 5.29, 0.0998), 230.0},
      {CRandVar(3, 0.0, 10.0, 2.0), 5.0},
      {CRandVar(1, 0.0, 2.0), 0.5},
  };
  for (const Case& c : cases) {
    double mean = 0, sd = 0;
    c.v.NormalTailApprox(c.x, &mean, &sd, -1.0);
    // The equivalent normal has the law's density and distribution at x.
    const CRandVar n(0, mean, sd);
    EXPECT_NEAR(n.CDF(c.x), c.v.CDF(c.x), 1e-10) << c.v.m_nType << " at " << c.x;
    EXPECT_NEAR(n.PDF(c.x), c.v.PDF(c.x), 1e-9 * c.v.PDF(c.x)) << c.v.m_nType << " at " << c.x;
  }
  // A normal law is its own equivalent and must come back exactly. At -100, some 35.7 standard
  // deviations below the mean, a search limited to 21 steps could not recover it.
  double mean = 0, sd = 0;
  CRandVar(0, 7.0, 3.0).NormalTailApprox(-100.0, &mean, &sd, -1.0);
  EXPECT_EQ(mean, 7.0);
  EXPECT_EQ(sd, 3.0);
}

// Where the density is 0 no normal law matches; dividing by it gave an
// infinite standard deviation and a mean of NaN.
TEST(RandVar, NormalTailApproximationRefusesAZeroDensity) {
  struct Case {
    CRandVar v;
    double x;
  };
  // The first two points lie outside the support. The third lies inside it, but exp(-1e6)
  // underflows to 0, so the refusal has to look at the computed density and not at the support's
  // ends.
  const Case cases[] = {
      {CRandVar(1, 0.0, 2.0), 3.0},
      {CRandVar(2, 1.0, 0.5), -1.0},
      {CRandVar(3, 0.0, 1.0, 2.0), 1e3},
  };
  for (const Case& c : cases) {
    // The value -1 marks the outputs, so that the checks after the throw can tell that neither was
    // written.
    double mean = -1, sd = -1;
    LogCapture log;
    EXPECT_THROW(c.v.NormalTailApprox(c.x, &mean, &sd, -1.0), CInvalidArgument) << c.v.m_nType;
    EXPECT_NE(log.Text().find("ERROR: (T) Zero probability density of the random variable"),
              std::string::npos);
    EXPECT_EQ(mean, -1.0);
    EXPECT_EQ(sd, -1.0);
  }
}

} // namespace
