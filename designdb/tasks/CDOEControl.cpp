/*
 * Turns a chosen experiment design into a number of points and judges whether that number, the
 * option and the regression model fit together. The options are indexed by method code, so
 * GetDOEPointCnt takes the current method's entry and applies that method's formula. CheckParams
 * starts from this count, replaces it with the retained count when D-optimal selection is on, and
 * measures its later rules against the result; for approximation tasks CheckOption adds the limits
 * of each method. Lists read from storage are brought to full length first, because the lookups
 * rely on it.
 */
#include "tasks/CDOEControl.h"

#include <algorithm>
#include <cmath>

#include "MorvCodes.h"
#include "results/CGPoint.h"
#include "store/vbRecord.h"
#include "tasks/CRSAControl.h"

namespace {
// Default option of each method code; entry 14 belongs to no method.
constexpr int kDefaultOptions[CDOEControl::m_nNUM_METHODS] = {0, 0,  1, 12, -1, 10, 10, 3101,
                                                              1, 0,  0, 0,  0,  0,  0};

// 2^k in floating point, truncated.
long Pow2(long k) { return static_cast<long>(std::pow(2.0, static_cast<double>(k))); }

// Multiplies and divides in turn, which avoids large factorials. After step i the product is C(n -
// k + i, i), a whole number: for n = 5, k = 2 it runs 1, 4, 10.
long Binomial(long n, long k) {
  // A group larger than the number of variables can be chosen in 0 ways, so the three-variable
  // term of Box-Behnken option 123 simply vanishes for n = 2.
  if (k < 0 || k > n)
    return 0;
  double r = 1.0;
  for (long i = 1; i <= k; ++i)
    r = r * static_cast<double>(n - k + i) / static_cast<double>(i);
  // Rounding, unlike a cast, does not lose a whole point when the double lies just below an
  // integer.
  return std::lround(r);
}

// The table is indexed by method code, so its order must follow the kDOE codes. The range test
// comes first because the stored code may be any number.
const char* MethodName(long m) {
  static const char* const kNames[] = {"Factorial", "Composite", "Box-Behnken", "Plackett-Burman",
                                       "Notz", "Koshal", "Rechtschaffner", "Hybrid",
                                       "Three-Level Taguchi Orthogonal Arrays", "Simplex",
                                       "Random", "User Defined Design Points", "Latin (Std)",
                                       "Latin (Opt)"};
  return (m >= 0 && m < kDOEMethodCount) ? kNames[m] : "Unknown";
}

// Stops at the shorter of the two: three values change the entries of methods 0 to 2 and leave the
// others as they were.
void CopyInto(std::vector<vbINT32>& list, const std::vector<int>& values) {
  const size_t n = std::min(values.size(), list.size());
  for (size_t i = 0; i < n; ++i)
    list[i] = values[i];
}

// The caller's vector is replaced as a whole and takes the list's length, spare entry included.
void CopyOut(const std::vector<vbINT32>& list, std::vector<int>& values) {
  values.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i)
    values[i] = static_cast<int>(long(list[i]));
}
} // namespace

// The defaults describe a full composite design, which gives 8 + 6 + 1 = 15 points for three
// variables. It also serves as a reset, since assign drops the old list contents.
void CDOEControl::SetDefaultAttributes() {
  Method = kDOEComposite;
  Model = kModelMixedForward;
  Action = kDOEPointsOnly;
  DOptimalFlag = 0;
  DOptimalPoints = 0;
  DVarConstFlag = 0;
  Options.assign(m_nNUM_METHODS, vbINT32(0));
  for (int i = 0; i < m_nNUM_METHODS; ++i)
    Options[i] = kDefaultOptions[i];
  GUIIndices.assign(m_nNUM_METHODS, vbINT32(0));
  RBO.SetDefaultAttributes();
}

// Reads into a temporary, so the list keeps its old contents if reading throws. The resize pads or
// cuts: 12 stored entries gain three zeros, 20 lose the last five. Padding is 0, not the method's
// default option.
void CDOEControl::ReadList(vbFieldReader& r, std::vector<vbINT32>& list) {
  std::vector<vbINT32> stored;
  r(stored);
  stored.resize(m_nNUM_METHODS, vbINT32(0));
  list.swap(stored);
}

