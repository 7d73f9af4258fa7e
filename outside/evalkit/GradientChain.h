// The gradient chain of a gradient request: which linked and synthetic
// entries and which independent responses the objective and the active
// constraints depend on, the gradients of those entries with respect to the
// independent design variables, and the objective and constraint gradients
// that the optimizer is handed.
//
// Conventions every function keeps:
// - Gradients are with respect to the NDV independent design variables.
//   A gradient matrix has one row per entry of its active list (row r is
//   the gradient of list[r]) and NDV columns.
// - The gradient of a subject (type, index): an independent design variable
//   j has the unit vector e_j, a constant none (zeros); every other kind
//   takes the row of its index in the active list of its kind. A subject
//   missing from its list throws CInvalidSubject: the lists must be complete
//   (CollectActives, then SortActives), which is what makes the rows there.
// - The coefficients follow the values the run sees (Measures.h): a
//   constraint (x - b)/|s| on an upper side and (b - x)/|s| on a lower side
//   (scale 0 taken as 1); the objective terms of CDObj::Eval, the single
//   maximized objective with the report's sign.
// - Argument orders are those of the callers' tables (the front end's
//   post-processing and the direct-gradient module call them the same way).
#pragma once

#include <string>
#include <valarray>
#include <vector>

#include "CMatrix.h"

// A signed finite-difference step for a variable at x within [lower,
// upper]: magnitude max(fdch * |x|, fdchm); forward (backward false) steps
// up and turns down when x + step would pass upper; backward steps down and
// turns up when x - step would pass lower. When neither side has room the
// side with more room is taken. CInvalidArgument for a magnitude that is not
// positive and finite.
double FDStep(double x, double lower, double upper, double fdch, double fdchm, bool backward);

// The entries whose gradients the objective and the constraints listed at
// the start of IWK need (IWK[0 .. nac-1] hold 1-based constraint numbers),
// appended to the five lists by kind, each kept sorted without repeats.
// Independent design variables and constants need no list. A constraint
// number outside the constraint lists throws CInvalidArgument.
void CollectActives(std::valarray<int>& IWK, int nac, std::valarray<int>& objSubj,
                    std::valarray<int>& objType, std::valarray<int>& consSubj,
                    std::valarray<int>& consType, std::vector<int>& linkDV,
                    std::vector<int>& synDV, std::vector<int>& indResp,
                    std::vector<int>& linkResp, std::vector<int>& synResp);

// Adds the subjects (arguments) of every entry of list to the lists of their
// kinds; entries appended to list itself while it is walked (a synthetic
// variable of synthetic variables) are walked too. subj[i], subjType[i] are
// the subjects of entry i of the kind. A subject already listed is not added
// again. Synthetic responses are never subjects (the evaluation takes none):
// CInvalidSubject, as for an index without subject rows.
void SortActives(std::vector<int>& list, std::vector<std::vector<int>>& subj,
                 std::vector<std::vector<int>>& subjType, std::vector<int>& linkDV,
                 std::vector<int>& synDV, std::vector<int>& indResp,
                 std::vector<int>& linkResp);

// out[i] := the coefficient of objective i when it is a target objective
// (d term / d value of CDObj::Eval: weight / ((worst - target) + DBL_EPSILON)),
// 0 for the other goals, whose coefficients CalcObjGrad takes from weights
// and normalisers. The target term is linear in its value, so the design's
// values do not change the coefficient; they are part of the callers' list.
void TargetCoef(std::valarray<int>& objSubj, std::valarray<int>& objType,
                std::valarray<int>& goal, std::valarray<double>& target,
                std::valarray<double>& weight, std::valarray<int>& worstDefined,
                std::valarray<double>& worst, std::valarray<double>& ind,
                std::valarray<double>& link, std::valarray<double>& syn,
                std::valarray<double>& iresp, std::valarray<double>& lresp,
                std::valarray<double>& sresp, std::vector<double>& out);

// Gradients of the listed linked design variables (links over independent,
// linked and constant variables; a linked subject not in the list is
// derived on the way). out comes with NDV columns and is re-created as
// (list length) x NDV. A synthetic subject throws CInvalidSubject, a cycle
// of links CInvalidArgument.
void EvalLinkDVGrad(std::vector<int>& linkDV, std::valarray<int>& refs,
                    std::vector<std::vector<int>>& subj,
                    std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                    std::vector<std::vector<double>>& coef, CMatrix<double>& out);

