/*
 * Prepares the retained list and the inputs of each sub-problem run, and recovers Lagrange
 * multipliers for an active set. The steps share the block WK(P2..P3-1): gradient columns fill its
 * front, and the multiplier sub-problem's arrays fill its tail. Gradients must therefore already
 * be in GS before activeMultipliers runs, and its results must be read before the block is reused.
 */
#include "constrained/KepSeqCommon.h"

#include "KepActiveSet.h"
#include "KepFormat.h"
#include "KepPoly.h"
#include "KepPrint.h"
#include "KepUnits.h"
#include "constrained/KepConSets.h"
#include "constrained/KepDirection.h"

namespace kep {

real dotv(int n, RVec a, RVec b) {
  real s = 0;
  kep404_(n, a, b, s);
  return s;
}

void copyColumn(int NDV, RVec FROM, int kFrom, RVec TO, int kTo) {
  for (int i = 1; i <= NDV; ++i) TO((kTo - 1) * NDV + i) = FROM((kFrom - 1) * NDV + i);
}

RprmOverride::RprmOverride(RVec RPRM, std::initializer_list<std::pair<int, real>> slots) : m_rprm(RPRM) {
  for (const auto& [slot, value] : slots) {
    // The save arrays hold four slots, so later pairs are ignored.
    if (m_n == 4) break;
    m_slot[m_n] = slot;
    m_old[m_n] = RPRM(slot);
    RPRM(slot) = value;
    ++m_n;
  }
}

RprmOverride::~RprmOverride() {
  // Newest first, so a slot listed twice ends with its original value: 5 set to 1, then 2, goes
  // back to 1, then 5.
  for (int k = m_n - 1; k >= 0; --k) m_rprm(m_slot[k]) = m_old[k];
}

void printRetained(int IWRITE, int NDV, int NCON, int NGT, IVec LIST, RVec DF, RVec GS, RVec SCALE,
                   const char* HEADING, int WIDTH) {
  kep502_(3, DF, NDV, IWRITE, 1, SCALE);
  if (NCON <= 0 || NGT <= 0) return;
  blank(IWRITE);
  put(IWRITE, sp(2) + "RETAINED CONSTRAINTS (" + fI(NGT, 8) + " )");
  detail::putIntList(IWRITE, LIST, NGT, 7);
  for (int k = 1; k <= NGT; ++k) {
    blank(IWRITE);
    put(IWRITE, sp(2) + HEADING + fI(LIST(k), WIDTH));
    kep501_(GS.from((k - 1) * NDV + 1), NDV, IWRITE, -1, SCALE);
  }
}

void SeqMethod::retainedList(real THR, real CT) {
  kep302_(NCON, THR, NGMAXL, G, LIST, NGT);
  // Whole columns only: 25 words with NDV = 10 give 2.
  const int columns = (P(3) - P(2)) / NDV;
  if (NGT <= columns) return;
  // kep302_ lists the largest values first, so the cut drops the least critical constraints.
  for (int k = columns + 1; k <= NGT; ++k)
    if (G(LIST(k)) >= CT) IPRM(18) = 3;
  NGT = columns > 0 ? columns : 0;
}

MfdProblem SeqMethod::subProblem(int NROWS, RVec DFSUB) const {
  MfdProblem sub = problem();
  sub.NCON = NROWS;
  sub.IPRINT = JPRINT > 0 ? IPRINT : 0;
  sub.XL = LO;
  sub.XU = UP;
  sub.DF = DFSUB;
  sub.LIST = LIST2;
  return sub;
}

bool SeqMethod::activeMultipliers(int NT, RVec VALS, IVec POS, RVec DFA) {
  const int n = NT + NSIDE + 1;
  S.i[islot::SeqOrder] = n;
  // The tail takes an n by n matrix and two n-vectors. NT = 2, NDV = 3, NSIDE = 1 gives n = 4 and
  // needs 6 + 24 = 30 words. The wide type keeps the products from overflowing int.
  if (static_cast<long long>(NT) * NDV + static_cast<long long>(n) * (n + 2) > P(3) - P(2)) {
    IPRM(18) = 3;
    return false;
  }
  for (int m = 1; m <= NT; ++m) copyColumn(NDV, GS, POS(m), A, m);
  RVec SC = WK.from(P(10));
  real fs[1];
  kep206_(NDV, 1, DFA, NDV, RVec(fs));
  kep206_(NDV, NT, A, NDV, SC);
  real beta = 0;
  kep209_(NDV, NT, 0, NSIDE, 1, 1, 1, SC, VALS, DFA, A, POS, IWK.from(P(32)), IWK.from(P(33)),
          WK.from(P(3) - 2 * n - n * n), n, fs[0], WK.from(P(6)), WK.from(P(3) - 2 * n),
          WK.from(P(3) - n), beta, S.r[ms::KtResidual], 0);
  return true;
}

int SeqMethod::finalMultipliers(real CT, real CTMIN) {
  RVec VALS = WK.from(P(18));
  IVec FLAGS = IWK.from(P(32));

  // Values go in list order, so LIST2 receives positions in LIST, not constraint numbers.
  for (int k = 1; k <= NGT; ++k) VALS(k) = G(LIST(k));
  int ngt = 0, nac = 0, nvc = 0;
  kep203_(NDV, NGT, NGMAXL, ngt, VALS, LIST2, CT, CTMIN, nac, nvc, 0);
  const int nt = nac + nvc;
  kep212_(NDV, NSIDE, X, XL, XU, FLAGS, SCALE);

  int solved = 0; // multipliers found (0 when none were computed)
  RVec MULT = WK.from(P(9));
  if ((nt > 0 || NSIDE > 0) && activeMultipliers(nt, VALS, LIST2, DF)) {
    // Kept aside first: WK(1..NCON) may reach into the sub-problem's place.
    const int n = nt + NSIDE + 1;
    for (int m = 1; m <= nt; ++m) MULT(m) = WK(P(3) - n + m - 1);
    solved = nt;
  }
  for (int j = 1; j <= NCON; ++j) WK(j) = 0;
  // With LIST = 7, 3 and LIST2(1) = 2, the first multiplier lands in WK(3). This must precede the
  // kep203_ call below, which rebuilds LIST.
  for (int m = 1; m <= solved; ++m) WK(LIST(LIST2(m))) = MULT(m);

  kep203_(NDV, NCON, NGMAXL, NGT, G, LIST, CT, CTMIN, NAC, NVC, IGMAX);
  kep212_(NDV, NSIDE, X, XL, XU, FLAGS, SCALE);
  return nt;
}

} // namespace kep
