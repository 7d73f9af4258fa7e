// What the two sequential methods (linear and quadratic programming) share:
// the base of their classes (SeqMethod: their common blocks, the retained
// list within the block, the sub-problem runs of the feasible-directions
// method, the multipliers of an active set and the final Lagrange
// multipliers) and the helpers both use (column copies,
// temporary parameter values, the print of the retained gradients).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "constrained/KepConMethod.h"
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

// The objective gradient, the retained list seven to a line and each retained
// gradient under HEADING with its number as [int WIDTH].
void printRetained(int IWRITE, int NDV, int NCON, int NGT, IVec LIST, RVec DF, RVec GS, RVec SCALE,
                   const char* HEADING, int WIDTH);

// Base of the two sequential methods' classes.
class SeqMethod : protected ConMethod {
public:
  using ConMethod::ConMethod;

protected:
  // The retained list: kep302_ with THR and the NGMAX of the layout, then cut
  // to the gradient columns the constraint-gradient block holds (the caller
  // writes one column per retained constraint there; a block cut short by
  // the caller's storage holds fewer than NGMAX). Dropping an active or
  // violated constraint (G >= CT) sets IPRM(18) = 3.
  void retainedList(real THR, real CT);

  // The start of an iteration's request: the retained list (retainedList),
  // whose gradients the caller supplies next (INFO 2, re-entry point 1).
  void askRetainedGradients(real THR, real CT) {
    retainedList(THR, CT);
    IGOTO = 1;
    INFO = 2;
  }

  // The retained gradients as the caller supplied them, kept in GS (the
  // constraint-gradient block is the sub-problems' work space); printed at
  // IPRINT >= 4 under HEADING with each number as [int WIDTH].
  void keepRetainedGradients(const char* HEADING, int WIDTH) {
    for (int k = 1; k <= NGT; ++k) copyColumn(NDV, A, k, GS, k);
    if (IPRINT >= 4) printRetained(IWRITE, NDV, NCON, NGT, LIST, DF, GS, SCALE, HEADING, WIDTH);
  }

  // The sub-problem of NROWS rows (linearized constraints GS, list LIST2,
  // bounds LO..UP, objective gradient DFSUB) in the places of the real
  // problem's, printed only when JPRINT > 0.
  MfdProblem subProblem(int NROWS, RVec DFSUB) const;

  // Runs the feasible-directions method on SUB to its end from a fresh state
  // that starts with our side constraints, followed count and CT. Before
  // every step EVAL(info, ngt) brings the sub-problem's OBJ and G to its
  // present design (info: what the method asked for last, 0 at the start;
  // ngt: its retained count). Returns the finished run's state.
  template <class Eval>
  KepMethodState solveSub(const MfdProblem& SUB, real CT, real& OBJSUB, Eval EVAL) {
    KepMethodState st{};
    st.i[islot::LayoutNgmax] = NGMAXL;
    st.i[ms::NSide] = NSIDE;
    st.i[ms::NFollowed] = S.i[ms::NFollowed];
    st.r[ms::CT] = CT;
    int info = 0, ngt = 0, nac = 0, nvc = 0;
    do {
      EVAL(info, ngt);
      kep201_(info, OBJSUB, ngt, nac, nvc, SUB, st);
    } while (st.i[ms::Reentry] > 0);
    return st;
  }

  // Lagrange multipliers of the NT active constraints (positions POS into the
  // retained gradients GS, values VALS) and the NSIDE active bounds, for the
  // objective gradient DFA, by the direction-finding sub-problem of order
  // N = NT + NSIDE + 1: they are left at WK(P3 - N ... P3 - 1). False (and
  // IPRM(18) = 3) when the gradients and the sub-problem do not both fit the
  // constraint-gradient block, which a block cut short by the caller's
  // storage may not hold.
  bool activeMultipliers(int NT, RVec VALS, IVec POS, RVec DFA);

  // End of a run: the Lagrange multipliers of the constraints active or
  // violated among the retained ones go to WK(j) (0 for the others), from
  // the direction-finding sub-problem at the final design; then the final
  // sets for the report (NGT, LIST, NAC, NVC and the side constraints).
  // Returns the number of active and violated retained constraints.
  int finalMultipliers(real CT, real CTMIN);

  // The head of the final report of the run (KSEQ iterations).
  void seqReportHead(real CT) {
    reportHead("NUMBER OF CONSTRAINED MINIMIZATIONS =", KSEQ, 12, CT, NAC, NVC, LIST);
  }

  // Blocks both methods keep in the same places.
  RVec C = WK.from(P(18));  // linearization constants
  RVec X0 = WK.from(P(23)); // the base design of the iteration
  RVec LO = WK.from(P(24)); // the sub-problem's bounds (caller's units)
  RVec UP = WK.from(P(25));
  RVec GS = WK.from(P(26)); // the retained gradients
  IVec LIST2 = IWK.from(P(36));

  int& KSEQ = S.i[ms::SeqIter]; // iterations of this run
  const real DABSTR = RPRM(12), DELSTR = RPRM(13);
  const int JTMAX = IPRM(8), ITRMST = IPRM(9), JPRINT = IPRM(10);
};

} // namespace kep