void CDOEControl::SetOptions(const std::vector<int>& values) { CopyInto(Options, values); }
void CDOEControl::GetOptions(std::vector<int>& values) const { CopyOut(Options, values); }
void CDOEControl::SetGUIIndices(const std::vector<int>& values) { CopyInto(GUIIndices, values); }
void CDOEControl::GetGUIIndices(std::vector<int>& values) const { CopyOut(GUIIndices, values); }

// Only evaluates the formula; whether the option suits nIndDV is left to CheckOption. An odd
// option can therefore give a count of 0, as a factorial with o > n does when Pow2 truncates a
// fraction.
int CDOEControl::GetDOEPointCnt(POD* pod, int nIndDV) const {
  return morv::Relog(__FILE__, __LINE__, [&]() -> int {
    const long n = nIndDV;
    const long m = Method;
    const long o = (m >= 0 && m < static_cast<long>(Options.size())) ? long(Options[m]) : 0;
    switch (m) {
    // Each step of the option halves the full design: n = 5 with o = 2 gives 8 points.
    case kDOEFactorial: return static_cast<int>(Pow2(n - o));
    // Adds two axial points per variable and one centre point to the factorial part: n = 4, o = 0
    // gives 16 + 8 + 1 = 25. A single variable is fixed at 3 points, where the sum would give 5.
    case kDOEComposite: return n == 1 ? 3 : static_cast<int>(Pow2(n - o) + 2 * n + 1);
    case kDOEBoxBehnken:
      // A one-digit option is the number of variables moved together. Each group has 2^o sign
      // combinations, so n = 4, o = 2 gives 6 * 4 = 24 points.
      if (o < 12)
        return static_cast<int>((o <= 1 ? n : Binomial(n, o)) * Pow2(o));
      // A two-digit option names two group sizes whose points are added: n = 4, o = 23 gives 6 * 4
      // + 4 * 8 = 56. The digits must not descend, so 21 yields 0, and a repeated digit as in 22
      // is counted once.
      if (o < 123) {
        const long a = o / 10, b = o % 10;
        if (a > b)
          return 0;
        long sum = Binomial(n, a) * Pow2(a);
        if (b != a)
          sum += Binomial(n, b) * Pow2(b);
        return static_cast<int>(sum);
      }
      // Option 123 adds the groups of one, two and three variables; n = 3 gives 6 + 12 + 8 = 26.
      return static_cast<int>(Binomial(n, 1) * 2 + Binomial(n, 2) * 4 + Binomial(n, 3) * 8);
    case kDOEPlackettBurman: return static_cast<int>(o);
    // A negative option, the default, takes one point off the full factorial part: n = 3 gives 8 -
    // 1 + 3 = 10, while o = 1 gives 4 + 3 = 7.
    case kDOENotz: return static_cast<int>(o < 0 ? Pow2(n) - 1 + n : Pow2(n - o) + n);
    case kDOEKoshal:
    case kDOERechtschaffner:
      // The count equals the number of coefficients of the polynomial the option stands for. With
      // n = 3, option 11 gives 1 + 3 + 3 = 7, 20 gives 7, 21 gives 10, and other values give the
      // linear 4.
      switch (o) {
      case 11: return static_cast<int>(n + 1 + n * (n - 1) / 2);
      case 20: return static_cast<int>(2 * n + 1);
      case 21: return static_cast<int>(n + 1 + n * (n - 1) / 2 + n);
      default: return static_cast<int>(n + 1);
      }
    // The count is read from the option's digits: 3101 with n = 3 gives 310 - 300 = 10. This needs
    // a leading digit equal to n; 3101 with n = 4 gives -90, which CheckParams records as a
    // failure.
    case kDOEHybrid: return static_cast<int>(o / 10 - 100 * n);
    // Options 1 and 2 are Latin squares with 3 points; from 9 up the option is the number of runs
    // of the array.
    case kDOETaguchi: return static_cast<int>(o < 9 ? 3 : o);
    case kDOESimplex: return static_cast<int>(n + 1);
    // A sample has no formula, so the option is the requested size, as for the two Latin hypercube
    // methods below.
    case kDOERandom: return static_cast<int>(o);
    case kDOEUserDefined: {
      // The one branch that needs the pod. An unreadable point matrix throws instead of passing
      // for an empty design.
      CGPoint points(pod);
      if (!points.GetObject())
        throw CGetObject(__FILE__, __LINE__);
      return points.NumUsedGPoints();
    }
    case kDOELatinHypercube:
    case kDOEOptimalLatinHypercube: return static_cast<int>(o);
    default:
      LError("(Design Control): Invalid DOE design/method.\n");
      return -1;
    }
  });
}