// Gradients of the listed synthetic design variables: the partial derivative
// of each equation in each argument by finite differences (FDStep with fdch,
// fdchm; igrad < 0 central, else forward; independent and linked arguments
// within their bounds, the others unbounded), chained through the gradients
// of the arguments. out as for EvalLinkDVGrad.
void EvalSynDVGrad(int igrad, double fdch, double fdchm, std::vector<int>& synDV,
                   std::vector<int>& linkDV, std::valarray<int>& refs,
                   std::vector<std::vector<int>>& subj,
                   std::vector<std::vector<int>>& subjType,
                   std::vector<std::vector<int>>& subjLen, CMatrix<double>& linkDVGrad,
                   std::vector<int>& eqnIDs, std::vector<std::string>& eqnNames,
                   std::valarray<double>& ind, std::valarray<double>& link,
                   std::valarray<double>& syn, std::valarray<double>& constant,
                   std::valarray<double>& lowerI, std::valarray<double>& upperI,
                   std::valarray<double>& lowerL, std::valarray<double>& upperL,
                   CMatrix<double>& out);

// Gradients of the listed linked responses. out as for EvalLinkDVGrad.
void EvalLinkRespGrad(std::vector<int>& linkResp, std::vector<int>& synDV,
                      std::vector<int>& linkDV, std::vector<int>& indResp,
                      std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                      std::vector<std::vector<int>>& subjType, std::vector<int>& linkIDs,
                      CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                      CMatrix<double>& indRespGrad, std::vector<std::vector<double>>& coef,
                      CMatrix<double>& out);

// Gradients of the listed synthetic responses, as EvalSynDVGrad (synthetic
// variables within their bounds too).
void EvalSynRespGrad(int igrad, double fdch, double fdchm, std::vector<int>& synResp,
                     std::vector<int>& indResp, std::vector<int>& linkResp,
                     std::vector<int>& synDV, std::vector<int>& linkDV,
                     std::valarray<int>& refs, std::vector<std::vector<int>>& subj,
                     std::vector<std::vector<int>>& subjType,
                     std::vector<std::vector<int>>& subjLen, CMatrix<double>& linkDVGrad,
                     CMatrix<double>& synDVGrad, CMatrix<double>& indRespGrad,
                     CMatrix<double>& linkRespGrad, std::vector<int>& eqnIDs,
                     std::vector<std::string>& eqnNames, std::valarray<double>& ind,
                     std::valarray<double>& link, std::valarray<double>& syn,
                     std::valarray<double>& constant, std::valarray<double>& iresp,
                     std::valarray<double>& lresp, std::valarray<double>& sresp,
                     std::valarray<double>& lowerI, std::valarray<double>& upperI,
                     std::valarray<double>& lowerL, std::valarray<double>& upperL,
                     std::valarray<double>& lowerS, std::valarray<double>& upperS,
                     CMatrix<double>& out);

// out (ndv values) += the gradient of the combined objective of EvalObj.
// The five lists and matrices in the order linked variables, synthetic
// variables, independent responses, linked responses, synthetic responses.
void CalcObjGrad(int ndv, std::valarray<int>& objSubj, std::valarray<int>& objType,
                 std::valarray<int>& goal, std::valarray<double>& weight,
                 std::valarray<double>& worst, std::vector<double>& targetCoef,
                 std::vector<int>& linkDV, std::vector<int>& synDV, std::vector<int>& indResp,
                 std::vector<int>& linkResp, std::vector<int>& synResp,
                 CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                 CMatrix<double>& indRespGrad, CMatrix<double>& linkRespGrad,
                 CMatrix<double>& synRespGrad, std::valarray<double>& out);

// Column j of out (NDV x NAC, as the caller sized it) := the gradient of
// constraint IWK[j] (1-based). Returns 0, or the number of the first listed
// constraint that is violated (its value above ctmin) and whose gradient is
// all zeros: the optimizer cannot move off it. A number outside the
// constraint lists throws CInvalidArgument.
int CalcConsGrads(std::valarray<int>& consSubj, std::valarray<int>& consType,
                  std::valarray<int>& side, std::valarray<double>& scale,
                  std::vector<int>& linkDV, std::vector<int>& synDV, std::vector<int>& indResp,
                  std::vector<int>& linkResp, std::vector<int>& synResp,
                  CMatrix<double>& linkDVGrad, CMatrix<double>& synDVGrad,
                  CMatrix<double>& indRespGrad, CMatrix<double>& linkRespGrad,
                  CMatrix<double>& synRespGrad, std::valarray<int>& IWK, CMatrix<double>& out,
                  std::valarray<double>& values, double ctmin);
