// The response bounds a caller gives for a verification of a design, laid
// on the constraints of the problem copy.
#pragma once

#include <valarray>

class CDB;

// lower and upper hold one value per response entry of the problem copy, in
// transfer order. Each existing constraint on an entry's response takes the
// value of its side as its bound (upper side: upper[i], lower side:
// lower[i]); a value of magnitude 1e30 or more leaves that side as it is.
// No constraint is created or removed. CNullPtr without a problem copy,
// CInvalidArgument when either list is shorter than the response entries.
void AdjustConstrBoundsResps(CDB* db, std::valarray<double>& lower, std::valarray<double>& upper);
