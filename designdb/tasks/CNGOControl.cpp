/*
 * Fills, checks and prints the settings of a non-gradient optimization. The constructor applies
 * the defaults, and stored fields may later be read over them. CheckParams tests the rules of the
 * selected method first and then the rules common to all methods, gathering the faults in one
 * CControlCheck whose state becomes the result. Dump only formats what the block holds, so it also
 * works on settings that would fail the check.
 */
#include "tasks/CNGOControl.h"

#include "MorvCodes.h"
#include "store/vbRecord.h"

using Sign = CControlCheck::Sign;

// Every field needs a value here, because one that Fields passes over for an older record keeps
// what it had before the read. The defaults as a whole pass CheckParams when there are no random
// variables: the swarm weights are not negative, 5 minimum iterations fit under 100, and the
// tolerances are above zero.
void CNGOControl::SetDefaultAttributes() {
  Method = kNGOMethodPSO;
  // CheckParams does not read PopSize, so 0 is accepted; it judges the population by RandSize or
  // by the number of used points.
  PopSize = 0;
  RandSize = 100;
  MaxIter = 100;
  FixedSeedFlag = 1;
  RandSeed = 234567890;
  IterConv = 5;
  MinIter = 5;
  Minimize = 1;
  VioConsTol = 0.003;
  RandomSeed = 0.5;
  AbsObjTol = 0.0001;
  RelObjTol = 0.001;
  AbsDVTol = 0.0001;
  RelDVTol = 0.001;
  Inertia = 1.2;
  TrustParam1 = 1.5;
  TrustParam2 = 2.5;
  CrossOverType = 0;
  CrossOverProb = 0.98;
  MutationProb = 0.12;
  NSGACrossOverProb = 1.0;
  NSGAMutationProb = 0.1;
  CrossOverDis = 10;
  MutationDis = 15;
  RBO.SetDefaultAttributes();
  InitDOE = kDOERandom;
}

namespace {
// Both ends of the range are accepted, so exactly 0 or 1 passes. The test is written for the good
// case, which sends a NaN on to the error.
void Probability(CControlCheck& c, const vbFLOAT64& p, const char* first, const char* second) {
  const double v = p;
  if (v >= 0.0 && v <= 1.0)
    return;
  // The first text is a format that takes the value through its %g; the second is printed through
  // %s and so is never read as a format.
  c.Error(first, v);
  c.Print("%s", second);
}

const char* kCrossOverFirst =
    "(Design Control): The probability of performing cross-over (%g) must be";
const char* kMutationFirst = "(Design Control): The probability of performing mutation (%g) must be";
const char* kProbabilitySecond =
    "     larger than or equal to zero and less than or equal to 1.\n";
} // namespace

