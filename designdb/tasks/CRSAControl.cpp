/*
 * Fills, completes, checks and prints the settings of a response-surface optimization. The point
 * counts are either set by the user or computed from the number of variables and the model order,
 * as their two flags tell. CheckParams therefore starts with CheckMaxMinPoints, which writes the
 * computed counts into the block, and only then tests them. Dump computes nothing and prints
 * "Default" for a count whose flag is 0.
 */
#include "tasks/CRSAControl.h"

#include "MorvCodes.h"
#include "store/vbRecord.h"

using Sign = CControlCheck::Sign;

// Both point-count flags start at 0, so the zero counts are only placeholders until
// CheckMaxMinPoints replaces them; left as they are, a MinPoints of 0 would fail the check.
void CRSAControl::SetDefaultAttributes() {
  Print = 0;
  Minimize = 1;
  RelKEPSoftCnv = 0.001;
  AbsKEPSoftCnv = 0.0001;
  ConsMethod = kOptMMFD;
  UnconsMethod = kOptBFGS;
  ISCAL = 0;
  ITMAX = 100;
  ITRMOP = 2;
  JTMAX = 100;
  ITRMST = 2;
  CT = -0.03;
  CTMIN = 0.003;
  DABOBJ = 0.0;
  DELOBJ = 0.001;
  NDSCRT = 0;
  PENALT = 1.0;
  PMULT = 5.0;
  PENLTD = 0.01;
  PMULTD = 5.0;
  InitDOE = kDOESimplex;
  SubModelCode = 0;
  ModelOrder = kModelFullQuadratic;
  MinPointsFlag = 0;
  MinPoints = 0;
  MaxPointsFlag = 0;
  MaxPoints = 0;
  NumIterCnv = 2;
  RelHardCnv = 0.001;
  AbsHardCnv = 0.0001;
  RelSoftCnv = 0.001;
  AbsSoftCnv = 0.0001;
  RelLinearML = 0.2;
  RelMixedML = 0.2;
  RelQuadML = 0.2;
  AbsLinearML = 0.02;
  AbsMixedML = 0.02;
  AbsQuadML = 0.02;
  // Records too old to hold the two p-values leave these defaults in place, and 0.1 passes the
  // above-zero rule.
  PValueEnter = 0.1;
  PValueDrop = 0.1;
  RBO.SetDefaultAttributes();
}

// The terms are one constant, n linear ones, n(n-1)/2 products of two different variables and n
// squares, as far as the order includes them. For n = 3 that gives 4 linear, 7 with interactions,
// 7 with squares only and 10 for the full quadratic. The division is exact because n(n-1) is
// always even.
int ApproximationTerms(int order, int n) {
  switch (order) {
  case kModelLinear: return n + 1;
  case kModelInteractions: return n + 1 + n * (n - 1) / 2;
  case kModelPureQuadratic: return 2 * n + 1;
  case kModelFullQuadratic: return n * (n - 1) / 2 + 2 * n + 1;
  // Forward stepwise regression is counted like the linear model.
  case kModelMixedForward: return n + 1;
  default: return -1;
  }
}

// A count whose flag is non-zero belongs to the user and is not touched. Computed counts are
// renewed on each call, so they follow a change in n or ModelOrder.
bool CRSAControl::CheckMaxMinPoints(int n) {
  // One point more than the n + 1 terms of a linear model: 3 variables give 5.
  if (long(MinPointsFlag) == 0)
    MinPoints = n + 2;
  if (long(MaxPointsFlag) != 0)
    return true;
  int terms = ApproximationTerms(ModelOrder, n);
  const bool known = terms >= 0;
  // The -1 of an unknown order must not enter the sum, so MaxPoints becomes 100 while the result
  // still reports the failure.
  if (!known) {
    LError("(Design Control): Invalid DOE model.\n");
    terms = 0;
  }
  // A full quadratic in 3 variables has 10 terms, which makes 110 points.
  MaxPoints = terms + 100;
  return known;
}

