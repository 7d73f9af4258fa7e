// libRelia's face: its version. The random variables, the sample points and
// the sampling statistics have their own headers (CRandVar.h,
// RandVarModules.h, CRandResp.h, RandRespModules.h).
#pragma once

// The version libRelia answers with (major, minor, build): 6, 21, 0.
void GetRBOVersion(int* major, int* minor, int* build);