// Testing goes on after a fault, so one call logs all it finds. The unnamed parameters, the two
// flags and the response count, have no influence on the result, and the block itself is not
// changed.
bool CNGOControl::CheckParams(bool, bool, int nIndDV, int, int nDiscreteDV, int nUsedPoints,
                              int nRandomDV) const {
  CControlCheck c;
  // Only the selected method's own settings are looked at: a wrong CrossOverType does not matter
  // to a particle swarm. An unknown method is logged under default and still goes through the
  // common rules.
  switch (long(Method)) {
  case kNGOMethodPSO:
    c.Real(Inertia, Sign::AtLeastZero,
           "(Design Control): The inertia weight parameter (%g) must be",
           "     larger than or equal to zero.\n");
    c.Real(TrustParam1, Sign::AtLeastZero,
           "(Design Control): The first trust parameter (%g) must be",
           "     larger than or equal to zero.\n");
    // "paramter" is the message as users know it.
    c.Real(TrustParam2, Sign::AtLeastZero,
           "(Design Control): The second trust paramter (%g) must be",
           "     larger than or equal to zero.\n");
    break;
  case kNGOMethodGA:
    c.IntIn(CrossOverType, {0, 1}, "(Design Control): The cross-over type (%d) must be set to",
            "     either Uniform=0 or TwoPoint=1.\n\n");
    Probability(c, CrossOverProb, kCrossOverFirst, kProbabilitySecond);
    Probability(c, MutationProb, kMutationFirst, kProbabilitySecond);
    // The genetic algorithm takes no continuous variables, which is tested by comparing counts: 4
    // independent variables with 3 discrete ones fail, 4 with 4 pass.
    if (nIndDV != nDiscreteDV) {
      c.Error("(Design Control): All design variables must be either integer or discrete");
      c.Print("     when using a genetic algorithm.\n\n");
    }
    break;
  case kNGOMethodNSGA:
    Probability(c, NSGACrossOverProb, kCrossOverFirst, kProbabilitySecond);
    Probability(c, NSGAMutationProb, kMutationFirst, kProbabilitySecond);
    c.IntRange(CrossOverDis, 1, 100,
               "(Design Control): The Distribution Index for cross-over (%d) must be",
               "     larger than zero and less than or equal to 100\n");
    c.IntRange(MutationDis, 1, 100,
               "(Design Control): The Distribution Index for mutation (%d) must be",
               "     larger than zero and less than or equal to 100.\n");
    // Here both ends are refused, unlike in Probability, and the negated form also catches a NaN.
    // This is the real-valued seed of NSGA-II, separate from the integer RandSeed.
    if (!(double(RandomSeed) > 0.0 && double(RandomSeed) < 1.0)) {
      c.Error("(Design Control): The Random Seed (%g) must be", double(RandomSeed));
      c.Print("     larger than zero and less than 1.\n");
    }
    // Comparing with zero instead of one also catches negative odd sizes, since -3 % 2 is -1. A
    // size of 100 passes and 101 fails.
    if (long(RandSize) % 2 != 0) {
      c.Error("(Design Control): The Population Size (%d) must be", int(long(RandSize)));
      c.Print("     even number.\n");
    }
    break;
  default:
    c.Error("(Design Control): Invalid non-gradient optimization method (%d).\n",
            int(long(Method)));
    break;
  }

  // Common rules.
  if (long(InitDOE) == kDOERandom) {
    // Where the starting population comes from decides which number is tested: RandSize for a
    // random start, the count of used points for a user-defined one.
    if (long(RandSize) <= 1) {
      c.Error("(Design Control): Population size (%d) must be larger than 1.\n",
              int(long(RandSize)));
      c.Print("     Current starting strategy is random.\n");
    }
  } else if (long(InitDOE) == kDOEUserDefined) {
    if (nUsedPoints <= 1) {
      c.Error("(Design Control): Population size (%d) must be larger than 1.\n", nUsedPoints);
      c.Print("     Current starting strategy is user defined.\n");
    }
  } else {
    c.Error("(Design Control): Invalid starting strategy specified (%d).\n", int(long(InitDOE)));
  }
  if (long(MaxIter) <= 0)
    c.Error("(Design Control): The maximum number of iterations (%d) must be larger than 0.\n",
            int(long(MaxIter)));
  if (long(MinIter) <= 0)
    c.Error("(Design Control): The minimum number of iterations (%d) must be larger than 0.\n",
            int(long(MinIter)));
  // Tested in addition to the two sign rules, so MinIter 5 with MaxIter 0 logs two faults. Equal
  // values pass.
  if (long(MinIter) > long(MaxIter)) {
    c.Error("(Design Control): The minimum number of iterations (%d) must be less than",
            int(long(MinIter)));
    c.Print("     or equal to the maximum maximum number of iterations (%d).\n",
            int(long(MaxIter)));
  }
  c.IntIn(FixedSeedFlag, {0, 1}, "(Design Control): The random number seed flag (%d) must be set to",
          "     either FALSE=0 or TRUE=1.\n\n");
  // The unclosed parenthesis is the message as users know it.
  c.IntRange(IterConv, 2, kNoLimitHigh,
             "(Design Control): The number of iterations to convergence (%d",
             "     must be larger than 1.\n\n");
  c.Real(VioConsTol, Sign::AtLeastZero,
         "(Design Control): The violated constraint tolerance (%g) must be",
         "     larger than or equal to zero.\n\n");
  // Zero is allowed for the violation tolerance above but refused for the four convergence
  // criteria from here on.
  c.Real(AbsObjTol, Sign::AboveZero,
         "(Design Control): The absolute hard convergence criterion (%g) must be",
         "     larger than zero.\n\n");
  c.Real(RelObjTol, Sign::AboveZero,
         "(Design Control): The relative hard convergence criterion (%g) must be",
         "     larger than zero.\n\n");
  c.Real(AbsDVTol, Sign::AboveZero,
         "(Design Control): The absolute soft convergence criterion (%g) must be",
         "     larger than zero.\n\n");
  c.Real(RelDVTol, Sign::AboveZero,
         "(Design Control): The relative soft convergence criterion (%g) must be",
         "     larger than zero.\n\n");
  if (nRandomDV > 0) {
    static const char* const kMethod[] = {
        "(Design Control): The random analysis method used with non-gradient\n",
        "     based optimization should be either Monte Carlo Sampling, \n",
        "     Approximate Monte Carlo Sampling, Latin Hypercube Sampling, Approximate\n",
        "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n", nullptr};
    // The tail matters only with random variables. It is given c because the return below looks at
    // nothing else.
    RBO.CheckTail(c, 4, kMethod);
  }
  return c.Ok();
}

