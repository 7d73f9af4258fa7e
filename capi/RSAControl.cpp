// The response-surface control of the design control (task type 1): the
// initial design, the approximation order, the point budget, the tolerances
// of the approximate problem, the convergence and move limits of the
// approximate iterations, the p-values of stepwise regression and the
// probabilistic-analysis block.
//
// The convergence settings here are those of the approximate iterations:
// ITRMOP, DELOBJ and DABOBJ reach NumIterCnv, RelHardCnv and AbsHardCnv, not
// the optimizer's fields of the same names, which this family leaves alone
// like the control's other optimizer settings.
#include "MethodControl.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"

using namespace capi;

namespace {

CRSAControl& RSA(CDesignControl& dc) { return dc.m_RSAControl; }
CANLControl& Tail(CDesignControl& dc) { return dc.m_RSAControl.RBO; }

// The initial design of a Taylor series approximation: no design at all.
constexpr int kTaylorSeries = 99;
// The sub-model of the linear Koshal design (its option for a first-order
// model without interactions).
constexpr int kKoshalLinear = 10;

const Codes kInitialDesigns{{kDOEKoshal, kDOESimplex, kTaylorSeries, kDOEUserDefined}};
// The key MODEL stops short of stepwise regression, which the typed setter
// accepts.
const Codes kKeyOrders{
    {kModelLinear, kModelInteractions, kModelPureQuadratic, kModelFullQuadratic}};

// Every typed text of this family with several arguments ends its argument
// line in ") has \n", with a blank.
template <class T> std::string Bad(Arg position, std::string_view label, T value) {
  return Illegal(position, label, Printed(value), kHasBlankValueBelow);
}

// The first refusal among reals that must be above 0, from first on.
Refusal FirstNotPositive(Arg first,
                         std::initializer_list<std::pair<std::string_view, double>> args) {
  return FirstRefused(first, IsPositive, kHasBlankValueBelow, "This value should be positive.\n",
                      args);
}

// A real key that must be above 0: "<key> value should be positive.\n".
Key<double> PositiveKey(const char* name, vbFLOAT64 CRSAControl::*field) {
  return NamedKey<double>(name, IsPositive, "positive.\n", RSA,
                          [field](CRSAControl& r, double v) { r.*field = v; });
}

const std::vector<Key<int>>& IntKeys() {
  static const std::vector<Key<int>> keys = [] {
    std::vector<Key<int>> k = {
        {"ITRMOP", AtLeast(2), "ITRMOP value should be > 1.\n",
         [](CDesignControl& dc, int v) { RSA(dc).NumIterCnv = v; }},
        {"NPTMAX", AtLeast(2), "NPTMAX value should be > 1.\n",
         [](CDesignControl& dc, int v) {
           RSA(dc).MaxPoints = v;
           RSA(dc).MaxPointsFlag = 1;
         }},
        // Not compared with the stored maximum.
        {"NPTMIN", AtLeast(0), "NPTMIN value should be >= 0.\n",
         [](CDesignControl& dc, int v) {
           RSA(dc).MinPoints = v;
           RSA(dc).MinPointsFlag = 1;
         }},
        {"MODEL", kKeyOrders,
         "MODEL value should be one of the following values:\n" + kKeyOrders.Line(),
         [](CDesignControl& dc, int v) { RSA(dc).ModelOrder = v; }},
        {"MINIMIZE", IsFlag, Either("MINIMIZE value should be", 1, 0),
         [](CDesignControl& dc, int v) { RSA(dc).Minimize = v; }},
    };
    for (Key<int>& tail : TailKeys(Tail, AllRandomMethods(), TailWording::kValueShould))
      k.push_back(std::move(tail));
    return k;
  }();
  return keys;
}

const std::vector<Key<double>>& RealKeys() {
  static const std::vector<Key<double>> keys = {
      {"CT", IsNegative, "CT value should be negative.\n",
       [](CDesignControl& dc, double v) { RSA(dc).CT = v; }},
      PositiveKey("CTMIN", &CRSAControl::CTMIN),
      PositiveKey("DELDV", &CRSAControl::RelSoftCnv),
      PositiveKey("DABDV", &CRSAControl::AbsSoftCnv),
      PositiveKey("DELOBJ", &CRSAControl::RelHardCnv),
      PositiveKey("DABOBJ", &CRSAControl::AbsHardCnv),
      PositiveKey("RELMLLIN", &CRSAControl::RelLinearML),
      PositiveKey("RELMLMIX", &CRSAControl::RelMixedML),
      PositiveKey("RELMLQUAD", &CRSAControl::RelQuadML),
      PositiveKey("ABSMLLIN", &CRSAControl::AbsLinearML),
      PositiveKey("ABSMLMIX", &CRSAControl::AbsMixedML),
      PositiveKey("ABSMLQUAD", &CRSAControl::AbsQuadML),
      PositiveKey("PENTER", &CRSAControl::PValueEnter),
      PositiveKey("PREMOVE", &CRSAControl::PValueDrop),
  };
  return keys;
}

} // namespace