bool CRSAControl::CheckParams(bool, bool, int nIndDV, int, int nUsedPoints, int nRandomDV) {
  CControlCheck c;
  // Has to come first, since the tests below read the counts it fills in. Its message is already
  // logged, so only the failure is passed on to c.
  if (!CheckMaxMinPoints(nIndDV))
    c.Fail();

  // The point counts stop at their first failure.
  if (long(MinPoints) <= 0) {
    c.Error("(Design Control): Minimum number of design points (%d) to evaluate",
            int(long(MinPoints)));
    c.Print("     must be greater than 0.\n\n");
  } else if (long(MinPoints) > long(MaxPoints)) {
    // With a known order and both counts computed this cannot happen, as n + 2 stays below n +
    // 101, the smallest computed maximum.
    c.Error("(Design Control): Minimum number of design points (%d) to evaluate is greater",
            int(long(MinPoints)));
    c.Print("     than the maximum number of design points (%d) for RSA.\n\n",
            int(long(MaxPoints)));
  } else if (long(InitDOE) == kDOEUserDefined && long(MaxPoints) < nUsedPoints + long(NumIterCnv)) {
    // With a maximum of 110 and NumIterCnv 2, 108 user points just fit; 109 would need 111 and
    // fail.
    c.Error("(Design Control): Maximum number of design points (%d)", int(long(MaxPoints)));
    c.Print("     to evaluate for RSA must be equal or greater than the number of user\n");
    c.Print("     supplied design points plus the number of iterations to convergence (%d).\n\n",
            int(nUsedPoints + long(NumIterCnv)));
  }

  // Kep() gathers the optimizer fields into one CKepSettings, the same grouping that Dump prints
  // its first lines from.
  Kep().Check(c, true);

  c.IntRange(NumIterCnv, 1, kNoLimitHigh,
             "(Design Control): The number of approximate iterations to convergence (%d)",
             "     should be larger than 0.\n\n");

  // The rows refer to the fields themselves and are tested in this order, which is also the order
  // of the messages. The p-values are tested for every model order, although Dump shows them for
  // stepwise regression only.
  const struct { const vbFLOAT64& v; const char* first; } positive[] = {
      {RelHardCnv, "(Design Control): The relative hard convergence criterion (%g) should be"},
      {AbsHardCnv, "(Design Control): The absolute hard convergence criterion (%g) should be"},
      {RelSoftCnv, "(Design Control): The relative soft convergence criterion (%g) should be"},
      {AbsSoftCnv, "(Design Control): The absolute soft convergence criterion (%g) should be"},
      {RelLinearML, "(Design Control): The relative linear move limit (%g) should be"},
      {RelMixedML, "(Design Control): The relative mixed move limit (%g) should be"},
      {RelQuadML, "(Design Control): The relative quadratic move limit (%g) should be"},
      {AbsLinearML, "(Design Control): The absolute linear move limit (%g) should be"},
      {AbsMixedML, "(Design Control): The absolute mixed move limit (%g) should be"},
      {AbsQuadML, "(Design Control): The absolute quadratic move limit (%g) should be"},
      {PValueEnter,
       "(Design Control): The p-value of terms to enter the model (%g) should be"},
      {PValueDrop,
       "(Design Control): The p-value of terms to be removed from the model (%g) should be"}};
  for (const auto& p : positive)
    c.Real(p.v, Sign::AboveZero, p.first, "     larger than 0.\n\n");

  // Without random variables the tail has no effect on the result, whatever it holds.
  if (nRandomDV > 0) {
    static const char* const kMethod[] = {
        "(Design Control): The random analysis method used with response surface\n",
        "     approximate based optimization should be either Monte Carlo Sampling, \n",
        "     Approximate Monte Carlo Sampling, Latin Hypercube Sampling, Approximate\n",
        "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n", nullptr};
    RBO.CheckTail(c, 4, kMethod);
  }
  return c.Ok();
}

