// The Fedorov exchange for D-optimal designs of Miller and Nguyen, Applied
// Statistics algorithm AS 295 (1994), with use counts and use limits per
// candidate added to the published argument list.
//
// Every argument is passed by reference and arrays count from 1. Candidates
// are the rows of X(DIM1, KIN), column-major (candidate c's column j at
// X[(j - 1) DIM1 + c - 1]). A design of N points in NBLOCK blocks lists its
// candidate numbers in PICKED block after block; block b holds BLKSIZ(b)
// points, of which the first IN(b) are forced (given by the caller, never
// exchanged). The model row of candidate c in block b is the block indicator
// (NBLOCK values, 1 at b) followed by the candidate's KIN columns, so the
// blocks carry the intercept and K = KIN + NBLOCK. The factorization D, RBAR
// is that of TriFactor.h for K columns.
//
// Use counts NUSED and limits LIMIT hold one entry per candidate; a limit of
// -1 means unlimited, and a candidate whose count has reached its limit is
// "used up": it is neither drawn, nor chosen, nor brought in by an exchange.
#pragma once

extern "C" {

// The exchange. RSTART 1: a random start (the forced points, random
// candidates up to half way to the block size, then the candidate of largest
// prediction variance among every INC-th, INC = floor(sqrt(NCAND + 1e-4)),
// from a random one), drawn from uniform_'s current seeds; RSTART 0: PICKED
// holds the whole start. A singular start is repaired by swapping non-forced
// points for candidates that open a missing column. Then the exchange of the
// pair of largest determinant ratio, while that ratio is above 1.0001.
// On return PICKED is the design, D and RBAR its factorization and LNDET
// = log det(X'X), the sum of log D.
//
// Work arrays: XX, TOL, WK of K values, ZPZ of NCAND x NBLOCK (the
// candidates' prediction variances). IFAULT sums the argument faults, which
// end the call before anything is done: 1 DIM1 < NCAND; 2 K > N; 4 NRBAR <
// K(K - 1)/2; 8 K != KIN + NBLOCK; 16 the block sizes do not add up to N;
// 32 a forced count is negative or exceeds its block, or a point that the
// caller gives is not a candidate number. IFAULT -1: no full-rank design can
// be made of the candidates that are not used up (LNDET then -1e10).
void dopt_(double* x, int* dim1, int* ncand, int* kin, int* n, int* nblock, int* in, int* blksiz,
           int* k, int* rstart, int* nrbar, double* d, double* rbar, int* picked, double* lndet,
           double* xx, double* tol, double* zpz, double* wk, int* nused, int* limit, int* ifault);

// xx(1 .. K) = the model row of candidate cand in block block.
void getx_(double* x, int* dim1, int* kin, int* nblock, int* k, double* xx, int* cand,
           int* block);

// The relative change of det(X'X) when a design point of prediction variance
// di is exchanged for a candidate of prediction variance dj, dij being
// x_i'(X'X)^-1 x_j: (1 + dj)(1 - di) + dij^2 - 1.
double delta_(double* di, double* dj, double* dij);

// Use counts: setused_ clears the ncand counts and sets that of every point
// of list(1 .. nlist) to 1; addused_ adds 1 to candidate cand's count,
// remused_ takes 1 off without going below 0; testused_ answers 1 (used up)
// when the candidate's limit is not -1 and its count has reached it, else 0.
void setused_(int* nused, int* ncand, int* list, int* nlist);
void addused_(int* nused, int* cand);
void remused_(int* nused, int* cand);
int testused_(int* nused, int* limit, int* cand);
}
