/*
 * Builds the per-run tables of random variables and random responses from the problem copy. Sizes
 * come from the task's counts, and the laws and bounds from its parallel arrays.
 */
#include "relia/ReliaTables.h"

#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/RandRespModules.h"
#include "runstore/CDB.h"

void RandVarsOfTask(CDB* db, std::valarray<CRandVar>& table) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    const std::size_t n = db->m_Task.NumRandomDV;
    // Variable k takes code k, so too few codes would read past the array; surplus codes are
    // ignored.
    if (db->m_valnDVarRBODists.size() < n) {
      LError("The task has %zu random design variables but %zu distribution codes.\n", n,
             db->m_valnDVarRBODists.size());
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    table.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
      table[k] = CRandVar();
      table[k].m_nType = db->m_valnDVarRBODists[k];
      if (table[k].m_nType == CRandVar::kWeibull)
        table[k].m_dParams[0] = 0.0; // the location
    }
  });
}

void RandRespsOfTask(CDB* db, std::valarray<CRandResp>& table) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    const int stored = int(db->m_Task.NumRandomResp);
    // A stored count of 4 gives 3 records. Counts of 1 and below give an empty table, and the test
    // keeps stored - 1 from turning negative and wrapping to a huge size.
    table.resize(stored > 1 ? std::size_t(stored - 1) : 0);
    for (CRandResp& r : table)
      r = CRandResp();
    SetRandRespsConstrParams(db->m_valnRespRBOIndices, db->m_valnRespRBOParams, db->m_valnRespSeq,
                             db->m_valnRespType, db->m_valdConsBound, db->m_valdConsScale,
                             db->m_valnConsMult, db->m_valnConsSubj, db->m_valnConsSubjType, table);
  });
}
