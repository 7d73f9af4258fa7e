/*
 * Computes responses from stored polynomial models instead of running an analysis program.
 * ReadModels fetches one model per independent response of the running task, Respond splits a
 * design by variable type and fills in the independent responses, and Evaluate sums the terms of a
 * model. The matrix entry point reads the models once and reuses them for its columns. Respond
 * works through the variable vectors of the shared problem copy, so these hold the last design
 * afterwards.
 */
#include "evalkit/Approx.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "MorvCodes.h"
#include "evalkit/Vectors.h"
#include "journal/MorvErr.h"
#include "results/CApproxModels.h"
#include "runstore/CDB.h"
#include "runstore/RunContext.h"
#include "runstore/Timed.h"

namespace {

struct Model {
  std::valarray<int> exponents; // term-major: term t, variable j at t * nDV + j
  std::valarray<double> coeff;
};

// The models of the running task's independent responses, stored by task.
std::vector<Model> ReadModels(int task) {
  CDB& db = RunCopy();
  POD* pod = RunDatabase();
  const std::size_t nDV = db.m_valdIDVar.size();
  std::vector<Model> models(db.m_valdIResp.size());
  for (std::size_t i = 0; i < models.size(); ++i) {
    CApproxModels record(pod);
    record.TaskID = task;
    record.Iteration = 0;
    record.RespIndex = int(i);
    {
      CTimedStretch reading(dbReadTime);
      if (!record.GetObject())
        throw CGetObject(__FILE__, __LINE__);
    }
    record.GetModel(models[i].exponents);
    record.GetCoeff(models[i].coeff);
    // Evaluate indexes exponents by term and variable without a check, so a model made for another
    // variable count has to stop here.
    if (models[i].exponents.size() != models[i].coeff.size() * nDV)
      throw CInvalidArgument(__FILE__, __LINE__);
  }
  return models;
}

// A coefficient of 2 with exponents 1 and 2 at x = (3, 2) adds 2 * 3 * 4 = 24. A term whose
// exponents are all 0 adds its coefficient.
double Evaluate(const Model& m, const std::valarray<double>& x) {
  const std::size_t nDV = x.size();
  double sum = 0.0;
  for (std::size_t t = 0; t < m.coeff.size(); ++t) {
    double term = m.coeff[t];
    for (std::size_t j = 0; j < nDV; ++j)
      if (const int e = m.exponents[t * nDV + j])
        term *= std::pow(x[j], e);
    sum += term;
  }
  return sum;
}

// The independent responses of the design column into the response column.
void Respond(const std::vector<Model>& models, std::valarray<double>& design,
             std::valarray<double>& response) {
  CDB& db = RunCopy();
  CTimedStretch evaluating(mevalTime);
  ExtractAllTypeDV(design, db.m_valnDVarSeq, db.m_valnDVarType, db.m_valdIDVar, db.m_valdCDVar,
                   db.m_valdLDVar, db.m_valdSDVar);
  for (std::size_t k = 0; k < db.m_valnRespSeq.size() && k < response.size(); ++k)
    if (db.m_valnRespType[k] == kIndResp) {
      // A negative sequence number becomes a huge index in this cast and is refused by the test
      // below.
      const std::size_t i = std::size_t(db.m_valnRespSeq[k]);
      if (i >= models.size())
        throw CInvalidSubject(__FILE__, __LINE__);
      response[k] = Evaluate(models[i], db.m_valdIDVar);
    }
}

} // namespace

void ApproxAnalysis(int task, int nIn, int nOut, std::valarray<double>& design,
                    std::valarray<double>& response) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (nIn < 0 || nOut < 0 || design.size() != std::size_t(nIn))
      throw CInvalidArgument(__FILE__, __LINE__);
    // Resizing a valarray resets its values, so a vector of the right length is left alone to keep
    // its linked and synthetic entries.
    if (response.size() != std::size_t(nOut))
      response.resize(std::size_t(nOut));
    Respond(ReadModels(task), design, response);
  });
}

void ApproxAnalysisPar(int task, CMatrix<double>& designs, CMatrix<double>& responses) {
  morv::Relog(__FILE__, __LINE__, [&] {
    if (designs.cols() != responses.cols())
      throw CInvalidArgument(__FILE__, __LINE__);
    const std::vector<Model> models = ReadModels(task);
    std::valarray<double> x, r;
    for (uint32_t c = 0; c < designs.cols(); ++c) {
      designs.column(c, x);
      // The old column is loaded first because Respond sets the independent entries alone, while
      // ReplaceCol writes back the whole column.
      responses.column(c, r);
      Respond(models, x, r);
      responses.ReplaceCol(c, r);
    }
  });
}
