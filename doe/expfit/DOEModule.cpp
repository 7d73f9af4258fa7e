#include "expfit/DOEModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/ApproxModel.h"
#include "evalkit/IndParts.h"
#include "evalkit/ResultRecords.h"
#include "expfit/Anova.h"
#include "expfit/EvaluatedPoints.h"
#include "expfit/GeomChar.h"
#include "expfit/ResidStats.h"
#include "expfit/TimedRecords.h"
#include "expfit/Stepwise.h"
#include "expgen/DOEMessages.h"
#include "expgen/DesignMatrix.h"
#include "expgen/DiscreteRounding.h"
#include "expgen/GetDOEPoints.h"
#include "expgen/Scaling.h"
#include "journal/Journal.h"
#include "morvkit/CDebugUtil.h"
#include "morvkit/CLogTime.h"
#include "results/CApproxModels.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "results/FetchRecord.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"
#include "session/CLock.h"
#include "solver/CQR.h"

namespace {

using expfit::detail::TimedPut;
using expfit::detail::TimedRequire;

constexpr double kEps = 2.220446049250313e-16;
// Marks a value that was not computed; also the geometry's and the
// statistics' large-value bound.
constexpr double kBig = 1.0e30;
// Significance levels of the stepwise selection, to enter and to stay.
constexpr double kAlphaIn = 0.1, kAlphaOut = 0.1;

// The point generation's extras: none of them for an experiment-design
// task, ten random starts of the D-optimal exchange.
constexpr int kDOptimalTries = 10;

constexpr const char* kNoFitTail =
    "     No model coefficients, ANOVA tables, or residuals are\n     calculated for this response.\n\n";
constexpr const char* kNoStatsTail =
    "     No standard error, t-statistic, p-values are\n     calculated for this response.\n\n";

// The intermediate data of a run go to the log stream from debug level 1 on.
bool Tracing() { return journal.GetDebugLevel() >= 1; }

// An exponent list, term by term, as a matrix of one row per term and one
// column per independent variable.
void DumpExponents(const char* title, int n, int nTerms, const std::valarray<int>& exps) {
  CMatrix<int> E(uint32_t(nTerms), uint32_t(n), 0);
  for (int t = 0; t < nTerms; ++t)
    for (int j = 0; j < n; ++j)
      E[uint32_t(t)][uint32_t(j)] = exps[std::size_t(t * n + j)];
  CDebugUtil::DumpIntegerMatrix(title, fMLog, E, 0, 0);
}

// The first k values of v (all of them when it holds fewer).
template <class T> std::valarray<T> Head(const std::valarray<T>& v, int k) {
  return std::valarray<T>(v[std::slice(0, std::min(v.size(), std::size_t(std::max(k, 0))), 1)]);
}

// The design column of each surviving point, matched by point number: the
// first column not yet taken that holds the number (numbers normally differ;
// should one repeat, its columns are taken in their order). A number no
// column holds gets column 0. Through the columns sorted by number, so that
// ten thousand points cost no more than a sort.
std::valarray<std::size_t> SurvivorColumns(const std::valarray<int>& evaluated, const std::valarray<int>& kept) {
  const std::size_t n = evaluated.size();
  std::vector<std::size_t> byNumber(n);
  std::iota(byNumber.begin(), byNumber.end(), std::size_t(0));
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [&](std::size_t a, std::size_t b) { return evaluated[a] < evaluated[b]; });
  // At the first place of each number's run: how many of its columns are taken.
  std::vector<std::size_t> taken(n, 0);
  std::valarray<std::size_t> columns(kept.size());
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const std::size_t first = std::size_t(
        std::lower_bound(byNumber.begin(), byNumber.end(), kept[k],
                         [&](std::size_t i, int number) { return evaluated[i] < number; }) -
        byNumber.begin());
    if (first == n)
      continue;
    const std::size_t at = first + taken[first];
    if (at < n && evaluated[byNumber[at]] == kept[k]) {
      columns[k] = byNumber[at];
      ++taken[first];
    }
  }
  return columns;
}

// The banner that opens the fits: two rules, the title, two rules.
void DumpBanner(const char* title) {
  constexpr const char* kRule = "\n=================================";
  std::fprintf(fMLog, "%s%s%s%s%s", kRule, kRule, title, kRule, kRule);
}

