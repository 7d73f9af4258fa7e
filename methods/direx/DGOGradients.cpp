// The gradient work of the direct gradient module: finite-difference
// designs, gradients of the independent responses (finite differences or the
// user's program, reused at efficiency levels above 0), the chain through
// linked and synthetic entries into the objective and active-constraint
// gradients in WK, the linear approximation record, and the
// finite-difference designs offered as best designs.
//
// WK layout written for the optimizer: WK[0 .. NDV-1] the objective
// gradient; for the j-th active constraint (j from 0, in the order of the
// numbers at the start of IWK) WK[NDV*(j+1) .. NDV*(j+2)-1].
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "MorvCodes.h"
#include "direx/DGOState.h"
#include "evalkit/ApproxModel.h"
#include "evalkit/GradientChain.h"
#include "evalkit/IndParts.h"
#include "evalkit/ResultRecords.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CMUtil.h"
#include "results/CDPoint.h"
#include "results/CRApproxMod.h"
#include "runstore/CDB.h"
#include "runstore/CKEPErr.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace direx::detail {

namespace {

// The target takes the source's length before the assignment, so the lengths may differ on entry.
// Both must be different objects: resize resets the elements, and a self-copy would end up all
// zeros.
void Copy(std::valarray<double>& to, const std::valarray<double>& from) {
  to.resize(from.size());
  to = from;
}

// The switch is evaluated by the caller, so each call picks its own debug level; an empty array
// prints nothing, not even its title.
void DumpIf(bool on, const char* title, const std::valarray<double>& v) {
  if (on && v.size())
    CDebugUtil::DumpDoubleArray(title, fMLog, v);
}

void DumpListIf(bool on, const char* title, const std::vector<int>& v) {
  if (on && !v.empty())
    CDebugUtil::DumpIntegerVector(title, fMLog, v);
}

void DumpMatrixIf(bool on, const char* title, const CMatrix<double>& m) {
  if (on && m.rows() && m.cols())
    CDebugUtil::DumpDoubleMatrix(title, fMLog, m, 0, 0);
}

// A matrix made empty (0 x 0): nothing to analyse.
void Empty(CMatrix<double>& m) {
  if (m.rows() || m.cols())
    m = CMatrix<double>();
}

// A matrix that already has the wanted shape keeps its old contents, so callers must overwrite the
// cells they need. SetupFiniteDiff relies on this for the leading columns it leaves alone.
void Reshape(CMatrix<double>& m, std::size_t rows, std::size_t cols) {
  if (m.rows() != rows || m.cols() != cols)
    m = CMatrix<double>(uint32_t(rows), uint32_t(cols));
}

std::size_t NIResp(const CDB& db) { return db.m_valdIResp.size(); }

// The efficiency counter after a request: raised after fresh gradients when
// reuse is on, raised and wrapped to 0 at k after a reused one.
void AdvanceCounter(const CDB& db, bool fresh) {
  State& s = S();
  // Zero means fresh gradients are due, any other value means the kept ones serve. With k = 3 the
  // counter runs 0 (fresh) to 1, 1 (reused) to 2, 2 (reused) to 3 and so back to 0: one
  // calculation serves three requests. At level 0 or below the counter is not touched.
  const int k = EfficiencyLevel(db);
  if (k <= 0)
    return;
  ++s.effCounter;
  if (!fresh && s.effCounter >= k)
    s.effCounter = 0;
}

// Locates the design about which gradients are wanted among the stored
// points and makes its values the current ones.
void LoadGradientPoint(int task, CDB& db) {
  State& s = S();
  POD* pod = RunDatabase();
  CDPoint point(pod);
  const int id = point.FindDesign(task, db.m_valdIDVar, s.searchStart);
  if (id < 0)
    throw CObjectNotFound(__FILE__, __LINE__);
  // The index found becomes the start of the next search, so a later call does not begin again
  // from the old position.
  s.searchStart = id;
  point.TaskID = task;
  point.PointID = id;
  {
    CLock lock(pod, 0);
    CTimedStretch reading(dbReadTime);
    if (!point.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  // The stored values replace the current independent, linked and synthetic ones. Constants are
  // not read from the point, so those in the run copy stay in force.
  point.GetIndDV(db.m_valdIDVar);
  point.GetLinkDV(db.m_valdLDVar);
  point.GetSynDV(db.m_valdSDVar);
  point.GetIndResp(db.m_valdIResp);
  point.GetLinkResp(db.m_valdLResp);
  point.GetSynResp(db.m_valdSResp);
  if (db.m_nDebug > 1) {
    LPrint("Point about which gradients are calculated --\n");
    DumpIf(true, "Independent Design Variables", db.m_valdIDVar);
    DumpIf(true, "Linked Design Variables", db.m_valdLDVar);
    DumpIf(true, "Synthetic Design Variables", db.m_valdSDVar);
    DumpIf(true, "Constant Design Variables", db.m_valdCDVar);
    DumpIf(true, "Independent Responses", db.m_valdIResp);
    DumpIf(true, "Linked Responses", db.m_valdLResp);
    DumpIf(true, "Synthetic Respones", db.m_valdSResp); // the log's own spelling
  }
}

void CollectAllActives(CDB& db) {
  // The lists are built up by the calls below, so leftovers of an earlier request have to go
  // first.
  for (std::vector<int>* list : {&db.m_vnActIndResp, &db.m_vnActLinkDVar, &db.m_vnActLinkResp,
                                 &db.m_vnActSynDVar, &db.m_vnActSynResp})
    list->clear();
  // Starts from the subjects named directly by the objective and by the active constraints, whose
  // numbers are the first NAC entries of IWK.
  CollectActives(db.m_valnIWK, db.m_vnIPRM[kIprmNAC], db.m_valnObjSubj, db.m_valnObjSubjType,
                 db.m_valnConsSubj, db.m_valnConsSubjType, db.m_vnActLinkDVar, db.m_vnActSynDVar,
                 db.m_vnActIndResp, db.m_vnActLinkResp, db.m_vnActSynResp);
  // Dependents are expanded from the outside in: synthetic responses, then linked responses, then
  // synthetic variables. An entry can thus add subjects to lists that are still to be expanded.
  // CalcGradients works through the same kinds in the reverse order.
  SortActives(db.m_vnActSynResp, db.m_mnRespSynSubj, db.m_mnRespSynType, db.m_vnActLinkDVar,
              db.m_vnActSynDVar, db.m_vnActIndResp, db.m_vnActLinkResp);
  SortActives(db.m_vnActLinkResp, db.m_mnRespLinkSubj, db.m_mnRespLinkType, db.m_vnActLinkDVar,
              db.m_vnActSynDVar, db.m_vnActIndResp, db.m_vnActLinkResp);
  SortActives(db.m_vnActSynDVar, db.m_mnDVarSynSubj, db.m_mnDVarSynType, db.m_vnActLinkDVar,
              db.m_vnActSynDVar, db.m_vnActIndResp, db.m_vnActLinkResp);
  // These two kinds are not expanded further, but several dependents can name the same entry, so
  // duplicates are removed here. The position in the independent response list is also the row
  // number in the matrix A.
  CMUtil::SortUnique(db.m_vnActLinkDVar);
  CMUtil::SortUnique(db.m_vnActIndResp);
  const bool on = db.m_nDebug > 2;
  DumpListIf(on, "Active Linked DVar Indices", db.m_vnActLinkDVar);
  DumpListIf(on, "Active Synthetic DVar Indices", db.m_vnActSynDVar);
  DumpListIf(on, "Active Ind. DResp Indices", db.m_vnActIndResp);
  DumpListIf(on, "Active Linked DResp Indices", db.m_vnActLinkResp);
  DumpListIf(on, "Active Synthetic DResp Indices", db.m_vnActSynResp);
}

void CheckWorkArray(const CDB& db) {
  const State& s = S();
  // One block of NDV numbers for the objective and one per active constraint: NDV = 4 with 3
  // active constraints needs 4 * (3 + 1) = 16 doubles. The test runs at request time, before
  // designs are set up and before CalcGradients writes into WK.
  const long need = long(s.NDV) * (long(db.m_vnIPRM[kIprmNAC]) + 1);
  if (long(s.NRWK) >= need)
    return;
  LError("KEP real working array is sized as %d double words and requires %d\n", s.NRWK,
         int(need));
  LPrint("     double words!\n");
  throw CKEPErr(__FILE__, __LINE__);
}

// Writes the linear approximation of the independent responses about the
// current design: r(x) = r0 + G (x - x0), as constant and linear terms.
void IndRespGradsIntoApprox(int task, CMatrix<double>& G) {
  CDB& db = RunCopy();
  const State& s = S();
  DumpMatrixIf(db.m_nDebug > 1, "Gradients of Independent Responses", G);
  // G has a row per independent response and a column per variable; the coefficients are stored
  // the other way round, a row per model term and a column per response. x0 and r0 are the current
  // values in the run copy, so a caller must have recalled them first.
  const std::size_t ndv = std::size_t(s.NDV), nresp = NIResp(db);
  CMatrix<int> model;
  CMatrix<double> coeff;
  {
    CTimedStretch building(mbuildTime);
    std::valarray<int> exponents;
    // The linear model is asked for with NDV + 1 terms. The loop below fills row 0 as the constant
    // and row i + 1 as the linear term of variable i, so the term order of the model must agree
    // with that.
    const int m = DefineApproxModel(s.NDV, s.NDV + 1, kModelLinear, 0, false, exponents);
    if (m <= 0)
      throw CInvalidArgument(__FILE__, __LINE__);
    model = CMatrix<int>(uint32_t(ndv), uint32_t(m), exponents, true);
    coeff = CMatrix<double>(uint32_t(m), uint32_t(nresp));
    for (std::size_t k = 0; k < nresp; ++k) {
      auto g = G.row(uint32_t(k));
      // The constant is moved from the design point to the origin: with r0 = 10, slope 2 and x0 =
      // 3 it becomes 10 - 2 * 3 = 4, and the model gives 4 + 2 * 3 = 10 again at the design point.
      double c0 = db.m_valdIResp[k];
      for (std::size_t i = 0; i < ndv; ++i) {
        c0 -= g[i] * db.m_valdIDVar[i];
        coeff.row(uint32_t(i + 1))[k] = g[i];
      }
      coeff.row(0)[k] = c0;
    }
  }
  POD* pod = RunDatabase();
  CLock lock(pod, 0);
  CRApproxMod record(pod);
  record.TaskID = task;
  record.SetModel(model);
  record.SetCoeff(coeff);
  CTimedStretch writing(dbWriteTime);
  record.PutObject();
}

// Rows of the active independent responses out of the full gradients.
void ActiveRows(const CDB& db, CMatrix<double>& full, CMatrix<double>& A) {
  // Row j of A belongs to the j-th entry of the active list, not to response j. With active
  // responses 2 and 5, A receives rows 2 and 5 of the full matrix as its rows 0 and 1.
  for (std::size_t j = 0; j < db.m_vnActIndResp.size(); ++j) {
    const int k = db.m_vnActIndResp[j];
    if (k < 0 || std::size_t(k) >= full.rows())
      throw CInvalidSubject(__FILE__, __LINE__);
    std::valarray<double> row;
    full.row(uint32_t(k), row);
    A.ReplaceRow(uint32_t(j), row);
  }
}

void CalcIndRespGrads(int task, CMatrix<double>& R, std::valarray<double>& perturb,
                      CMatrix<double>& A, bool reuse) {
  CDB& db = RunCopy();
  State& s = S();
  {
    CTimedStretch timing(gradTime);
    // Gradients of all independent responses are calculated and kept in the state, not just the
    // active ones, because a later request that reuses them may have a different active set. With
    // reuse, R and perturb are not looked at and may be empty.
    if (!reuse) {
      const std::size_t ndv = std::size_t(s.NDV), nresp = NIResp(db);
      const bool central = GradMethod(db) == kGradCentral;
      s.fdGrads = CMatrix<double>(uint32_t(nresp), uint32_t(ndv));
      std::valarray<double> column, r(0.0, nresp);
      // One-sided difference quotient of response k in design column c, against the current
      // response value. Dividing by the signed step makes backward steps come out with the right
      // sign. A column without a design or without a perturbation is refused.
      const auto quotient = [&](std::size_t c, std::size_t k) {
        if (c >= R.cols() || c >= perturb.size())
          throw CInvalidArgument(__FILE__, __LINE__);
        R.column(uint32_t(c), column);
        ExtractIndResp(column, db.m_valnRespSeq, db.m_valnRespType, r);
        return (r[k] - db.m_valdIResp[k]) / perturb[c];
      };
      for (std::size_t i = 0; i < ndv; ++i) {
        // Central differences use two neighbouring columns per variable, 2i and 2i + 1, in the
        // order in which SetupFiniteDiff fills them from column 0.
        const std::size_t c = central ? 2 * i : i;
        for (std::size_t k = 0; k < nresp; ++k) {
          double d = quotient(c, k);
          // The mean of the two one-sided quotients is the central difference when the steps are
          // equal and opposite. For r0 = 4 with 4.41 at +0.1 and 3.61 at -0.1 the quotients are
          // 4.1 and 3.9, and the gradient is 4.0.
          if (central)
            d = (d + quotient(c + 1, k)) * 0.5;
          s.fdGrads.row(uint32_t(k))[i] = d;
        }
      }
    }
    ActiveRows(db, s.fdGrads, A);
  }
  if (db.m_nDebug > 1 && !db.m_vnActIndResp.empty()) {
    CDebugUtil::DumpIntegerVector("Active Independent Response Indices", fMLog, db.m_vnActIndResp);
    DumpMatrixIf(true, "Gradients of Active Independent Responses", A);
  }
  // Reused gradients belong to an earlier design, so they write no new approximation record about
  // the current one.
  if (!reuse)
    IndRespGradsIntoApprox(task, s.fdGrads);
}

// Column positions of the independent design variables in a row of user
// gradients (one column per entry of the full design vector).
void UserRowInto(const CDB& db, CMatrix<double>& R, std::size_t r, CMatrix<double>& to,
                 std::size_t row) {
  if (r >= R.rows() || R.cols() < db.m_valnDVarType.size())
    throw CInvalidArgument(__FILE__, __LINE__);
  auto from = R.row(uint32_t(r));
  auto dest = to.row(uint32_t(row));
  // Columns of linked, synthetic and constant entries are skipped, and an independent entry goes
  // to its own sequence number. With types 20, 23, 20 and sequence numbers 0, 0, 1, columns 0 and
  // 2 land in positions 0 and 1.
  for (std::size_t c = 0; c < db.m_valnDVarType.size(); ++c)
    if (db.m_valnDVarType[c] == kIndDVar)
      dest[std::size_t(db.m_valnDVarSeq[c])] = from[c];
}

// Used at efficiency level 0, where GradientRequest asked the user for the active responses alone:
// row j of R is already the j-th active response and maps straight to row j of A.
void ExtractIndRespGrad(CMatrix<double>& R, CMatrix<double>& A) {
  const CDB& db = RunCopy();
  for (std::size_t j = 0; j < A.rows(); ++j)
    UserRowInto(db, R, j, A, j);
}

// Used when the efficiency level is not 0. GradientRequest then asked for all independent
// responses, so row k of R is response k. The whole set is kept in the state and A is picked out
// of it; with reuse R is empty and not read.
void ExtractRetrieveIndRespGrad(CMatrix<double>& R, CMatrix<double>& A, bool reuse) {
  const CDB& db = RunCopy();
  State& s = S();
  if (!reuse) {
    s.userGrads = CMatrix<double>(uint32_t(NIResp(db)), uint32_t(s.NDV));
    for (std::size_t k = 0; k < NIResp(db); ++k)
      UserRowInto(db, R, k, s.userGrads, k);
  }
  ActiveRows(db, s.userGrads, A);
}

// Names the subject of a constraint in the zero-gradient message.
void SubjectText(int task, int type, int index, std::string& kind, std::string& name) {
  // The order follows the subject type codes from 20 to 26, so type - 20 is the index: type 24
  // gives entry 4, "IDResp".
  static const char* const kKinds[] = {"IDVar", "LDVar", "SDVar", "CDVar",
                                       "IDResp", "LDResp", "SDResp"};
  // An unknown type leaves both strings as they came in, and the message is printed without a kind
  // and name.
  if (type < kFirstDVarType || type > kLastRespType)
    return;
  POD* pod = RunDatabase();
  CLock lock(pod, 0);
  CDVar vars(pod);
  CDResp resps(pod);
  vars.TaskID = resps.TaskID = task;
  {
    CTimedStretch reading(dbReadTime);
    if (!vars.GetObject() || !resps.GetObject())
      throw CGetObject(__FILE__, __LINE__);
  }
  kind = kKinds[type - kFirstDVarType];
  name = type <= kLastDVarType ? vars.GetName(type, index) : resps.GetName(type, index);
}

// Carries the gradients from the inside out: linked variables, synthetic variables, linked
// responses, synthetic responses, then objective and constraints. Each stage takes the matrices of
// the stages before it, so the order is fixed. A holds the active independent responses in list
// order. Returns false, with the stop code set and WK left unwritten, when a violated constraint
// has a zero gradient.
bool CalcGradients(int iteration, CMatrix<double>& A) {
  CDB& db = RunCopy();
  const State& s = S();
  RunDatabase();
  const std::size_t ndv = std::size_t(s.NDV);
  const int igrad = GradMethod(db);
  const double fdch = db.m_vdRPRM[kRprmFDCH], fdchm = db.m_vdRPRM[kRprmFDCHM];
  const bool on = db.m_nDebug > 2;
  // The matrices start with no rows and NDV columns, so a kind without active entries is still
  // passed on as a valid, empty matrix.
  CMatrix<double> linkDV(0, uint32_t(ndv)), synDV(0, uint32_t(ndv)), linkResp(0, uint32_t(ndv)),
      synResp(0, uint32_t(ndv));
  if (!db.m_vnActLinkDVar.empty()) {
    EvalLinkDVGrad(db.m_vnActLinkDVar, db.m_valnDVarLinkRef, db.m_mnDVarLinkSubj,
                   db.m_mnDVarLinkType, db.m_vnLinkIDs, db.m_mdLinkCoef, linkDV);
    DumpMatrixIf(on, "Gradients of Linked Design Variables", linkDV);
  }
  if (!db.m_vnActSynDVar.empty()) {
    EvalSynDVGrad(igrad, fdch, fdchm, db.m_vnActSynDVar, db.m_vnActLinkDVar, db.m_valnDVarSynRef,
                  db.m_mnDVarSynSubj, db.m_mnDVarSynType, db.m_mnDVarSynLen, linkDV,
                  db.m_vnEqnIDs, db.m_vstrEqnName, db.m_valdIDVar, db.m_valdLDVar,
                  db.m_valdSDVar, db.m_valdCDVar, db.m_valdLower, db.m_valdUpper,
                  db.m_valdLinkLower, db.m_valdLinkUpper, synDV);
    DumpMatrixIf(on, "Gradients of Synthetic Design Variables", synDV);
  }
  if (!db.m_vnActLinkResp.empty()) {
    EvalLinkRespGrad(db.m_vnActLinkResp, db.m_vnActSynDVar, db.m_vnActLinkDVar, db.m_vnActIndResp,
                     db.m_valnRespLinkRef, db.m_mnRespLinkSubj, db.m_mnRespLinkType,
                     db.m_vnLinkIDs, linkDV, synDV, A, db.m_mdLinkCoef, linkResp);
    DumpMatrixIf(on, "Gradients of Linked Responses", linkResp);
  }
  if (!db.m_vnActSynResp.empty()) {
    EvalSynRespGrad(igrad, fdch, fdchm, db.m_vnActSynResp, db.m_vnActIndResp, db.m_vnActLinkResp,
                    db.m_vnActSynDVar, db.m_vnActLinkDVar, db.m_valnRespSynRef,
                    db.m_mnRespSynSubj, db.m_mnRespSynType, db.m_mnRespSynLen, linkDV, synDV, A,
                    linkResp, db.m_vnEqnIDs, db.m_vstrEqnName, db.m_valdIDVar, db.m_valdLDVar,
                    db.m_valdSDVar, db.m_valdCDVar, db.m_valdIResp, db.m_valdLResp,
                    db.m_valdSResp, db.m_valdLower, db.m_valdUpper, db.m_valdLinkLower,
                    db.m_valdLinkUpper, db.m_valdSynLower, db.m_valdSynUpper, synResp);
    DumpMatrixIf(on, "Gradients of Synthetic Responses", synResp);
  }
  std::valarray<double> objGrad(0.0, ndv);
  CalcObjGrad(s.NDV, db.m_valnObjSubj, db.m_valnObjSubjType, db.m_valnObjGoal,
              db.m_valdObjWeight, db.m_valdObjWorst, db.m_vdTargetCoef, db.m_vnActLinkDVar,
              db.m_vnActSynDVar, db.m_vnActIndResp, db.m_vnActLinkResp, db.m_vnActSynResp,
              linkDV, synDV, A, linkResp, synResp, objGrad);
  DumpIf(db.m_nDebug > 1, "Objective Function Gradient", objGrad);
  const std::size_t nac = std::size_t(std::max(db.m_vnIPRM[kIprmNAC], 0));
  CMatrix<double> consGrads{uint32_t(ndv), uint32_t(nac)};
  // The result is 0 when all is well, otherwise the number of the offending constraint counted
  // from 1.
  const int zero = CalcConsGrads(
      db.m_valnConsSubj, db.m_valnConsSubjType, db.m_valnConsMult, db.m_valdConsScale,
      db.m_vnActLinkDVar, db.m_vnActSynDVar, db.m_vnActIndResp, db.m_vnActLinkResp,
      db.m_vnActSynResp, linkDV, synDV, A, linkResp, synResp, db.m_valnIWK, consGrads,
      db.m_valdConsValue, db.m_vdRPRM[kRprmCTMIN]);
  DumpMatrixIf(db.m_nDebug >= 2, "Gradients of Constraints", consGrads);
  if (zero == 0) {
    for (std::size_t i = 0; i < ndv; ++i)
      db.m_valdWK[i] = objGrad[i];
    // Each constraint is a column of the matrix and becomes a contiguous block behind the
    // objective. With NDV = 3, the second active constraint (j = 1) starts at 3 * 2 = 6, and its
    // last component is WK[8].
    for (std::size_t j = 0; j < nac; ++j) {
      auto column = consGrads.column(uint32_t(j));
      for (std::size_t i = 0; i < ndv; ++i)
        db.m_valdWK[ndv * (j + 1) + i] = column[i];
    }
    return true;
  }
  // The arrays count from 0, while the message and the stop code take the constraint number
  // counted from 1.
  const std::size_t c = std::size_t(zero - 1);
  const int type = db.m_valnConsSubjType[c], index = db.m_valnConsSubj[c];
  std::string kind, name;
  SubjectText(s.task, type, index, kind, name);
  LError("A violated constraint has a gradient of zero!\n");
  LPrint("     Constraint %d, subject type is %s name is %s\n", zero, kind.c_str(), name.c_str());
  SetStopCode(s.task, db.m_vnIPRM[kIprmStatus], db.m_vdRPRM[kRprmCTMIN], zero, type, index,
              iteration, db.m_vnIPRM[kIprmITMAX], 0);
  return false;
}

} // namespace

namespace {

// Copies each pair's current values aside (save) or back.
void SaveRecall(bool save, std::initializer_list<std::pair<std::valarray<double>*, std::valarray<double>*>> pairs) {
  for (auto [current, kept] : pairs)
    save ? Copy(*kept, *current) : Copy(*current, *kept);
}

} // namespace

// GradientRequest saves and GradientsArrived recalls, so evaluations in between may change the
// current values. There is a single set of saved values: a second save replaces the first, and a
// recall can be repeated.
void SaveRecallGlobDVs(bool save) {
  CDB& db = RunCopy();
  State& s = S();
  SaveRecall(save, {{&db.m_valdIDVar, &s.ind}, {&db.m_valdLDVar, &s.link},
                    {&db.m_valdSDVar, &s.syn}, {&db.m_valdCDVar, &s.constant}});
}

// Counterpart for the responses. The finite-difference path needs it because the base response
// values enter the difference quotients; the path with user gradients saves and recalls the
// variables alone.
void SaveRecallGlobResps(bool save) {
  CDB& db = RunCopy();
  State& s = S();
  SaveRecall(save, {{&db.m_valdIResp, &s.iresp}, {&db.m_valdLResp, &s.lresp},
                    {&db.m_valdSResp, &s.sresp}});
}

void SetupFiniteDiff(int start, CMatrix<double>& X, std::valarray<double>& perturb) {
  CDB& db = RunCopy();
  const State& s = S();
  // Completing a perturbed design overwrites the linked and synthetic values, so those of the base
  // design are set aside and put back at the end.
  const std::valarray<double> link = db.m_valdLDVar, syn = db.m_valdSDVar;
  const bool central = GradMethod(db) == kGradCentral;
  // The first start columns are left to the caller, and their perturbations are not set here. With
  // NDV = 3, central differences and start = 1 there are 7 columns, and variable i occupies
  // columns 1 + 2i and 2 + 2i.
  const std::size_t first = std::size_t(std::max(start, 0));
  const std::size_t cols = std::size_t(s.NDV) * (central ? 2 : 1) + first;
  Reshape(X, std::size_t(s.NDVTOT), cols);
  if (perturb.size() != cols)
    perturb.resize(cols, 0.0);
  const double fdch = db.m_vdRPRM[kRprmFDCH], fdchm = db.m_vdRPRM[kRprmFDCHM];
  std::size_t column = first;
  std::valarray<double> full;
  for (std::size_t i = 0; i < std::size_t(s.NDV); ++i) {
    const double x = db.m_valdIDVar[i];
    for (int side = 0; side < (central ? 2 : 1); ++side, ++column) {
      const double step =
          FDStep(x, db.m_valdLower[i], db.m_valdUpper[i], fdch, fdchm, side == 1);
      db.m_valdIDVar[i] = x + step;
      // Linked and synthetic entries depend on the variable just moved; they must be recalculated
      // before the full design vector is put together, or the column would mix two designs.
      CompleteLinksSynth(db);
      SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                 db.m_valnDVarSeq, db.m_valnDVarType, full);
      X.ReplaceCol(uint32_t(column), full);
      // The signed step is recorded next to its column, since CalcIndRespGrads divides by it.
      perturb[column] = step;
    }
    // Restored from the saved value, not by subtracting the step, which could leave a rounding
    // error. The next variable then starts from the exact base design.
    db.m_valdIDVar[i] = x;
  }
  Copy(db.m_valdLDVar, link);
  Copy(db.m_valdSDVar, syn);
}

Next GradientRequest(int task, CMatrix<double>& X, CMatrix<double>& R,
                     std::valarray<int>& flags, std::valarray<int>& gradList) {
  CDB& db = RunCopy();
  State& s = S();
  // First half of a gradient step; GradientsArrived is the second. The result carries the request
  // code for the caller and, where it is set, whether kept gradients are reused. X and R made
  // empty mean there is nothing to evaluate. In batch mode the current values are taken as they
  // stand and no point is loaded.
  const bool batch = IsBatch(db);
  const int k = EfficiencyLevel(db), igrad = GradMethod(db);
  if (batch) {
    Empty(X);
    Empty(R);
  } else {
    LoadGradientPoint(task, db);
  }
  // The target coefficients below are worked out from the current values, so the point has to be
  // loaded before them. The active lists made here must stay unchanged until GradientsArrived,
  // which sizes A by them.
  CollectAllActives(db);
  db.m_vdTargetCoef.clear();
  TargetCoef(db.m_valnObjSubj, db.m_valnObjSubjType, db.m_valnObjGoal, db.m_valdObjTarget,
             db.m_valdObjWeight, db.m_valnObjWorstDefined, db.m_valdObjWorst, db.m_valdIDVar,
             db.m_valdLDVar, db.m_valdSDVar, db.m_valdIResp, db.m_valdLResp, db.m_valdSResp,
             db.m_vdTargetCoef);
  if (db.m_nDebug > 2 && !db.m_vdTargetCoef.empty())
    CDebugUtil::DumpDoubleVector("Target Objective Coefficients", fMLog, db.m_vdTargetCoef);
  CheckWorkArray(db);

  if (igrad == kGradUser) {
    if (s.effCounter != 0) {
      Empty(X);
      Empty(R);
      --nNumGradCalc; // a reused gradient is no request
    } else {
      const std::vector<int>& active = db.m_vnActIndResp;
      // When the gradients will be reused, all independent responses are requested, as other ones
      // may be active next time; otherwise the active ones are enough. The rows of R follow this
      // list, and the two extraction routines depend on that.
      if (k != 0) {
        gradList.resize(NIResp(db));
        for (std::size_t i = 0; i < gradList.size(); ++i)
          gradList[i] = int(i);
      } else {
        gradList.resize(active.size());
        std::copy(active.begin(), active.end(), std::begin(gradList));
      }
      Reshape(X, std::size_t(s.NDVTOT), 1);
      std::valarray<double> full;
      SetXVector(db.m_valdIDVar, db.m_valdLDVar, db.m_valdSDVar, db.m_valdCDVar,
                 db.m_valnDVarSeq, db.m_valnDVarType, full);
      X.ReplaceCol(0, full);
      // One row per requested response and one column per entry of the full design vector,
      // although UserRowInto reads the independent columns alone.
      Reshape(R, gradList.size(), std::size_t(s.NDVTOT));
    }
    SaveRecallGlobDVs(true);
    return {kReqGradients, s.effCounter != 0};
  }
  if (batch) {
    SaveRecallGlobDVs(true);
    SaveRecallGlobResps(true);
    return {kReqEvalDesign};
  }
  if (s.effCounter != 0) {
    Empty(X);
    Empty(R);
    --nNumGradCalc;
  } else {
    SetupFiniteDiff(0, X, s.perturb);
    DumpMatrixIf(db.m_nDebug > 2, "Gradient design points", X);
    DumpIf(db.m_nDebug > 2, "Perturbations", s.perturb);
    // The rows have to hold independent, linked and synthetic responses together, one column per
    // finite-difference design.
    if (R.cols() != X.cols())
      R = CMatrix<double>(uint32_t(NIResp(db) + db.m_valdLResp.size() + db.m_valdSResp.size()),
                          X.cols());
    flags.resize(X.cols());
    // The scalar is assigned to all elements, so the array must have its final length first; the
    // setting is the same for the whole set of designs.
    flags = FDSave(db) ? 0 : 1;
    if (igrad == kGradForward) {
      // 0 announces that forward-difference steps lie in the export array. GradientsArrived
      // answers by copying them back and setting -2, so they are taken over once. Central
      // differences set -1 and keep the steps in the state.
      CDB::m_nGradsCalc = 0;
      CDB::m_valdPerturbExport.resize(s.perturb.size());
      CDB::m_valdPerturbExport = s.perturb;
    } else {
      CDB::m_nGradsCalc = -1;
    }
  }
  // Saved after SetupFiniteDiff has put the base design back, so a perturbed design is never what
  // gets saved.
  SaveRecallGlobDVs(true);
  SaveRecallGlobResps(true);
  return {kReqEvalDesign, s.effCounter != 0};
}

bool GradientsArrived(int code, int task, std::valarray<int>& ids, std::valarray<double>& obj,
                      std::valarray<double>& con, CMatrix<double>& X, CMatrix<double>& R) {
  CDB& db = RunCopy();
  State& s = S();
  const int k = EfficiencyLevel(db);
  // Sized by the active list of the preceding request; row j is filled with the j-th active
  // independent response on all paths below.
  CMatrix<double> A(uint32_t(db.m_vnActIndResp.size()), uint32_t(s.NDV));
  if (code == kReqEvalDesign) {
    // The evaluation may have changed the current values, and the base design and its responses
    // are needed for the quotients, the approximation record and the chain in CalcGradients.
    SaveRecallGlobDVs(false);
    SaveRecallGlobResps(false);
    if (s.effCounter == 0) {
      // A batch run gets no designs from GradientRequest; the matrices kept in the state take the
      // place of the caller's.
      if (IsBatch(db)) {
        X = s.batchX;
        R = s.batchR;
        const std::size_t n = s.batchIds.size() ? s.batchIds.size() - 1 : 0;
        std::valarray<bool> failed(false, s.batchFailed.size() ? s.batchFailed.size() - 1 : 0);
        for (std::size_t i = 0; i < failed.size(); ++i)
          failed[i] = s.batchFailed[i + 1];
        db.m_valbFailed.resize(failed.size());
        db.m_valbFailed = failed;
        ids.resize(n);
        obj.resize(n);
        con.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
          ids[i] = s.batchIds[i];
          obj[i] = s.batchObj[i];
          con[i] = s.batchCon[i];
        }
      }
      // The export array, not the state, supplies the steps here, so whatever it holds by now is
      // what the differences are divided by.
      if (CDB::m_nGradsCalc == 0) {
        CDB::m_nGradsCalc = -2;
        Copy(s.perturb, CDB::m_valdPerturbExport);
        DumpIf(db.m_nDebug > 2, "RECOVERED Perturbations", s.perturb);
      }
      CalcIndRespGrads(task, R, s.perturb, A, false);
      // The search for a better design writes each candidate into the current variables. They and
      // the constraint values are put back, because CalcGradients must see the base design.
      const std::valarray<double> ind = db.m_valdIDVar, values = db.m_valdConsValue;
      CheckBestDesignGrads2(task, s.iteration, &s.bestIndex, ids, obj, con, X, R);
      Copy(db.m_valdIDVar, ind);
      Copy(db.m_valdConsValue, values);
      AdvanceCounter(db, true);
    } else {
      CalcIndRespGrads(task, R, s.perturb, A, true);
      AdvanceCounter(db, false);
    }
  } else {
    SaveRecallGlobDVs(false);
    // Noted before AdvanceCounter changes the counter.
    const bool fresh = s.effCounter == 0;
    if (fresh && db.m_nDebug >= 3)
      DumpMatrixIf(true, "User calculated independent response gradients", R);
    if (k == 0)
      ExtractIndRespGrad(R, A);
    else
      ExtractRetrieveIndRespGrad(R, A, !fresh);
    DumpMatrixIf(db.m_nDebug > 2, "Extracted independent response gradients", A);
    AdvanceCounter(db, fresh);
  }
  // False tells the caller that the run cannot go on: the stop code is set and WK has no new
  // gradients.
  return CalcGradients(s.iteration, A);
}

