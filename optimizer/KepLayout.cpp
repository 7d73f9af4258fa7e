/*
 * Sizes the work arrays, lays out their blocks and recovers a saved layout. kep510_ works out the
 * lengths and picks NSTORE and NGMAX, kep002_ turns these into block starts, and loadLayout
 * rebuilds the same table to test the one kept in IWK. The sums in kep510_ and the offsets in
 * kep002_ describe the same blocks, so a block added or resized in one has to change in the other
 * too.
 */
#include "KepLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kep {

namespace {

using i64 = long long;

int clampInt(i64 v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

} // namespace

void kep002_(KepLayout& P, int NDV, int NCON, int NSTORE, int NGMAX, int METHOD) {
  const i64 n = NDV, m = NCON, M = std::max(NDV, NCON);
  const i64 h = n * (n + 1) / 2;
  const bool seq = METHOD > 1 && NCON > 0;
  i64 q[kLayoutSize + 1] = {};
  q[1] = 1;
  q[2] = n + 1;
  q[3] = q[2] + NSTORE;
  q[4] = q[3] + M;
  q[5] = q[4] + n;
  q[6] = q[5] + n;
  q[7] = q[6] + n;
  q[8] = q[7] + n;
  q[9] = q[8] + ((NCON <= 0 && METHOD < 2) ? h : 0);
  q[10] = q[9] + n + m;
  q[11] = q[10] + m;
  q[12] = q[11] + m;
  q[13] = q[12] + m;
  q[14] = q[13] + m;
  q[15] = q[14] + m;
  q[16] = q[15];
  q[17] = q[16];
  q[18] = q[17] + n;
  q[19] = q[18] + (METHOD > 1 ? m : 0);
  q[20] = q[19] + n;
  q[21] = q[20] + n;
  q[22] = q[21];
  q[23] = q[22] + n;
  // Zero marks these blocks as absent. P27 must then continue from P23, since P26 holds no usable
  // offset.
  q[24] = q[25] = q[26] = 0;
  if (seq) {
    q[24] = q[23] + n;
    q[25] = q[24] + n;
    q[26] = q[25] + n;
    q[27] = q[26] + n * NGMAX;
  } else {
    q[27] = q[23];
  }
  q[28] = q[27] + kSavedReals;
  i64 block = 0;
  if (METHOD == 2)
    block = m;
  else if (METHOD > 2 && NCON > 0)
    block = h + n + 2 * m + M;
  q[29] = q[28] + block;
  q[30] = q[29] - 1;
  q[31] = 1;
  q[32] = m + 1;
  q[33] = q[32] + n;
  // With NDV = 2 and NCON = 3, P32 = 4, P33 = 6 and P34 = 6 + 4 + 4 = 14, which equals 3*NDV +
  // 2*NCON + 2, the value loadLayout expects.
  q[34] = q[33] + m + 1 + 2 * n;
  q[35] = q[34] + kLayoutSize;
  // The sequential methods' IWK block is laid out only where they can run
  // (NCON > 0), so that the sizing's IWK length always suffices.
  q[36] = q[35] + kSavedInts;
  q[37] = q[36] + (seq ? NGMAX : 0);
  q[38] = q[37] + ((METHOD == 2 && NCON > 0) ? n : 0);
  q[39] = 0;
  q[40] = q[38];
  setLayout(P, q);
}

void setLayout(KepLayout& P, const long long* Q) {
  for (int k = 1; k <= kLayoutSize; ++k) P(k) = clampInt(Q[k]);
}

void kep510_(int NDV, int NCON, int METHOD, int NRWK, int& WKMIN, int& WKDES, int& WKMAX,
             int& NIWK, int& NSTORE, int& NGMAX, RVec XL, RVec XU, int MAXINT, int& STATUS) {
  WKMIN = WKDES = WKMAX = NIWK = NSTORE = 0;
  STATUS = 0;
  // Without a design variable (or with a negative constraint count) nothing
  // can be laid out; refuse before dividing by NDV.
  if (NDV < 1 || NCON < 0) {
    STATUS = 1;
    return;
  }
  const i64 maxint = MAXINT, n = NDV, ncon = NCON, M = std::max(NDV, NCON);
  if (!(n < maxint - 71 && (maxint - 50) / 10 >= n + ncon)) {
    STATUS = 1;
    return;
  }
  i64 wkmin = 10 * n + M + 50;
  NIWK = clampInt(n + 2 * (n + ncon) + 72);
  // Room left below MAXINT, read afresh from wkmin at each call. The tests divide this room
  // instead of multiplying lengths, and come before the length is added.
  auto rem = [&] { return maxint - wkmin; };
  auto fail = [&] {
    WKMIN = clampInt(wkmin);
    STATUS = 1;
  };

  if (NCON == 0) {
    if (METHOD < 2) {
      if (!(rem() / n >= (n + 2) / 2)) return fail();
      wkmin += n * (n + 1) / 2;
    }
    WKMIN = WKDES = WKMAX = clampInt(wkmin);
    return;
  }

  if (!(rem() / 7 >= ncon)) return fail();
  wkmin += 7 * ncon;
  // METHOD 0 and 1 have no P18 block, so they need six vectors of length NCON instead of seven.
  if (METHOD <= 1) wkmin -= ncon;
  if (!(rem() / 2 >= n)) return fail();

  i64 nside = 0;
  if (METHOD <= 1) {
    for (int i = 1; i <= NDV; ++i) {
      const real l = XL(i), u = XU(i);
      if (std::abs(l) < 9.0e29_w || std::abs(u) < 9.0e29_w) {
        ++nside;
        // Bounds that nearly coincide count as two sides. Limits 0 and 10 add one, while 1 and
        // 1.001 give 0.001/1.003, about 0.001, and add two.
        if ((u - l) / (std::max(std::abs(l), std::abs(u)) + 0.002_r) <= 0.002_r) ++nside;
      }
    }
  } else {
    nside = 2 * n;
  }

  // For NDV = 2, NCON = 10, METHOD 0 and nside = 2: t1 = 4, n1 = 3, n2 = 6, t2 = 7 and n4 = 13.
  // The block lengths are then a = 6*8 + 2*3 = 54, nstore = 7*9 + 2*4 = 71 and c = 13*15 + 2*10 =
  // 215.
  const i64 t1 = std::min<i64>(ncon, 2 * n);
  const i64 n1 = std::min<i64>(t1, 3);
  const i64 n2 = n1 + std::min<i64>(nside + 1, 3);
  const i64 t2 = t1 + nside + 1;
  const i64 n4 = nside + 1 + ncon;
  if (NGMAX <= 0) NGMAX = clampInt(t1);

  // Minimum block: the direction-finding matrix for n2 rows and n1 gradients.
  if (!(rem() / (n2 + 2) >= n2)) return fail();
  i64 a = n2 * (n2 + 2);
  if (!((rem() - a) / n >= n1)) return fail();
  a += n * n1;

  // Desired and maximum blocks, each limited to what MAXINT leaves.
  auto block = [&](i64 rows, i64 grads) {
    if (rem() / (rows + 2) < rows) return rem();
    i64 len = rows * (rows + 2);
    if ((rem() - len) / n >= grads) return len + n * grads;
    return rem();
  };
  i64 nstore = block(t2, t1);
  i64 c = block(n4, ncon);

  if (METHOD > 1) {
    // Read after the default has been filled in, so that the size counts the NGMAX handed back to
    // the caller.
    const i64 ng = NGMAX;
    if (!(rem() / std::max<i64>(ncon, 1) >= 1)) return fail();
    wkmin += ncon;
    if (!(rem() / n >= ng + 3)) return fail();
    wkmin += n * (ng + 3);
    i64 niwk = NIWK + ng;
    if (METHOD == 2) niwk += n;
    NIWK = clampInt(niwk);
    // Every METHOD above 2 gets the quadratic-programming block, as the
    // layout gives it one (a METHOD above 3 left uncorrected runs like 0).
    if (METHOD >= 3) {
      if (!(rem() >= n + ncon)) return fail();
      wkmin += n + ncon;
      if (!(rem() / n >= (n + 1) / 2)) return fail();
      wkmin += n * (n + 1) / 2;
      if (!(rem() / M >= 1)) return fail();
      wkmin += M;
    }
  }

  const i64 base = wkmin;
  WKMIN = clampInt(base + a);
  WKDES = clampInt(base + nstore);
  WKMAX = clampInt(maxint - base > c ? base + c : maxint);
  NSTORE = clampInt(nstore);
  if (NRWK > 0) {
    // Whatever NRWK leaves above base goes to the gradient block, up to c. If base is 140, a 54
    // and c 215, NRWK = 200 gives NSTORE = 60; NRWK = 190 leaves only 50, so STATUS is -1 and
    // NSTORE is the minimum 54.
    i64 s = std::min<i64>(NRWK - base, c);
    if (s < a) {
      STATUS = -1;
      s = a;
    }
    NSTORE = clampInt(s);
  }
}

bool loadLayout(KepLayout& P, IVec IWK, int NRIWK, int NRWK, int NDV, int NCON, int METHOD) {
  if (NRIWK < 1 || NDV < 1 || NCON < 0) return false;
  const long long p34 = IWK(NRIWK);
  // The last word of IWK may hold anything, so it is matched with the formula and the array length
  // before it serves as an index.
  if (p34 != 3LL * NDV + 2LL * NCON + 2) return false;
  if (p34 + kLayoutSize + kSavedInts - 1 > NRIWK) return false;
  for (int k = 1; k <= kLayoutSize; ++k) P(k) = IWK(static_cast<int>(p34) + k - 1);
  const int ngmax = IWK(static_cast<int>(p34) + kLayoutSize + islot::LayoutNgmax - 1);
  const int a = NCON > 0 ? P(3) - P(2) : 0;
  if (a < 0 || ngmax < 0) return false;
  KepLayout expect;
  // NSTORE and NGMAX cannot be derived from the arguments, so they are taken from the saved data;
  // the rebuilt table then has to agree in every entry.
  kep002_(expect, NDV, NCON, a, ngmax, METHOD);
  for (int k = 1; k <= kLayoutSize; ++k)
    if (expect(k) != P(k)) return false;
  return P(30) <= NRWK && P(40) <= NRIWK;
}

} // namespace kep
