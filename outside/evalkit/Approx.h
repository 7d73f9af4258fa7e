// Responses from the approximation models that another task (an experiment
// design or a response-surface run) stored for its independent responses,
// instead of an analysis.
//
// The model of independent response i is the stored CApproxModels record
// (task, 0, i): term t contributes Coeff[t] times the product over the
// independent design variables j of x_j to the power Model[t * nDV + j],
// x_j being the design's own (unscaled) value. The models' task must have
// as many independent design variables and responses as the running one.
// Only the independent responses of a response column are written; the
// linked and synthetic ones are completed by the caller. Not counted as
// analyses; the time goes to the model-evaluation timer.
#pragma once

#include <valarray>

#include "CMatrix.h"

// response := the models' responses at the full design vector design. nIn
// and nOut are the lengths the caller expects of the two vectors; a vector
// of another length is resized to it (responses) or refused
// (CInvalidArgument). CNullPtr without a database or problem copy,
// CGetObject for a missing model, CInvalidArgument for a model made for
// another number of design variables.
void ApproxAnalysis(int task, int nIn, int nOut, std::valarray<double>& design,
                    std::valarray<double>& response);

// The same for every column of designs into the same column of responses,
// each model read once.
void ApproxAnalysisPar(int task, CMatrix<double>& designs, CMatrix<double>& responses);
