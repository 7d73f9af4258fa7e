/*
 * Copies the entries of one type out of a mixed vector into a vector of that kind alone, with seq
 * giving each destination. Both public functions share one loop and differ only in the type they
 * select.
 */
#include "evalkit/IndParts.h"

#include "MorvCodes.h"
#include "journal/MorvErr.h"

namespace {

void ExtractKind(int kind, std::valarray<double>& full, std::valarray<int>& seq,
                 std::valarray<int>& type, std::valarray<double>& ind) {
  if (type.size() != seq.size() || full.size() < seq.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (type[i] != kind)
      continue;
    if (seq[i] < 0 || std::size_t(seq[i]) >= ind.size())
      throw CInvalidSubject(__FILE__, __LINE__);
    // Slots that no entry names keep their old value, and copies made before a bad index throws
    // remain.
    ind[std::size_t(seq[i])] = full[i];
  }
}

} // namespace

void ExtractIndDVs(std::valarray<double>& full, std::valarray<int>& seq,
                   std::valarray<int>& type, std::valarray<double>& ind) {
  ExtractKind(kIndDVar, full, seq, type, ind);
}

void ExtractIndResp(std::valarray<double>& full, std::valarray<int>& seq,
                    std::valarray<int>& type, std::valarray<double>& ind) {
  ExtractKind(kIndResp, full, seq, type, ind);
}