// The fit statistics of one response, as the residual record keeps them.
struct Fit {
  std::valarray<double> h, yhat, e, stdRes, stu, rstu, press, cook;
  double mse = 0.0;
  double ssModel = 0.0, ssError = 0.0, ssTotal = 0.0, msModel = 0.0, f0 = 0.0, pF = 0.0,
         sumRes = 0.0, pressSum = 0.0, rmse = 0.0, mean = 0.0, cv = 0.0, r2 = 0.0, r2Adj = 0.0,
         r2Press = 0.0;

  void Compute(int nPts, int p, CMatrix<double>& X, std::valarray<double>& b,
               std::valarray<double>& y) {
    CTimedStretch timing(residTime);
    ResidCalc(nPts, p, X, b, y, h, kEps, &mse, yhat, e, stdRes, stu, rstu, press, cook);
    ANOVAModel(nPts, p, y, e, press, kEps, kBig, &ssModel, &ssError, &ssTotal, &msModel, &f0, &pF,
               &sumRes, &pressSum, &rmse, &mean, &cv, &r2, &r2Adj, &r2Press);
  }

  void Store(POD* pod, int task, int r) const {
    CResidual rec(pod);
    rec.TaskID = task;
    rec.RespIndex = r;
    rec.SetHDiag(h);
    rec.SetResponse(yhat);
    rec.SetResidual(e);
    rec.SetStdResidual(stdRes);
    rec.SetStuResidual(stu);
    rec.SetRStuResidual(rstu);
    rec.SetPRESSResidual(press);
    rec.SetCookDStat(cook);
    rec.ErrorMeanSquare = mse;
    rec.ModelSumSquares = ssModel;
    rec.ErrorSumSquares = ssError;
    rec.TotalSumSquares = ssTotal;
    rec.ModelMeanSquare = msModel;
    rec.ModelF0 = f0;
    rec.ModelP = pF;
    rec.SumResiduals = sumRes;
    rec.PRESS = pressSum;
    rec.RootMeanSquareError = rmse;
    rec.MeanResponse = mean;
    rec.CoeffOfVariation = cv;
    rec.RSquared = r2;
    rec.AdjustedRSquared = r2Adj;
    rec.PRESSRSquared = r2Press;
    TimedPut(rec);
  }
};

// One call of the module on the running task: the problem copy, the task's
// settings and the matrices built from the design columns.
class CDOECall {
public:
  CDOECall(int task, CMatrix<double>& X, std::valarray<int>& pts, CMatrix<double>& R)
      : m_task(task), m_X(X), m_pts(pts), m_R(R) {}

  int Run(int code);

private:
  CDB& Copy() const { return *pDB; }
  int Model() const { return int(pDB->m_Task.m_DOEControl.Model); }
  int Kind() const { return int(pDB->m_Task.m_DOEControl.Action); }

  int Start();
  int Responses();
  void StorePointNumbers();
  void BuildMatrices(const std::valarray<std::size_t>& columns);
  void StoreGeometry();
  void SwitchToStepwise();
  void FitStepwise();
  void FitStandard();
  // Residuals and analysis of variance of response r fitted on the scaled
  // model matrix X (terms exps, coefficients coef), then the model stored in
  // own units with its coefficient tests; each step that fails warns (with
  // its head) and ends the response's handling.
  void FinishResponse(int r, int p, CMatrix<double>& X, std::valarray<int>& exps,
                      std::valarray<double>& coef, std::valarray<double>& y, Fit& fit,
                      const char* unscaleHead, const char* anovaHead, std::valarray<int> failed);
  // The (X'X)^-1 diagonal in own units of the returned terms, taken from the
  // standard model's when they are its terms in another order (the inverse
  // of the reordered matrix is the reordered inverse); false when they are
  // not, or when none was kept.
  bool KnownOwnDiagonal(int nU, const std::valarray<int>& uExps, std::valarray<double>& dInv) const;
  // Coefficient tests in own units on the returned terms; false (after the
  // warning) when they cannot be computed.
  bool CoeffStats(int r, int nU, std::valarray<int>& uExps, std::valarray<double>& uCoef,
                  double mse, std::valarray<int>& failed, const char* anovaHead,
                  CApproxModels& model);
  // The unscaled model, its placeholders and the residual record; nU (the
  // unscaled term count) or -1 after the warning head.
  int StoreModel(int r, int p, std::valarray<int>& exps, std::valarray<double>& coef,
                 const Fit& fit, const char* unscaleHead, std::valarray<int>& uExps,
                 std::valarray<double>& uCoef, CApproxModels& model);

