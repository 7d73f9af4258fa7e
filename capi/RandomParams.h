// Random parameter codes of a study entry (CStudyEntry::RandParam) as the
// interface's counts read them. A random variable is a group of inputs, one
// per parameter of its distribution; it is counted once, at the input that
// carries the mean or the first distribution parameter.
#pragma once

#include "MorvCodes.h"

namespace capi {

// The input with this code carries its random variable.
inline bool CarriesRandomVariable(long code) { return code == kRandMean || code == kRandParam1; }

} // namespace capi
