// Gradient collection of maxkep_: passes of NGMAX, the discrete-move request
// inside the work array, the gradient file (round trip, omitted objective,
// index ranges) and its two error statuses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "KepUnits.h"
#include "maxkep/MaxKepRun.h"
#include "maxkep_problems.h"

namespace {

using mkdrv::FileGradient;
using mkdrv::Options;
using mkdrv::Problem;
using mkdrv::Result;
using mkdrv::Vec;
using kep::real;

// min x1^2 + x2^2 with seven constraints 1 + 0.1 j - x1 - x2 <= 0 (scaled),
// all violated at the start, so the first gradient request lists all seven.
Problem SevenConstraints() { return mkprob::Seven({0, 0}); }

// Integer problem whose discrete cycles ask for the gradients of two
// constraints: max 1.1 x1 + x2 with x1 + x2 <= 5.5 and 2 x1 + x2 <= 8.3.
Problem TwoConstraintsOverIntegers() {
  Problem p;
  p.ndv = 2;
  p.ncon = 2;
  p.eval = [](const Vec& x, Vec& g) {
    g[0] = (x[0] + x[1] - 5.5f) / 5.5f;
    g[1] = (2 * x[0] + x[1] - 8.3f) / 8.3f;
    return -1.1f * x[0] - x[1];
  };
  p.gradient = [](const Vec&, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    df = {-1.1f, -1};
    for (size_t k = 0; k < w.size(); ++k)
      dg[k] = w[k] == 1 ? Vec{1 / 5.5f, 1 / 5.5f} : Vec{2 / 8.3f, 1 / 8.3f};
  };
  p.x0 = {0, 0};
  p.xl = {0, 0};
  p.xu = {10, 10};
  return p;
}

std::vector<int> Flatten(const std::vector<std::vector<int>>& lists) {
  std::vector<int> all;
  for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
  return all;
}

TEST(MaxkepGradients, PassesOfNgmaxAskThreeThreeOne) {
  Options o3;
  o3.iprm[0] = 3;
  const Result r3 = mkdrv::Run(SevenConstraints(), o3);
  Options o7;
  o7.iprm[0] = 7;
  const Result r7 = mkdrv::Run(SevenConstraints(), o7);
  ASSERT_TRUE(r3.finished);
  ASSERT_TRUE(r7.finished);
  ASSERT_GE(r3.ngtTrace.size(), 3u);
  EXPECT_EQ(r3.ngtTrace[0], 3);
  EXPECT_EQ(r3.ngtTrace[1], 3);
  EXPECT_EQ(r3.ngtTrace[2], 1);
  EXPECT_EQ(r3.requested[0], (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r3.requested[1], (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(r3.requested[2], (std::vector<int>{7}));
  EXPECT_EQ(r7.requested[0], (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  for (int n : r3.ngtTrace) EXPECT_LE(n, 3);
  // Passes only split the requests: the same constraints in the same order,
  // the same design at the end.
  EXPECT_EQ(Flatten(r3.requested), Flatten(r7.requested));
  EXPECT_GT(r3.gradients, r7.gradients);
  EXPECT_EQ(r3.x, r7.x);
  EXPECT_EQ(r3.obj, r7.obj);
  EXPECT_NEAR(r7.x[0] + r7.x[1], 1.7, 0.01);
}

TEST(MaxkepGradients, IndividualPenaltiesFollowTheObjectiveGradient) {
  // min x1 with x1 <= 0.5 (gradient along DF) and 2 x1 >= 3 (against DF),
  // both violated at the start: after the first collection the first gets
  // the floor 0.01, the second about |DF|/|grad g| = 0.5.
  Problem p;
  p.ndv = 2;
  p.ncon = 2;
  p.eval = [](const Vec& x, Vec& g) {
    g[0] = x[0] - 0.5f;
    g[1] = 3 - 2 * x[0];
    return x[0];
  };
  p.gradient = [](const Vec&, Vec& df, const std::vector<int>& w, std::vector<Vec>& dg) {
    df = {1, 0};
    for (size_t k = 0; k < w.size(); ++k) dg[k] = w[k] == 1 ? Vec{1, 0} : Vec{-2, 0};
  };
  p.x0 = {1, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  Options o;
  o.maxCalls = 3; // start, first values, first gradients
  const Result r = mkdrv::Run(p, o);
  ASSERT_EQ(r.requested.size(), 1u);
  EXPECT_EQ(r.requested[0], (std::vector<int>{1, 2}));
  kep::KepLayout P;
  kep::mkp::mkp002_(P, 2, 2, 2);
  const real* pen = r.wk.data() + P(21) - 1;
  EXPECT_FLOAT_EQ(pen[0], 0.01f);
  EXPECT_NEAR(pen[1], 0.5, 1e-4);
}

TEST(MaxkepGradients, ShortWorkArrayAdjustsNgmax) {
  Options o;
  o.iprint = 1;
  o.listingUnit = 41;
  o.nrwk = 12 * 2 + 3 * 7 + 2 * 3 + 40; // room for three gradient blocks
  const Result r = mkdrv::Run(SevenConstraints(), o);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.iprm[0], 3);
  EXPECT_EQ(r.ngtTrace[0], 3);
  EXPECT_NE(r.listing.find("* * * REQUIRED STORAGE EXCEEDS USER INPUT VALUE FOR NRWK OR NRIWK"),
            std::string::npos);
  EXPECT_NE(r.listing.find("INPUT OR DEFAULT VALUE OF NGMAX =          7"), std::string::npos);
  EXPECT_NE(r.listing.find("* * * WILL TRY OPTIMIZATION WITH NGMAX =         3"), std::string::npos);
  Options full;
  full.iprm[0] = 3;
  EXPECT_EQ(mkdrv::Run(SevenConstraints(), full).x, r.x);
}

TEST(MaxkepGradients, DiscreteMoveRequestFitsTheWorkArray) {
  Options base;
  base.iprm[9] = 3; // NDISCR
  base.idscrt = {-1, -1, 0, 0};
  Options o1 = base;
  o1.iprm[0] = 1;
  o1.nrwk = 12 * 2 + 3 * 2 + 2 * 1 + 40; // exactly one gradient block
  Options o2 = base;
  o2.iprm[0] = 2;
  const Result r1 = mkdrv::Run(TwoConstraintsOverIntegers(), o1);
  const Result r2 = mkdrv::Run(TwoConstraintsOverIntegers(), o2);
  ASSERT_TRUE(r1.finished);
  ASSERT_TRUE(r2.finished);
  for (int n : r1.ngtTrace) EXPECT_LE(n, 1);
  EXPECT_TRUE(std::any_of(r2.ngtTrace.begin(), r2.ngtTrace.end(), [](int n) { return n == 2; }));
  EXPECT_EQ(r1.x, r2.x);
  EXPECT_EQ(Flatten(r1.requested), Flatten(r2.requested));
  // A feasible integer design.
  for (real v : r1.x) EXPECT_EQ(v, std::round(v));
  EXPECT_LE(std::max(r1.g[0], r1.g[1]), 0.003f);
}

struct FileCase {
  const char* name;
  Problem (*make)();
  bool discrete;
  bool fileObjective;
};

const FileCase kFileCases[] = {
    {"seven constraints", SevenConstraints, false, true},
    {"objective taken from WK", SevenConstraints, false, false},
    {"Rosen-Suzuki", mkprob::RosenSuzuki, false, true},
    {"integers with the discrete move", TwoConstraintsOverIntegers, true, true},
};

TEST(MaxkepGradients, GradientFileRoundTripMatchesGradientsInWk) {
  for (const FileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    Options o;
    if (c.discrete) {
      o.iprm[9] = 3;
      o.idscrt = {-1, -1, 0, 0};
    }
    const Problem p = c.make();
    o.iprm[0] = p.ncon;
    const Result inWk = mkdrv::Run(p, o);
    Options f = o;
    f.iprm[0] = 0; // default with the file: one block
    f.fileUnit = 42;
    f.fileObjective = c.fileObjective;
    const Result onFile = mkdrv::Run(p, f);
    ASSERT_TRUE(onFile.finished);
    EXPECT_EQ(onFile.status, 0);
    EXPECT_EQ(onFile.iprm[0], 1);
    EXPECT_EQ(onFile.x, inWk.x);
    EXPECT_EQ(onFile.obj, inWk.obj);
    // All listed constraints in one request each time.
    EXPECT_EQ(onFile.requested, inWk.requested);
  }
}

// Constraint gradients on the file as their nonzero ranges (ascending, or
// in any order) give the same run as dense gradients in WK.
TEST(MaxkepGradients, SparseRangesOnTheFile) {
  const Problem p = mkprob::RosenSuzuki();
  Options o;
  o.iprm[0] = 3;
  const Result inWk = mkdrv::Run(p, o);
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    // The gradient callback builds the file contents, which the driver then
    // writes for the same request.
    auto contents = std::make_shared<std::vector<FileGradient>>();
    Problem q = p;
    q.gradient = [p, contents, reversed](const Vec& x, Vec& df, const std::vector<int>& w,
                                         std::vector<Vec>& dg) {
      p.gradient(x, df, w, dg);
      contents->assign(1, mkdrv::Whole(0, df));
      for (size_t k = 0; k < w.size(); ++k) {
        FileGradient g;
        g.id = w[k];
        const std::pair<std::pair<int, int>, Vec> lo{{1, 2}, {dg[k][0], dg[k][1]}};
        const std::pair<std::pair<int, int>, Vec> hi{{3, 4}, {dg[k][2], dg[k][3]}};
        g.ranges = reversed ? decltype(g.ranges){hi, lo} : decltype(g.ranges){lo, hi};
        contents->push_back(g);
      }
    };
    Options f;
    f.fileUnit = 47;
    f.fileContents = [contents](const std::vector<int>&) { return *contents; };
    const Result onFile = mkdrv::Run(q, f);
    ASSERT_TRUE(onFile.finished);
    EXPECT_EQ(onFile.status, 0);
    EXPECT_EQ(onFile.x, inWk.x);
    EXPECT_EQ(onFile.obj, inWk.obj);
  }
}

TEST(MaxkepGradients, FileErrorsEndTheRun) {
  struct ErrCase {
    const char* name;
    std::function<std::vector<FileGradient>(const std::vector<int>&)> contents;
    int status;
    const char* message;
  };
  const ErrCase cases[] = {
      {"a higher identifier first",
       [](const std::vector<int>&) {
         return std::vector<FileGradient>{mkdrv::Whole(0, {0, 0}), mkdrv::Whole(8, {1, 1})};
       },
       7, "BUT FOUND GRADIENT         8 WHICH IS A HIGHER ID NUMBER"},
      {"end of file",
       [](const std::vector<int>&) { return std::vector<FileGradient>{mkdrv::Whole(0, {0, 0})}; }, 6,
       "END OF FILE ENCOUNTERED READING GRADIENT         1 FROM UNIT 43"},
      {"range beyond NDV",
       [](const std::vector<int>& w) {
         FileGradient g;
         g.id = w[0];
         g.ranges.push_back({{2, 3}, {1, 1}});
         return std::vector<FileGradient>{g};
       },
       6, "END OF FILE ENCOUNTERED READING GRADIENT         1 FROM UNIT 43"},
  };
  for (const ErrCase& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    o.fileUnit = 43;
    o.listingUnit = 44;
    o.fileContents = c.contents;
    const Result r = mkdrv::Run(SevenConstraints(), o);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.gradients, 1);
    EXPECT_NE(r.listing.find("* * * * DISASTER ERROR * * * *"), std::string::npos);
    EXPECT_NE(r.listing.find(c.message), std::string::npos) << r.listing;
  }
}

// ---- Reading single gradients (mkp008_) ----

class GradientFile : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = mkdrv::TempPath("unit");
    listing_ = mkdrv::TempPath("listing");
    ASSERT_EQ(OpenFortFile(kUnit, path_.c_str()), 0);
    ASSERT_EQ(OpenFortFile(kOut, listing_.c_str()), 0);
  }
  void TearDown() override {
    CloseFortFile(kUnit);
    CloseFortFile(kOut);
    std::remove(path_.c_str());
    std::remove(listing_.c_str());
  }
  void Write(const std::vector<FileGradient>& grads) { mkdrv::WriteGradientFile(kUnit, grads); }
  // Reads gradient id after a rewind; returns IERR.
  int Read(int id, Vec& grad) {
    std::rewind(kep::unitFile(kUnit));
    int ierr = -1;
    kep::mkp::mkp008_(kep::RVec(grad.data()), static_cast<int>(grad.size()), id, kUnit, kOut, 0,
                      ierr);
    return ierr;
  }
  std::string Listing() {
    kep::flushUnit(kOut);
    return mkdrv::ReadAndRemove(listing_);
  }
  static constexpr int kUnit = 45, kOut = 46;
  std::string path_, listing_;
};

TEST_F(GradientFile, RangesSkipsAndErrors) {
  FileGradient two;
  two.id = 5;
  two.ranges.push_back({{1, 3}, {1, 2, 3}});
  two.ranges.push_back({{7, 9}, {7, 8, 9}});
  Write({mkdrv::Whole(0, Vec(10, 0.5f)), mkdrv::Whole(3, Vec(10, 3)), two});
  Vec g(10, -1);
  EXPECT_EQ(Read(5, g), 0);
  EXPECT_EQ(g, (Vec{1, 2, 3, 0, 0, 0, 7, 8, 9, 0}));
  EXPECT_EQ(Read(3, g), 0);
  EXPECT_EQ(g, Vec(10, 3));
  EXPECT_EQ(Read(4, g), 7); // 5 found after skipping 0 and 3
  EXPECT_EQ(Read(6, g), 6);
  EXPECT_EQ(g, Vec(10, 0));
  const std::string text = Listing();
  EXPECT_NE(text.find("  TRYING TO READ GRADIENT         4 FROM FILE 45\n"
                      "  BUT FOUND GRADIENT         5 WHICH IS A HIGHER ID NUMBER\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  END OF FILE ENCOUNTERED READING GRADIENT         6 FROM UNIT 45\n"),
            std::string::npos);
}

TEST_F(GradientFile, BadRangesAreReadErrorsNeverWrites) {
  struct Bad {
    const char* name;
    int i1, i2;
    Vec values;
  };
  const Bad cases[] = {
      {"below 1", 0, 2, {1, 1, 1}},
      {"above NDV", 3, 5, {1, 1, 1}},
      {"reversed", 3, 2, {1, 1}},
      {"values record too short", 1, 3, {1, 1}},
      {"values record too long", 1, 2, {1, 1, 1}},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    FileGradient g;
    g.id = 2;
    g.ranges.push_back({{b.i1, b.i2}, b.values});
    Write({g});
    // A guard word after the gradient shows any write past its end.
    Vec grad(5, -1);
    std::rewind(kep::unitFile(kUnit));
    int ierr = -1;
    kep::mkp::mkp008_(kep::RVec(grad.data()), 4, 2, kUnit, kOut, 0, ierr);
    EXPECT_EQ(ierr, 6);
    EXPECT_EQ(grad, (Vec{0, 0, 0, 0, -1}));
  }
}

TEST_F(GradientFile, TruncatedRecordIsAReadError) {
  // A whole gradient, then the closing record cut short in its payload.
  std::FILE* f = kep::unitFile(kUnit);
  std::rewind(f);
  const std::int32_t id = 1, range[2] = {1, 3}, close[2] = {-1, 0}, eight = 8;
  const real values[3] = {1, 2, 3};
  mkdrv::PutRecord(f, &id, sizeof id);
  mkdrv::PutRecord(f, range, sizeof range);
  mkdrv::PutRecord(f, values, sizeof values);
  std::fwrite(&eight, sizeof eight, 1, f);
  std::fwrite(close, 1, 6, f);
  std::fflush(f);
  Vec g(3, -1);
  EXPECT_EQ(Read(1, g), 6);
  EXPECT_EQ(g, Vec(3, 0));
}

} // namespace
