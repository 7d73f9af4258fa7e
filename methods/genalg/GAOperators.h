// The operators of the integer-coded genetic algorithm: random genes, the
// ranking by fitness, the linear-ranking roulette, parent selection,
// cross-over and mutation. morvga (MorvGA.h) applies them once per
// generation.
//
// Layouts: a population is P members of n genes each, member-major (member
// p's genes at p * n ... p * n + n - 1); gene i of a member is an index
// 0 ... counts[i] - 1 among the admissible values of design variable i.
//
// Random numbers: every operator first binds the process-wide generator
// with CRand(s != 0, s) (s is the seed rule of the run: 0 seeds it from the
// clock when still unseeded, 1 keeps the current stream, 2 or more sets that
// seed when still unseeded), so all draws of a process form one stream and
// a fixed seed repeats a run draw for draw. A draw compared with a
// probability is rounded to single precision first. "The nearest integer to
// c * r" takes two draws: the first only picks the rounding direction
// (+0.5 when c * r > 0, else -0.5), the second gives the value, truncated
// towards zero.
#pragma once

// Random genes for P members: gene i is the nearest integer to
// counts[i] * r, then raised to 0 when negative and lowered to
// counts[i] - 1 when larger. Members in order, genes in order inside.
void initial(int* population, int* counts, int P, int n, int s);

// order := 0 ... P - 1 sorted by ascending fitness (order[0] the best). A
// pairwise exchange sort: among equal fitness values the later index ends
// first.
void rank(int* order, double* fitness, int P);

// The cumulative linear-ranking table in single precision:
// table[k] = table[k - 1] + 2 (P - k) / (P (P + 1)), so that rank k
// (0 the best) is chosen with probability 2 (P - k) / (P (P + 1)).
void roulette(float* table, int P);

// Two parents into parents[0] and parents[1], one draw each: order[k] for
// the first k with r <= table[k], order[P - 1] when r exceeds every entry.
void select(float* table, int* order, int* parents, int P, int s);

// One child from parents[0] (a) and parents[1] (b): a copy of a, unless the
// first draw is at most pc; then type 0 (uniform) takes b's gene wherever a
// fresh draw exceeds 0.5, type 1 (two-point) takes b's genes lo ... hi - 1
// between two cut points (each the nearest integer to n * r; lo the smaller
// limited to 0, hi the larger limited to n). Any other type leaves the copy.
void cross(int type, int* parents, int* population, int* child, int P, int n, double pc, int s);

// Mutates the child in place: genes are visited in order, each with one
// draw r; the walk ends at the first r above pm. Otherwise the gene moves
// by the nearest integer to counts[i] * r': down when r < (1 - pm) * 0.5,
// else up. A gene that leaves 0 ... counts[i] - 1 is wrapped once by
// counts[i]; still outside, it is set to the nearer end.
void mutation(int* child, int* counts, int n, double pm, int s);
