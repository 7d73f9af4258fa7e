// The generator search of the two-level fractional factorials: n factors, p
// generators, m = n - p base factors. Factor m + k (k = 1 .. p) is the
// product of the base factors in the word of generator k, and the search
// picks the p words of highest resolution (the length of the shortest word
// of the defining relation), keeping the first set of that resolution met.
//
// Every argument is passed by reference and arrays count from 1, as the
// design generators that call them do. A generator matrix holds n x p
// integers 0/1, generator by generator: generator k at entries
// (k-1)*n + 1 .. k*n, entry j 1 when factor j is in its word. Every word
// holds its own added factor, some base factors and no other added factor.
//
// A word's base factors c_1 < .. < c_len walk by one "word step": the
// smallest i < len whose successor sits at its last place m - len + i + 1
// moves one on, else c_len does. The step never resets the factors behind the
// moved one, so it walks from the first word to the last (c_1 = m - len + 1)
// without visiting every subset. A length profile L[1..p] gives each
// generator's base length; the search runs from an upper profile Lmax down to
// a lower one Lmin.
#pragma once

extern "C" {

// The search: best (n x p) and resolution receive the chosen words and their
// resolution (0 and all 0 until a set is found). L, Lmax, Lmin hold p
// entries, gen n*p, work n + 2p.
void bestgen3_(int* n, int* p, int* best, int* resolution, int* L, int* Lmax, int* Lmin,
               int* gen, int* work);

// resolution = the resolution of gen when it exceeds bestSoFar, else 0. The
// three work arrays are not needed and may be null.
void desrsltn_(int* n, int* p, int* gen, int* bestSoFar, int* resolution, int* idx, int* idxMax,
               int* tmp);

// The first generator set of profile L.
void initgen_(int* n, int* p, int* L, int* gen, int* work);

// Steps gen to the next set of profile L; done = 1 when there is none.
void updtgen_(int* n, int* p, int* L, int* gen, int* done, int* work);

// Re-seats generators start .. p after generator start - 1 moved; fail = the
// first generator that cannot be re-seated, 0 on success.
void reinitgn_(int* n, int* m, int* start, int* p, int* L, int* gen, int* fail, int* work);

// position = the place (1 .. m) of the k-th non-zero entry of vector[1..m],
// 0 when there are fewer than k.
void indnzent_(int* m, int* vector, int* k, int* position);
}
