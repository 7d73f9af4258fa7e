// Gradient collection of maxkep_ and the gradient file.
//
// The outer loop lists the constraints whose gradients it wants (IWK(1..NGT),
// ascending). With gradients in WK the caller is asked in passes of at most
// NGMAX constraints: the constraints of a pass are at the front of the list
// (IWK(1..IPRM(20))) and their gradients go to blocks 1..IPRM(20); after a
// pass the served batch moves to the end of the list, so after the last pass
// the list is back in its first order. With the gradient file (IGRAD = unit
// > 0) all are asked at once and read one at a time into block 1.
//
// Gradient file: unformatted sequential records on the unit, each record
// framed by its byte length as a 4-byte integer before and after it (native
// byte order, little-endian on the supported platforms):
//
//   [len][payload][len]
//
// For each gradient, in increasing identifier order (0 = objective, which may
// be omitted and is then taken from WK(1..NDV); j = constraint j):
//   1. identifier record:  one int32 ID                         (len 4)
//   2. any number of pairs:
//        range record:     two int32 I1, I2, 1 <= I1 <= I2 <= NDV (len 8)
//        values record:    I2-I1+1 reals of the build's precision
//                          (4 bytes in libkep, 8 in libkep2)
//   3. closing record:     two int32, the first negative        (len 8)
// Components no range covers are zero. The engine only rewinds and reads the
// unit; the caller opens it (OpenFortFile) and rewrites it for each request.
// A short read, a record whose length does not match its kind, or a range
// outside 1..NDV, reversed or not matching its values record is a read error
// (status 6); an identifier above the one wanted is status 7.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "KepFormat.h"
#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"

