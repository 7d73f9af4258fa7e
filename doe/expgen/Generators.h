// The classical design generators of codes 0 to 8 (factorial to Taguchi).
// They work in coded units and write their points variable by variable: an
// array of count rows, row i of variable j at x[(j-1)*count + i]. Every
// argument is passed by reference and arrays count from 1, as the design
// generator that calls them passes them; count returns the rows written, the
// caller's array must hold count * n values (the counts are those of
// NPtDOE, StdDesigns.h, wherever a generator serves its arguments).
//
// The common extras (r replicates of the design's replicable part, s sets of
// 2n axial points at the distance coded by alpha, c center points) follow
// the design's own rows: star sets, then center points, always last. The
// alpha code: above 0.0 as given; -2.0 .. 0.0 means 1.0; below -2.0 means
// sqrt(n) in single precision.
#pragma once

extern "C" {

// Full factorial: 2^n rows in standard order (first row all +1, last all -1).
void flfscl_(int* n, int* r, int* s, double* alpha, int* c, int* count, double* x);
// Half fraction: the full factorial of 1 .. n-1, variable n their product.
void fact2_(int* n, int* r, int* s, double* alpha, int* c, int* count, double* x);
// Fraction 2^(n-p), p >= 1, words from the generator search; resolution
// returned; iwork of n + p(2n + 5) entries, its first n*p the generator
// matrix. p < 1 or p >= n: count 0, nothing written.
void frcfact_(int* n, int* p, int* r, int* s, double* alpha, int* c, int* count, double* x,
              int* resolution, int* iwork);
// Central composite: the factorial of option p (0 full, 1 half, >= 2
// fraction) with s + 1 star sets and c + 1 center points.
void ccd_(int* n, int* p, int* r, int* s, double* alpha, int* c, int* count, double* x,
          int* resolution, int* iwork);
// Notz: factorial part (-1 full without its first row, 0 full, 1 half, >= 2
// fraction) and n one-factor points (+1 for options -1, 0; -1 above).
void notz_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x,
           int* resolution, int* iwork);
// Box-Behnken blocks of all triples, pairs and single factors (block codes 1,
// 2, 3, 12, 13, 23, >= 100 all three), and the counter of NPtDOE's rule.
void boxbehn_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x);
void nptboxb_(int* n, int* option, int* r, int* s, int* c, int* count);
// Plackett-Burman of runs 12, 20, 24, 28 or 36 on the first n <= runs - 1
// variables (another run count: all +1). work: runs - 1 entries (81 for 28),
// may be null.
void plackbur_(int* n, int* runs, int* r, int* s, double* alpha, int* c, int* count, double* x,
               double* work);
// Koshal (options 10, 11, 20, 21) and Rechtschaffner (the same options).
void koshal_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x);
void recht_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x);
// Roquemore's hybrid designs (options 3101 .. 6282; n is the option's first
// digit). Replicates repeat the rows before the design's unreplicated center
// row; star sets and center points are not produced.
void hybrid_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x);
// Taguchi three-level arrays: options 1 and 2 three runs from a 3 x 3 Latin
// square, 9, 27, 81 the arrays L9, L27, L81 (first n columns); other options
// below 9 three runs at 0. iwork may be null.
void taguchi3_(int* n, int* option, int* r, int* s, double* alpha, int* c, int* count, double* x,
               int* iwork);
// The arrays of 9, 27 and 81 runs with ncol columns, levels -1, 0, 1, column
// by column (a[(j-1)*runs + i]).
void tag9_(int* ncol, int* a);
void tag27_(int* ncol, int* a);
void tag81_(int* ncol, int* a);
// The 3 x 3 Latin square A (option 1) or B (option 2), column by column.
void latsq2_(int* option, int* a);
}
