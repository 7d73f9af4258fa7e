// The statistics an experiment-design task stored: the design's
// efficiencies, and per independent response the analysis of variance, the
// residuals of the fit and the regression model with its coefficient tests.
//
// A response is named by its database ID. The per-response records are keyed
// by the response's place among the task's independent responses, which is
// what the task's response table holds at the response's transfer slot; a
// slot that holds a linked or synthetic response has no records.
#include <algorithm>
#include <array>
#include <utility>
#include <valarray>

#include "MORV_C_API.h"
#include "MorvCodes.h"
#include "Readers.h"
#include "StoredTask.h"
#include "results/CApproxModels.h"
#include "results/CDPoint.h"
#include "results/CRDOE.h"
#include "results/CResidual.h"
#include "session/CResp.h"
#include "tables/CDResp.h"

using namespace capi;

namespace {

// What a statistic the run could not compute (or did not store) reads.
constexpr double kNotComputed = 1.0e30;

// The two ID checks of the per-response readers.
int RefuseIDs(const Call& c, int taskID, int respID) {
  if (taskID < 1)
    return RefuseTaskID(c, taskID);
  if (respID < 1)
    return c.Refuse(IllegalTwoLines(Arg::Second, "Response database ID", respID));
  return 0;
}

// The record number of response respID in task taskID: the entry of the
// task's response table at the response's transfer slot (transfer index
// - 1), which must be an independent response. A response, table or slot
// that is missing, and a linked or synthetic response, give
// MORV_ERR_NOT_FOUND without a text.
int ResponseNumber(const Call& c, POD* pod, int taskID, int respID, int& number) {
  CResp resp(pod);
  resp.DB_ID = respID;
  if (const int rc = Fetch(c, resp, GettingText("response")); rc != MORV_OK)
    return rc;
  CDResp table(pod);
  table.TaskID = taskID;
  if (const int rc = Fetch(c, table, GettingText(kTaskWord)); rc != MORV_OK)
    return rc;
  std::valarray<int> seq, type;
  table.GetSeq(seq);
  table.GetType(type);
  const unsigned long index = resp.Index;
  if (index < 1 || index > seq.size() || index > type.size())
    return MORV_ERR_NOT_FOUND;
  const std::size_t slot = index - 1;
  if (type[slot] != kIndResp)
    return MORV_ERR_NOT_FOUND;
  number = seq[slot];
  return MORV_OK;
}

// Steps 2 to 4 for a per-response record of type Rec (word names it in the
// read block's text): the database, the lock, the response's record number,
// the record keyed by setKey(rec, number); body(pod, rec) gives the code.
template <class Rec, class SetKey, class Body>
int OnResponseRecord(const Call& c, int taskID, int respID, const char* word, SetKey&& setKey,
                     Body&& body) {
  return OnDatabase([&](POD* pod) {
    int number = 0;
    if (const int rc = ResponseNumber(c, pod, taskID, respID, number); rc != MORV_OK)
      return rc;
    Rec rec(pod);
    setKey(rec, number);
    if (const int rc = Fetch(c, rec, GettingText(word)); rc != MORV_OK)
      return rc;
    return body(pod, rec);
  });
}

template <class Body> int OnResidual(const Call& c, int taskID, int respID, Body&& body) {
  return OnResponseRecord<CResidual>(
      c, taskID, respID, "residual",
      [&](CResidual& r, int number) {
        r.TaskID = taskID;
        r.RespIndex = number;
      },
      std::forward<Body>(body));
}

template <class Body> int OnModel(const Call& c, int taskID, int respID, Body&& body) {
  return OnResponseRecord<CApproxModels>(
      c, taskID, respID, "approximate model",
      [&](CApproxModels& m, int number) {
        m.TaskID = taskID;
        m.Iteration = 0;
        m.RespIndex = number;
      },
      std::forward<Body>(body));
}

// n values into dst: those src holds, kNotComputed for the rest.
void CopyPadded(const std::valarray<double>& src, std::size_t n, double* dst) {
  for (std::size_t i = 0; i < n; ++i)
    dst[i] = i < src.size() ? src[i] : kNotComputed;
}

// How many of the task's design points 0, 1, ... are stored, counted up to
// atMost.
std::size_t StoredPoints(POD* pod, int taskID, std::size_t atMost) {
  std::size_t n = 0;
  while (n < atMost && vbframe::KeyExists(pod, CDPoint::kClass, {taskID, long(n), 0}))
    ++n;
  return n;
}

} // namespace

