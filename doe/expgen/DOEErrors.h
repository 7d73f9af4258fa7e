// The failures of the design-of-experiments point generation, with their
// fixed texts (the log and the front end read them).
#pragma once

#include "journal/MorvErr.h"

MORV_DECLARE_ERROR(CGetDOEPoints, CMorvErr, "GetDOEPoints")
MORV_DECLARE_ERROR(CNotEnoughDOEPoints, CMorvErr, "NotEnoughDOEPoints")
