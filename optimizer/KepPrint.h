// Print routines shared by every method of the engine. All write to a
// numbered output unit (KepUnits.h) with the fields of KepFormat.h.
#pragma once

#include <string>

#include "KepLayout.h"
#include "KepReal.h"

namespace kep {

// One vector line: [int 8] index of the first value, ")", up to five [exp 14.5].
void kep505_(int IWRITE, int FIRST, RVec VALUES, int COUNT);
// V(1..N) in lines of five. MODE > 0 prints V/SCALE, MODE < 0 V*SCALE.
void kep501_(RVec V, int N, int IWRITE, int MODE, RVec SCALE);
// A blank line, the heading chosen by CODE, then kep501_ (CODE 3 prints a
// gradient: MODE > 0 becomes -1).
void kep502_(int CODE, RVec V, int N, int IWRITE, int MODE, RVec SCALE);
// Parameter and storage tables, on unit IPRM(5).
void kep503_(RVec RPRM, IVec IPRM, int NRWK, int NRIWK, const KepLayout& P, int WKMIN, int WKDES,
             int WKMAX);
// Results report; OBJ as the engine holds it (negated for a maximization).
void kep504_(int NDV, int NCON, RVec WK, RVec X, RVec XL, RVec XU, RVec G, real OBJ, int MINMAX,
             int IWRITE, int STATUS);
// Appends one design (unscaled) with its objective and constraints to JWRITE.
void kep506_(int ITER, int NDV, int NCON, int JWRITE, real OBJ, RVec X, RVec SCALE, RVec G);
// A line of the termination criteria of a final report: a blank line, then
// TEXT indented by two.
void printCriterion(int IWRITE, const std::string& TEXT);

// The convergence criteria met: NREL relative and NABS absolute consecutive
// iterations against ITRM, as criterion lines.
void printConvergence(int IWRITE, int NREL, int NABS, int ITRM);

// The end of a run on a non-finite value (status 8): two blank lines, the
// line naming WHAT held it and the termination line; printed at every print
// level, as the other failures of a run are.
void printNonFinite(int IWRITE, const std::string& WHAT);

// Packed symmetric matrix, lower half by rows.
void kep511_(int N, RVec H, int IWRITE);

} // namespace kep