namespace {
// The option rules of step 5.5; at most one message per call.
void CheckOption(CControlCheck& c, long method, long o, long n) {
  switch (method) {
  case kDOEFactorial:
  case kDOEComposite:
    // The upper limit keeps at least two factorial points: with n = 4, option 3 still leaves 2^1 =
    // 2.
    if (o < 0 || o > n - 1) {
      c.Error(method == kDOEFactorial
                  ? "(Design Control): Wrong option specified for Factorial DOE: %d\n"
                  : "(Design Control): Wrong option specified for Composite DOE: %d\n",
              static_cast<int>(o));
      c.Print("       You may specify values from 0 to (# of independent variables - 1)\n");
      c.Print("       # of independent variables = %d.\n", static_cast<int>(n));
    }
    break;
  case kDOEBoxBehnken:
    // The cases for few variables come first, because there a listed option can name a group
    // larger than n. The else-if chain keeps it to one message.
    if (n == 1 && o != 1) {
      c.Error("(Design Control): Box-Behnken designs for 1 design variable may only have");
      c.Print("     design option 1\n\n");
    } else if (n == 2 && o != 1 && o != 2 && o != 12) {
      c.Error("(Design Control): Box-Behnken designs for 2 design variables may only have");
      c.Print("     design options 1, 2, or 12\n\n");
    } else if (o != 1 && o != 2 && o != 3 && o != 12 && o != 13 && o != 23 && o != 123) {
      // The missing opening parenthesis is the message as users know it.
      c.Error("Design Control): Wrong option specified for Box-Behnken DOE: %d\n",
              static_cast<int>(o));
      c.Print("       The valid options are:\n");
      c.Print("       1 - perturb one variable at a time,\n");
      c.Print("       2 - perturb two variables at a time,\n");
      c.Print("       3 - perturb three variables at a time,\n");
      c.Print("       12 - perturb one and two variables at a time,\n");
      c.Print("       13 - perturb one and three variables at a time,\n");
      c.Print("       23 - perturb two and three variables at a time,\n");
      c.Print("       123 - perturb one, two, and three variables at a time.\n");
    }
    break;
  case kDOEPlackettBurman: {
    // A Plackett-Burman design of N runs carries at most N - 1 variables, so 36 runs end at 35.
    // The break skips the bands, none of which covers such an n.
    if (n >= 36) {
      c.Error("(Design Control): Plackett-Burman designs are not valid for more than");
      c.Print("     35 design variables.\n\n");
      break;
    }
    struct Band { long lo, hi, minOption; const char* second; };
    // Each band starts where the next smaller design is full: 12 runs hold 11 variables, 20 hold
    // 19, 24 hold 23, 28 hold 27. So n = 15 needs an option of at least 20. The bands do not
    // overlap, hence one message at most, and below 12 variables none applies.
    static const Band kBands[] = {
        {12, 20, 20, "     a design option with greater than 12 points.\n\n"},
        {20, 24, 24, "     a design option with greater than 20 points.\n\n"},
        {24, 28, 28, "     a design option with greater than 24 points.\n\n"},
        {28, 36, 36, "     a design option with greater than 28 points.\n\n"}};
    for (const Band& b : kBands)
      if (n >= b.lo && n < b.hi && o < b.minOption) {
        c.Error("(Design Control): Plackett-Burman designs for %d design variables must use",
                static_cast<int>(n));
        c.Print("%s", b.second);
      }
    break;
  }
  case kDOEHybrid:
    // An option joins the variables, the points and the design number: 4162 is 4, 16 and #2.
    // GetDOEPointCnt decodes the same digits, so a new option must keep this pattern.
    if (n == 3) {
      if (o != 3101 && o != 3111 && o != 3112) {
        c.Error("(Design Control): Invalid hybrid design option (%d) for 3 design variables.",
                static_cast<int>(o));
        c.Print("     Valid design options are:\n");
        c.Print("          3101 - 3 variables, 10 points, design #1\n");
        c.Print("          3111 - 3 variables, 11 points, design #1\n");
        c.Print("          3112 - 3 variables, 11 points, design #2\n\n");
      }
    } else if (n == 4) {
      if (o < 4161 || o > 4163) {
        c.Error("(Design Control): Invalid hybrid design option (%d) for 4 design variables.",
                static_cast<int>(o));
        c.Print("     Valid design options are:\n");
        c.Print("          4161 - 4 variables, 16 points, design #1\n");
        c.Print("          4162 - 4 variables, 16 points, design #2\n");
        c.Print("          4163 - 4 variables, 16 points, design #3\n\n");
      }
    } else if (n == 6) {
      if (o < 6281 || o > 6282) {
        c.Error("(Design Control): Invalid hybrid design option (%d) for 6 design variables.",
                static_cast<int>(o));
        c.Print("     Valid design options are:\n");
        c.Print("          6281 - 6 variables, 28 points, design #1\n");
        c.Print("          6282 - 6 variables, 28 points, design #2\n\n");
      }
    } else {
      c.Error("(Design Control): Hybrid designs are valid for 3, 4, or 6 design variables.");
      c.Print("     You have %d design variables.\n\n", static_cast<int>(n));
    }
    break;
  case kDOETaguchi:
    // A three-level array of N runs holds (N - 1) / 2 variables: 4 for L9, 13 for L27, 40 for L81.
    // These are the limits of the branches below, so 14 variables already need 81 runs.
    if (n < 4) {
      if (o != 1 && o != 2 && o != 9 && o != 27 && o != 81) {
        c.Error("(Design Control): Wrong option specified for Taguchi orthogonal arrays: %d\n",
                static_cast<int>(o));
        c.Print("       The following options are available for less than 4 variables:\n");
        c.Print("       1 - Latin Square #1,\n");
        c.Print("       2 - Latin Square #2,\n");
        c.Print("       9 - L9 Taguchi orthogonal array,\n");
        c.Print("       27 - L27 Taguchi orthogonal array,\n");
        c.Print("       81 - L81 Taguchi orthogonal array.\n");
      }
    } else if (n == 4) {
      if (o < 9) {
        c.Error("(Design Control): Taguchi designs with 4 design variables cannot use");
        c.Print("     Latin Square design options.\n\n");
      }
    } else if (n < 14) {
      if (o < 27) {
        c.Error("(Design Control): Taguchi designs with %d design variables cannot use",
                static_cast<int>(n));
        c.Print("     Latin Square or L9 design options.\n\n");
      }
    } else if (n < 41) {
      if (o < 81) {
        c.Error("(Design Control): Taguchi designs with %d design variables can only use",
                static_cast<int>(n));
        c.Print("     L81 design option.\n\n");
      }
    } else {
      c.Error("(Design Control): Taguchi designs are only valid for less than 41 design");
      c.Print("     variables.\n\n");
    }
    break;
  default:
    break;
  }
}
} // namespace

