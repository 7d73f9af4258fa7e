// Pieces shared by the two sequential methods (linear and quadratic
// programming): column copies, temporary parameter values, the print of the
// retained gradients, the final Lagrange multipliers and the head of the
// final report.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "constrained/KepConstrained.h"

namespace kep {

real dotv(int n, RVec a, RVec b);

// Column kTo (NDV words) of TO = column kFrom of FROM.
void copyColumn(int NDV, RVec FROM, int kFrom, RVec TO, int kTo);

// Sets RPRM slots for the life of the object and restores them on every way
// out (the sub-problems run with their own tolerances).
class RprmOverride {
public:
  RprmOverride(RVec RPRM, std::initializer_list<std::pair<int, real>> slots);
  ~RprmOverride();
  RprmOverride(const RprmOverride&) = delete;
  RprmOverride& operator=(const RprmOverride&) = delete;

private:
  RVec m_rprm;
  int m_n = 0;
  int m_slot[4] = {};
  real m_old[4] = {};
};

// The sequential methods' retained list: kep302_ with THR and the NGMAX of
// the layout, then cut to the gradient columns the constraint-gradient block
// holds (the caller writes one column per retained constraint there; a block
// cut short by the caller's storage holds fewer than NGMAX). Dropping an
// active or violated constraint (G >= CT) sets IPRM(18) = 3.
void seqRetainedList(MfdProblem& pb, real THR, int NGMAX, real CT, int& NGT);

// The objective gradient, the retained list seven to a line and each retained
// gradient under HEADING with its number as [int WIDTH].
void printRetained(int IWRITE, int NDV, int NCON, int NGT, IVec LIST, RVec DF, RVec GS, RVec SCALE,
                   const char* HEADING, int WIDTH);

// End of a sequential run: the Lagrange multipliers of the constraints active
// or violated among the retained ones go to WK(j) (0 for the others), from the
// direction-finding sub-problem at the final design; then the final sets for
// the report (NGT, LIST, NAC, NVC and the side constraints). Returns the
// number of active and violated retained constraints.
int finalMultipliers(int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S, real CT,
                     real CTMIN, int IGMAX);

// "-- OPTIMIZATION IS COMPLETE" down to "TERMINATION CRITERIA".
struct SeqReport {
  const char* countLabel;
  int count;
  real CT;
  int NAC, NVC, NSIDE;
};
void reportHead(int IWRITE, const SeqReport& rep, MfdProblem& pb);

} // namespace kep