void CheckBestDesignGrads2(int task, int iteration, int* best, std::valarray<int>& ids,
                           std::valarray<double>& obj, std::valarray<double>& con,
                           CMatrix<double>& X, CMatrix<double>& R) {
  CDB& db = RunCopy();
  if (db.m_nDebug > 0 && db.m_valdIDVar.size()) {
    DumpMatrixIf(true, "Design Variables for FD Gradients", X);
    DumpMatrixIf(true, "Responses for FD Gradients", R);
  }
  const double ctmin = db.m_vdRPRM[kRprmCTMIN];
  std::valarray<double> x;
  // Offers the finite-difference designs as best designs, as they have been evaluated anyway. The
  // loop ends at the shorter of the design columns and the IDs; a negative ID skips its design.
  // The current independent variables are overwritten on the way, and the caller has to restore
  // them.
  for (std::size_t j = 0; j < X.cols() && j < ids.size(); ++j) {
    if (ids[j] < 0)
      continue;
    X.column(uint32_t(j), x);
    ExtractIndDVs(x, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar);
    // A perturbed design can leave the allowed range, and such a design must not become the best
    // one. A value exactly on a bound counts as inside.
    bool inside = true;
    for (std::size_t i = 0; i < db.m_valdIDVar.size(); ++i)
      inside = inside && db.m_valdIDVar[i] >= db.m_valdLower[i] &&
               db.m_valdIDVar[i] <= db.m_valdUpper[i];
    // A design beyond the end of the failure list counts as not failed.
    const bool failed = j < db.m_valbFailed.size() && db.m_valbFailed[j];
    if (inside && !failed && j < obj.size() && j < con.size())
      CheckBestDesign(task, iteration, best, ids[j], db.GetKEPMinimize(), obj[j],
                      int(db.m_valdConsValue.size()), ctmin, con[j], 1, true);
  }
}

} // namespace direx::detail