  const int m_task;
  CMatrix<double>& m_X;
  std::valarray<int>& m_pts;
  CMatrix<double>& m_R;
  POD* m_pod = nullptr;

  int m_n = 0, m_m = 0, m_nPts = 0, m_nTerms = 0;
  std::valarray<int> m_exps;
  std::valarray<double> m_w, m_lo, m_hi, m_minus, m_plus;
  CMatrix<double> m_Ds, m_Du, m_Xs, m_Y;
  // The model matrix of the returned terms in own units, kept from one
  // response to the next so that an unchanged shape needs no new storage.
  CMatrix<double> m_Xu;
  // The (X'X)^-1 diagonal in own units of the task's terms (m_exps), once
  // the standard fit has formed it; empty otherwise.
  std::valarray<double> m_ownDInv;
};

int CDOECall::Run(int code) {
  if (code != kReqStart && code != kReqEvalMatrix) {
    LError("%s", "Wrong code specified on enter to DOE module.\n"
                 "     The only codes allowed are F_INIT and F_RESP.\n\n");
    return kReqFatal;
  }
  if (!pDB)
    throw CNullPtr(__FILE__, __LINE__);
  if (code == kReqEvalMatrix && Copy().m_Task.TaskType == kDOETask) {
    if (Kind() == kDOEPointsOnly || Kind() == kDOEPointsResponses) {
      StorePointNumbers();
      UpdateResult(m_task, kRunCompleted,
                   Kind() == kDOEPointsOnly ? kDOEPointsStored : kDOEResponsesGathered, "");
      return kReqFinished;
    }
    if (m_X.cols() != m_R.cols()) {
      LError("%s", "Number of points for which to perform analysis is not equal\n"
                   "     to the number of points where analysis was actually performed.\n"
                   "     (# of columns in the design variables matrix is not equal\n"
                   "     to the number of columns in the matrix of responses)\n\n");
      return kReqFatal;
    }
  }
  m_pod = RunDatabase();
  if (Copy().m_Task.TaskType != kDOETask) {
    UpdateResult(m_task, kRunTerminated, kDOEPointsStored, "");
    LError("%s", "Wrong type of task specified (not DOE)\n\n");
    return kReqFatal;
  }
  m_n = int(Copy().m_Task.NumIndDV);
  m_m = int(Copy().m_Task.NumIndResp);
  m_minus.resize(std::size_t(m_n), -1.0);
  m_plus.resize(std::size_t(m_n), 1.0);
  return code == kReqStart ? Start() : Responses();
}

// The point numbers the evaluation returned are those of the stored points
// holding the observations, in their order.
void CDOECall::StorePointNumbers() {
  m_pod = RunDatabase();
  CLock lock(m_pod, 0);
  CRDOE summary = TimedRequire<CRDOE>(m_pod, {m_task, 0, 0});
  summary.SetDOEPoints(m_pts);
  TimedPut(summary);
}

