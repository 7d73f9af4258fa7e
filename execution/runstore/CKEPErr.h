// CKEPErr: the gradient optimizer's work storage is too small for the task
// (thrown by the problem copy's storage query and by the direct-gradient
// module). Text "KEPErr"; it logs itself when constructed, like every member
// of the family.
#pragma once

#include "journal/MorvErr.h"

MORV_DECLARE_ERROR(CKEPErr, CMorvErr, "KEPErr")
