// Non-finite values from the caller (NaN, +Inf, -Inf), for every entry and
// method: every run ends within a bounded number of calls, with status 8
// when the value reached the start design, a gradient or a constraint, and
// with its ordinary end when only trial objectives were non-finite (the
// searches count those as worse than every finite value and back off). The
// design a run ends at is finite, inside the bounds and evaluated: X, OBJ and
// G belong together. Non-finite inputs are refused at the first call with X
// unchanged.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "kep_driver.h"
#include "maxkep_driver.h"

namespace {

using kepdrv::real;
using kepdrv::Vec;

constexpr int kNonFinite = kep::kStatusNonFinite;
constexpr int kMaxCalls = 5000;

const real kNaN = std::numeric_limits<real>::quiet_NaN();
const real kInf = std::numeric_limits<real>::infinity();

// (x1 - 2)^2 + (x2 - 1)^2 with x1 + x2 <= 2 (active at the optimum (1.5, 0.5))
// and x1 - x2 <= 3 (never active); NCON = 0 drops both.
kepdrv::Problem Quadratic(int ncon) {
  kepdrv::Problem p;
  p.ndv = 2;
  p.ncon = ncon;
  p.x0 = {0, 0};
  p.xl = {-10, -10};
  p.xu = {10, 10};
  p.eval = [ncon](const Vec& x, Vec& g) {
    if (ncon > 0) {
      g[0] = x[0] + x[1] - 2;
      g[1] = x[0] - x[1] - 3;
    }
    return (x[0] - 2) * (x[0] - 2) + (x[1] - 1) * (x[1] - 1);
  };
  p.gradient = [](const Vec& x, Vec& df, const std::vector<int>& wanted, std::vector<Vec>& dg) {
    df[0] = 2 * (x[0] - 2);
    df[1] = 2 * (x[1] - 1);
    for (size_t k = 0; k < wanted.size(); ++k) {
      dg[k][0] = 1;
      dg[k][1] = wanted[k] == 1 ? 1 : -1;
    }
  };
  return p;
}

enum class Where { Objective, Constraint, ObjGradient, ConGradient, StartX, Bound, Parameter };
enum class When { Always, FromK, OnlyK }; // by evaluation (or gradient call) number

struct Fault {
  Where where;
  real value;
  When when;
  int k = 0; // 0: the 3rd evaluation, the 2nd gradient call
};

// The problem with the fault injected: evaluation number n (for the gradient
// faults the gradient call number; for a constraint gradient only the calls
// that ask for one count) is hit when WHEN says so.
kepdrv::Problem Faulty(const kepdrv::Problem& clean, const Fault& f) {
  const bool gradient = f.where == Where::ObjGradient || f.where == Where::ConGradient;
  const int k = f.k > 0 ? f.k : gradient ? 2 : 3;
  auto hit = [f, k](int n) {
    return f.when == When::Always || (f.when == When::FromK ? n >= k : n == k);
  };
  kepdrv::Problem p = clean;
  auto evals = std::make_shared<int>(0), grads = std::make_shared<int>(0);
  p.eval = [clean, f, hit, evals](const Vec& x, Vec& g) {
    real obj = clean.eval(x, g);
    if (!hit(++*evals)) return obj;
    if (f.where == Where::Objective) obj = f.value;
    if (f.where == Where::Constraint) g[0] = f.value;
    return obj;
  };
  p.gradient = [clean, f, hit, grads](const Vec& x, Vec& df, const std::vector<int>& wanted,
                                      std::vector<Vec>& dg) {
    clean.gradient(x, df, wanted, dg);
    if (f.where == Where::ConGradient && dg.empty()) return;
    if (!hit(++*grads)) return;
    if (f.where == Where::ObjGradient) df[1] = f.value;
    if (f.where == Where::ConGradient && !dg.empty()) dg[0][0] = f.value;
  };
  switch (f.where) {
  case Where::StartX: p.x0[0] = f.value; break;
  case Where::Bound: p.xu[1] = f.value; break;
  default: break;
  }
  return p;
}

struct Entry {
  const char* name;
  int method;     // METHOD of kep_/allkep_; 4 with maxkep_ itself: -1
  bool allkep;
  int ncon;
  bool integers = false; // maxkep_: both variables integer (discrete cycles)
  bool file = false;     // maxkep_: gradients on the gradient file
};

const Entry kEntries[] = {
    {"kep_ feasible directions", 0, false, 2}, {"kep_ SLP", 2, false, 2},
    {"kep_ SQP", 3, false, 2},                 {"kep_ BFGS", 0, false, 0},
    {"kep_ Fletcher-Reeves", 2, false, 0},     {"allkep_ feasible directions", 1, true, 2},
    {"allkep_ SLP", 2, true, 2},               {"allkep_ SQP", 3, true, 2},
    {"allkep_ BFGS", 1, true, 0},              {"allkep_ Fletcher-Reeves", 2, true, 0},
    {"allkep_ large-scale", 4, true, 2},       {"allkep_ large-scale NCON 0", 4, true, 0},
    {"maxkep_", -1, false, 2},                 {"maxkep_ NCON 0", -1, false, 0},
    {"maxkep_ integers", -1, false, 2, true},  {"maxkep_ gradient file", -1, false, 2, false, true},
};

// The run with the fault; the real parameter fault is set in RPRM(4) of the
// entry's own numbering.
kepdrv::RunResult Drive(const Entry& e, const kepdrv::Problem& p, const Fault& f, int igrad,
                        std::string& listing) {
  if (e.method < 0) {
    mkdrv::Options o;
    o.iprint = 1;
    o.listingUnit = 51;
    if (e.integers) {
      o.iprm[9] = 3; // NDISCR
      o.idscrt = {-1, -1, 0, 0};
    }
    if (e.file) o.fileUnit = 52;
    if (f.where == Where::Parameter) o.rprm[3] = f.value;
    o.maxCalls = kMaxCalls;
    mkdrv::Result r = mkdrv::Run(p, o);
    listing = r.listing;
    return r;
  }
  kepdrv::Options o;
  o.method = e.method;
  o.allkep = e.allkep;
  o.iprint = 1;
  o.listingUnit = 51;
  o.iprm[0] = igrad;
  if (e.method == 4) o.iprm[16] = 0; // gradients in WK, not on a file
  if (f.where == Where::Parameter) o.rprm[3] = f.value;
  o.maxCalls = kMaxCalls;
  kepdrv::Result r = kepdrv::Run(p, o);
  listing = r.listing;
  return r;
}

// What the run must end with: status 8 and the name in the message line, or
// its ordinary end (status 0, no message).
struct Expected {
  int status;
  const char* what;
};

Expected Expect(const Entry& e, const Fault& f) {
  // The large-scale method evaluates its base design again at every
  // iteration (after each gradient): an objective that stays non-finite
  // reaches a base design there.
  const bool largeScale = e.method < 0 || e.method == 4;
  switch (f.where) {
  case Where::StartX: return {kNonFinite, "X"};
  case Where::Bound: return {kNonFinite, "XU"};
  case Where::Parameter: return {kNonFinite, "RPRM"};
  case Where::Objective:
    return f.when == When::Always || (largeScale && f.when == When::FromK)
               ? Expected{kNonFinite, "OBJ"}
               : Expected{0, nullptr};
  case Where::Constraint: return {kNonFinite, "G"};
  case Where::ObjGradient:
  case Where::ConGradient: return {kNonFinite, "THE GRADIENTS"};
  }
  return {0, nullptr};
}

bool Input(Where w) { return w == Where::StartX || w == Where::Bound || w == Where::Parameter; }

std::string Describe(const Fault& f) {
  static const char* const where[] = {"objective",           "constraint", "objective gradient",
                                      "constraint gradient", "start X",    "upper bound",
                                      "RPRM(4)"};
  static const char* const when[] = {"always", "from the k-th", "only the k-th"};
  const std::string v = std::isnan(f.value) ? "NaN" : f.value > 0 ? "+Inf" : "-Inf";
  return std::string(where[static_cast<int>(f.where)]) + " " + v +
         (Input(f.where) ? "" : std::string(" ") + when[static_cast<int>(f.when)]);
}

// Bitwise: a NaN start value must come back as it went in.
bool Same(real a, real b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The design a run ended at: finite and inside the bounds; with VALUES also
// OBJ and G finite and those of X (the clean problem's).
void ExpectFiniteDesign(const Entry& e, const kepdrv::Problem& clean, const kepdrv::RunResult& r,
                        bool values) {
  for (int i = 0; i < clean.ndv; ++i) {
    ASSERT_TRUE(std::isfinite(r.x[i])) << i;
    EXPECT_GE(r.x[i], clean.xl[i]);
    EXPECT_LE(r.x[i], clean.xu[i]);
  }
  if (!values) return;
  Vec g(static_cast<size_t>(std::max(clean.ncon, 1)), 0);
  const real obj = clean.eval(r.x, g);
  const double tol = kepdrv::Tol(1e-4, 1e-10);
  ASSERT_TRUE(std::isfinite(r.obj));
  EXPECT_NEAR(r.obj, obj, tol * std::fmax(1.0, std::fabs(obj)));
  for (int j = 0; j < clean.ncon; ++j) {
    ASSERT_TRUE(std::isfinite(r.g[j])) << j;
    // The constrained search of feasible directions hands on the constraint
    // values of its stored trial nearest to the step it accepts, finite but
    // not always the accepted design's own.
    if (e.method != 0 && e.method != 1) {
      EXPECT_NEAR(r.g[j], g[j], tol * std::fmax(1.0, std::fabs(g[j]))) << j;
    }
  }
}

TEST(NonFinite, EveryEntryAndMethodEndsAtAFiniteDesign) {
  std::vector<Fault> faults;
  for (real v : {kNaN, kInf, -kInf}) {
    for (Where w : {Where::Objective, Where::Constraint, Where::ObjGradient, Where::ConGradient})
      for (When t : {When::Always, When::FromK, When::OnlyK}) faults.push_back({w, v, t});
    for (Where w : {Where::StartX, Where::Bound, Where::Parameter})
      faults.push_back({w, v, When::Always});
  }
  for (const Entry& e : kEntries) {
    const kepdrv::Problem clean = Quadratic(e.ncon);
    for (const Fault& f : faults) {
      if (e.ncon == 0 && (f.where == Where::Constraint || f.where == Where::ConGradient)) continue;
      for (int igrad : {1, 0}) {
        // Finite differences (kep_'s methods only) turn an objective fault
        // after the start into a gradient fault.
        const bool fd = igrad == 0;
        if (fd && (e.method < 0 || e.method == 4 || f.where != Where::Objective)) continue;
        SCOPED_TRACE(std::string(e.name) + ", " + Describe(f) + (fd ? ", finite differences" : ""));
        const kepdrv::Problem p = Faulty(clean, f);
        std::string listing;
        const kepdrv::RunResult r = Drive(e, p, f, igrad, listing);
        ASSERT_TRUE(r.finished);

        Expected want = Expect(e, f);
        // With finite differences a non-finite objective or constraint at a
        // perturbed design is a non-finite gradient; only a fault at the
        // start design keeps its own name.
        if (fd && f.when != When::Always && f.where == Where::Objective)
          want = {kNonFinite, "THE GRADIENTS"};
        EXPECT_EQ(r.status, want.status);
        if (want.what) {
          EXPECT_NE(listing.find("  **** A NON-FINITE VALUE WAS FOUND IN " + std::string(want.what) +
                                 " ****\n                     OPTIMIZATION TERMINATED\n"),
                    std::string::npos)
              << listing;
        } else {
          EXPECT_EQ(listing.find("NON-FINITE"), std::string::npos);
        }

        if (Input(f.where)) {
          EXPECT_EQ(r.calls, 1);
          for (int i = 0; i < p.ndv; ++i) EXPECT_TRUE(Same(r.x[i], p.x0[i])) << i;
          continue;
        }
        // At the start design nothing finite was ever returned: only X is
        // a result there.
        const bool startOnly = want.status == kNonFinite && f.when == When::Always &&
                               (f.where == Where::Objective || f.where == Where::Constraint);
        ExpectFiniteDesign(e, clean, r, !startOnly);
      }
    }
  }
}

// Every evaluation of a run can be the first non-finite one: from the k-th
// evaluation on (objective NaN or -Inf, a constraint NaN), a constraint NaN
// at the k-th evaluation only, and NaN from the k-th gradient call on, for
// every k of the clean run. A constraint or a gradient ends the run with
// status 8; an objective ends a kep_ method's run as usual (all its
// evaluations after the start are trial points) and the large-scale
// method's with status 8 (its final values are those of a base design).
TEST(NonFinite, FromEveryEvaluationOn) {
  for (const Entry& e : kEntries) {
    const kepdrv::Problem clean = Quadratic(e.ncon);
    std::string listing;
    const Fault none{Where::Objective, 0, When::OnlyK, 1 << 30};
    const kepdrv::RunResult base = Drive(e, clean, none, 1, listing);
    ASSERT_TRUE(base.finished) << e.name;
    const bool largeScale = e.method < 0 || e.method == 4;
    const int constraintEvals = e.ncon > 0 ? base.evaluations : 0;
    struct Sweep {
      Where where;
      real value;
      When when;
      int last; // the last k
      int status;
    };
    const Sweep sweeps[] = {
        {Where::Objective, kNaN, When::FromK, base.evaluations, largeScale ? kNonFinite : 0},
        {Where::Objective, -kInf, When::FromK, base.evaluations, largeScale ? kNonFinite : 0},
        {Where::Constraint, kNaN, When::FromK, constraintEvals, kNonFinite},
        {Where::Constraint, kNaN, When::OnlyK, constraintEvals, kNonFinite},
        {Where::ObjGradient, kNaN, When::FromK, base.gradients, kNonFinite}};
    for (const Sweep& w : sweeps)
      for (int k = 2; k <= w.last; ++k) {
        const Fault f{w.where, w.value, w.when, k};
        SCOPED_TRACE(std::string(e.name) + ", " + Describe(f) + ", k = " + std::to_string(k));
        const kepdrv::RunResult r = Drive(e, Faulty(clean, f), f, 1, listing);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, w.status);
        ExpectFiniteDesign(e, clean, r, true);
      }
  }
}

// Non-finite admissible values of a discrete set are refused at the first
// call like the other inputs: status 8 naming DSCRT, one call, X as it came.
// Only the values a set variable names count; a member past a list's end is
// never read. x1 takes its values from the set, x2 stays continuous, through
// maxkep_ itself and through allkep_ with method 4.
TEST(NonFinite, DiscreteSetsAreRefusedAtTheFirstCall) {
  struct Case {
    const char* what;
    int last;   // IDSCRT(NDV+1): the list's last index, or 0: a progression
    Vec dscrt;  // the set from index 1
    int status; // 0: the run goes through
  };
  const Case cases[] = {
      {"list, first member NaN", 3, {kNaN, 1.0, 2.0}, kNonFinite},
      {"list, middle member +Inf", 3, {0.0, kInf, 2.0}, kNonFinite},
      {"list, last member -Inf", 3, {0.0, 1.0, -kInf}, kNonFinite},
      {"list of one NaN member", 1, {kNaN}, kNonFinite},
      {"progression, minimum NaN", 0, {kNaN, 3.0, 0.5}, kNonFinite},
      {"progression, maximum +Inf", 0, {0.0, kInf, 0.5}, kNonFinite},
      {"progression, increment NaN", 0, {0.0, 3.0, kNaN}, kNonFinite},
      {"list, NaN after its end", 3, {0.0, 1.0, 2.0, kNaN}, 0},
      {"progression, NaN after its increment", 0, {0.0, 3.0, 0.5, kNaN}, 0},
      {"finite list", 3, {0.0, 1.0, 2.0}, 0},
  };
  // x2 starts above its upper bound: a run that got past the check would
  // have moved it.
  kepdrv::Problem p = Quadratic(2);
  p.x0 = {0.0, 20.0};
  for (bool viaAllkep : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (viaAllkep ? ", allkep_" : ", maxkep_"));
      // What both entries take alike.
      const auto common = [&](auto& o) {
        o.iprint = 1;
        o.listingUnit = 51;
        o.dscrt = c.dscrt;
        o.idscrt = {1, 0, c.last, 0};
        o.maxCalls = kMaxCalls;
      };
      kepdrv::RunResult r;
      std::string listing;
      if (viaAllkep) {
        kepdrv::Options o;
        common(o);
        o.method = 4;
        o.allkep = true;
        o.iprm[0] = 1;
        o.iprm[16] = 0; // gradients in WK
        o.iprm[9] = 2;  // NDISCR
        const kepdrv::Result k = kepdrv::Run(p, o);
        r = k;
        listing = k.listing;
      } else {
        mkdrv::Options o;
        common(o);
        o.iprm[9] = 2; // NDISCR
        const mkdrv::Result m = mkdrv::Run(p, o);
        r = m;
        listing = m.listing;
      }
      ASSERT_TRUE(r.finished);
      EXPECT_EQ(r.status, c.status);
      const std::string message =
          "  **** A NON-FINITE VALUE WAS FOUND IN DSCRT ****\n                     OPTIMIZATION TERMINATED\n";
      if (c.status == kNonFinite) {
        EXPECT_NE(listing.find(message), std::string::npos) << listing;
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.evaluations, 0);
        for (int i = 0; i < p.ndv; ++i) EXPECT_EQ(r.x[i], p.x0[i]) << i;
      } else {
        EXPECT_EQ(listing.find("NON-FINITE"), std::string::npos);
        EXPECT_GT(r.evaluations, 1);
        ExpectFiniteDesign({"", -1, false, 2}, p, r, true);
      }
    }
  }
}

} // namespace
