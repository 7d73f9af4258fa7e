// Distribution functions of the regression statistics: Student's t and the
// F distribution at integer degrees of freedom. Every argument is passed by
// reference, as the stepwise routines call them.
#pragma once

extern "C" {

// P(T <= t) for Student's t with df degrees of freedom, by the finite series
// of Applied Statistics algorithm AS 3 (Cooper, 1968). df < 1: ifault 1 and
// prob 0.0; otherwise ifault 0. Callers pass t <= 0 and double the result for
// the two-sided p-value.
void dpval_(double* t, int* df, double* prob, int* ifault);

// P(F' <= f) for the F distribution with df1 and df2 degrees of freedom, by
// the exact finite series for integer degrees of freedom. df1 is taken as at
// most kMaxFDf1 and df2 as at most kMaxFDf2 (stored results depend on these
// caps). Either below 1: prob -1.0; otherwise prob lies in [0, 1].
void dprob_(int* df1, int* df2, double* f, double* prob);
}

constexpr int kMaxFDf1 = 300;
constexpr int kMaxFDf2 = 5000;
