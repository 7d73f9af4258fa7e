// The quadratic study of the bridge's fixture programs, defined through the
// C interface: min (x1 - 1)^2 + (x2 - 2)^2 subject to x1 + x2 <= 2
// (responses f and g, g bounded above by 2 with upper scale 2), optimum
// (0.5, 1.5), analysed by the fixture program itself ("<self> analyse").
// With integer, x1 is integer-valued (the gradient run ends in branch and
// bound); with synthetic, the objective is the synthetic response hf = h(f),
// h(a) = a + 0.0, and the response file carries a placeholder for it.
#pragma once

#include <fstream>
#include <iostream>
#include <string>

#include "MORV_C_API.h"
#include "MorvCodes.h"

namespace morvtest {

// The C interface's error text after a failed call; 1.
inline int CapiFail(const char* what) {
  int size = 0;
  std::string text;
  if (MORV_Get_ErrMsg_Size(&size) == MORV_OK && size > 0) {
    text.resize(static_cast<std::size_t>(size));
    MORV_Get_ErrMsg(text.data());
  }
  std::cerr << "fixture: " << what << " failed: " << text.c_str() << "\n";
  return 1;
}

} // namespace morvtest

#define CALL(call)                                                                                 \
  do {                                                                                             \
    if ((call) != MORV_OK)                                                                         \
      return morvtest::CapiFail(#call);                                                            \
  } while (0)

namespace morvtest {

struct QuadraticOptions {
  bool integer = false;
  bool synthetic = false;
};

inline int QuadraticStudy(const std::string& db, const char* self, const char* title,
                          QuadraticOptions o = {}) {
  CALL(MORV_Open_DB(db.c_str(), 0));
  int inputs[2] = {0, 0};
  const double initial[2] = {0.0, 0.0}, lower[2] = {-5.0, -5.0}, upper[2] = {5.0, 5.0};
  CALL(MORV_Put_Input_All(2, inputs, initial, lower, upper));
  CALL(MORV_Put_Input_Name(&inputs[0], "x1"));
  CALL(MORV_Put_Input_Name(&inputs[1], "x2"));
  if (o.integer)
    CALL(MORV_Change_Input_Type(inputs[0], -1));
  // MORV_Put_Resp_All defines the whole set: f, g and, with synthetic, hf.
  const int n = o.synthetic ? 3 : 2;
  int resps[3] = {0, 0, 0};
  const double rLower[3] = {-1e30, -1e30, -1e30}, rUpper[3] = {1e30, 2.0, 1e30};
  const double lScale[3] = {1.0, 1.0, 1.0}, uScale[3] = {1.0, 2.0, 1.0};
  CALL(MORV_Put_Resp_All(n, resps, rLower, rUpper, lScale, uScale));
  CALL(MORV_Put_Resp_Name(&resps[0], "f"));
  CALL(MORV_Put_Resp_Name(&resps[1], "g"));
  int objective = resps[0];
  if (o.synthetic) {
    int eq = 0;
    CALL(MORV_Put_Eq(&eq, "h", "a", "a + 0.0"));
    CALL(MORV_Put_Resp_Name(&resps[2], "hf"));
    CALL(MORV_Set_Resp_Type(resps[2], 2)); // the study's code of a synthetic response
    CALL(MORV_Assoc_Resp_Aux(resps[2], eq));
    CALL(MORV_Put_Resp_Args(resps[2], 1, &resps[0]));
    objective = resps[2];
  }
  CALL(MORV_Put_Resp_Obj(&objective, 0, 0.0, 1.0, 0.0));
  CALL(MORV_Put_Analysis_Exe(self));
  // The response file holds a value for every response; the synthetic
  // one's is a placeholder the run replaces by h(f).
  CALL(MORV_Put_Analysis_Args(o.synthetic ? "analyse 3" : "analyse"));
  CALL(MORV_Put_Analysis_Inp("dvar.mef"));
  CALL(MORV_Put_Analysis_Out("resp.mef"));
  CALL(MORV_Put_Task_Type(kDGOTask));
  CALL(MORV_Put_Task_Title(title));
  CALL(MORV_Put_DGO_Control_Method(0));
  CALL(MORV_Put_DGO_Control_Constr(-0.03, 0.0001));
  CALL(MORV_Put_DGO_Control_HardConv(1e-6, 1e-4));
  CALL(MORV_Close_DB());
  return 0;
}

// The analysis: dvar.mef (x1 x2) -> resp.mef (f, g and, for 3 values, the
// placeholder).
inline int QuadraticAnalysis(int values) {
  std::ifstream in("dvar.mef");
  double x1 = 0, x2 = 0;
  if (!(in >> x1 >> x2))
    return 1;
  std::ofstream out("resp.mef");
  out.precision(17);
  out << (x1 - 1) * (x1 - 1) + (x2 - 2) * (x2 - 2) << "\n" << x1 + x2 << "\n";
  if (values == 3)
    out << -7.0 << "\n";
  return out ? 0 : 1;
}

} // namespace morvtest