// Goes on after a failure, so one call can report several problems. The unnamed parameters have no
// influence on the result.
bool CDOEControl::CheckParams(POD* pod, bool, bool, int nIndDV, int nIndResp, int,
                              int nLockedPoints, int nRandomDV) const {
  return morv::Relog(__FILE__, __LINE__, [&] {
    CControlCheck c;
    const long n = nIndDV;
    long p = GetDOEPointCnt(pod, nIndDV);
    // An unknown method has already printed its error line in GetDOEPointCnt, so the failure is
    // recorded without a second one.
    if (p < 0)
      c.Fail();

    if (long(DOptimalFlag) != 0) {
      // Must come before p is replaced below, while p is still the number of candidates: 30 points
      // cannot be retained out of 25.
      if (long(DOptimalPoints) > p) {
        c.Error("(Design Control): Number of design points (%d) either generated or supplied",
                static_cast<int>(p));
        c.Print("     by the design is less than the specified number of retained design \n");
        c.Print("     points (%d) in D-optimal design.\n\n", int(long(DOptimalPoints)));
      }
      // From here on p is the size of the retained subset, and the later limits apply to it.
      p = DOptimalPoints;
      // A linear model in n variables has n + 1 coefficients, and fewer points cannot determine
      // them. With n = 4, 4 points fail and 5 pass.
      if (p < n + 1) {
        c.Error("(Design Control): The number of D-optimal design points (%d) must be greater",
                static_cast<int>(p));
        c.Print("     than the number of independent design variables + 1 (%d).\n\n",
                static_cast<int>(n + 1));
      }
      if (nLockedPoints > p) {
        c.Error(
            "(Design Control): The number of locked D-optimal design points (%d) is greater",
            nLockedPoints);
        c.Print("     than the required number of D-optimal design points (%d).\n\n",
                static_cast<int>(p));
      }
    }

    // Judges the retained count if there is a selection. A full factorial of 9 variables (512)
    // stays quiet, one of 10 (1024) warns.
    if (p > 999)
      c.Warn("(Design Control): The total time to generate and analyze %d points may be large.\n",
             static_cast<int>(p));

    const long method = Method;
    if (long(DVarConstFlag) != 0 && method != kDOERandom && method != kDOEUserDefined) {
      c.Warn("(Design Control): Design variable filtering can only be applied to random and user");
      c.Print("     provided designs. Filtering will not be performed.\n\n");
    }

    if (long(Action) == kDOEApproximations) {
      if (nIndResp <= 0) {
        c.Error(
            "(Design Control): Number of independent responses (%d) must be greater than 0 to",
            nIndResp);
        c.Print("     generate approximations.\n\n");
      }
      const long model = Model;
      long t = ApproximationTerms(static_cast<int>(model), nIndDV);
      // An unknown model gives a negative term count. Setting it to 0 keeps the comparison with a
      // valid p from adding a misleading second message.
      if (t < 0) {
        c.Error("(Design Control): Invalid DOE model.\n");
        t = 0;
      }
      // Mixed forward regression selects its terms itself, so it gets its own limits in place of
      // the comparison with t.
      if (model == kModelMixedForward) {
        if (n > p + 1) {
          c.Warn("(Design Control): Small number design points (%d) for Mixed Forward Regression.",
                 static_cast<int>(p));
          c.Print("     Number of design points should at least equal %d.\n\n",
                  static_cast<int>(n + 1));
        }
        if (p < n + 1 && long(DOptimalFlag) != 0) {
          c.Error("(Design Control): Invalid number of D-Optimal design points.");
          c.Print("     Mixed Forward Regression with D-Optimal design requires at least %d\n",
                  static_cast<int>(n + 1));
          c.Print("     design points.\n\n");
        }
        if (p < 2)
          c.Error("(Design Control): Mixed Forward Regression requires at least 2 design points.\n");
      } else if (t > p + 1) {
        // With 8 points, 9 terms still pass and 10 do not.
        c.Error("(Design Control): The approximations cannot be created with the current design");
        c.Print("     and desired model. The number of terms in the approximations (%d) is",
                static_cast<int>(t));
        c.Print("     greater than the number of design points + 1 (%d).\n\n",
                static_cast<int>(p + 1));
      }

      const long o =
          (method >= 0 && method < static_cast<long>(Options.size())) ? long(Options[method]) : 0;
      const bool linearDesign =
          method == kDOEFactorial || method == kDOEPlackettBurman || method == kDOENotz;
      // Refuses the two models with squared terms; interactions and mixed forward regression pass.
      if (linearDesign && (model == kModelPureQuadratic || model == kModelFullQuadratic)) {
        c.Error("(Design Control): %s type design cannot generate quadratic",
                method == kDOEFactorial       ? "Factorial"
                : method == kDOEPlackettBurman ? "Plackett-Burman"
                                               : "Notz");
        c.Print("     approximations.\n\n");
      }
      if (method == kDOEKoshal || method == kDOERechtschaffner) {
        const char* name = method == kDOEKoshal ? "Koshal" : "Rechtschaffner";
        // Option 21 supports the full second-order polynomial and has no rule here. The > test for
        // option 11 relies on the order of the model codes and refuses mixed forward regression
        // along with both quadratic models.
        if (o == 10 && model != kModelLinear) {
          c.Error("(Design Control): %s type linear design can only generate linear", name);
          c.Print("     approximations.\n\n");
        } else if (o == 11 && model > kModelInteractions) {
          c.Error("(Design Control): %s type linear with interactions design can only", name);
          c.Print("     generate linear with interactions type approximations.\n\n");
        } else if (o == 20 && model == kModelInteractions) {
          c.Error("(Design Control): %s type pure quadratic design cannot generate", name);
          c.Print("     linear with interactions type approximations.\n\n");
        } else if (o == 20 && model == kModelFullQuadratic) {
          c.Error("(Design Control): %s type pure quadratic design cannot generate", name);
          c.Print("     full quadratic approximations.\n\n");
        }
      }
      // Called inside the approximation branch, so tasks that only produce points or responses are
      // not held to these option rules.
      CheckOption(c, method, o, n);

      if (nIndResp <= 0) {
        c.Error("(Design Control): Independent responses not defined.");
        c.Print("     DOE cannot generate approximations without independent responses.\n\n");
      }
    }

    if (nRandomDV > 0) {
      static const char* const kMethod[] = {
          "(Design Control): The random analysis method used with design of\n",
          "     experiments should be either Monte Carlo Sampling, \n",
          "     Approximate Monte Carlo Sampling, Latin Hypercube Sampling, Approximate\n",
          "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n", nullptr};
      // The tail is checked only if there are random variables; without them its settings cannot
      // fail the task.
      RBO.CheckTail(c, 4, kMethod);
    }
    return c.Ok();
  });
}

