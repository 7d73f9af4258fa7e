// The combined entry allkep_ and the storage query kepstr_: both choose
// between the methods of kep_ (METHOD below 4) and the large-scale penalty
// method (METHOD 4).
#include <algorithm>
#include <cstring>

#include "Kep.h"
#include "KepDispatch.h"
#include "KepLayout.h"
#include "KepUnits.h"
#include "maxkep/MaxKep.h"

using namespace kep;

namespace {

constexpr int kLargeScaleMethod = 4;

// allkep_'s own parameter copies for METHOD 4; they live as long as the
// library is loaded, so only one METHOD 4 run may be in progress at a time.
real RPRMBD[20];
int IPRMBD[20];

// Caller slot -> large-scale slot (1-based on both sides), exchanged on every
// call in both directions.
struct SlotPair {
  int caller, own;
};
constexpr SlotPair kRealMap[] = {{14, 1}, {15, 2}, {2, 3},   {12, 4}, {13, 5},
                                 {3, 6},  {4, 7},  {16, 8}, {17, 9}};
constexpr SlotPair kIntMap[] = {{6, 1},  {2, 2},  {8, 3},   {9, 4},   {3, 5},   {4, 6},  {5, 7},
                                {13, 8}, {14, 9}, {16, 10}, {17, 11}, {18, 18}, {19, 19}, {20, 20}};

} // namespace

extern "C" void allkep_(int* INFO, int* METHOD, int* IPRINT, int* NDV, int* NCON, real* X,
                        real* XL, real* XU, real* OBJ, int* MINMAX, real* G, real* RPRM, int* IPRM,
                        real* WK, int* NRWK, int* IWK, int* NRIWK, real* DSCRT, int* IDSCRT) {
  if (*METHOD < kLargeScaleMethod) {
    kep_(INFO, METHOD, IPRINT, NDV, NCON, X, XL, XU, OBJ, MINMAX, G, RPRM, IPRM, WK, NRWK, IWK,
         NRIWK);
  } else if (*METHOD == kLargeScaleMethod) {
    if (*INFO == 0) {
      std::memset(RPRMBD, 0, sizeof RPRMBD);
      std::memset(IPRMBD, 0, sizeof IPRMBD);
    }
    for (const SlotPair& m : kRealMap) RPRMBD[m.own - 1] = RPRM[m.caller - 1];
    for (const SlotPair& m : kIntMap) IPRMBD[m.own - 1] = IPRM[m.caller - 1];

    // ---- METHOD 4 call site: the large-scale penalty method ----------------
    maxkep_(INFO, IPRINT, NDV, NCON, X, XL, XU, OBJ, MINMAX, G, RPRMBD, IPRMBD, WK, NRWK, IWK,
            NRIWK, IDSCRT, DSCRT);
    // ---- end of the METHOD 4 call site --------------------------------------

    for (const SlotPair& m : kRealMap) RPRM[m.caller - 1] = RPRMBD[m.own - 1];
    for (const SlotPair& m : kIntMap) IPRM[m.caller - 1] = IPRMBD[m.own - 1];
  }
  flushUnit(kStdoutUnit);
}

extern "C" void kepstr_(int* NDV, int* NCON, int* METHOD, int* NRWK, int* WKMIN, int* WKDES,
                        int* WKMAX, int* NIWK, int* NSTORE, int* NGMAX, real* XL, real* XU,
                        int* MAXINT, int* SPARE, int* FLAG) {
  (void)SPARE; // never read
  if (*MAXINT == 0) *MAXINT = kDefaultMaxInt;
  if (*METHOD < kLargeScaleMethod) {
    kep510_(*NDV, *NCON, *METHOD, *NRWK, *WKMIN, *WKDES, *WKMAX, *NIWK, *NSTORE, *NGMAX, RVec(XL),
            RVec(XU), *MAXINT, *FLAG);
  } else if (*METHOD == kLargeScaleMethod) {
    // ---- METHOD 4 sizing: the large-scale method's storage sizing, run for
    // 1 (0 without constraints), min(NDV, NCON) and NCON stored constraint
    // gradients into WKMIN, WKDES, WKMAX.
    const int stored[3] = {*NCON > 0 ? 1 : 0, std::min(*NDV, *NCON), *NCON};
    int* lengths[3] = {WKMIN, WKDES, WKMAX};
    for (int k = 0; k < 3; ++k) {
      int ng = stored[k];
      mkp507_(*NDV, *NCON, ng, *lengths[k], *NIWK, *MAXINT);
    }
    *FLAG = *WKMIN == *MAXINT ? 1 : 0;
    // ---- end of the METHOD 4 sizing -----------------------------------------
  }
}
