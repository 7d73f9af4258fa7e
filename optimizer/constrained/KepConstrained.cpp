// The constrained branch of the method dispatch and the report lines the
// constrained methods share.
#include "constrained/KepConstrained.h"

#include "KepFormat.h"
#include "KepUnits.h"

namespace kep {

// Each call runs one step and leaves the re-entry point in st, so pb.METHOD has to stay the same
// from the first call of a run to its last.
void kepConstrained(KepMethodState& st, int& INFO, real& OBJ, int& NGT, int& NAC, int& NVC,
                    const MfdProblem& pb) {
  if (pb.METHOD == 2)
    kep300_(INFO, OBJ, NGT, NAC, NVC, pb, st);
  else if (pb.METHOD == 3)
    kep310_(INFO, OBJ, NGT, NAC, NVC, pb, st);
  else
    kep201_(INFO, OBJ, NGT, NAC, NVC, pb, st);
}

void ConMethod::reportHead(const char* LABEL, int COUNT, int CTWIDTH, real CT, int NACF, int NVCF,
                           IVec LISTF) {
  blank(IWRITE, 4);
  put(IWRITE, sp(2) + "-- OPTIMIZATION IS COMPLETE");
  blank(IWRITE);
  put(IWRITE, sp(2) + LABEL + fI(COUNT, 5));
  blank(IWRITE);
  put(IWRITE, sp(2) + "CONSTRAINT TOLERANCE, CT =" + fE(CT, CTWIDTH, 5));
  // Mfd::end passes the block at P(33) as LISTF, and putSideList writes its variable numbers into
  // that same block, so the constraint numbers have to be printed first.
  detail::putActiveCounts(IWRITE, NACF, NVCF, LISTF);
  detail::putSideList(IWRITE, NDV, NSIDE, IWK.from(P(32)), IWK.from(P(33)));
  blank(IWRITE);
  put(IWRITE, sp(2) + "TERMINATION CRITERIA");
}

namespace detail {

void putIntList(int IWRITE, IVec V, int N, int PERLINE) {
  // PERLINE must be positive for the loop to advance. N = 7 with PERLINE = 5 gives lines of five
  // and two values, and N <= 0 prints nothing.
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
    // A variable with flag 2 enters twice, so WORK can need 2*NDV words: flags -1, 0, 2 give -1,
    // -3, 3 and n = 3.
    if (FLAGS(i) == -1 || FLAGS(i) == 2) WORK(++n) = -i;
    if (FLAGS(i) == 1 || FLAGS(i) == 2) WORK(++n) = i;
  }
  put(IWRITE, sp(2) + "VARIABLE NUMBERS (MINUS INDICATES LOWER BOUND)");
  putIntList(IWRITE, WORK, n, 5);
}

} // namespace detail

} // namespace kep