void CRSAControl::Dump(FILE* out) const {
  Kep().DumpHead(out);
  fprintf(out, "MAXKEP Initial Penalty Parameter: %g\n", double(PENALT));
  fprintf(out, "MAXKEP Penalty Multiplier: %g\n", double(PMULT));
  fprintf(out, "MAXKEP Initial Discrete Problem Penalty Parameter: %g\n", double(PENLTD));
  // %f always writes six decimals, so the default shows as 5.000000 where %g would show 5.
  fprintf(out, "MAXKEP Discrete Problem Penalty Multiplier: %f\n", double(PMULTD));
  fprintf(out, "Number of Consecutive Iterations for Convergence: %d\n", int(long(ITRMOP)));
  fprintf(out,
          "Number of Consecutive Iterations for Convergence in the SLP/SQP Subproblem: %d\n",
          int(long(ITRMST)));
  // Stays in place for any code the switch does not name.
  const char* init = "Unknown";
  switch (long(InitDOE)) {
  case kDOEKoshal: init = "Linear Koshal"; break;
  case kDOESimplex: init = "Simplex"; break;
  case kDOERandom: init = "Linear Random"; break;
  case kDOEUserDefined: init = "User Defined"; break;
  case kDOELatinHypercube: init = "Latin (Std)"; break;
  case kDOEOptimalLatinHypercube: init = "Latin (Opt)"; break;
  default: break;
  }
  fprintf(out, "Initial DOE: %s\n", init);
  fprintf(out, "Sub-Model Code: %d\n", int(long(SubModelCode)));
  // Indexed directly by ModelOrder, so each text must stand at the position of its code; the range
  // test below keeps other codes out of the array.
  static const char* const kOrders[] = {"Linear Terms Only", "Linear Terms and Interaction Terms",
                                        "Linear and Quadratic Terms", "Full Quadratic",
                                        "Forward Stepwise Regression"};
  const long order = ModelOrder;
  fprintf(out, "Desired Order of the Approximations: %s\n",
          (order >= kModelLinear && order <= kModelMixedForward) ? kOrders[order] : "Unknown");
  if (order == kModelMixedForward) {
    fprintf(out, "      P-value of Terms to Enter into the Model: %g\n", double(PValueEnter));
    fprintf(out, " P-value of Terms to be Removed from the Model: %g\n", double(PValueDrop));
  }
  // The number is shown only when the user set it. A computed count may not be filled in yet: a
  // new block still holds 0.
  if (long(MinPointsFlag) != 0)
    fprintf(out, "Minimum Number of Design Points to Evaluate: %d\n", int(long(MinPoints)));
  else
    fprintf(out, "Minimum Number of Design Points to Evaluate: Default\n");
  if (long(MaxPointsFlag) != 0)
    fprintf(out, "Maximum Number of Design Points to Evaluate: %d\n", int(long(MaxPoints)));
  else
    fprintf(out, "Maximum Number of Design Points to Evaluate: Default\n");
  RBO.DumpTail(out);
  fprintf(out,
          "------------------ Approximate Optimization Problem Parameters -----------------\n");
  fprintf(out, "Number of iterations for convergence: %d\n", int(long(NumIterCnv)));
  fprintf(out, "Relative Hard Convergence Tolerance: %g\n", double(RelHardCnv));
  fprintf(out, "Absolute Hard Convergence Tolerance: %g\n", double(AbsHardCnv));
  fprintf(out, "Relative Soft Convergence Tolerance: %g\n", double(RelSoftCnv));
  fprintf(out, "Absolute Soft Convergence Tolerance: %g\n", double(AbsSoftCnv));
  fprintf(out, "Initial Relative Move Limit for Linear Approximations: %g\n", double(RelLinearML));
  fprintf(out, "Initial Relative Move Limit for Mixed Approximations: %g\n", double(RelMixedML));
  fprintf(out, "Initial Relative Move Limit for Quadratic Approximations: %g\n",
          double(RelQuadML));
  fprintf(out, "Absolute Minimum Move Limit for Linear Approximations: %g\n", double(AbsLinearML));
  fprintf(out, "Absolute Minimum Move Limit for Mixed Approximations: %g\n", double(AbsMixedML));
  fprintf(out, "Absolute Minimum Move Limit for Quadratic Approximations: %g\n",
          double(AbsQuadML));
}
