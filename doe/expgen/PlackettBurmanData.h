// Published data: the Plackett-Burman designs.
//
// Source: R. L. Plackett and J. P. Burman, "The design of optimum
// multifactorial experiments", Biometrika 33(4), 305-325 (1946).
//
// For 12, 20, 24 and 36 runs the generating row w_1 .. w_(runs-1) of signs:
// row k (1-based) of variable i is w_q with q = ((k - i) mod (runs - 1)) + 1,
// the row rotated down by i - 1 places; the last row is all minus.
// For 28 runs the construction from three 9 x 9 blocks A, B, C: rows 1-9 are
// (A B C), rows 10-18 (C A B), rows 19-27 (B C A), row 28 all minus.
// Nothing else may be written into these tables: the tests check them by the
// designs' orthogonality, not against a copy.
#pragma once

namespace expgen::detail {

struct PBGeneratingRow {
  int runs;
  const char* signs; // runs - 1 signs, '+' or '-'
};

inline constexpr PBGeneratingRow kPBGeneratingRows[] = {
    {12, "++-+++---+-"},
    {20, "++--++++-+-+----++-"},
    {24, "+++++-+-++--++--+-+----"},
    {36, "-+-+++---+++++-+++--+----+-+-++--+-"},
};

// The 28-run blocks, nine rows of nine signs each.
inline constexpr const char* kPB28BlockA[9] = {
    "+-++++---", "++-+++---", "-+++++---", "---+-++++", "---++-+++",
    "----+++++", "+++---+-+", "+++---++-", "+++----++",
};
inline constexpr const char* kPB28BlockB[9] = {
    "-+---+--+", "--++--+--", "+---+--+-", "--+-+---+", "+----++--",
    "-+-+---+-", "--+--+-+-", "+--+----+", "-+--+-+--",
};
inline constexpr const char* kPB28BlockC[9] = {
    "++-+-++-+", "-++++-++-", "+-+-++-++", "+-+++-+-+", "++--++++-",
    "-+++-+-++", "+-++-+++-", "++-++--++", "-++-+++-+",
};

} // namespace expgen::detail