int CDOECall::Start() {
  SetDBObjects(pDB);
  GetDOEPoints(pDB, 0, 0, 0.0, 0, kDOptimalTries, m_pts, m_X, m_R);
  if (Copy().m_Task.m_DOEControl.Method != kDOEUserDefined && Copy().IsDiscrete())
    ChangeMatrixPointsToClosestDiscr(m_task, m_X);
  std::valarray<std::size_t> columns(m_pts.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    columns[i] = i;
  BuildMatrices(columns);
  if (m_nTerms <= m_nPts && !(Model() == kModelMixedForward && Kind() == kDOEApproximations))
    StoreGeometry();
  return kReqEvalMatrix;
}

// Rows of D are the design columns listed, in that order.
void CDOECall::BuildMatrices(const std::valarray<std::size_t>& columns) {
  m_nPts = int(columns.size());
  const CApproxModels model = TimedRequire<CApproxModels>(m_pod, {m_task, 0, 0});
  model.GetModel(m_exps);
  m_nTerms = model.GetNumTerms();
  m_w.resize(columns.size());
  m_w = 1.0;

  CTimedStretch timing(dmodelTime);
  CDB& db = Copy();
  m_Du = CMatrix<double>(uint32_t(m_nPts), uint32_t(m_n), 0.0);
  std::valarray<double> column, ind(0.0, std::size_t(m_n));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    m_X.column(uint32_t(columns[i]), column);
    ExtractIndDVs(column, db.m_valnDVarSeq, db.m_valnDVarType, ind);
    m_Du.ReplaceRow(uint32_t(i), ind);
  }
  MatrixBounds(m_Du, m_lo, m_hi);
  ScaleDMatr(m_n, m_nPts, m_Du, m_lo, m_hi, m_minus, m_plus, kEps, m_Ds);
  ModelMatr(m_n, m_nPts, m_nTerms, m_exps, m_Ds, m_Xs);
  if (Tracing()) {
    std::fprintf(fMLog, "\n # of points: %i", m_nPts);
    std::fprintf(fMLog, "\n # of terms: %i", m_nTerms);
    DumpExponents("Original array of exponents:", m_n, m_nTerms, m_exps);
    CDebugUtil::DumpDoubleArray("Lower bounds for scaled Independent DVs", fMLog, m_minus);
    CDebugUtil::DumpDoubleArray("Upper bounds for scaled Independent DVs", fMLog, m_plus);
    CDebugUtil::DumpDoubleArray("Weights", fMLog, m_w);
    CDebugUtil::DumpDoubleMatrix("Design matrix D in unscaled coordinates", fMLog, m_Du, 0, 0);
    CDebugUtil::DumpDoubleArray("test lowerbound", fMLog, m_lo);
    CDebugUtil::DumpDoubleArray("test upperbound", fMLog, m_hi);
    CDebugUtil::DumpDoubleMatrix("Design matrix D in scaled coordinates", fMLog, m_Ds, 0, 0);
    CDebugUtil::DumpDoubleMatrix("Model matrix X in scaled coordinates", fMLog, m_Xs, 0, 0);
    if (m_Y.rows() > 0)
      CDebugUtil::DumpDoubleMatrix("Matrix of independent responses", fMLog, m_Y, 0, 0);
  }
}

void CDOECall::StoreGeometry() {
  std::valarray<double> dInv, h;
  double dEff = 0.0, aEff = 0.0, gEff = 0.0;
  try {
    CTimedStretch timing(residTime);
    GeomChar(m_nPts, m_nTerms, m_Xs, true, kEps, kBig, dInv, h, &dEff, &aEff, &gEff, false);
  } catch (const std::exception&) {
    if (Copy().m_Task.m_DOEControl.Method != kDOEFactorial)
      LWarn("%s", "DOE: Failed to calculate diagonal elements of X'X**(-1) in\n"
                  "     scaled coordinates.\n");
    return;
  }
  CRDOE summary = TimedRequire<CRDOE>(m_pod, {m_task, 0, 0});
  summary.DEfficiency = dEff;
  summary.AEfficiency = aEff;
  summary.GEfficiency = gEff;
  double sum = 0.0;
  for (int i = 0; i < m_nPts; ++i)
    sum += h[std::size_t(i)];
  summary.ScaledAvgPredVariance = std::sqrt(sum / m_nPts);
  TimedPut(summary);
}

int CDOECall::Responses() {
  // The design column of each point number, taken before failed points are
  // dropped from the list.
  const std::valarray<int> evaluated = m_pts;
  int failed = 0;
  AssembleIndepRespMatrix(pDB, m_R, journal, m_Y, &failed, m_pts);
  const std::valarray<std::size_t> columns = SurvivorColumns(evaluated, m_pts);
  const CApproxModels defined = TimedRequire<CApproxModels>(m_pod, {m_task, 0, 0});
  m_nTerms = defined.GetNumTerms();
  if (m_pts.size() < 2) {
    LErrorDOEFiltering1(pDB, int(m_pts.size()), m_nTerms);
    UpdateResult(m_task, kRunTerminated, kKeepDOEStatus, "");
    return kReqFatal;
  }
  if (failed > 0 && Model() != kModelMixedForward && int(m_pts.size()) < m_nTerms)
    SwitchToStepwise();
  BuildMatrices(columns);
  UpdateResult(m_task, kRunRunning, kDOEFitting, "");
  if (Tracing())
    DumpBanner(Model() == kModelMixedForward ? "\n=====   Mixed Forward Regression" : "\n=====   Standard Model");
  if (Model() == kModelMixedForward)
    FitStepwise();
  else
    FitStandard();
  UpdateResult(m_task, kRunCompleted, kDOEModelsStored, "");
  return kReqFinished;
}