// A code outside its range prints a fallback text and never indexes a name table.
void CDOEControl::Dump(FILE* out) const {
  const long action = Action;
  fprintf(out, "DOE Task: %s\n",
          action == kDOEPointsResponses  ? "Points and Responses"
          : action == kDOEApproximations ? "Points, Responses, and Approximation Models"
                                         : "Points Only");
  fprintf(out, "Design Type: %s\n", MethodName(Method));
  fprintf(out, "DOE Option Codes: ");
  for (const vbINT32& o : Options)
    fprintf(out, "%d  ", int(long(o)));
  fprintf(out, "\n");
  fprintf(out, "GUI Sub-Item Indices: ");
  for (const vbINT32& g : GUIIndices)
    fprintf(out, "%d  ", int(long(g)));
  fprintf(out, "\n");
  static const char* const kModels[] = {"Linear", "Linear with Interactions",
                                        "Linear and Quadratic", "Full Quadratic",
                                        "Mixed Forward Regression"};
  const long model = Model;
  fprintf(out, "Generated Approximation Models: %s\n",
          (model >= kModelLinear && model <= kModelMixedForward) ? kModels[model] : "Unknown");
  if (long(DOptimalFlag) != 0) {
    fprintf(out, "D-Optimal Design: Yes\n");
    if (long(DOptimalPoints) == 0)
      fprintf(out, "Number of Retained Points: All\n");
    else
      fprintf(out, "Number of Retained Points: %d\n", int(long(DOptimalPoints)));
    // This setting appears only under D-optimal selection, although the flag is stored
    // independently of it.
    fputs(long(DVarConstFlag) != 0 ? "Filter Points Using Design Variable Constraints: Yes\n"
                                   : "Filter Points Using Design Variable Constraints: No\n",
          out);
  } else {
    fprintf(out, "D-Optimal Design: No\n");
  }
  RBO.DumpTail(out);
}
