// Inside libEvalKit: the values of one design by kind, as the evaluation
// functions are handed them, and the lookup of a subject (type, index) in
// them. A kind a function is not handed is null.
#pragma once

#include <cstddef>
#include <valarray>

#include "MorvCodes.h"
#include "journal/MorvErr.h"

namespace evalkit {

struct DesignValues {
  const std::valarray<double>* kinds[kLastRespType - kFirstDVarType + 1] = {};

  // The value of subject index of subject type; CInvalidSubject for a kind
  // not handed over, another type, or an index outside its kind.
  double Value(int type, int index) const {
    const int k = type - kFirstDVarType;
    if (k < 0 || k > kLastRespType - kFirstDVarType || !kinds[k])
      throw CInvalidSubject(__FILE__, __LINE__);
    const std::valarray<double>& a = *kinds[k];
    if (index < 0 || std::size_t(index) >= a.size())
      throw CInvalidSubject(__FILE__, __LINE__);
    return a[std::size_t(index)];
  }
};

// The three design-variable and three response kinds that constraints and
// objectives are measured on.
inline DesignValues Measured(const std::valarray<double>& ind, const std::valarray<double>& link,
                             const std::valarray<double>& syn, const std::valarray<double>& iresp,
                             const std::valarray<double>& lresp,
                             const std::valarray<double>& sresp) {
  DesignValues v;
  v.kinds[kIndDVar - kFirstDVarType] = &ind;
  v.kinds[kLinkDVar - kFirstDVarType] = &link;
  v.kinds[kSynDVar - kFirstDVarType] = &syn;
  v.kinds[kIndResp - kFirstDVarType] = &iresp;
  v.kinds[kLinkResp - kFirstDVarType] = &lresp;
  v.kinds[kSynResp - kFirstDVarType] = &sresp;
  return v;
}

// The kinds that links and synthetic functions take their arguments from:
// the four design-variable kinds, the independent responses and, for
// synthetic functions, the linked responses (lresp null: not handed over).
inline DesignValues Arguments(const std::valarray<double>& ind, const std::valarray<double>& link,
                              const std::valarray<double>& syn,
                              const std::valarray<double>& constant,
                              const std::valarray<double>& iresp,
                              const std::valarray<double>* lresp) {
  DesignValues v;
  v.kinds[kIndDVar - kFirstDVarType] = &ind;
  v.kinds[kLinkDVar - kFirstDVarType] = &link;
  v.kinds[kSynDVar - kFirstDVarType] = &syn;
  v.kinds[kConstDVar - kFirstDVarType] = &constant;
  v.kinds[kIndResp - kFirstDVarType] = &iresp;
  v.kinds[kLinkResp - kFirstDVarType] = lresp;
  return v;
}

} // namespace evalkit
