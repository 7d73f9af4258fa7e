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
    if (m_n == 4) break;
    m_slot[m_n] = slot;
    m_old[m_n] = RPRM(slot);
    RPRM(slot) = value;
    ++m_n;
  }
}

RprmOverride::~RprmOverride() {
  for (int k = m_n - 1; k >= 0; --k) m_rprm(m_slot[k]) = m_old[k];
}

void seqRetainedList(MfdProblem& pb, real THR, int NGMAX, real CT, int& NGT) {
  const KepLayout& P = *pb.P;
  kep302_(pb.NCON, THR, NGMAX, pb.G, pb.LIST, NGT);
  const int columns = (P(3) - P(2)) / pb.NDV;
  if (NGT <= columns) return;
  for (int k = columns + 1; k <= NGT; ++k)
    if (pb.G(pb.LIST(k)) >= CT) pb.IPRM(18) = 3;
  NGT = columns > 0 ? columns : 0;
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

int finalMultipliers(int& NGT, int& NAC, int& NVC, MfdProblem& pb, KepMethodState& S, real CT,
                     real CTMIN, int IGMAX) {
  const KepLayout& P = *pb.P;
  const int NDV = pb.NDV, NCON = pb.NCON;
  RVec WK = pb.WK;
  IVec IWK = pb.IWK, LIST = pb.LIST;
  RVec VALS = WK.from(P(18));
  RVec GS = WK.from(P(26));
  RVec BLOCK = WK.from(P(2));
  IVec POS = IWK.from(P(36));
  IVec FLAGS = IWK.from(P(32));
  int& NSIDE = S.i[ms::NSide];
  const int NGMAXL = S.i[islot::LayoutNgmax];

  for (int k = 1; k <= NGT; ++k) VALS(k) = pb.G(LIST(k));
  int ngt = 0, nac = 0, nvc = 0;
  kep203_(NDV, NGT, NGMAXL, ngt, VALS, POS, CT, CTMIN, nac, nvc, 0);
  const int nt = nac + nvc;
  kep212_(NDV, NSIDE, pb.X, pb.XL, pb.XU, FLAGS, pb.SCALE);

  int solved = 0; // multipliers found (0 when none were computed)
  RVec MULT = WK.from(P(9));
  if (nt > 0 || NSIDE > 0) {
    const int n = nt + NSIDE + 1;
    S.i[islot::SeqOrder] = n;
    // The gradients and the sub-problem share the constraint-gradient block;
    // with a block cut short by the caller's storage they may not fit.
    if (static_cast<long long>(nt) * NDV + static_cast<long long>(n) * (n + 2) > P(3) - P(2)) {
      pb.IPRM(18) = 3;
    } else {
      for (int m = 1; m <= nt; ++m) copyColumn(NDV, GS, POS(m), BLOCK, m);
      RVec DF = WK.from(P(1));
      RVec SC = WK.from(P(10));
      real fs[1];
      kep206_(NDV, 1, DF, NDV, RVec(fs));
      kep206_(NDV, nt, BLOCK, NDV, SC);
      real beta = 0;
      kep209_(NDV, nt, 0, NSIDE, 1, 1, 1, SC, VALS, DF, BLOCK, POS, FLAGS, IWK.from(P(33)),
              WK.from(P(3) - 2 * n - n * n), n, fs[0], WK.from(P(6)), WK.from(P(3) - 2 * n),
              WK.from(P(3) - n), beta, S.r[ms::KtResidual], 0);
      // Kept aside first: WK(1..NCON) may reach into the sub-problem's place.
      for (int m = 1; m <= nt; ++m) MULT(m) = WK(P(3) - n + m - 1);
      solved = nt;
    }
  }
  for (int j = 1; j <= NCON; ++j) WK(j) = 0;
  for (int m = 1; m <= solved; ++m) WK(LIST(POS(m))) = MULT(m);

  kep203_(NDV, NCON, NGMAXL, NGT, pb.G, LIST, CT, CTMIN, NAC, NVC, IGMAX);
  kep212_(NDV, NSIDE, pb.X, pb.XL, pb.XU, FLAGS, pb.SCALE);
  return nt;
}

void reportHead(int IWRITE, const SeqReport& rep, MfdProblem& pb) {
  const KepLayout& P = *pb.P;
  IVec FINAL = pb.IWK.from(P(33));
  blank(IWRITE, 4);
  put(IWRITE, sp(2) + "-- OPTIMIZATION IS COMPLETE");
  blank(IWRITE);
  put(IWRITE, sp(2) + rep.countLabel + fI(rep.count, 5));
  blank(IWRITE);
  put(IWRITE, sp(2) + "CONSTRAINT TOLERANCE, CT =" + fE(rep.CT, 12, 5));
  detail::putActiveCounts(IWRITE, rep.NAC, rep.NVC, pb.LIST);
  detail::putSideList(IWRITE, pb.NDV, rep.NSIDE, pb.IWK.from(P(32)), FINAL);
  blank(IWRITE);
  put(IWRITE, sp(2) + "TERMINATION CRITERIA");
}

} // namespace kep