extern "C" {

int MORV_Get_DOE_Effic(int taskID, double* efficiency, int* resolution) {
  return Entry("MORV_Get_DOE_Effic", [&](const Call& c) {
    if (taskID < 1)
      return RefuseTaskID(c, taskID);
    if (const int rc = RefuseNull(c, {efficiency, resolution}, Arg::Second))
      return rc;
    return OnDatabase([&](POD* pod) {
      CRDOE doe(pod);
      if (const int rc = Load(
              c, doe, [&](CRDOE& d) { d.TaskID = taskID; },
              "Could not get a DOE object from the database.\n",
              "Could not get the DOE object from the database.\nTask ID = " + Printed(taskID) +
                  "\n");
          rc != MORV_OK)
        return rc;
      efficiency[0] = doe.DEfficiency;
      efficiency[1] = doe.AEfficiency;
      efficiency[2] = doe.GEfficiency;
      efficiency[3] = doe.ScaledAvgPredVariance;
      efficiency[4] = doe.LogDeterminant;
      *resolution = static_cast<int>(long(doe.Resolution));
      return MORV_OK;
    });
  });
}

int MORV_Get_DOE_ANOVA(int taskID, int respID, double* stats) {
  return Entry("MORV_Get_DOE_ANOVA", [&](const Call& c) {
    if (const int rc = RefuseIDs(c, taskID, respID))
      return rc;
    if (const int rc = RefuseNull(c, {stats}, Arg::Third))
      return rc;
    return OnResidual(c, taskID, respID, [&](POD*, const CResidual& r) {
      // The record keeps the error mean square first and the model mean
      // square before the error sum; the caller's order is the table's.
      const std::array<double, 15> figures = {
          r.ModelSumSquares, r.ErrorSumSquares,  r.TotalSumSquares,     r.ModelMeanSquare,
          r.ErrorMeanSquare, r.ModelF0,          r.ModelP,              r.SumResiduals,
          r.PRESS,           r.RootMeanSquareError, r.MeanResponse,     r.CoeffOfVariation,
          r.RSquared,        r.AdjustedRSquared, r.PRESSRSquared};
      std::copy(figures.begin(), figures.end(), stats);
      return MORV_OK;
    });
  });
}

int MORV_Get_DOE_Residuals(int taskID, int respID, double* predicted, double* residual,
                           double* standardized, double* studentized, double* rStudentized,
                           double* press, double* cooksD, double* hatDiagonal) {
  return Entry("MORV_Get_DOE_Residuals", [&](const Call& c) {
    if (const int rc = RefuseIDs(c, taskID, respID))
      return rc;
    double* const out[8] = {predicted,    residual, standardized, studentized,
                            rStudentized, press,    cooksD,       hatDiagonal};
    if (const int rc = RefuseNull(c, {out[0], out[1], out[2], out[3], out[4], out[5], out[6],
                                      out[7]},
                                  Arg::Third))
      return rc;
    return OnResidual(c, taskID, respID, [&](POD* pod, const CResidual& r) {
      std::valarray<double> lists[8];
      r.GetResponse(lists[0]);
      r.GetResidual(lists[1]);
      r.GetStdResidual(lists[2]);
      r.GetStuResidual(lists[3]);
      r.GetRStuResidual(lists[4]);
      r.GetPRESSResidual(lists[5]);
      r.GetCookDStat(lists[6]);
      r.GetHDiag(lists[7]);
      std::size_t longest = 0;
      for (const auto& list : lists)
        longest = std::max(longest, list.size());
      // The caller sized the arrays from the task's design points: a list
      // longer than that belongs to no fit of this task and is not copied.
      if (const std::size_t points = StoredPoints(pod, taskID, longest); points < longest)
        return c.Fail(MORV_ERR_NO_DB,
                      "The residual object holds " + Printed(static_cast<int>(longest)) +
                          " values per point list, more than the " +
                          Printed(static_cast<int>(points)) + " design points of the task.\n");
      const std::size_t n = lists[0].size();
      for (int k = 0; k < 8; ++k)
        CopyPadded(lists[k], n, out[k]);
      return MORV_OK;
    });
  });
}

int MORV_Get_DOE_NTerms(int taskID, int respID, int* nTerms, int* nModel) {
  return Entry("MORV_Get_DOE_NTerms", [&](const Call& c) {
    if (const int rc = RefuseIDs(c, taskID, respID))
      return rc;
    if (const int rc = RefuseNull(c, {nTerms, nModel}, Arg::Third))
      return rc;
    return OnModel(c, taskID, respID, [&](POD*, const CApproxModels& m) {
      std::valarray<int> model;
      m.GetModel(model);
      *nTerms = m.GetNumTerms();
      *nModel = static_cast<int>(model.size());
      return MORV_OK;
    });
  });
}

int MORV_Get_DOE_Model(int taskID, int respID, double* coeff, int* model, double* stdErr,
                       double* tStat, double* pValue) {
  return Entry("MORV_Get_DOE_Model", [&](const Call& c) {
    if (const int rc = RefuseIDs(c, taskID, respID))
      return rc;
    if (const int rc = RefuseNull(c, {coeff, model, stdErr, tStat, pValue}, Arg::Third))
      return rc;
    return OnModel(c, taskID, respID, [&](POD*, const CApproxModels& m) {
      std::valarray<int> exponents;
      std::valarray<double> values;
      m.GetModel(exponents);
      CopyArray<int>(exponents, model);
      m.GetCoeff(values);
      const std::size_t n = values.size();
      CopyArray<double>(values, coeff);
      // The tests of a coefficient may be missing from a short list.
      m.GetStdErr(values);
      CopyPadded(values, n, stdErr);
      m.GetTStat(values);
      CopyPadded(values, n, tStat);
      m.GetPValue(values);
      CopyPadded(values, n, pValue);
      return MORV_OK;
    });
  });
}

} // extern "C"