void CNGOControl::Dump(FILE* out) const {
  // Indexed directly by the method code (0, 1, 2), so the order is fixed. A further method needs a
  // text here and a wider range test below, or it prints as "Unknown".
  static const char* const kMethods[] = {"Particle Swarm Optimization (PSO)",
                                         "Genetic Algorithm (GA)",
                                         "Non-Dominated Sorting Genetic Algorithm II (NSGA-II)"};
  const long m = Method;
  fprintf(out, "NGO Method: %s\n",
          (m >= kNGOMethodPSO && m <= kNGOMethodNSGA) ? kMethods[m] : "Unknown");
  fprintf(out, "Violated Constraint Tolerance: %g\n", double(VioConsTol));
  fprintf(out, "Population Size: %d\n", int(long(PopSize)));
  fprintf(out, "Maximum Number of Iterations: %d\n", int(long(MaxIter)));
  // Left out for NSGA-II alone; an unknown method code still prints these lines.
  if (m != kNGOMethodNSGA) {
    fprintf(out, "Minimum Number of Iterations: %d\n", int(long(MinIter)));
    fprintf(out, "Number of Iterations to Convergence: %d\n", int(long(IterConv)));
    // Only 1 reads as Minimize; any other value, 0 included, prints Maximize.
    fprintf(out, "Overall Minimize Flag: %s\n", long(Minimize) == 1 ? "Minimize" : "Maximize");
    fprintf(out, "Use Fixed Random Seed: %s\n", long(FixedSeedFlag) == 1 ? "Yes" : "No");
    // "Criteiron" and "Convergnece" are the report's own spellings.
    fprintf(out, "Absolute Hard Convergence Criterion: %g\n", double(AbsObjTol));
    fprintf(out, "Relative Hard Convergence Criteiron: %g\n", double(RelObjTol));
    fprintf(out, "Absolute Soft Convergence Criterion: %g\n", double(AbsDVTol));
    fprintf(out, "Relative Soft Convergnece Criterion: %g\n", double(RelDVTol));
  }
  RBO.DumpTail(out);
  fprintf(out,
          "----------------------- Genetic Algorithm Problem Parameters -------------------\n");
  // This section and the swarm section below are printed for every method, not just the one
  // selected.
  const long type = CrossOverType;
  fprintf(out, "Cross-Over Type: %s\n",
          type == 0 ? "Uniform" : type == 1 ? "Two Point" : "Unknown");
  fprintf(out, "Probability of Performing Cross-Over: %g\n", double(CrossOverProb));
  fprintf(out, "Probability of Performing Mutation: %g\n", double(MutationProb));
  fprintf(out,
          "----------------- Particle Swarm Optimization Problem Parameters ---------------\n");
  fprintf(out, "Inertia Weight Parameter: %g\n", double(Inertia));
  fprintf(out, "Trust Parameter 1: %g\n", double(TrustParam1));
  fprintf(out, "Trust Parameter 2: %g\n", double(TrustParam2));
}
