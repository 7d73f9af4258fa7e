// D-optimal subset selection: of nCand candidate points keep the nD whose
// model matrix makes det(X'X) largest, by the exchange of DOptExchange.h run
// from several random starts.
#pragma once

#include <valarray>

extern "C" {

// The multi-start driver. F(NCAND, K) holds the candidates' model columns
// without the constant (the exchange's one block gives it), column-major;
// LIMIT and LOCKED one entry per candidate (LOCKED 1: the candidate must be
// in the design). Every call resets uniform_'s seeds to 123 and 246, so the
// same arguments always give the same selection. Each of the NTRY starts
// writes its log-determinant to W(t); a start whose log-determinant is
// strictly greater than every earlier one becomes the best design,
// IW(1 .. ND) (candidate numbers from 1, in the exchange's order).
// W holds NCAND + NTRY + (K + 1)K/2 + 4(K + 1) values, IW 2 ND + NCAND.
// IFAULT is the fault of the last start (dopt_'s codes; -1 as well when
// NTRY is below 1 and no start is made).
void qorel_dopt_(int* ncand, int* k, int* nd, int* ntry, int* limit, int* locked, double* f,
                 double* w, int* iw, int* ifault);
}

// The selection on a point-major candidate array X (nCand points of n
// values, scaled to [-1, 1]) for the model of exponent matrix e (nTerms x n;
// its first all-zero term is the constant, left to the exchange). Every
// candidate may be chosen once; locked (resized to nCand, keeping its
// values) marks the points that must stay. selected (at least nD entries, the
// rest -1) receives the chosen candidates 0-based and ascending, logDet the
// largest log det(X'X) of the starts, and X is reordered so that the chosen
// points come first in ascending order and the others follow in their
// order. Returns 0, or the exchange's fault (selected then all -1, X
// unchanged).
int DMatrDOpt(int n, int nTerms, std::valarray<int>& e, int nCand, int nD,
              std::valarray<int>& locked, int nTries, std::valarray<double>& X,
              std::valarray<int>& selected, double* logDet);