// Too few points left for the task's model: the stepwise selection picks
// from the full quadratic terms instead.
void CDOECall::SwitchToStepwise() {
  Copy().m_Task.m_DOEControl.Model = kModelMixedForward;
  std::valarray<int> exps;
  const int nTerms = DefineApproxModel(m_n, int(m_pts.size()), kModelFullQuadratic, 0, false, exps);
  CApproxModels model = TimedRequire<CApproxModels>(m_pod, {m_task, 0, 0});
  model.SetModel(exps);
  model.SetCoeff(std::valarray<double>(0.0, std::size_t(nTerms)));
  TimedPut(model);
}

int CDOECall::StoreModel(int r, int p, std::valarray<int>& exps, std::valarray<double>& coef,
                         const Fit& fit, const char* unscaleHead, std::valarray<int>& uExps,
                         std::valarray<double>& uCoef, CApproxModels& model) {
  // The scaled variable z = -1 at the column minimum, +1 at its maximum.
  const int nU = UnscaleCoeffsQuad(m_n, p, exps, coef, m_minus, m_plus, m_lo, m_hi, kEps, uExps, uCoef);
  if (nU < 0) {
    MessageWarningDOE(pDB, r, unscaleHead, kNoFitTail);
    return -1;
  }
  if (Tracing() && Model() == kModelMixedForward) {
    std::fprintf(fMLog, "\n Yet More New # terms UNSCALED: %i", nU);
    DumpExponents("New Array of exponents (model array) UNSCALED:", m_n, nU, uExps);
    CDebugUtil::DumpDoubleArray("Coefficients UNSCALED:", fMLog,
                                Head(uCoef, nU));
  }
  model.TaskID = m_task;
  model.Iteration = 0;
  model.RespIndex = r;
  model.SetWeights(m_w);
  model.SetModel(std::valarray<int>(uExps[std::slice(0, std::size_t(nU * m_n), 1)]));
  model.SetCoeff(Head(uCoef, nU));
  model.SetStdErr(std::valarray<double>(kBig, std::size_t(nU)));
  model.SetTStat(std::valarray<double>(0.0, std::size_t(nU)));
  model.SetPValue(std::valarray<double>(kBig, std::size_t(nU)));
  TimedPut(model);
  fit.Store(m_pod, m_task, r);
  return nU;
}

bool CDOECall::KnownOwnDiagonal(int nU, const std::valarray<int>& uExps, std::valarray<double>& dInv) const {
  if (m_ownDInv.size() == 0 || nU != m_nTerms || uExps.size() < std::size_t(nU * m_n))
    return false;
  const std::size_t n = std::size_t(m_n);
  std::valarray<bool> taken(false, std::size_t(m_nTerms));
  dInv.resize(std::size_t(nU));
  for (std::size_t k = 0; k < std::size_t(nU); ++k) {
    std::size_t t = 0;
    for (; t < std::size_t(m_nTerms); ++t) {
      if (taken[t])
        continue;
      std::size_t j = 0;
      while (j < n && m_exps[t * n + j] == uExps[k * n + j])
        ++j;
      if (j == n)
        break;
    }
    if (t == std::size_t(m_nTerms))
      return false;
    taken[t] = true;
    dInv[k] = m_ownDInv[t];
  }
  return true;
}

