// Linked design variables and linked responses: each is a link, a linear
// function of other entries of the same design,
//   value = coef[0] + sum over k of coef[k + 1] * value of subject k,
// whose subjects are independent, linked, synthetic or constant design
// variables or independent responses.
#pragma once

#include <valarray>
#include <vector>

// out[i] := the value of linked entry i, whose link is the one with database
// ID refs[i] among linkIDs (coefficients in coef, constant first) and whose
// subjects are subj[i] of the types subjType[i]. out may be link itself: the
// entries are computed in order and a later entry sees the new values of the
// earlier ones. CObjectNotFound for a reference that is no link of the task,
// CInvalidSubject for a subject outside the values handed over,
// CInvalidArgument for rows or coefficients missing for an entry.
void EvalLinks(std::valarray<double>& ind, std::valarray<double>& link,
               std::valarray<double>& syn, std::valarray<double>& constant,
               std::valarray<double>& iresp, std::valarray<int>& refs,
               std::vector<std::vector<int>>& subj, std::vector<std::vector<int>>& subjType,
               std::vector<int>& linkIDs, std::vector<std::vector<double>>& coef,
               std::valarray<double>& out);
