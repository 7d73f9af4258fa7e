// The entry kep_: first-call set-up (defaults, corrections, storage and bound
// checks), first-evaluation defaults, the protocol counters and the refusal
// of calls on arrays that hold no run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "kep_driver.h"
#include "KepLayout.h"
#include "support/test_support.h"

namespace {

using kep::real;
using kepdrv::Vec;

// One problem's arguments, called step by step.
struct Session {
  // A zero nrwk or nriwk means "not sized yet", and call() tests nrwk for it. g has room for four
  // constraints, the largest ncon used with this struct, so a test with more must enlarge it
  // first.
  int info = 0, method = 0, iprint = 0, ndv = 2, ncon = 0, minmax = 0, nrwk = 0, nriwk = 0;
  Vec x{1, 3}, xl{-10, -10}, xu{10, 10}, g{0, 0, 0, 0};
  real obj = 0;
  // The parentheses matter: std::vector<real>{20, 0} would hold the two values 20 and 0 instead of
  // twenty zeros.
  std::vector<real> rprm = std::vector<real>(20, 0);
  std::vector<int> iprm = std::vector<int>(20, 0);
  std::vector<real> wk;
  std::vector<int> iwk;
  std::string path;

  // Uses ndv, ncon, method, the bounds and slot 6 of iprm as they stand, so a test must set those
  // first. extraWk is added to the desired length and may be negative to make WK short. nstore and
  // ngmax are locals, so nothing kep510_ writes to them gets back into iprm.
  void size(int extraWk = 0) {
    // The sizing the entry itself runs (kepstr_ does not size METHOD > 4).
    int wkmin, wkdes, wkmax, niwk, nstore = 0, ngmax = iprm[5], status = 0;
    kep::kep510_(ndv, ncon, method, 0, wkmin, wkdes, wkmax, niwk, nstore, ngmax,
                 kep::RVec(xl.data()), kep::RVec(xu.data()), kep::kDefaultMaxInt, status);
    nrwk = wkdes + extraWk;
    nriwk = niwk;
  }
  // Sends the entry's messages to a file by putting its unit number in slot 5 of iprm. An open
  // unit cannot be opened again, so every listing() in a loop needs its closeListing() before the
  // next case. ASSERT_EQ leaves just this method on failure; the calling test goes on.
  void listing(morvtest::TempDir& dir) {
    path = dir.file("listing.txt");
    ASSERT_EQ(OpenFortFile(51, path.c_str()), 0);
    iprm[4] = 51;
  }
  // The unit is closed before the file is read, so that buffered text has reached it. The TempDir
  // given to listing() must still be alive here.
  std::string closeListing() {
    CloseFortFile(51);
    return morvtest::ReadFile(path);
  }
  // Sizes the arrays unless the test already set nrwk by hand. resize() keeps existing contents,
  // which lets a second call continue the run held in wk and iwk, and lets a test fill the arrays
  // beforehand. The lower limit of 1 keeps a valid element to point at when a length is zero or
  // negative.
  void call() {
    if (nrwk == 0) size();
    wk.resize(static_cast<size_t>(std::max(nrwk, 1)));
    iwk.resize(static_cast<size_t>(std::max(nriwk, 1)));
    kep_(&info, &method, &iprint, &ndv, &ncon, x.data(), xl.data(), xu.data(), &obj, &minmax,
         g.data(), rprm.data(), iprm.data(), wk.data(), &nrwk, iwk.data(), &nriwk);
  }
  int savedInt(int slot) const { return iwk[static_cast<size_t>(iwk[nriwk - 1] + 40 + slot - 2)]; }
};

TEST(UncEntry, RealParameterDefaultsAtFirstCallAndFirstEvaluation) {
  struct Case {
    const char* name;
    Vec x;
    real obj;
    double dabobj, dobj2, dx2;
  };
  // The expected values go by magnitudes: OBJ 50 gives 50 * 1.0E-4 = 0.005 and 0.2 * 50 = 10, and
  // X = -3 gives 0.2 * 3 = 0.6. The OBJ 0 row shows that the first two do not fall to zero, while
  // the last row shows that the X value does.
  const Case cases[] = {{"OBJ 50, largest X 3", {1, -3}, 50, 0.005, 10.0, 0.6},
                        {"OBJ 0", {1, -3}, 0, 1.0e-10, 0.2, 0.6},
                        {"every X 0", {0, 0}, -5, 5.0e-4, 1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.x = c.x;
    s.call();
    ASSERT_EQ(s.info, 1);
    // Slots 3, 6, 8 and 12 are still 0 after the first call because they depend on OBJ and X; the
    // second call fills them once OBJ is known.
    const double first[13] = {-0.03, 0.003, 0, 0.001, 0.1, 0, 0.01, 0, 0.001, 0.0001, 0.4, 0, 0.001};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(s.rprm[k], real(first[k])) << "slot " << k + 1;
    s.obj = c.obj;
    s.call();
    // The tolerance is relative because an absolute 1e-6 would accept almost anything when the
    // expected value is 1.0e-10.
    EXPECT_NEAR(s.rprm[2], c.dabobj, 1e-6 * c.dabobj);
    EXPECT_NEAR(s.rprm[11], c.dabobj, 1e-6 * c.dabobj);
    EXPECT_NEAR(s.rprm[5], c.dobj2, 1e-6);
    EXPECT_NEAR(s.rprm[7], c.dx2, 1e-6);
  }
}

TEST(UncEntry, ParameterCorrectionsOfTheFirstCall) {
  // The first group of numbers is what the caller passes, in the order METHOD, NCON, IPRINT and so
  // on; the want fields are what the entry must leave in the same arguments.
  struct Case {
    const char* name;
    int method, ncon, iprint, iscal, jprint, iprnt1, iprnt2;
    real ctmin;
    int wantMethod, wantIprint, wantIscal, wantIprnt1, wantIprnt2;
    double wantCtmin;
    const char* caution; // text the listing must hold, or ""
  };
  // The ISCAL default follows the corrected METHOD: METHOD 5 with constraints and IPRINT 1 becomes
  // 3, so ISCAL becomes 1000, while METHOD 3 without constraints becomes 2, so ISCAL becomes 2,
  // the number of variables. A negative ISCAL is kept. With IPRINT 0, METHOD 5 is not changed at
  // all.
  const Case cases[] = {
      {"METHOD 5 with constraints", 5, 4, 1, 0, 0, 0, 0, 0, 3, 1, 1000, 0, 0, 0.003,
       "* * CAUTION: METHOD = 5 IS GREATER THAN 3"},
      {"METHOD 5 silently kept", 5, 4, 0, 0, 0, 0, 0, 0, 5, 0, 2, 0, 0, 0.003, ""},
      {"METHOD 3 without constraints", 3, 0, 1, 0, 0, 0, 0, 0, 2, 1, 2, 0, 0, 0.003,
       "* * CAUTION: METHOD = 3 IS GREATER THAN 2, AND NCON = 0"},
      {"METHOD -2", -2, 0, 1, 0, 0, 0, 0, 0, 1, 1, 2, 0, 0, 0.003,
       "* * CAUTION: METHOD =-2 IS LESS THAN 0"},
      {"IPRINT 9 and detail levels", 0, 2, 9, 0, 0, 5, 5, 0, 0, 7, 2, 1, 2, 0.003, ""},
      {"METHOD 2 keeps the caller's detail levels", 2, 2, 7, 0, 0, 0, 3, 0, 2, 7, 2, 0, 3, 0.003, ""},
      {"METHOD 3 scales every 1000", 3, 2, 0, 0, 0, 0, 0, 0, 3, 0, 1000, 0, 0, 0.003, ""},
      {"METHOD 3 without scaling", 3, 2, 0, -1, 0, 0, 0, 0, 3, 0, -1, 0, 0, 0.003, ""},
      {"CTMIN below its floor", 0, 2, 0, 0, 0, 0, 0, 1.0e-9f, 0, 0, 2, 0, 0, 1.0e-6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::TempDir dir(false);
    Session s;
    s.method = c.method;
    s.ncon = c.ncon;
    s.iprint = c.iprint;
    s.iprm[1] = c.iscal;
    s.iprm[9] = c.jprint;
    s.iprm[10] = c.iprnt1;
    s.iprm[11] = c.iprnt2;
    s.rprm[1] = c.ctmin;
    s.listing(dir);
    s.call();
    const std::string text = s.closeListing();
    EXPECT_EQ(s.info, 1);
    EXPECT_EQ(s.method, c.wantMethod);
    EXPECT_EQ(s.iprint, c.wantIprint);
    EXPECT_EQ(s.iprm[1], c.wantIscal);
    EXPECT_EQ(s.iprm[10], c.wantIprnt1);
    EXPECT_EQ(s.iprm[11], c.wantIprnt2);
    // A given CTMIN of 0 counts as "not set" and yields 0.003; 1.0e-9 is set but too small and is
    // raised to 1.0e-6.
    EXPECT_EQ(s.rprm[1], real(c.wantCtmin));
    if (*c.caution) {
      EXPECT_NE(text.find(c.caution), std::string::npos) << text;
    }
    // This looks at the IPRINT passed in, not the corrected one: at 0, none of these corrections
    // may print a line.
    if (c.iprint == 0) {
      EXPECT_EQ(text, "");
    }
  }
}

// The CTMIN floor compares with the 4-byte value of 1.0E-6 widened, and
// assigns exactly 1.0E-6.
TEST(UncEntry, CtminFloorComparesWithTheWidenedConstant) {
  struct Case {
    double given, want;
  };
  // The 4-byte value of 1.0E-6 is about 9.99999997E-7. The middle row lies between it and 1.0E-6,
  // so it must be kept; comparing with the 8-byte constant would raise it. If real has 4 bytes,
  // that row rounds to the same number as 1.0E-6 and cannot tell the two apart.
  const Case cases[] = {{9.0e-7, 1.0e-6}, {9.99999999e-7, 9.99999999e-7}, {2.0e-6, 2.0e-6}};
  for (const Case& c : cases) {
    Session s;
    s.rprm[1] = real(c.given);
    s.call();
    EXPECT_EQ(s.rprm[1], real(c.want)) << c.given;
  }
}

TEST(UncEntry, IntegerDefaults) {
  Session s;
  s.ndv = 3;
  s.x = {1, 2, 3};
  s.xl = {0, 0, 0};
  s.xu = {5, 5, 5};
  s.call();
  // Slot 2 is NDV, which is why this test uses three variables instead of the usual two. The zeros
  // count as well: those slots must still be 0 after the call.
  const int want[15] = {0, 3, 100, 2, 6, 0, 0, 50, 2, 0, 0, 0, 0, 2000000000, 0};
  for (int k = 0; k < 15; ++k) EXPECT_EQ(s.iprm[k], want[k]) << "slot " << k + 1;
}

TEST(UncEntry, StartingPointBroughtIntoBounds) {
  morvtest::TempDir dir(false);
  Session s;
  s.iprint = 0;
  // X(1) is 5.0E-6 below its bound and X(2) is 0.001 above its own. Both must land exactly on the
  // bound, whatever the size of the miss, and the listing is written although IPRINT is 0.
  s.x = {-1.0f - 5.0e-6f, 2.001f};
  s.xl = {-1, -2};
  s.xu = {1, 2};
  s.listing(dir);
  s.call();
  const std::string text = s.closeListing();
  EXPECT_EQ(s.info, 1);
  EXPECT_EQ(s.x[0], -1);
  EXPECT_EQ(s.x[1], 2);
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/unc_entry_bounds_repaired.txt", text));
}

// The mirror image: far below the lower bound is reported, just above the
// upper one is not.
TEST(UncEntry, StartingPointBelowItsLowerBound) {
  morvtest::TempDir dir(false);
  Session s;
  s.iprint = 0;
  s.x = {-1.001f, 2.0f + 5.0e-6f};
  s.xl = {-1, -2};
  s.xu = {1, 2};
  s.listing(dir);
  s.call();
  const std::string text = s.closeListing();
  EXPECT_EQ(s.x[0], -1);
  EXPECT_EQ(s.x[1], 2);
  // The text is matched only as far as -1.001, so later digits, which depend on the precision of
  // real, do not matter.
  EXPECT_NE(text.find("  * * VARIABLE    1 IS LESS THAN ITS LOWER BOUND\n  X(I) = -1.001"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  XL(I) = -1.000"), std::string::npos) << text;
  EXPECT_NE(text.find("  X(I) IS SET EQUAL TO XL(I) FOR I =    1\n"), std::string::npos) << text;
  // X(2) was moved from 2.000005 to 2, as checked above, yet must not be mentioned.
  EXPECT_EQ(text.find("VARIABLE    2"), std::string::npos) << text;
}

TEST(UncEntry, CrossedBounds) {
  struct Case {
    const char* name;
    real excess;
    int wantInfo, wantStatus;
  };
  const Case cases[] = {{"within 1.0E-6", 1.0e-7f, 1, 0}, {"crossed", 1.0e-3f, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::TempDir dir(false);
    Session s;
    s.ndv = 3;
    s.x = {0.5f, 0.5f, 0.5f};
    // Variables 1 and 3 get a lower bound above the upper one by the excess, with the sound
    // variable 2 between them, so the check has to go on past the first crossed pair and past a
    // good one.
    s.xl = {1 + c.excess, 0, 2 + c.excess};
    s.xu = {1, 1, 2};
    s.listing(dir);
    s.call();
    const std::string text = s.closeListing();
    EXPECT_EQ(s.info, c.wantInfo);
    EXPECT_EQ(s.iprm[17], c.wantStatus);
    if (c.wantStatus == 2) {
      // 0.5 is also below the lower bound 1.001, so an unchanged X shows that a refused call does
      // not move the starting point into its bounds.
      EXPECT_EQ(s.x[0], real(0.5f)); // X unchanged
      EXPECT_TRUE(morvtest::MatchesGolden("optimizer/unc_entry_bounds_crossed.txt", text));
    }
  }
}

TEST(UncEntry, StorageChecks) {
  struct Case {
    const char* name;
    int ncon, iprint, wkDelta, nstore;
    int wantInfo, wantStatus;
    const char* golden;
  };
  // wkDelta counts from the desired length. With four constraints, 3 words less still starts the
  // run and IPRINT decides whether that is reported; a refusal is reported even at IPRINT 0. The
  // last row has the full desired length and fails through NSTORE alone.
  const Case cases[] = {
      {"one word below the minimum", 0, 0, -1, 0, 0, 1, "unc_entry_storage_too_small"},
      {"between minimum and desired", 4, 1, -3, 0, 1, 0, "unc_entry_storage_below_desired"},
      {"below desired, silent", 4, 0, -3, 0, 1, 0, ""},
      {"caller's NSTORE beyond the array", 2, 0, 0, 500, 0, 1, "unc_entry_storage_nstore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::TempDir dir(false);
    Session s;
    s.ncon = c.ncon;
    s.iprint = c.iprint;
    s.iprm[14] = c.nstore;
    s.xl = {-1, -1};
    s.xu = {2, 5};
    // The bounds are set before this because the sizing reads them. It passes its own NSTORE of 0,
    // so the 500 in slot 15 does not enlarge WK.
    s.size(c.wkDelta);
    // The desired length here is 75, and the delta of -1 leaves 74.
    if (c.ncon == 0 && c.wkDelta < 0) {
      // The minimum of an unconstrained problem is its desired length.
      EXPECT_EQ(s.nrwk, 74);
    }
    s.listing(dir);
    s.call();
    const std::string text = s.closeListing();
    EXPECT_EQ(s.info, c.wantInfo);
    EXPECT_EQ(s.iprm[17], c.wantStatus);
    if (*c.golden) {
      EXPECT_TRUE(morvtest::MatchesGolden(std::string("optimizer/") + c.golden + ".txt", text));
    } else if (c.iprint == 0) {
      EXPECT_EQ(text, "");
    }
  }
}

TEST(UncEntry, MaxintTooSmall) {
  morvtest::TempDir dir(false);
  Session s;
  s.ndv = 100;
  s.x.assign(100, 0);
  s.xl.assign(100, -1);
  s.xu.assign(100, 1);
  // Slot 14 holds the largest integer the entry may count on. The lengths are set by hand below
  // because size() works with kDefaultMaxInt instead, and a nonzero nrwk keeps call() from running
  // it.
  s.iprm[13] = 1000;
  s.nrwk = 1000;
  s.nriwk = 1000;
  s.listing(dir);
  s.call();
  EXPECT_EQ(s.info, 0);
  EXPECT_EQ(s.iprm[17], 1);
  EXPECT_TRUE(morvtest::MatchesGolden("optimizer/unc_entry_storage_maxint.txt", s.closeListing()));
}

// A call with INFO > 0 on arrays where no run was started, or whose saved
// layout was overwritten, ends with the storage message instead of using it.
TEST(UncEntry, RefusesArraysWithoutARun) {
  struct Case {
    const char* name;
    int fill;
  };
  // The last word of IWK tells where the saved integers start, so the fills give a start of zero,
  // one far past the array and a negative one. None may be used as an index.
  const Case cases[] = {{"zeros", 0}, {"garbage", 123456789}, {"negative", -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::TempDir dir(false);
    Session s;
    // The lengths are needed now, since the arrays are filled before call() would size them.
    s.size();
    s.wk.assign(static_cast<size_t>(s.nrwk), 7);
    s.iwk.assign(static_cast<size_t>(s.nriwk), c.fill);
    s.info = 1;
    s.listing(dir);
    s.call();
    const std::string text = s.closeListing();
    EXPECT_EQ(s.info, 0);
    EXPECT_EQ(s.iprm[17], 1);
    EXPECT_NE(text.find("DIMENSIONED SIZE OF WK OR IWK IS TOO SMALL"), std::string::npos);
    EXPECT_NE(text.find("<<DISASTER ERROR>>"), std::string::npos);
  }
  // A started run whose layout copy was overwritten (its message goes to a
  // unit with no file).
  Session s;
  s.iprm[4] = 77;
  s.call();
  ASSERT_EQ(s.info, 1);
  // The last word of IWK gives the start of the saved data; changing one word a little way into it
  // leaves the start itself valid, so the entry has to notice the altered contents. The ASSERT
  // above matters because that start has a meaning only once a run has begun.
  s.iwk[static_cast<size_t>(s.iwk[s.nriwk - 1] + 5)] += 3;
  s.obj = 1;
  s.call();
  EXPECT_EQ(s.info, 0);
  EXPECT_EQ(s.iprm[17], 1);
}

// The sizing and the layout agree: Fletcher-Reeves without constraints but
// with a given NGMAX runs in exactly the storage kepstr_ reports.
TEST(UncEntry, ReportedStorageIsEnough) {
  Session s;
  s.method = 2;
  s.iprm[5] = 3;
  // Must follow the setting of slot 6, which size() passes on as NGMAX. The result is used with no
  // spare words.
  s.size();
  s.call();
  EXPECT_EQ(s.info, 1);
  EXPECT_EQ(s.iprm[17], 0);
}

// With many constraints and the smallest WK, the multipliers the
// feasible-directions method leaves lie inside WK(1 ... NCON); the end of the
// run still spreads each to its constraint's number.
TEST(UncEntry, MultipliersSpreadWithSmallStorage) {
  const int ncon = 60;
  kepdrv::Problem p;
  p.ndv = 2;
  p.ncon = ncon;
  // min (x1-2)^2 + (x2-2)^2 with x1 + x2 <= 2 (constraint 60, active at
  // (1, 1) with multiplier 2) and 59 looser copies of it.
  p.eval = [](const Vec& x, Vec& g) {
    // At (1, 1), constraint 60 is 0, constraint 59 is -0.25 and constraint 1 is -14.75, so just
    // the last one is active there.
    for (int k = 1; k <= ncon; ++k) g[k - 1] = (x[0] + x[1] - 2 - real(ncon - k) * 0.5f) / 2;
    return (x[0] - 2) * (x[0] - 2) + (x[1] - 2) * (x[1] - 2);
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg) {
    df[0] = 2 * (x[0] - 2);
    df[1] = 2 * (x[1] - 2);
    // Every constraint has the same gradient, so the numbers in wanted need not be looked up; only
    // their count matters. At (1, 1) the objective gradient is (-2, -2), and -2 + 4 * 0.5 = 0
    // gives the multiplier 4.
    for (size_t k = 0; k < wanted.size(); ++k) dg[k] = {0.5f, 0.5f};
  };
  p.x0 = {0, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  kepdrv::Options o;
  o.iprm[0] = 1;
  int zero = 0, wkmin, wkdes, wkmax, niwk, nstore = 0, ngmax = 0, maxint = 0, spare = 0, flag = 0;
  int ndv = 2, nc = ncon, method = 0;
  kepstr_(&ndv, &nc, &method, &zero, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, p.xl.data(),
          p.xu.data(), &maxint, &spare, &flag);
  // The minimum, not the desired length, is what leaves the multipliers inside the first NCON
  // words, where spreading them could overwrite values not yet moved.
  o.nrwk = wkmin;
  o.nriwk = niwk;
  const auto r = kepdrv::Run(p, o);
  ASSERT_TRUE(r.finished);
  EXPECT_NEAR(r.x[0], 1, kepdrv::Tol(1e-2, 1e-3));
  EXPECT_NEAR(r.x[1], 1, kepdrv::Tol(1e-2, 1e-3));
  // Constraint 60 is g/2, so its multiplier is 4; the others are 0.
  EXPECT_NEAR(r.wk[ncon - 1], 4, kepdrv::Tol(5e-2, 1e-2));
  // Exact zeros are required: a multiplier left at its old place would show up here under the
  // wrong constraint.
  for (int j = 0; j < ncon - 1; ++j) EXPECT_EQ(r.wk[static_cast<size_t>(j)], 0) << "constraint " << j + 1;
}

TEST(UncEntry, FiniteDifferenceCountsAndProgress) {
  auto quad = [](const Vec& x, Vec&) {
    return (x[0] - 1) * (x[0] - 1) + 3 * (x[1] + 2) * (x[1] + 2) + (x[2] - 0.5f) * (x[2] - 0.5f);
  };
  struct Case {
    int igrad, method, perGradient;
  };
  for (const Case& c : {Case{0, 0, 3}, Case{-1, 0, 6}, Case{0, 2, 3}, Case{-1, 2, 6}}) {
    SCOPED_TRACE(testing::Message() << "IGRAD " << c.igrad << " METHOD " << c.method);
    kepdrv::Problem p;
    p.ndv = 3;
    p.eval = quad;
    p.x0 = {3, 3, 3};
    p.xl = {-10, -10, -10};
    p.xu = {10, 10, 10};
    kepdrv::Options o;
    o.method = c.method;
    o.iprm[0] = c.igrad;
    const auto r = kepdrv::Run(p, o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.gradients, 0); // no INFO = 2 ever reaches the caller
    // p35 is a 1-based position, so index p35 - 1 is the word itself and index p35 is the word
    // after it. The saved function count must include the evaluations spent on differences to
    // match the driver's.
    const int p35 = r.iwk.back() + 40;
    EXPECT_EQ(r.iwk[static_cast<size_t>(p35 - 1)], r.evaluations); // function calls
    EXPECT_EQ(r.iwk[static_cast<size_t>(p35)], 0);                 // gradient calls
    EXPECT_NEAR(r.x[0], 1, kepdrv::Tol(2e-2, 1e-2));
    EXPECT_NEAR(r.x[1], -2, kepdrv::Tol(2e-2, 1e-2));
    EXPECT_NEAR(r.x[2], 0.5, kepdrv::Tol(2e-2, 1e-2));
    // IPRM(19): -1 except on the call that completes iteration k (k - 1 ...
    // wait, k) and the final count on the last call; the values rise by one.
    int expectNext = 0;
    // The last entry is left out because it holds the final count, not an iteration just
    // completed. A trace of -1, 0, -1, 1, -1, 2 passes the loop with expectNext at 2, and its last
    // entry must then be 2.
    for (size_t k = 0; k + 1 < r.iprmTrace.size(); ++k) {
      const int v = r.iprmTrace[k];
      if (v == -1) continue;
      EXPECT_EQ(v, expectNext) << "call " << k;
      ++expectNext;
    }
    EXPECT_EQ(r.iprmTrace.back(), expectNext);
    EXPECT_EQ(r.lastIteration, expectNext);
  }
}

// One gradient by differences costs NDV extra evaluations (2*NDV central):
// on a linear objective the differences are exact, so the one search of an
// ITMAX = 1 run is the same in every mode.
TEST(UncEntry, CostOfAFiniteDifferenceGradient) {
  kepdrv::Problem p;
  p.ndv = 3;
  p.eval = [](const Vec& x, Vec&) { return 3 * x[0] - 2 * x[1] + x[2]; };
  p.gradient = [](const Vec&, Vec& df, const std::vector<int>&, std::vector<Vec>&) {
    df = {3, -2, 1};
  };
  p.x0 = {0.25f, 0.5f, 0.125f};
  p.xl = {-1, -1, -1};
  p.xu = {1, 1, 1};
  int evals[3];
  const int igrads[3] = {1, 0, -1};
  for (int k = 0; k < 3; ++k) {
    kepdrv::Options o;
    o.iprm[0] = igrads[k];
    // A negative ISCAL turns scaling off, and the next line allows one iteration, so a run needs a
    // single gradient.
    o.iprm[1] = -1;
    o.iprm[2] = 1;
    const auto r = kepdrv::Run(p, o);
    ASSERT_TRUE(r.finished);
    // The gradient function is set for all three runs, but it may be called just when IGRAD is
    // positive.
    EXPECT_EQ(r.gradients, igrads[k] > 0 ? 1 : 0);
    evals[k] = r.evaluations;
  }
  // Subtracting the run with supplied gradients removes the starting evaluation and the search,
  // leaving the cost of one gradient: NDV = 3 forward, 2 * 3 = 6 central.
  EXPECT_EQ(evals[1] - evals[0], 3);
  EXPECT_EQ(evals[2] - evals[0], 6);
}

TEST(UncEntry, AllkepBelowFourIsKepAndAboveFourDoesNothing) {
  kepdrv::Problem p;
  p.ndv = 2;
  p.eval = [](const Vec& x, Vec&) { return (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2); };
  p.x0 = {0, 0};
  p.xl = {-5, -5};
  p.xu = {5, 5};
  kepdrv::Options o;
  const auto viaKep = kepdrv::Run(p, o);
  o.allkep = true;
  const auto viaAll = kepdrv::Run(p, o);
  // The two runs differ in the allkep flag alone, so X must agree exactly, without a tolerance.
  EXPECT_EQ(viaKep.x, viaAll.x);
  EXPECT_EQ(viaKep.evaluations, viaAll.evaluations);

  // The arguments start at recognisable values, so that a METHOD above 4 can be seen to leave them
  // as they were.
  int info = 0, method = 5, iprint = 1, ndv = 2, ncon = 0, minmax = 0, nrwk = 10, nriwk = 10;
  real x[2] = {3, 4}, xl[2] = {0, 0}, xu[2] = {9, 9}, obj = 42, g[1] = {7}, rprm[20] = {},
       wk[10] = {}, dscrt[1] = {};
  int iprm[20] = {}, iwk[10] = {}, idscrt[4] = {};
  allkep_(&info, &method, &iprint, &ndv, &ncon, x, xl, xu, &obj, &minmax, g, rprm, iprm, wk, &nrwk,
          iwk, &nriwk, dscrt, idscrt);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(method, 5);
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(obj, 42);
  EXPECT_EQ(iprm[18], 0);
  // A first call that reached kep_ would have set this slot to its default of -0.03.
  EXPECT_EQ(rprm[0], 0);
}

} // namespace