extern "C" {

// Codes 10, 12 and 13 are initial designs that the control and its report
// know, but they are not offered here.
int MORV_Put_RSA_Control_Ini(int design) {
  return PutControl(
      "MORV_Put_RSA_Control_Ini",
      [&]() -> Refusal {
        if (!kInitialDesigns.Has(design))
          return Illegal(Arg::Only, "Initial DOE", Printed(design), kOneLineValueBelow) +
                 "Allowed values are:\n" + kInitialDesigns.Line();
        return {};
      },
      [&](CDesignControl& dc) {
        RSA(dc).InitDOE = design;
        RSA(dc).SubModelCode = design == kDOEKoshal ? kKoshalLinear : 0;
      });
}

// Storing the point counts marks them as given, so that they are no longer
// computed when a task is defined. "argumen" is the interface's own
// spelling.
int MORV_Put_RSA_Control_Gen(int itrmop, int nptmax, int nptmin, int order, int minimize) {
  return PutControl(
      "MORV_Put_RSA_Control_Gen",
      [&]() -> Refusal {
        if (itrmop < 2)
          return Bad(Arg::First, "Number of iterations for convergence", itrmop) +
                 "Allowed value should be >= 2\n";
        if (nptmax < 2)
          return Bad(Arg::Second, "Maximum number of points to analyze", nptmax) +
                 "Allowed value should be >= 2\n";
        if (nptmin < 0)
          return Bad(Arg::Third, "Minimum number of points to analyze", nptmin) +
                 "Allowed value should be >= 0\n";
        if (nptmin > nptmax)
          return Bad(Arg::Third, "Minimum number of points to analyze", nptmin) +
                 "You supplied the value that is greater than the value of\n" +
                 "the second argumen (Maximum number of points to analyze): " + Printed(nptmax) +
                 "\n";
        if (!AllModels().Has(order))
          return Bad(Arg::Fourth, "Maximum model order", order) + "Allowed values could be:\n" +
                 AllModels().Line();
        if (!IsFlag(minimize))
          return MinimizeRefused(minimize);
        return {};
      },
      [&](CDesignControl& dc) {
        CRSAControl& r = RSA(dc);
        r.NumIterCnv = itrmop;
        r.MaxPoints = nptmax;
        r.MaxPointsFlag = 1;
        r.MinPoints = nptmin;
        r.MinPointsFlag = 1;
        r.ModelOrder = order;
        r.Minimize = minimize;
      });
}

int MORV_Put_RSA_Control_Constr(double ct, double ctmin) {
  return PutControl(
      "MORV_Put_RSA_Control_Constr",
      [&]() -> Refusal {
        if (!IsNegative(ct))
          return Bad(Arg::First, "Active constraint tolerance", ct) +
                 "Allowed value should be negative.\n";
        return FirstNotPositive(Arg::Second, {{"Violated constraint tolerance", ctmin}});
      },
      [&](CDesignControl& dc) {
        RSA(dc).CT = ct;
        RSA(dc).CTMIN = ctmin;
      });
}

int MORV_Put_RSA_Control_Conv(double relSoft, double absSoft, double relHard, double absHard) {
  return PutControl(
      "MORV_Put_RSA_Control_Conv",
      [&] {
        return FirstNotPositive(Arg::First, {{"Relative soft convergence", relSoft},
                                 {"Absolute soft convergence", absSoft},
                                 {"Relative hard convergence", relHard},
                                 {"Absolute hard convergence", absHard}});
      },
      [&](CDesignControl& dc) {
        CRSAControl& r = RSA(dc);
        r.RelSoftCnv = relSoft;
        r.AbsSoftCnv = absSoft;
        r.RelHardCnv = relHard;
        r.AbsHardCnv = absHard;
      });
}

int MORV_Put_RSA_Control_MoveLim(double relLinear, double relMixed, double relQuad,
                                 double absLinear, double absMixed, double absQuad) {
  return PutControl(
      "MORV_Put_RSA_Control_MoveLim",
      [&] {
        return FirstNotPositive(Arg::First, {{"Relative move limit for a linear model", relLinear},
                                 {"Relative move limit for a mixed model", relMixed},
                                 {"Relative move limit for a quadratic model", relQuad},
                                 {"Absolute move limit for a linear model", absLinear},
                                 {"Absolute move limit for a mixed model", absMixed},
                                 {"Absolute move limit for a quadratic model", absQuad}});
      },
      [&](CDesignControl& dc) {
        CRSAControl& r = RSA(dc);
        r.RelLinearML = relLinear;
        r.RelMixedML = relMixed;
        r.RelQuadML = relQuad;
        r.AbsLinearML = absLinear;
        r.AbsMixedML = absMixed;
        r.AbsQuadML = absQuad;
      });
}

// The p-values have no upper bound here.
int MORV_Put_RSA_Control_PValue(double enter, double remove) {
  return PutControl(
      "MORV_Put_RSA_Control_PValue",
      [&] {
        return FirstNotPositive(Arg::First, {{"p-value of terms to enter into the model", enter},
                                 {"p-value of terms to be removed from the model", remove}});
      },
      [&](CDesignControl& dc) {
        RSA(dc).PValueEnter = enter;
        RSA(dc).PValueDrop = remove;
      });
}

int MORV_Put_RSA_Control_Random(int method, int points) {
  return PutRandom("MORV_Put_RSA_Control_Random", method, points, AllRandomMethods(), Tail);
}

int MORV_Put_RSA_Control_Random_SaveSim(int flag) {
  return PutSaveSim("MORV_Put_RSA_Control_Random_SaveSim", flag, Tail);
}

int MORV_Put_RSA_Control_Param_Int(const char* key, int value) {
  return PutParam("MORV_Put_RSA_Control_Param_Int", key, value, IntKeys(),
                  "ITRMOP, NPTMAX, NPTMIN, MODEL, MINIMIZE, METHODRBO, NPTRBO, and SIMSAVE.\n");
}

int MORV_Put_RSA_Control_Param_Dbl(const char* key, double value) {
  return PutParam("MORV_Put_RSA_Control_Param_Dbl", key, value, RealKeys(),
                  "CT, CTMIN, DELDV, DABDV, DELOBJ, DABOBJ,\n"
                  "RELMLLIN, RELMLMIX, RELMLQUAD, ABSMLLIN, ABSMLMIX, ABSMLQUAD,\n"
                  "PENTER, PREMOVE.\n");
}

// ints[9]: initial design, approximate iterations for convergence, maximum
// and minimum points (0 while not given), approximation order, minimize
// flag, probabilistic method, simulation points, simulation save flag;
// reals[14]: CT, CTMIN, relative and absolute hard, relative and absolute
// soft convergence, the three relative and the three absolute move limits
// (linear, mixed, quadratic), p-values to enter and to remove.
int MORV_Get_RSA_Control(int* ints, double* reals) {
  return GetControl(
      "MORV_Get_RSA_Control",
      [](CDesignControl& dc, int* i, double* r) {
        const CRSAControl& s = RSA(dc);
        const long maxPoints = long(s.MaxPointsFlag) == 1 ? long(s.MaxPoints) : 0;
        const long minPoints = long(s.MinPointsFlag) == 1 ? long(s.MinPoints) : 0;
        Positions(i, s.InitDOE, s.NumIterCnv, maxPoints, minPoints, s.ModelOrder, s.Minimize,
                  s.RBO.RBOMethod, s.RBO.RBONumPoints, s.RBO.RBOSimSaveFlag);
        Positions(r, s.CT, s.CTMIN, s.RelHardCnv, s.AbsHardCnv, s.RelSoftCnv, s.AbsSoftCnv,
                  s.RelLinearML, s.RelMixedML, s.RelQuadML, s.AbsLinearML, s.AbsMixedML,
                  s.AbsQuadML, s.PValueEnter, s.PValueDrop);
      },
      ints, reals);
}

} // extern "C"
