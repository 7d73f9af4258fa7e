// The triangular factorization of the D-optimal exchange, after Miller and
// Nguyen, "A Fedorov exchange algorithm for D-optimal design", Applied
// Statistics algorithm AS 295 (1994), whose routines keep the orthogonal
// reduction of Miller's AS 274 (1992).
//
// A factorization of NP columns holds X'X = R' diag(D) R with R unit upper
// triangular. D has NP entries; RBAR holds the elements above R's diagonal
// row by row: element (i, j), 1 <= i < j <= NP, at position
// (i - 1)(2 NP - i)/2 + j - i, so NRBAR must be at least NP(NP - 1)/2. A
// column whose D is 0 is absent: its row of RBAR stays 0 until a row that
// reaches it arrives.
//
// Every argument is passed by reference and arrays count from 1, as the
// exchange and the stepwise regression of the experiment library call them.
// Fault codes sum: 1 NP below 1, 2 NRBAR too small, 4 NREQ outside 1 .. NP.
#pragma once

extern "C" {

// Zeroes D and RBAR. ifault 1, 2 (nothing is zeroed on a fault).
void clear_(int* np, int* nrbar, double* d, double* rbar, int* ifault);

// Adds the row xrow with weight w to the factorization (a negative weight
// takes a row out again) by planar rotations without square roots. modtri_
// leaves xrow as it was; modtr2_ works in xrow and leaves there the row's
// remainder after the rotations (what is left of it in each column once the
// earlier columns are taken out).
void modtri_(int* np, int* nrbar, double* w, double* xrow, double* d, double* rbar);
void modtr2_(int* np, int* nrbar, double* w, double* xrow, double* d, double* rbar);

// z = R'^-1 x: what x holds that the earlier columns do not explain, column
// by column (x'(X'X)^-1 x = sum of z(k)^2 / D(k)). z may be x.
void bksub1_(int* np, int* nrbar, double* rbar, double* x, double* z);

// b = R^-1 z, the back substitution through R. b may be z. With z(k)
// divided by D(k) first, b = (X'X)^-1 x.
void bksub2_(int* np, int* nrbar, double* rbar, double* z, double* b);

// The inner product of x(1..n) and y(1..n); 0 for n below 1.
double dotprd_(int* n, double* x, double* y);

// Regression coefficients of the first nreq columns from thetab by back
// substitution through R. A column whose sqrt(D) is below its tolerance gets
// coefficient 0 and its D is set to 0. ifault 1, 2, 4.
void regcf_(int* np, int* nrbar, double* d, double* rbar, double* thetab, double* tol,
            double* beta, int* nreq, int* ifault);

// rinv = the inverse of the first nreq rows and columns of R, above its
// (unit) diagonal only, stored as RBAR is but for nreq columns: element
// (i, j) at (i - 1)(2 nreq - i)/2 + j - i; rinv needs nreq(nreq - 1)/2
// entries. Nothing is written when nreq is below 2.
void inv_(int* np, int* nrbar, double* rbar, int* nreq, double* rinv);

// trace = trace((X'X)^-1) = sum over i <= j of Rinv(i, j)^2 / D(j).
// work holds np(np - 1)/2 values. ifault 1, 2, or -i for the first column
// whose D is not positive (trace then 0).
void xxtr_(int* np, int* nrbar, double* d, double* rbar, double* trace, double* work,
           int* ifault);

// Counts in nsing the columns whose sqrt(D) is below their tolerance and sets
// their D to 0, so that they count as absent from then on.
void singm_(int* np, double* d, double* tol, int* nsing);
}

namespace expgen::detail {

// modtr2_'s rotations for the exchange, which must not let rounding noise
// open a column: at a column still absent (D 0) a remainder below tol of
// that column counts as 0. tol may be null (modtr2_ itself).
void RotateIn(long np, double w, double* xrow, double* d, double* rbar, const double* tol);

} // namespace expgen::detail
