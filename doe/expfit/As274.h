// The orthogonal reduction of weighted least squares by planar rotations
// without square roots, after Miller, "Least squares routines to supplement
// those of Gentleman", Applied Statistics algorithm AS 274 (1992). Its
// routines INCLUD, CLEAR, TOLSET, SING, SS, COV, VMOVE, PCORR, COR, REORDR
// and HDIAG, with their argument lists and fault indicators; INV and REGCF
// live with the design library (expgen/TriFactor.h), which shares the
// reduction with the D-optimal exchange.
//
// The reduction of NP columns holds X'WX = R' diag(D) R and X'Wy = R' diag(D)
// THETAB, R unit upper triangular; RBAR holds R above its diagonal row by
// row, element (i, j), 1 <= i < j <= NP, at position (i - 1)(2 NP - i)/2 +
// j - i, so NRBAR must be at least NP(NP - 1)/2. SSERR is the residual sum of
// squares of the full model, RSS(k) that of the first k columns. VORDER(k)
// names the variable at position k; TOL(k) is the tolerance below which
// sqrt(D(k)) counts as zero (TOLSET).
//
// Every argument is passed by reference and arrays count from 1. Fault codes
// sum: 1 NP below 1, 2 NRBAR too small, then each routine's own (below).
#pragma once

extern "C" {

// Adds observation (xrow, yelem) with the given weight. xrow is overwritten
// (with what the earlier columns leave of it). ifault 1, 2.
void includ_(int* np, int* nrbar, double* weight, double* xrow, double* yelem, double* d, double* rbar,
             double* thetab, double* sserr, int* ifault);

// Zeroes D, RBAR, THETAB and SSERR. ifault 1, 2.
void clearvb_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, int* ifault);

// TOL(j) = 1e-15 (sqrt(D(j)) + sum over i < j of |RBAR(i, j)| sqrt(D(i))).
// work: NP values. ifault 1, 2.
void tolset_(int* np, int* nrbar, double* d, double* rbar, double* tol, double* work, int* ifault);

// Marks in lindep (non-zero) each column whose sqrt(D) is at or below its
// tolerance, zeroes its D and THETAB and passes its row on to the later
// columns (or its part of the sum of squares to SSERR); elements of RBAR
// below tolerance become 0. ifault 1, 2, or minus the number of dependent
// columns. work: NP values.
void singul_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, double* tol,
             int* lindep, double* work, int* ifault);

// RSS(k), k = 1 .. NP. ifault 1.
void ss_(int* np, double* d, double* thetab, double* sserr, double* rss, int* ifault);

// Covariance matrix var * (X'WX)^-1 of the first nreq columns, upper
// triangle row by row with its diagonal (dimcov >= nreq(nreq + 1)/2), and
// the standard errors sterr. rinv: nreq(nreq - 1)/2 values. ifault 1, 2, 4
// dimcov too small, 8 nreq outside 1 .. NP; -i for a zero D(i), i <= nreq.
void cov_(int* np, int* nrbar, double* d, double* rbar, int* nreq, double* rinv, double* var, double* covmat,
          int* dimcov, double* sterr, int* ifault);

// Moves the variable at position from to position to; those between shift by
// one. ifault 1, 2, 4 from, 8 to outside 1 .. NP.
void vmove_(int* np, int* nrbar, int* vorder, double* d, double* rbar, double* thetab, double* rss, int* from,
            int* to, double* tol, int* ifault);

// Partial correlations of the variables after the first in, among
// themselves (cormat, packed as RBAR for NP - in columns; dimc >= (NP - in)
// (NP - in - 1)/2) and with y (ycorr). work: NP - in values. ifault 1, 2,
// 4 in outside 0 .. NP - 1, 8 dimc too small; -i when the i-th of them has
// no length left.
void pcorr_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* sserr, int* in, double* work,
            double* cormat, int* dimc, double* ycorr, int* ifault);

// The correlations of PCORR for a whole reduction (usually called from
// PCORR on the part after its first rows). work: the NP column lengths.
void cor_(int* np, double* d, double* rbar, double* thetab, double* sserr, double* work, double* cormat,
          double* ycorr);

// Brings the n variables of list to positions pos1 .. pos1 + n - 1 (in any
// order); those before pos1 stay. ifault 1, 2, 4 n or pos1 out of range, 8
// a variable of list not found at or after pos1.
void reordr_(int* np, int* nrbar, int* vorder, double* d, double* rbar, double* thetab, double* rss, double* tol,
             int* list, int* n, int* pos1, int* ifault);

// The leverage hii = x (X'WX)^-1 x' of the row xrow in the model of the first
// nreq columns (columns below tolerance left out). wk: nreq values.
// ifault 1, 2, 4 nreq above NP.
void hdiag_(double* xrow, int* np, int* nrbar, double* d, double* rbar, double* tol, int* nreq, double* hii,
            double* wk, int* ifault);
}
