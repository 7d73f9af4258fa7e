// The direct-gradient control of the design control (task type 0): the
// optimizer methods and limits, tolerances, finite-difference settings, the
// efficiency level, multiple starting points and the probabilistic-analysis
// block. The optimizer's other parameters (print level, soft convergence,
// scaling, sub-problem limits, penalty parameters, the gradient program) are
// neither set nor read here.
#include "MethodControl.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"

using namespace capi;

namespace {

CDGOControl& DGO(CDesignControl& dc) { return dc.m_DGOControl; }
CANLControl& Tail(CDesignControl& dc) { return dc.m_DGOControl.RBO; }

// Every typed gradient text keeps the value on a line of its own below
// "...) has\n".
template <class T> std::string Bad(Arg position, std::string_view label, T value) {
  return Illegal(position, label, Printed(value), kHasValueBelow);
}

constexpr std::string_view kOnlyPositive = "Only positive values are allowed.\n";
constexpr std::string_view kOnlyFollowing = "Only the following values are allowed:\n";

// The efficiency levels run from most accurate (0) to most efficient (4).
constexpr int kMostAccurate = 0;
constexpr int kMostEfficient = 4;

const Codes kGradModes{{kGradForward, kGradCentral, kGradUser}};
const Codes kFlagOneZero{{1, 0}};
// The probabilistic methods a gradient optimization can use: sampling or
// the mean value approximation, not sampling on approximations.
const Codes kRandomMethods{
    {CANLControl::kMonteCarlo, CANLControl::kLatinHypercube, CANLControl::kMeanValue}};

const std::vector<Key<int>>& IntKeys() {
  static const std::vector<Key<int>> keys = [] {
    std::vector<Key<int>> k = {
        {"ITMAX", AtLeast(1), "ITMAX value should be >= 1.\n",
         [](CDesignControl& dc, int v) { DGO(dc).ITMAX = v; }},
        {"ITRMOP", AtLeast(2), "ITRMOP value should be > 1.\n",
         [](CDesignControl& dc, int v) { DGO(dc).ITRMOP = v; }},
        {"MINIMIZE", IsFlag, Either("MINIMIZE value should be", 1, 0),
         [](CDesignControl& dc, int v) { DGO(dc).Minimize = v; }},
        {"IGRAD", kGradModes, "IGRAD value could be the following:\n" + kGradModes.Line(),
         [](CDesignControl& dc, int v) { DGO(dc).IGRAD = v; }},
    };
    // METHODRBO and NPTRBO stand between IGRAD and EFFTRADE; SIMSAVE ends
    // the list.
    std::vector<Key<int>> tail = TailKeys(Tail, kRandomMethods, TailWording::kValueShould);
    k.push_back(tail[0]);
    k.push_back(tail[1]);
    k.push_back({"EFFTRADE", Within(kMostAccurate, kMostEfficient),
                 "EFFTRADE value should be >=0 and <= 4.\n",
                 [](CDesignControl& dc, int v) { DGO(dc).SkipIterCnt = v; }});
    k.push_back({"FDSAVE", IsFlag, "FDSAVE value should be either TRUE (1) or FALSE (0).\n",
                 [](CDesignControl& dc, int v) { DGO(dc).FDSaveFlag = v; }});
    k.push_back(tail[2]);
    return k;
  }();
  return keys;
}

const std::vector<Key<double>>& RealKeys() {
  static const std::vector<Key<double>> keys = {
      {"CT", IsNegative, "CT value should be negative.\n",
       [](CDesignControl& dc, double v) { DGO(dc).CT = v; }},
      {"CTMIN", IsPositive, "CTMIN value should be > 0.\n",
       [](CDesignControl& dc, double v) { DGO(dc).CTMIN = v; }},
      {"DELOBJ", IsPositive, "DELOBJ value should be > 0.\n",
       [](CDesignControl& dc, double v) { DGO(dc).DELOBJ = v; }},
      {"DABOBJ", IsPositive, "DABOBJ value should be > 0.\n",
       [](CDesignControl& dc, double v) { DGO(dc).DABOBJ = v; }},
      {"FDCH", IsPositive, "FDCH value should be > 0.\n",
       [](CDesignControl& dc, double v) { DGO(dc).FDCH = v; }},
      {"FDCHM", IsPositive, "FDCHM value should be > 0.\n",
       [](CDesignControl& dc, double v) { DGO(dc).FDCHM = v; }},
  };
  return keys;
}

} // namespace

