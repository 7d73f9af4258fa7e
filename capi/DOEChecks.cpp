// The two checks behind the experiment-design setter, exported under plain
// names: CountNInputs counts the study's analysis inputs by kind, and
// CheckDOEOptions decides whether a design option fits the number of design
// variables, explaining every refusal in the log.
#include <string>
#include <vector>

#include "ArgText.h"
#include "Frame.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "RandomParams.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "session/CInput.h"
#include "session/StudyEntry.h"

using namespace capi;

namespace {

// ---- counting ----

// A bound of this magnitude stands for no bound.
constexpr double kNoBound = 1e30;

// The eight counters in the order of the arguments.
enum Counter {
  kIndependentCount, // independent, discrete, integer and combinatorial values
  kLinkedCount,
  kSyntheticCount,
  kConstantCount,
  kDiscreteCount,    // discrete, integer and combinatorial values
  kBoundCount,       // finite bounds of linked and synthetic values
  kObjectiveCount,
  kRandomCount,      // values that carry a random variable
  kCounters
};
using Counters = int* const (&)[kCounters];

// Adds one input of n values to the counters; an unknown kind throws
// CInvalidType, leaving what was added before.
void Count(const CInput& in, Counters c) {
  const int n = static_cast<int>(static_cast<unsigned long>(in.Length));
  const auto addBounds = [&] {
    if (double(in.LowerBound) != -kNoBound)
      *c[kBoundCount] += n;
    if (double(in.UpperBound) != kNoBound)
      *c[kBoundCount] += n;
  };
  switch (long(in.Type)) {
  case CInput::kIndependent: *c[kIndependentCount] += n; break;
  case CInput::kLinked:
    *c[kLinkedCount] += n;
    addBounds();
    break;
  case CInput::kSynthetic:
    *c[kSyntheticCount] += n;
    addBounds();
    break;
  case CInput::kConstant: *c[kConstantCount] += n; break;
  case CInput::kDiscrete:
  case CInput::kInteger:
  case CInput::kCombinatorial:
    *c[kDiscreteCount] += n;
    *c[kIndependentCount] += n;
    break;
  default: throw CInvalidType(__FILE__, __LINE__);
  }
  if (long(in.ObjFlag) != 0)
    *c[kObjectiveCount] += n;
  if (long(in.IsRandomFlag) != 0 && CarriesRandomVariable(long(in.RandParam)))
    *c[kRandomCount] += n;
}

// ---- option checks ----

using Lines = std::vector<std::string>;

// Writes a refusal: first as the error line, the others as its further
// lines. Every text goes through "%s".
bool Refuse(const std::string& first, const Lines& more = {}) {
  LError("%s", first.c_str());
  for (const std::string& line : more)
    LPrint("%s", line.c_str());
  return false;
}

// "Wrong option specified for <design>: <option>\n"
std::string Wrong(const char* design, int option) {
  return std::string("Wrong option specified for ") + design + ": " + Printed(option) + "\n";
}

bool OneOf(int option, const std::vector<int>& codes) {
  for (int code : codes)
    if (code == option)
      return true;
  return false;
}

// Factorial, composite and Notz: an exponent of the fraction from low up to
// one less than the number of variables.
bool Exponent(const char* design, int n, int option, int low) {
  if (option >= low && option < n)
    return true;
  return Refuse(Wrong(design, option),
                {"       You may specify values from " + Printed(low) +
                     " to (# of variables - 1)\n",
                 "       # of variables = " + Printed(n) + ".\n"});
}

bool BoxBehnken(int n, int option) {
  const std::string first = Wrong("Box-Behnken DOE", option);
  if (n == 1)
    return option == 1 || Refuse(first, {"       For one design variable option can only be = 1.\n",
                                         "       (perturb one design variable at a time).\n"});
  if (n == 2)
    return OneOf(option, {1, 2, 12}) ||
           Refuse(first, {"       For two design variables options can only be:\n",
                          "       1 - perturb one variable at a time,\n",
                          "       2 - perturb two variables at a time,\n",
                          "       12 - perturb one and two variables at a time.\n"});
  return OneOf(option, {1, 2, 3, 12, 13, 23, 123}) ||
         Refuse(first, {"       The valid options are:\n",
                        "       1 - perturb one variable at a time,\n",
                        "       2 - perturb two variables at a time,\n",
                        "       3 - perturb three variables at a time,\n",
                        "       12 - perturb one and two variables at a time,\n",
                        "       13 - perturb one and three variables at a time,\n",
                        "       23 - perturb two and three variables at a time,\n",
                        "       123 - perturb one, two, and three variables at a time.\n"});
}

// The option is the number of points, which must be more than the number of
// variables allows: the larger designs stay open as the count grows.
bool PlackettBurman(int n, int option) {
  if (n >= 36)
    return Refuse("Morvanite supports Plackett-Burman DOE for less than 36 design variables only.");
  struct Band {
    int below; // the band holds the counts under this one
    std::vector<int> options;
    Lines lines;
  };
  static const Band kBands[] = {
      {12,
       {12, 20, 24, 28, 36},
       {"       For less than 12 variables the following options are available:\n",
        "       12, 20, 24, 28, 36.\n"}},
      {20,
       {20, 24, 28, 36},
       {"       For the number of variables >= 12 and < 20 the following options are available:\n",
        "       20, 24, 28, 36.\n"}},
      {24,
       {24, 28, 36},
       {"       For the number of variables >= 20 and < 24 the following options are available:\n",
        "       24, 28, 36.\n"}},
      {28,
       {28, 36},
       {"       For the number of variables >= 24 and < 28 the following options are available:\n",
        "       28, 36.\n"}},
      {36,
       {36},
       {"       For the number of variables >= 28 and < 36 only option 36 is available.\n"}},
  };
  for (const Band& band : kBands) {
    if (n >= band.below)
      continue;
    if (OneOf(option, band.options))
      return true;
    Lines lines = {"       Numerical value of the option corresponds to a design with\n",
                   "       the same number of points.\n"};
    lines.insert(lines.end(), band.lines.begin(), band.lines.end());
    return Refuse(Wrong("Plackett-Burman DOE", option), lines);
  }
  return true; // not reached: n < 36 falls in a band
}

// Koshal and Rechtschaffner: the model the design serves.
bool ModelDesign(const char* design, int option) {
  return OneOf(option, {10, 11, 20, 21}) ||
         Refuse(Wrong(design, option),
                {"       The following options are available:\n",
                 "       10 - Design for the 1st order model without interactions,\n",
                 "       11 - Design for the 1st order model with interactions,\n",
                 "       20 - Design for the 2nd order model with quadratic terms, but\n",
                 "               without interactions,\n",
                 "       21 - Design for the full quadratic model.\n"});
}

// The hybrid designs exist for 3, 4 and 6 variables only; the option's first
// digit is the number of variables, the next two the number of points, the
// last the design number.
bool Hybrid(int n, int option) {
  struct Family {
    int n;
    std::vector<int> options;
    Lines lines;
  };
  static const Family kFamilies[] = {
      {3,
       {3101, 3111, 3112},
       {"       3101 - 10 points, design #1,\n", "       3111 - 11 points, design #1,\n",
        "       3112 - 11 points, design #2.\n"}},
      {4,
       {4161, 4162, 4163},
       {"       4161 - 16 points, design #1,\n", "       4162 - 16 points, design #2,\n",
        "       4163 - 16 points, design #3.\n"}},
      {6,
       {6281, 6282},
       {"       6281 - 28 points, design #1,\n", "       6282 - 28 points, design #2.\n"}},
  };
  for (const Family& f : kFamilies) {
    if (f.n != n)
      continue;
    if (OneOf(option, f.options))
      return true;
    Lines lines = {"       The following options are available:\n"};
    lines.insert(lines.end(), f.lines.begin(), f.lines.end());
    return Refuse(Wrong(("Hybrid DOE with " + Printed(n) + " variables").c_str(), option), lines);
  }
  // "less 3" is the system's own wording.
  return Refuse("Morvanite supports Hybrid DOE only for less 3, 4, or 6 design variables.");
}

// The three-level orthogonal arrays: the Latin squares (options 1 and 2) up
// to 3 variables, L9 up to 4, L27 up to 13, L81 up to 40.
bool Taguchi(int n, int option) {
  if (n >= 41)
    return Refuse(
        "Morvanite supports Taguchi orthogonal arrays for less than 41 design variables only.");
  const std::string l9 = "       9 - L9 Taguchi orthogonal array,\n";
  const std::string l27 = "       27 - L27 Taguchi orthogonal array,\n";
  const std::string l81 = "       81 - L81 Taguchi orthogonal array.\n";
  std::vector<int> options;
  Lines lines;
  if (n < 4) {
    options = {1, 2, 9, 27, 81};
    lines = {"       The following options are available for less than 4 variables:\n",
             "       1 - Latin Square #1,\n", "       2 - Latin Square #2,\n", l9, l27, l81};
  } else if (n == 4) {
    options = {9, 27, 81};
    lines = {"       The following options are available for 4 variables:\n", l9, l27, l81};
  } else if (n < 14) {
    options = {27, 81};
    lines = {"       When the number of variables is >= 5 and < 14, the following options are "
             "available:\n",
             l27, l81};
  } else {
    options = {81};
    lines = {"       When the number of variables is >= 14 and < 41, only the following option "
             "is available:\n",
             l81};
  }
  return OneOf(option, options) || Refuse(Wrong("Taguchi orthogonal arrays", option), lines);
}

// Random and Latin hypercube designs: the option is the number of points.
bool PointCount(const char* design, int option) {
  return option >= 2 ||
         Refuse(Wrong(design, option),
                {"       The numerical value of the option should be >= 2.\n",
                 "       The numerical value of the option corresponds to\n",
                 "            the number of points that will be generated.\n"});
}

// The designs by code, in code order, as the refusal of an unknown code
// lists them.
constexpr const char* kDesignNames[] = {
    "Factorial design",       "Composite design",
    "Box-Behnken design",     "Plackett-Burman design",
    "Notz design",            "Koshal design",
    "Rechtschaffner design",  "Hybrid design",
    "Taguchi orthogonal arrays", "Simplex design",
    "Random design",          "User-supplied design",
    "Standard Latin hypercube design", "Optimal Latin hypercube design",
};
static_assert(std::size(kDesignNames) == kDOEMethodCount);

bool OptionFits(int n, int design, int option) {
  if (n < 1)
    return Refuse("Wrong number of design variables specified for DOE: " + Printed(n) + "\n",
                  {"       The number of design variables should be positive.\n"});
  switch (design) {
  case kDOEFactorial: return Exponent("Factorial DOE", n, option, 0);
  case kDOEComposite: return Exponent("Composite DOE", n, option, 0);
  case kDOEBoxBehnken: return BoxBehnken(n, option);
  case kDOEPlackettBurman: return PlackettBurman(n, option);
  case kDOENotz: return Exponent("Notz DOE", n, option, -1);
  case kDOEKoshal: return ModelDesign("Koshal DOE", option);
  case kDOERechtschaffner: return ModelDesign("Rechtschaffner DOE", option);
  case kDOEHybrid: return Hybrid(n, option);
  case kDOETaguchi: return Taguchi(n, option);
  case kDOESimplex:
  case kDOEUserDefined: return true;
  case kDOERandom: return PointCount("Random DOE", option);
  case kDOELatinHypercube:
  case kDOEOptimalLatinHypercube: return PointCount("Latin hypercube DOE", option);
  default: {
    Lines lines = {"       The design type has an illegal value: " + Printed(design) + "\n",
                   "       The allowed values are:\n"};
    for (int code = 0; code < kDOEMethodCount; ++code)
      lines.push_back("       " + Printed(code) + " - " + kDesignNames[code] + ",\n");
    return Refuse("Wrong type of the DOE specified.\n", lines);
  }
  }
}

} // namespace

extern "C" {

int CountNInputs(int* nIndependent, int* nLinked, int* nSynthetic, int* nConstant,
                 int* nDiscrete, int* nBounds, int* nObjective, int* nRandom) {
  return Entry("CountNInputs", [&](const Call& c) {
    int* const counters[kCounters] = {nIndependent, nLinked, nSynthetic, nConstant,
                                      nDiscrete,    nBounds, nObjective, nRandom};
    for (int i = 0; i < kCounters; ++i)
      if (!counters[i])
        return c.Refuse(NullPointer(static_cast<Arg>(i + 1)));
    return OnDatabase([&](POD* pod) {
      study::ForEachStored<CInput>(pod, [&](const CInput& in) {
        Count(in, counters);
        return true;
      });
      return MORV_OK;
    });
  });
}

// A refusal gives MORV_ERR_NO_DB like an exception does; its reason stands
// in the log only, and the last-error text is left as it was.
int CheckDOEOptions(int nDesignVariables, int design, int option) {
  return Entry("CheckDOEOptions", [&](const Call&) {
    return OptionFits(nDesignVariables, design, option) ? MORV_OK : MORV_ERR_NO_DB;
  });
}

} // extern "C"
