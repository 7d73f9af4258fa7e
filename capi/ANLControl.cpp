// The analysis control of the design control (task type 4: one analysis, or
// a probabilistic analysis by sampling): the sampling method, the number of
// simulation points and whether the simulated points are saved. The
// probabilistic blocks of the other four controls are set by their own
// families.
#include "MethodControl.h"
#include "MORV_C_API.h"

using namespace capi;

namespace {

CANLControl& ANL(CDesignControl& dc) { return dc.m_ANLControl; }

// An analysis task samples: neither the mean value method nor sampling on
// approximations is offered to it.
const Codes kSamplingMethods{{CANLControl::kMonteCarlo, CANLControl::kLatinHypercube}};

const std::vector<Key<int>>& IntKeys() {
  static const std::vector<Key<int>> keys =
      TailKeys(ANL, kSamplingMethods, TailWording::kShould);
  return keys;
}

} // namespace

extern "C" {

int MORV_Put_ANL_Control_Random(int method, int points) {
  return PutRandom("MORV_Put_ANL_Control_Random", method, points, kSamplingMethods, ANL);
}

int MORV_Put_ANL_Control_Random_SaveSim(int flag) {
  return PutSaveSim("MORV_Put_ANL_Control_Random_SaveSim", flag, ANL);
}

int MORV_Put_ANL_Control_Param_Int(const char* key, int value) {
  return PutParam("MORV_Put_ANL_Control_Param_Int", key, value, IntKeys(),
                  "METHODRBO, NPTRBO, and SIMSAVE.\n");
}

// ints[3]: method, simulation points, simulation save flag; the random-seed
// flag is not reported.
int MORV_Get_ANL_Control(int* ints) {
  return GetControl(
      "MORV_Get_ANL_Control",
      [](CDesignControl& dc, int* i) {
        const CANLControl& a = ANL(dc);
        Positions(i, a.RBOMethod, a.RBONumPoints, a.RBOSimSaveFlag);
      },
      ints);
}

} // extern "C"