extern "C" {

// Code 1 is no algorithm of either list and is taken as 0. SQP (3) exists
// only with constraints: it leaves the unconstrained method as it was.
int MORV_Put_DGO_Control_Method(int method) {
  return PutControl(
      "MORV_Put_DGO_Control_Method",
      [&]() -> Refusal {
        if (method < kOptMMFD || method > kOptMAXKEP)
          return "Unknown method is specified for DGO ( " + Printed(method) + " )\n" +
                 "Allowed values are:\n" +
                 ValueList({kOptMMFD, kOptSLP, kOptSQP, kOptMAXKEP, kOptBFGS, kOptFR});
        return {};
      },
      [&](CDesignControl& dc) {
        const int m = method == 1 ? kOptMMFD : method;
        DGO(dc).ConsMethod = m;
        if (m == kOptBFGS || m == kOptFR || m == kOptMAXKEP)
          DGO(dc).UnconsMethod = m;
      });
}

int MORV_Put_DGO_Control_Gen(int itmax, int itrmop, int minimize) {
  return PutControl(
      "MORV_Put_DGO_Control_Gen",
      [&]() -> Refusal {
        if (itmax < 1)
          return Bad(Arg::First, "Maximum number of iterations", itmax) +
                 "Only values >= 1 are allowed.\n";
        if (itrmop < 2)
          return Bad(Arg::Second, "Number of iterations for convergence", itrmop) +
                 "Only values >= 2 are allowed.\n";
        if (!IsFlag(minimize))
          return Bad(Arg::Third, "Minimize or maximize combined objective", minimize) +
                 std::string(kOnlyFollowing) + kFlagOneZero.Line();
        return {};
      },
      [&](CDesignControl& dc) {
        DGO(dc).ITMAX = itmax;
        DGO(dc).ITRMOP = itrmop;
        DGO(dc).Minimize = minimize;
      });
}

int MORV_Put_DGO_Control_Constr(double ct, double ctmin) {
  return PutControl(
      "MORV_Put_DGO_Control_Constr",
      [&]() -> Refusal {
        if (!IsNegative(ct))
          return Bad(Arg::First, "Tolerance for the active constraints", ct) +
                 "Only negative values are allowed.\n";
        if (!IsPositive(ctmin))
          return Bad(Arg::Second, "Tolerance for the violated constraints", ctmin) +
                 std::string(kOnlyPositive);
        return {};
      },
      [&](CDesignControl& dc) {
        DGO(dc).CT = ct;
        DGO(dc).CTMIN = ctmin;
      });
}

// "convergance" is the interface's own spelling. A stored DABOBJ of 0 means
// the optimizer's default, but it cannot be set to 0 here.
int MORV_Put_DGO_Control_HardConv(double delobj, double dabobj) {
  return PutControl(
      "MORV_Put_DGO_Control_HardConv",
      [&]() -> Refusal {
        if (!IsPositive(delobj))
          return Bad(Arg::First, "Relative hard convergance", delobj) + std::string(kOnlyPositive);
        if (!IsPositive(dabobj))
          return Bad(Arg::Second, "Absolute hard convergance", dabobj) + std::string(kOnlyPositive);
        return {};
      },
      [&](CDesignControl& dc) {
        DGO(dc).DELOBJ = delobj;
        DGO(dc).DABOBJ = dabobj;
      });
}

int MORV_Put_DGO_Control_FD(int igrad, double fdch, double fdchm) {
  return PutControl(
      "MORV_Put_DGO_Control_FD",
      [&]() -> Refusal {
        if (!kGradModes.Has(igrad))
          return Bad(Arg::First, "Gradient calculation method", igrad) +
                 std::string(kOnlyFollowing) + kGradModes.Line();
        if (!IsPositive(fdch))
          return Bad(Arg::Second, "Relative finite difference step size", fdch) +
                 std::string(kOnlyPositive);
        if (!IsPositive(fdchm))
          return Bad(Arg::Third, "Absolute finite difference step size", fdchm) +
                 std::string(kOnlyPositive);
        return {};
      },
      [&](CDesignControl& dc) {
        DGO(dc).IGRAD = igrad;
        DGO(dc).FDCH = fdch;
        DGO(dc).FDCHM = fdchm;
      });
}

int MORV_Put_DGO_Control_SaveFD(int flag) {
  return PutControl(
      "MORV_Put_DGO_Control_SaveFD",
      [&]() -> Refusal {
        if (!IsFlag(flag))
          return Bad(Arg::Only, "Flag for saving finite difference points", flag) +
                 std::string(kTrueOrFalse);
        return {};
      },
      [&](CDesignControl& dc) { DGO(dc).FDSaveFlag = flag; });
}

int MORV_Put_DGO_Control_EffTrade(int level) {
  return PutControl(
      "MORV_Put_DGO_Control_EffTrade",
      [&]() -> Refusal {
        if (level < kMostAccurate || level > kMostEfficient)
          return Bad(Arg::Only, "Efficiency trade-off", level) +
                 "The values >=0 and <= 4 are allowed.\n";
        return {};
      },
      [&](CDesignControl& dc) { DGO(dc).SkipIterCnt = level; });
}

// The number of points is tested only for the sampling methods; both values
// are stored whatever the method.
int MORV_Put_DGO_Control_Random(int method, int points) {
  return PutControl(
      "MORV_Put_DGO_Control_Random",
      [&]() -> Refusal {
        if (!kRandomMethods.Has(method))
          return Bad(Arg::First, "Random analysis method", method) + std::string(kOnlyFollowing) +
                 kRandomMethods.Line();
        if (method != CANLControl::kMeanValue && points < 2)
          return Bad(Arg::Second, "Number of sampling points", points) +
                 "The supplied value should be >= 2.\n";
        return {};
      },
      [&](CDesignControl& dc) {
        Tail(dc).RBOMethod = method;
        Tail(dc).RBONumPoints = points;
      });
}

int MORV_Put_DGO_Control_Random_SaveSim(int flag) {
  return PutSaveSim("MORV_Put_DGO_Control_Random_SaveSim", flag, Tail);
}

// "specified( " and the list after the colon on the same line are the
// interface's own text.
int MORV_Put_DGO_Control_MultiStart(int flag) {
  return PutControl(
      "MORV_Put_DGO_Control_MultiStart",
      [&]() -> Refusal {
        if (!IsFlag(flag))
          return "Unknown flag for DGO multistart is specified( " + Printed(flag) + " )\n" +
                 "Allowed values are TRUE or FALSE:" + kFlagOneZero.Line();
        return {};
      },
      [&](CDesignControl& dc) { DGO(dc).MultiPoint = flag; });
}

int MORV_Put_DGO_Control_Param_Int(const char* key, int value) {
  return PutParam("MORV_Put_DGO_Control_Param_Int", key, value, IntKeys(),
                  "ITMAX, ITRMOP, MINIMIZE, IGRAD, METHODRBO, NPTRBO, EFFTRADE, FDSAVE, or "
                  "SIMSAVE.\n");
}

int MORV_Put_DGO_Control_Param_Dbl(const char* key, double value) {
  return PutParam("MORV_Put_DGO_Control_Param_Dbl", key, value, RealKeys(),
                  "CT, CTMIN, DELOBJ, DABOBJ, FDCH, and FDCHM.\n");
}

// ints[11]: constrained method, unconstrained method, ITRMOP, ITMAX, IGRAD,
// minimize flag, probabilistic method, simulation points, efficiency level,
// finite-difference save flag, simulation save flag; reals[6]: CT, CTMIN,
// DELOBJ, DABOBJ, FDCH, FDCHM. The multiple-start flag is not reported.
int MORV_Get_DGO_Control(int* ints, double* reals) {
  return GetControl(
      "MORV_Get_DGO_Control",
      [](CDesignControl& dc, int* i, double* r) {
        const CDGOControl& g = DGO(dc);
        Positions(i, g.ConsMethod, g.UnconsMethod, g.ITRMOP, g.ITMAX, g.IGRAD, g.Minimize,
                  g.RBO.RBOMethod, g.RBO.RBONumPoints, g.SkipIterCnt, g.FDSaveFlag,
                  g.RBO.RBOSimSaveFlag);
        Positions(r, g.CT, g.CTMIN, g.DELOBJ, g.DABOBJ, g.FDCH, g.FDCHM);
      },
      ints, reals);
}

} // extern "C"