namespace kep {
namespace mkp {

namespace {

using i32 = std::int32_t;

// Reads one framed record into buf (at most cap bytes); returns its length,
// or -1 on end of file, a framing error or a record longer than cap. With
// buf null the payload is skipped.
long readRecord(std::FILE* f, void* buf, long cap) {
  i32 len = 0, tail = 0;
  if (std::fread(&len, sizeof len, 1, f) != 1 || len < 0) return -1;
  if (buf) {
    if (len > cap || std::fread(buf, 1, static_cast<size_t>(len), f) != static_cast<size_t>(len))
      return -1;
  } else if (std::fseek(f, len, SEEK_CUR) != 0) {
    return -1;
  }
  if (std::fread(&tail, sizeof tail, 1, f) != 1 || tail != len) return -1;
  return len;
}

std::FILE* rewound(int unit) {
  std::FILE* f = unitFile(unit);
  if (f) {
    std::fflush(f);
    std::rewind(f);
  }
  return f;
}

// Identifier of the first record of the file, then rewinds; false when the
// file holds no identifier record.
bool firstIdentifier(int unit, i32& id) {
  std::FILE* f = rewound(unit);
  const bool ok = f && readRecord(f, &id, sizeof id) == sizeof id;
  rewound(unit);
  return ok;
}

void readError(int iw, int id, int unit) {
  blank(iw, 2);
  put(iw, sp(2) + "* * * * DISASTER ERROR * * * *");
  put(iw, sp(2) + "END OF FILE ENCOUNTERED READING GRADIENT" + fI(id, 10) + " FROM UNIT" + fI(unit, 3));
}

// The objective gradient from the file when it holds one (identifier 0
// first), else WK(1..NDV) stays as the caller put it.
int objectiveFromFile(const Run& R) {
  i32 id = -1;
  if (!firstIdentifier(R.igrad(), id) || id != 0) return 0;
  int ierr = 0;
  mkp008_(R.DF, R.ndv, 0, R.igrad(), R.iwrite, R.iprint, ierr);
  return ierr;
}

void restore(const Run& R) {
  kep401_(R.ndv, R.XC, R.X);
  if (R.ncon > 0) kep401_(R.ncon, R.GC, R.G);
  *R.obj = R.r(rs::ObjKeep);
}

// Starts the next pass, or ends the collection. Returns 2 or 0.
int nextPass(const Run& R) {
  const int ng = R.ngmax(), file = R.igrad() > 0;
  int& pass = R.i(si::Pass);
  const int total = R.i(si::Total);
  int& ngt = R.i(si::NGT);
  ++pass;
  if (pass >= 2) {
    // The batch just served moves from the front to the end.
    const int served = ngt;
    std::rotate(R.LIST.ptr(), R.LIST.ptr() + served, R.LIST.ptr() + total);
  }
  if (pass > R.i(si::Passes)) {
    ngt = total;
    if (R.i(si::CollSum)) {
      kep401_(R.ndv, R.DFK, R.DF);
    } else {
      mkpAddDiscreteGradient(R, R.ACC);
      kep401_(R.ndv, R.ACC, R.DF);
    }
    R.i(si::Coll) = 0;
    return 0;
  }
  ngt = file ? total : std::min(pass * ng, total) - (pass - 1) * ng;
  R.i(si::Coll) = 2;
  return 2;
}

void printGradient(const Run& R, int j, RVec grad) {
  blank(R.iwrite);
  put(R.iwrite, sp(2) + "GRADIENT OF CONSTRAINT NUMBER" + fI(j, 5));
  mkp500_(grad, R.ndv, R.iwrite, -1, R.SCAL);
}

} // namespace

void mkp008_(RVec GRAD, int NDV, int ID, int UNIT, int IWRITE, int IPRINT, int& IERR) {
  (void)IPRINT; // the failure lines are printed at every level
  for (int i = 1; i <= NDV; ++i) GRAD(i) = 0.0_r;
  int nr = 0;
  mkpReadGradient(GRAD, NDV, ID, UNIT, IWRITE, IERR, IVec(), 0, nr);
  // Whatever was read of a bad gradient is not used.
  if (IERR != 0)
    for (int i = 1; i <= NDV; ++i) GRAD(i) = 0.0_r;
}

void mkpReadGradient(RVec GRAD, int NDV, int ID, int UNIT, int IWRITE, int& IERR, IVec RANGES,
                     int CAP, int& NR) {
  IERR = 6;
  NR = 0;
  std::FILE* f = unitFile(UNIT);
  if (!f) {
    readError(IWRITE, ID, UNIT);
    return;
  }
  for (;;) {
    i32 id = 0;
    if (readRecord(f, &id, sizeof id) != sizeof id) break;
    if (id > ID) {
      blank(IWRITE, 2);
      put(IWRITE, sp(2) + "* * * * DISASTER ERROR * * * *");
      put(IWRITE, sp(2) + "TRYING TO READ GRADIENT" + fI(ID, 10) + " FROM FILE" + fI(UNIT, 3));
      put(IWRITE, sp(2) + "BUT FOUND GRADIENT" + fI(id, 10) + " WHICH IS A HIGHER ID NUMBER");
      IERR = 7;
      return;
    }
    bool failed = false;
    for (;;) {
      i32 range[2] = {0, 0};
      if (readRecord(f, range, sizeof range) != sizeof range) {
        failed = true;
        break;
      }
      if (range[0] < 0) break; // closing record
      if (id < ID) {
        if (readRecord(f, nullptr, 0) < 0) {
          failed = true;
          break;
        }
        continue;
      }
      const i32 i1 = range[0], i2 = range[1];
      if (i1 < 1 || i2 < i1 || i2 > NDV) {
        failed = true;
        break;
      }
      const long want = static_cast<long>(i2 - i1 + 1) * static_cast<long>(sizeof(real));
      if (readRecord(f, GRAD.ptr(i1), want) != want) {
        failed = true;
        break;
      }
      // Ranges in ascending order without overlap are remembered; anything
      // else (or too many) makes the gradient count as dense.
      if (NR >= 0) {
        if (NR < CAP && (NR == 0 || i1 > RANGES(2 * NR))) {
          RANGES(2 * NR + 1) = i1;
          RANGES(2 * NR + 2) = i2;
          ++NR;
        } else {
          NR = -1;
        }
      }
    }
    if (failed) break;
    if (id == ID) {
      IERR = 0;
      return;
    }
  }
  readError(IWRITE, ID, UNIT);
}

int mkp004_(const Run& R, bool START, bool SUM) {
  const int n = R.ndv, iw = R.iwrite, unit = R.igrad();
  const bool file = unit > 0;
  int& st = R.i(si::Coll);
  int& ngt = R.i(si::NGT);
  if (file) rewound(unit);
  if (START) {
    R.i(si::CollSum) = SUM ? 1 : 0;
    kep401_(n, R.X, R.XC);
    if (R.ncon > 0) kep401_(R.ncon, R.G, R.GC);
    R.r(rs::ObjKeep) = *R.obj;
    if (R.ncon >= 1 && ngt > 0) {
      R.i(si::Passes) = file ? 1 : (ngt - 1) / R.ngmax() + 1;
      R.i(si::Pass) = 0;
      R.i(si::Total) = ngt;
      ngt = 0;
      return nextPass(R);
    }
    ngt = 0;
    st = 1;
    return 2;
  }
  restore(R);
  if (st == 1) {
    if (file)
      if (const int e = objectiveFromFile(R)) return e;
    if (R.minmax > 0)
      for (int i = 1; i <= n; ++i) R.DF(i) = -R.DF(i);
    if (!R.i(si::CollSum)) mkpAddDiscreteGradient(R, R.DF);
    st = 0;
    return 0;
  }
  if (st != 2) return 6;

  const bool sum = R.i(si::CollSum) != 0;
  if (file)
    if (const int e = objectiveFromFile(R)) return e;
  real& dfNorm = R.r(rs::DfNorm);
  if (R.i(si::Pass) == 1) {
    kep401_(n, R.DF, R.DFK);
    real ss = 0.0_r;
    kep404_(n, R.DFK, R.DFK, ss);
    dfNorm = std::sqrt(ss);
    if (R.iprint >= 6) {
      mkp501_(3, R.DFK, n, iw, 0, R.SCAL);
      const int total = R.i(si::Total);
      if (total > 0) {
        blank(iw);
        put(iw, sp(2) + "CRITICAL CONSTRAINTS (" + fI(total, 5) + " )");
        mkpPrintList(iw, R.LIST, total);
      }
    }
    if (R.minmax > 0)
      for (int i = 1; i <= n; ++i) R.DFK(i) = -R.DFK(i);
    for (int i = 1; i <= n; ++i) R.ACC(i) = sum ? 0.0_r : R.DFK(i);
  }
  const real rp = R.r(rs::Rp);
  // With the file every gradient is read into block 1, which is cleared once
  // and afterwards only where a gradient was read: a constraint gradient with
  // few nonzero ranges costs its ranges, not NDV.
  const int cap = std::max(n, R.ncon);
  if (file)
    for (int i = 1; i <= n; ++i) R.GB(i) = 0.0_r;
  for (int k = 1; k <= ngt; ++k) {
    const int j = R.LIST(k);
    RVec grad = R.GB.from(1 + (file ? 0 : (k - 1) * n));
    int nr = -1; // dense
    if (file) {
      int ierr = 0;
      mkpReadGradient(grad, n, j, unit, iw, ierr, R.SCR, cap, nr);
      if (ierr) return ierr;
    }
    auto ranges = [&](auto&& body) {
      if (nr < 0) {
        body(1, n);
      } else {
        for (int q = 1; q <= nr; ++q) body(R.SCR(2 * q - 1), R.SCR(2 * q));
      }
    };
    if (R.iprint >= 6) printGradient(R, j, grad);
    if (sum) {
      ranges([&](int a, int b) {
        for (int i = a; i <= b; ++i) R.ACC(i) += grad(i);
      });
    } else {
      real gg = 0.0_r, dot = 0.0_r;
      ranges([&](int a, int b) {
        for (int i = a; i <= b; ++i) {
          gg += grad(i) * grad(i);
          dot += R.DFK(i) * grad(i);
        }
      });
      const real gnorm = std::sqrt(gg);
      const real c = dot / (dfNorm * gnorm + 1.0e-4_r);
      R.PEN(j) = std::max(0.01_r, -c * dfNorm / (gnorm + 1.0e-4_r));
      const real g = R.G(j);
      const real viol = std::max(0.0_r, g);
      if (R.PEN(j) * rp * viol * viol > 0.0_r) {
        const real f = 2.0_r * rp * R.PEN(j) * g;
        ranges([&](int a, int b) {
          for (int i = a; i <= b; ++i) R.ACC(i) += f * grad(i);
        });
      }
    }
    if (file)
      ranges([&](int a, int b) {
        for (int i = a; i <= b; ++i) grad(i) = 0.0_r;
      });
  }
  return nextPass(R);
}

} // namespace mkp
} // namespace kep
