/*
 * Overwrites constraint bounds in the problem copy with limits given per response entry. The list
 * lengths are checked before the first write, so a list that is too short changes no bound.
 */
#include "evalkit/ConstrBounds.h"

#include <cmath>

#include "MorvCodes.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"

namespace {

// A value this large says "leave the bound as it is".
constexpr double kKeepBound = 1.0e30;

} // namespace

void AdjustConstrBoundsResps(CDB* db, std::valarray<double>& lower, std::valarray<double>& upper) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    const std::size_t nEntries = db->m_valnRespSeq.size();
    if (lower.size() < nEntries || upper.size() < nEntries ||
        db->m_valnRespType.size() < nEntries) {
      LError("The response bounds (%zu lower, %zu upper) are fewer than the %zu response\n",
             lower.size(), upper.size(), nEntries);
      LPrint("       entries of the task.\n");
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    const std::size_t nCons = db->m_valnConsSubjType.size();
    for (std::size_t i = 0; i < nEntries; ++i)
      for (std::size_t c = 0; c < nCons && c < db->m_valdConsBound.size(); ++c) {
        // Type and index must both match. The search goes on after a match, because a response can
        // carry several constraints.
        if (db->m_valnConsSubjType[c] != db->m_valnRespType[i] ||
            db->m_valnConsSubj[c] != db->m_valnRespSeq[i])
          continue;
        // With lower 2.0 and upper 1e30, a constraint with a negative multiplier gets the bound
        // 2.0 and one on the upper side keeps its own. A NaN also fails the test below and changes
        // nothing.
        const double value = db->m_valnConsMult[c] < 0 ? lower[i] : upper[i]; // side 0 is upper
        if (std::fabs(value) < kKeepBound)
          db->m_valdConsBound[c] = value;
      }
  });
}
