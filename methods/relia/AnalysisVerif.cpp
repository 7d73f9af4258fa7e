/*
 * Runs the real analysis on a set of designs and evaluates the objective and constraint of each. A
 * first loop expands the independent values into full design vectors, the matrices then pass
 * through expansion, analysis and reduction as a whole, and a second loop evaluates design by
 * design. The evaluation works on the current design stored in db, so both loops overwrite it and
 * it holds the last design on return.
 */
#include "relia/AnalysisVerif.h"

#include "evalkit/Analysis.h"
#include "evalkit/ConstrBounds.h"
#include "evalkit/CurrentDesign.h"
#include "evalkit/IndParts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "relia/ReliaEntries.h"
#include "runstore/CDB.h"

void AnalysisVerif(CDB* db, CMatrix<double>& X, std::valarray<double>& a,
                   std::valarray<double>& b, int parallel, int keepFiles, int nProcesses,
                   int nAnalysis, std::string& s1, std::string& s2,
                   std::valarray<double>& objective, std::valarray<double>& constraint,
                   CMatrix<double>& Xfull, CMatrix<double>& R, bool flag) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    const std::string dvFile = db->m_Task.DVTransferFile;
    const std::string respFile = db->m_Task.RespTransferFile;
    const std::string program = db->m_Task.AnalysisProgram;
    const std::string args = db->m_Task.ProgramArguments;
    const uint32_t nDesigns = X.cols();
    const std::size_t nInd = db->m_valdIDVar.size();
    if (X.rows() < nInd) {
      LError("The designs to verify hold %u values; the task has %zu independent design\n",
             X.rows(), nInd);
      LPrint("       variables.\n");
      throw CInvalidArgument(__FILE__, __LINE__);
    }
    Xfull = CMatrix<double>(uint32_t(db->m_valnDVarSeq.size()), nDesigns, 0.0);
    R = CMatrix<double>(uint32_t(db->m_valnRespSeq.size()), nDesigns, 0.0);
    objective.resize(nDesigns);
    objective = 0.0;
    constraint.resize(nDesigns);
    constraint = 0.0;

    std::valarray<double> x, r;
    for (uint32_t j = 0; j < nDesigns; ++j) {
      X.column(j, x);
      // Rows of X beyond the first nInd are ignored. x is then reused: SetXVector fills it with
      // the full vector, which needs the dependent variables evaluated first.
      db->m_valdIDVar = x[std::slice(0, nInd, 1)];
      EvalDependentDVs(*db);
      SetXVector(db->m_valdIDVar, db->m_valdLDVar, db->m_valdSDVar, db->m_valdCDVar,
                 db->m_valnDVarSeq, db->m_valnDVarType, x);
      Xfull.ReplaceCol(j, x);
    }

    CMatrix<double> Xa, Ra;
    AdjustDVsMatrices(db, Xfull, R, Xa, Ra, false);
    if (parallel == 1)
      AnalysePar(Xa, Ra, s1, s2, dvFile, respFile, program, args, nProcesses, flag, "", 0);
    else
      Analysis(Xa, Ra, dvFile, respFile, program, args, keepFiles, nAnalysis, -1);
    AdjustRespsMatrices(db, Xa, Xfull, Ra, R, -1);
    // Has to precede EvalCurrentConstr in the loop below, which is handed nothing but db.
    AdjustConstrBoundsResps(db, a, b);

    for (uint32_t j = 0; j < nDesigns; ++j) {
      // db still holds the last design of the first loop, so each design's variables are loaded
      // again before its responses are evaluated.
      Xfull.column(j, x);
      ExtractAllTypeDV(x, db->m_valnDVarSeq, db->m_valnDVarType, db->m_valdIDVar,
                       db->m_valdCDVar, db->m_valdLDVar, db->m_valdSDVar);
      R.column(j, r);
      ExtractIndResp(r, db->m_valnRespSeq, db->m_valnRespType, db->m_valdIResp);
      EvalDependentResps(*db);
      constraint[j] = EvalCurrentConstr(*db);
      objective[j] = EvalCurrentObj(*db, db->m_valdObjWorst);
      // Puts the linked and synthetic responses, evaluated just above, back into the design's
      // column of R.
      SetRVector(db->m_valdIResp, db->m_valdLResp, db->m_valdSResp, db->m_valnRespSeq,
                 db->m_valnRespType, r);
      R.ReplaceCol(j, r);
    }
  });
}