bool CDOECall::CoeffStats(int r, int nU, std::valarray<int>& uExps, std::valarray<double>& uCoef,
                          double mse, std::valarray<int>& failed, const char* anovaHead,
                          CApproxModels& model) {
  std::valarray<double> dInv;
  if (!KnownOwnDiagonal(nU, uExps, dInv)) {
    {
      CTimedStretch timing(dmodelTime);
      ModelMatr(m_n, m_nPts, nU, uExps, m_Du, m_Xu);
    }
    bool inverted = true;
    try {
      CTimedStretch timing(residTime);
      std::valarray<double> h;
      double dEff = 0.0, aEff = 0.0, gEff = 0.0;
      GeomChar(m_nPts, nU, m_Xu, false, kEps, kBig, dInv, h, &dEff, &aEff, &gEff, false);
    } catch (const std::exception&) {
      inverted = false;
    }
    if (!inverted) {
      MessageWarningDOE(pDB, r,
                        "DOE: Failed to calculate diagonal elements of (X'X)**(-1) in\n"
                        "     unscaled coordinates\n",
                        kNoStatsTail);
      return false;
    }
  }
  std::valarray<double> se, t, pv;
  int tested = 0;
  {
    CTimedStretch timing(residTime);
    tested = ANOVACoeffs(m_nPts, nU, uCoef, dInv, mse, kEps, kBig, se, t, pv, failed);
  }
  if (tested != 0) {
    MessageWarningDOE(pDB, r, anovaHead, kNoStatsTail);
    return false;
  }
  model.SetStdErr(se);
  model.SetTStat(t);
  model.SetPValue(pv);
  TimedPut(model);
  return true;
}

void CDOECall::FinishResponse(int r, int p, CMatrix<double>& X, std::valarray<int>& exps,
                              std::valarray<double>& coef, std::valarray<double>& y, Fit& fit,
                              const char* unscaleHead, const char* anovaHead,
                              std::valarray<int> failed) {
  fit.Compute(m_nPts, p, X, coef, y);
  std::valarray<int> uExps;
  std::valarray<double> uCoef;
  CApproxModels model(m_pod);
  const int nU = StoreModel(r, p, exps, coef, fit, unscaleHead, uExps, uCoef, model);
  if (nU >= 0)
    CoeffStats(r, nU, uExps, uCoef, fit.mse, failed, anovaHead, model);
}

void CDOECall::FitStepwise() {
  std::valarray<double> y;
  // The selected terms' model matrix; its storage serves the next response
  // when that one selects as many terms.
  CMatrix<double> Xn;
  for (int r = 0; r < m_m; ++r) {
    m_Y.column(uint32_t(r), y);
    if (Tracing()) {
      std::fprintf(fMLog, "\n=================================\n   Response # %i\n=================================", r);
      CDebugUtil::DumpDoubleArray("", fMLog, y);
    }
    int nSel = 0, ierr = 0;
    std::valarray<int> order;
    std::valarray<double> coef, se, pval;
    {
      CTimedStretch timing(mbuildTime);
      MixedForwRegr(m_nPts, m_nTerms, m_Xs, m_w, y, kAlphaIn, kAlphaOut, &nSel, order, coef, se,
                    pval, &ierr);
    }
    if (ierr >= 61 && ierr <= 69) {
      MessageWarningDOERegr(pDB, r, ierr, "DOE: Failed to perform regression in scaled coordinates.\n",
                            kNoFitTail);
      continue;
    }
    std::valarray<int> selExps;
    {
      CTimedStretch timing(dmodelTime);
      ReorgRowMatrInt(m_n, nSel, order, m_exps, selExps);
      ModelMatr(m_n, m_nPts, nSel, selExps, m_Ds, Xn);
    }
    if (Tracing()) {
      std::fprintf(fMLog, "\n New # terms: %i", nSel);
      DumpExponents("Original array of exponents:", m_n, m_nTerms, m_exps);
      CDebugUtil::DumpIntegerArray("Order of terms in the final model:", fMLog,
                                   Head(order, nSel));
      std::fprintf(fMLog, "\n New # terms: %i", nSel);
      DumpExponents("New array of exponents:", m_n, nSel, selExps);
      CDebugUtil::DumpDoubleArray("Coefficients:", fMLog, Head(coef, nSel));
    }
    Fit fit;
    std::valarray<double> dInv;
    double dEff = 0.0, aEff = 0.0, gEff = 0.0;
    try {
      CTimedStretch timing(residTime);
      GeomChar(m_nPts, nSel, Xn, true, kEps, kBig, dInv, fit.h, &dEff, &aEff, &gEff, false);
    } catch (const std::exception&) {
      MessageWarningDOE(pDB, r,
                        "DOE: Failed to calculate diagonal elements of (X'X)**(-1) in\n"
                        "     scaled coordinates.\n",
                        kNoFitTail);
      continue;
    }
    FinishResponse(r, nSel, Xn, selExps, coef, y, fit, "DOE: Failed to unscale coefficients of the model\n",
                   "DOE: Failed to calculate ANOVA for the coefficients.\n", order);
  }
}

