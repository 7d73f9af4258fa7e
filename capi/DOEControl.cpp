// The experiment-design control of the design control (task type 2): the
// design with its option, the kind of task, the approximation model, the
// size of a D-optimal selection and the probabilistic-analysis block.
//
// Unlike the other typed setters, the design setter tests its option against
// the study: it counts the design variables (CountNInputs) and asks
// CheckDOEOptions, which explains a refusal in the log.
#include "MethodControl.h"
#include "MORV_C_API.h"
#include "MorvCodes.h"

using namespace capi;

namespace {

CDOEControl& DOE(CDesignControl& dc) { return dc.m_DOEControl; }
CANLControl& Tail(CDesignControl& dc) { return dc.m_DOEControl.RBO; }

const Codes kActions{{kDOEPointsOnly, kDOEPointsResponses, kDOEApproximations}};

// Design codes first to last, the list of a refused code's text.
std::vector<int> DesignCodes(int first, int last) {
  std::vector<int> codes;
  for (int code = first; code <= last; ++code)
    codes.push_back(code);
  return codes;
}

// The designs whose option is a number of points that a D-optimal selection
// can reduce.
bool SelectsPoints(int design) { return design == kDOERandom || design == kDOEUserDefined; }

const std::vector<Key<int>>& IntKeys() {
  static const std::vector<Key<int>> keys = [] {
    std::vector<Key<int>> k = {
        {"ACTION", kActions, "ACTION should have one of the following values:\n" + kActions.Line(),
         [](CDesignControl& dc, int v) { DOE(dc).Action = v; }, ValueAt::kInline},
        {"MODEL", AllModels(),
         "MODEL should have one of the following values:\n" + AllModels().Line(),
         [](CDesignControl& dc, int v) { DOE(dc).Model = v; }, ValueAt::kInline},
    };
    for (Key<int>& tail : TailKeys(Tail, AllRandomMethods(), TailWording::kShould))
      k.push_back(std::move(tail));
    return k;
  }();
  return keys;
}

} // namespace

extern "C" {

// Setting a design puts the options of all other designs back to their
// defaults: a program that switches designs sets the option again. With no
// database open the count fails, so this setter answers MORV_ERR_ARG there.
int MORV_Put_DOE_Control_Design(int design, int option, int retained) {
  return PutControl(
      "MORV_Put_DOE_Control_Design",
      [&]() -> Refusal {
        if (design < kDOEFactorial || design > kDOEOptimalLatinHypercube) {
          // The first line of codes ends in a blank, as it always has.
          std::string first = ValueList(DesignCodes(kDOEFactorial, kDOERechtschaffner));
          first.insert(first.end() - 1, ' ');
          return IllegalColon(Arg::First, "type of DOE", Printed(design)) +
                 "The allowed values are:\n" + first +
                 ValueList(DesignCodes(kDOEHybrid, kDOEOptimalLatinHypercube));
        }
        int n[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        if (CountNInputs(&n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6], &n[7]) != MORV_OK)
          return std::string("Encountered problems when counting various input parameters.\n"
                             "See log file for details.\n");
        // n[0]: the independent design variables, discrete ones included.
        if (CheckDOEOptions(n[0], design, option) != MORV_OK)
          return std::string("Inconsistent parameters specified for DOE.\n"
                             "See log file for details.\n");
        return {};
      },
      [&](CDesignControl& dc) {
        CDOEControl& d = DOE(dc);
        std::vector<int> options;
        CDOEControl().GetOptions(options);
        options[design] = option;
        d.Method = design;
        d.SetOptions(options);
        // Other designs keep both D-optimal fields as they were.
        if (SelectsPoints(design)) {
          const int kept = std::max(retained, 0);
          d.DOptimalPoints = kept;
          d.DOptimalFlag = kept != 0 ? 1 : 0;
        }
      });
}

int MORV_Put_DOE_Control_Gen(int action, int model) {
  return PutControl(
      "MORV_Put_DOE_Control_Gen",
      [&]() -> Refusal {
        if (!kActions.Has(action))
          return IllegalColon(Arg::First, "DOE action", Printed(action)) +
                 "The allowed values are:\n" + kActions.Line();
        if (!AllModels().Has(model))
          return IllegalColon(Arg::Second, "Type of DOE model", Printed(model)) +
                 "The allowed values are:\n" + AllModels().Line();
        return {};
      },
      [&](CDesignControl& dc) {
        DOE(dc).Action = action;
        DOE(dc).Model = model;
      });
}

int MORV_Put_DOE_Control_Random(int method, int points) {
  return PutRandom("MORV_Put_DOE_Control_Random", method, points, AllRandomMethods(), Tail);
}

int MORV_Put_DOE_Control_Random_SaveSim(int flag) {
  return PutSaveSim("MORV_Put_DOE_Control_Random_SaveSim", flag, Tail);
}

// No key reaches the design, its option or the retained points.
int MORV_Put_DOE_Control_Param_Int(const char* key, int value) {
  return PutParam("MORV_Put_DOE_Control_Param_Int", key, value, IntKeys(),
                  "ACTION, MODEL, METHODRBO, NPTRBO, and SIMSAVE.\n");
}

// ints[8]: action, model, design, the option of the design, retained points
// (0 unless a D-optimal selection is set), probabilistic method, simulation
// points, simulation save flag. A stored design code outside the option list
// (never stored by this interface) reads option 0.
int MORV_Get_DOE_Control(int* ints) {
  return GetControl(
      "MORV_Get_DOE_Control",
      [](CDesignControl& dc, int* i) {
        const CDOEControl& d = DOE(dc);
        const long design = d.Method;
        const long option = design >= 0 && design < static_cast<long>(d.Options.size())
                                ? long(d.Options[static_cast<std::size_t>(design)])
                                : 0;
        const long retained = long(d.DOptimalFlag) == 1 ? long(d.DOptimalPoints) : 0;
        Positions(i, d.Action, d.Model, design, option, retained, d.RBO.RBOMethod,
                  d.RBO.RBONumPoints, d.RBO.RBOSimSaveFlag);
      },
      ints);
}

} // extern "C"
