// The constrained branch of the method dispatch and the report lines the
// constrained methods share.
#include "constrained/KepConstrained.h"

#include "KepFormat.h"
#include "KepUnits.h"

namespace kep {

void kepConstrained(KepMethodState& st, int& INFO, int NDV, int NCON, int IPRINT, real& OBJ, RVec X,
                    RVec XL, RVec XU, RVec G, RVec RPRM, IVec IPRM, const KepLayout& P, RVec WK,
                    IVec IWK, RVec DF, RVec A, IVec LIST, int& NGT, int MINMAX, RVec SCALE,
                    int SCALECOUNT, int& NAC, int& NVC, int METHOD) {
  MfdProblem pb;
  pb.NDV = NDV;
  pb.NCON = NCON;
  pb.IPRINT = IPRINT;
  pb.METHOD = METHOD;
  pb.MINMAX = MINMAX;
  pb.SCALECOUNT = SCALECOUNT;
  pb.X = X;
  pb.XL = XL;
  pb.XU = XU;
  pb.G = G;
  pb.DF = DF;
  pb.A = A;
  pb.LIST = LIST;
  pb.SCALE = SCALE;
  pb.RPRM = RPRM;
  pb.IPRM = IPRM;
  pb.WK = WK;
  pb.IWK = IWK;
  pb.P = &P;
  if (METHOD == 2)
    kep300_(INFO, OBJ, NGT, NAC, NVC, pb, st);
  else if (METHOD == 3)
    kep310_(INFO, OBJ, NGT, NAC, NVC, pb, st);
  else
    kep201_(INFO, OBJ, NGT, NAC, NVC, pb, st);
}

namespace detail {

void putIntList(int IWRITE, IVec V, int N, int PERLINE) {
  for (int k = 1; k <= N; k += PERLINE) {
    std::string line = sp(2);
    for (int m = k; m < k + PERLINE && m <= N; ++m) line += fI(V(m), 10);
    put(IWRITE, line);
  }
}

void putActiveCounts(int IWRITE, int NAC, int NVC, IVec LIST) {
  blank(IWRITE);
  put(IWRITE, sp(2) + "THERE ARE" + fI(NAC, 8) + " ACTIVE CONSTRAINTS AND" + fI(NVC, 8) +
                  " VIOLATED CONSTRAINTS");
  if (NAC + NVC > 0) {
    put(IWRITE, sp(2) + "CONSTRAINT NUMBERS");
    putIntList(IWRITE, LIST, NAC + NVC, 5);
  }
}

void putSideList(int IWRITE, int NDV, int NSIDE, IVec FLAGS, IVec WORK) {
  blank(IWRITE);
  put(IWRITE, sp(2) + "THERE ARE" + fI(NSIDE, 8) + " ACTIVE SIDE CONSTRAINTS");
  if (NSIDE <= 0) return;
  int n = 0;
  for (int i = 1; i <= NDV; ++i) {
    if (FLAGS(i) == -1 || FLAGS(i) == 2) WORK(++n) = -i;
    if (FLAGS(i) == 1 || FLAGS(i) == 2) WORK(++n) = i;
  }
  put(IWRITE, sp(2) + "VARIABLE NUMBERS (MINUS INDICATES LOWER BOUND)");
  putIntList(IWRITE, WORK, n, 5);
}

} // namespace detail

} // namespace kep