void CDOECall::FitStandard() {
  // The hat diagonal, and the check that the model's information matrix
  // can be inverted in the variables' own units.
  std::valarray<double> dInv, h;
  {
    CMatrix<double> Xu;
    {
      CTimedStretch timing(dmodelTime);
      ModelMatr(m_n, m_nPts, m_nTerms, m_exps, m_Du, Xu);
    }
    double dEff = 0.0, aEff = 0.0, gEff = 0.0;
    try {
      CTimedStretch timing(residTime);
      GeomChar(m_nPts, m_nTerms, Xu, true, kEps, kBig, dInv, h, &dEff, &aEff, &gEff, true);
    } catch (...) {
      UpdateResult(m_task, kRunTerminated, kDOEModelsStored, "");
      MessageErrorDOENoResp(pDB, "DOE: Failed to calculate diagonal elements of X'X**(-1) in\n"
                                 "     unscaled coordinates.\n");
      throw;
    }
  }
  m_ownDInv = dInv;
  CMatrix<double> B(uint32_t(m_nTerms), uint32_t(m_m), 0.0);
  bool fullRank = false;
  {
    CTimedStretch timing(mbuildTime);
    // A solver failure is logged here, with its text, before it leaves.
    fullRank = morv::RelogAny(__FILE__, __LINE__, [&] { return CQR(m_Xs, m_w, m_Y, B).IsFullRank(); });
  }
  if (Tracing()) {
    CDebugUtil::DumpDoubleMatrix("X:", fMLog, m_Xs, 0, 0);
    CDebugUtil::DumpDoubleMatrix("Matrix of responses", fMLog, m_Y, 0, 0);
    CDebugUtil::DumpDoubleArray("Weights:", fMLog, m_w);
    CDebugUtil::DumpDoubleMatrix("Coefficients", fMLog, B, 0, 0);
  }
  if (!fullRank) {
    MessageErrorDOENoResp(pDB, "Failed to solve matrix equation to determine\n"
                               "     response surface coefficients in unscaled coordinates.\n");
    throw CDOERankDeficient(__FILE__, __LINE__);
  }
  std::valarray<double> y, b;
  for (int r = 0; r < m_m; ++r) {
    m_Y.column(uint32_t(r), y);
    B.column(uint32_t(r), b);
    Fit fit;
    fit.h = h;
    FinishResponse(r, m_nTerms, m_Xs, m_exps, b, y, fit, "DOE: Failed to unscale coefficients of the model.\n",
                   "DOE: Failed to calculate ANOVA for the coefficients\n", std::valarray<int>());
  }
}

} // namespace

int DOEModule(const int code, const int taskId, CMatrix<double>& X, std::valarray<int>& pts,
              CMatrix<double>& R) {
  return morv::RelogAny(__FILE__, __LINE__, [&] {
    CDOECall call(taskId, X, pts, R);
    return call.Run(code);
  });
}

void SetDBObjects(CDB* db) {
  morv::RelogAny(__FILE__, __LINE__, [&] {
    if (!db)
      throw CNullPtr(__FILE__, __LINE__);
    POD* pod = RunDatabase();
    CLock lock(pod, 0);
    const int task = int(db->m_Task.TaskID);
    CRDOE summary(pod);
    summary.TaskID = task;
    TimedPut(summary);
    for (int r = 0; r < int(db->m_Task.NumIndResp); ++r) {
      CResidual residual(pod);
      residual.TaskID = task;
      residual.RespIndex = r;
      TimedPut(residual);
      CApproxModels model(pod);
      model.TaskID = task;
      model.Iteration = 0;
      model.RespIndex = r;
      TimedPut(model);
    }
  });
}

void GetDOEVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}
