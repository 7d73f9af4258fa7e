/*
 * Computes the worst objective values from the problem copy's current design and saves them in the
 * task's objective record, holding one lock throughout.
 */
#include "evalkit/WorstObjectives.h"

#include "evalkit/Measures.h"
#include "evalkit/RecordIO.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "session/CLock.h"
#include "tables/CDObj.h"

void StoreWorstObjectives(int task, CDB& db) {
  morv::Relog(__FILE__, __LINE__, [&] {
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    SetWorstObj(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp,
                db.m_valdSResp, db.m_valnObjWorstDefined, db.m_valnObjSubj, db.m_valnObjSubjType,
                db.m_valdObjWorst);
    CDObj table(pod);
    table.TaskID = task;
    // Read before SetWorst, so the new worst values go into the stored record, not a blank one.
    if (!evalkit::Read(table))
      throw CGetObject(__FILE__, __LINE__);
    table.SetWorst(db.m_valdObjWorst);
    evalkit::Write(table);
  });
}
