// The search: its parameters, that it lowers phi_p within the columns it may
// change, its stop rules and threshold control, and its progress line.
#include "doe/hyperlat/hyperlat_fixture.h"
#include "hyperlat/SimpleESEA.h"
#include "journal/MorvErr.h"

#include <ctime>
#include <regex>
#include <sstream>

using namespace morvtest;

namespace {

struct Stop {
  std::string reason;
  int iteration = -1;
};

// The stop reason and iteration of a stopping-criteria report text.
Stop StopOf(const std::string& text) {
  Stop s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "STOPPING CRITERION REACHED:")
      std::getline(in, s.reason);
    else if (line.rfind("At iteration: ", 0) == 0)
      s.iteration = std::stoi(line.substr(14));
  }
  return s;
}

Stop StopOf(const SimpleESEA& search, const TempDir& dir) {
  SimpleESEA copy(search);
  copy.setFileName(dir.file("s_"));
  copy.fprintfReport(2);
  return StopOf(ReadFile(dir.file("s_FullReport.rpt")));
}

// The value after "label" in the search's dump.
double DumpValue(const SimpleESEA& search, const std::string& label) {
  const std::string text = CapturedStdout([&] { search.printMembers(); });
  const size_t at = text.find("\n" + label);
  EXPECT_NE(at, std::string::npos) << label;
  return std::stod(text.substr(at + 1 + label.size()));
}

StoppingCriteria EntryCriteria() {
  StoppingCriteria sc;
  sc.setMaxIterations(2000);
  sc.setStallIterLimit(100);
  return sc;
}

} // namespace

TEST(HyperLatSearch, ExchangesAndInnerIterationsFollowTheDesignSize) {
  struct Case {
    int n, J, M;
  };
  const Case cases[] = {{2, 1, 20}, {3, 1, 10}, {10, 9, 3}, {22, 47, 1}, {23, 50, 1}, {30, 50, 1}, {100, 50, 4}};
  SetSeed(606);
  for (const Case& c : cases) {
    const SimpleESEA search(OptimalLH(c.n, 3, 1), StoppingCriteria());
    EXPECT_EQ(DumpValue(search, "J = "), c.J) << "n " << c.n;
    EXPECT_EQ(DumpValue(search, "M = "), c.M) << "n " << c.n;
  }
}

// Every inner iteration draws J pairs of rows (each pair from an order of
// all n rows, one number per place) and one number for the acceptance; the
// inner counter skips column 0. Two points, two variables: J = 1, M = 20,
// columns at i = 1, 3, ..., 19 and 21 (11 iterations of 3 numbers); three
// points, three variables: J = 1, M = 10, i = 1, 2, 4, 5, 7, 8, 10 (7 of 4).
TEST(HyperLatSearch, NumbersDrawnFollowJAndM) {
  struct Case {
    int n, m;
    StoppingCriteria sc;
    int outer, perOuter;
  };
  const double kNo = StoppingCriteria::kNoLimit;
  const Case cases[] = {{2, 2, EntryCriteria(), 101, 33}, {3, 3, StoppingCriteria(20, 5, 1000, kNo, kNo, 0.01), 20, 28}};
  for (const Case& c : cases) {
    SetSeed(8642);
    const OptimalLH start(c.n, c.m, 1);
    ReferenceGenerator g{CRand::lSeed};
    SimpleESEA search(start, c.sc);
    CapturedStdout([&] { search.run(); });
    for (int k = 0; k < c.outer * c.perOuter; ++k)
      g.Next();
    EXPECT_EQ(CRand::lSeed, g.seed) << c.n << " x " << c.m;
  }
}

// The search lowers phi_p and keeps a Latin hypercube; it changes only the
// columns its M inner iterations reach (1 ... M, never column 0).
TEST(HyperLatSearch, LowersPhiPInTheColumnsItReaches) {
  struct Case {
    int n, m, lastChangeable;
  };
  const Case cases[] = {{5, 2, 1}, {8, 3, 2}, {10, 6, 3}, {30, 4, 1}, {60, 5, 2}};
  for (const Case& c : cases) {
    for (int32_t seed : {101, 202, 303}) {
      SCOPED_TRACE(std::to_string(c.n) + " x " + std::to_string(c.m) + " seed " + std::to_string(seed));
      SetSeed(seed);
      const OptimalLH start(c.n, c.m, 1);
      SimpleESEA search(start, EntryCriteria());
      CapturedStdout([&] { search.run(); });
      const OptimalLH best = search.getXbest();
      EXPECT_TRUE(IsLatinHypercube(best));
      EXPECT_LT(best.getPHIp(), start.getPHIp());
      EXPECT_NEAR(best.getPHIp(), ReferencePhiP(IntRows(best)), 1e-9 * best.getPHIp());
      for (int j = c.lastChangeable + 1; j < c.m; ++j)
        EXPECT_EQ(best.getColumn(j), start.getColumn(j)) << "column " << j;
      EXPECT_EQ(best.getColumn(0), start.getColumn(0));
    }
  }
}

TEST(HyperLatSearch, StopRules) {
  struct Case {
    const char* what;
    int n;
    StoppingCriteria sc;
    const char* reason;
    int iteration;
  };
  const char* kMax = "Maximum number of iterations.";
  const char* kStall = "Maximum number of iterations without improvements.";
  const double kNo = StoppingCriteria::kNoLimit;
  const Case cases[] = {
      {"iteration limit", 12, StoppingCriteria(30, 5, 1000, kNo, kNo, 0.01), kMax, 30},
      // Convergence 1: nothing counts as an improvement, the stall count
      // passes 3 at iteration 4, but no stop before iteration 6.
      {"stall after the minimum", 12, StoppingCriteria(100000, 5, 3, kNo, kNo, 1.0), kStall, 6},
      // Two points: phi_p never changes, the entry's rules stop at 101.
      {"entry rules, no progress possible", 2, EntryCriteria(), kStall, 101},
      // The iteration limit is tested for equality after the minimum only.
      {"limit inside the minimum", 12, StoppingCriteria(10, 10, 20, kNo, kNo, 1.0), kStall, 21},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSeed(555);
    SimpleESEA search(OptimalLH(c.n, 3, 1), c.sc);
    CapturedStdout([&] { search.run(); });
    const Stop stop = StopOf(search, dir);
    EXPECT_EQ(stop.reason, c.reason);
    EXPECT_EQ(stop.iteration, c.iteration);
  }
}

TEST(HyperLatSearch, ProgressLineEveryStallPeriod) {
  SetSeed(909);
  SimpleESEA search(OptimalLH(2, 2, 1), EntryCriteria());
  // Two points: phi_p = (2^-50)^(1/50) = 0.5 throughout; lines at iterations
  // 0 and 100 of the 101.
  EXPECT_EQ(CapturedStdout([&] { search.run(); }), "Iteration #: 000\t\tOptimality criterion =            0.5\n"
                                                    "Iteration #: 100\t\tOptimality criterion =            0.5\n");

  SetSeed(910);
  SimpleESEA longer(OptimalLH(12, 3, 1), StoppingCriteria(25, 5, 1000, 1e9, 1e9, 0.01));
  StoppingCriteria periodic(25, 5, 10, 1e9, 1e9, 0.0);
  longer.setStoppingCriteria(periodic);
  const std::string out = CapturedStdout([&] { longer.run(); });
  // Lines at 0, 10 and 20 unless ten iterations without improvement stop it
  // after iteration 11.
  EXPECT_TRUE(std::regex_match(out, std::regex("Iteration #: 000.*\n"
                                               "(Iteration #: 0[12]0\t\tOptimality criterion = [ 0-9.e+-]{14}\n){1,2}")))
      << out;
  EXPECT_EQ(out.rfind("Iteration #: 000\t\tOptimality criterion = ", 0), 0u);
}

TEST(HyperLatSearch, ThresholdControl) {
  SetSeed(3);
  const OptimalLH two(2, 2, 1); // phi_p 0.5, Th0 0.0025
  struct Step {
    bool improved;
    double accepted, improvedShare, factor;
  };
  // The first step sets the process-wide multiplier to 1/0.7 whatever ran
  // before in this process.
  const Step steps[] = {{false, 0.05, 0, 1 / 0.7}, {true, 0.5, 0.2, 0.8},  {true, 0.5, 0.5, 1.0},
                        {true, 0.05, 0.0, 1.25},   {true, 0.5, 0.7, 1.25}, {false, 0.5, 0, 1 / 0.7},
                        {false, 0.9, 0, 0.9},      {false, 0.5, 0, 0.9}};
  SimpleESEA search(two, StoppingCriteria());
  double th = DumpValue(search, "Th0 = ");
  EXPECT_DOUBLE_EQ(th, 0.0025);
  for (const Step& s : steps) {
    search.updateTh(s.improved, s.accepted, s.improvedShare);
    th *= s.factor;
    EXPECT_NEAR(DumpValue(search, "Th  = "), th, 1e-5 * th);
  }
  // The multiplier 0.9 carries over into a new search.
  SimpleESEA next(two, StoppingCriteria());
  next.updateTh(false, 0.5, 0);
  EXPECT_NEAR(DumpValue(next, "Th  = "), 0.0025 * 0.9, 1e-8);
}

TEST(HyperLatStoppingCriteria, TimeRulesAndSettings) {
  const long now = static_cast<long>(std::time(nullptr));
  struct Case {
    const char* what;
    double timeLimit, stallTimeLimit;
    bool improving;
    const char* reason;
  };
  const double kNo = StoppingCriteria::kNoLimit;
  const Case cases[] = {
      {"task time", 500, kNo, true, "Maximum time allowed for the task."},
      {"stall time", kNo, 500, false, "Maximum time allowed without improvements for the task."},
      {"no limit reached", kNo, 2000, false, ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoppingCriteria sc;
    sc.setStallIterLimit(100);
    sc.setTimeLimit(c.timeLimit);
    sc.setStallTimeLimit(c.stallTimeLimit);
    sc.setInitialTime(now - 1000);
    sc.setObjectiveRange(100);
    double f = 50;
    for (int i = 1; i <= 5; ++i)
      EXPECT_FALSE(sc.isItTimeToStop(c.improving ? f /= 2 : f)) << "within the minimum, iteration " << i;
    EXPECT_EQ(sc.isItTimeToStop(c.improving ? f / 2 : f), *c.reason != '\0');
    EXPECT_GE(sc.getTotalTime(), 1000);
    sc.fprintfReport(dir.file("sc.rpt"));
    EXPECT_EQ(StopOf(ReadFile(dir.file("sc.rpt"))).reason, c.reason);
  }

  StoppingCriteria sc;
  sc.setStallTimeLimit(80);
  sc.setTimeLimit(60);
  EXPECT_EQ(sc.getStallTimeLimit(), 60);
  sc.setTimeLimit(70);
  EXPECT_EQ(sc.getStallTimeLimit(), 60);
  sc.setRelativeObjectiveConvergence(0.25);
  sc.setObjectiveRange(8);
  EXPECT_EQ(sc.getObjectiveRange(), 6);
}

TEST(HyperLatStoppingCriteria, ConvergenceOutOfRangeIsLoggedAndThrown) {
  TempDir dir;
  for (double bad : {1.5, -0.01, std::nan("")}) {
    StoppingCriteria sc;
    const std::string log = LoggedText(dir, [&] {
      EXPECT_THROW(sc.setRelativeObjectiveConvergence(bad), CInvalidArgument) << bad;
    });
    EXPECT_NE(log.find("Error with the use of void StoppingCriteria::setRelativeObjectiveConvergence(const double "
                       "d_RelObjConv)\n     The value must be within 0 and 1"),
              std::string::npos)
        << log;
    EXPECT_EQ(sc.getRelativeObjectiveConvergence(), 0.01);
  }
  EXPECT_THROW(StoppingCriteria(10, 5, 3, 1, 1, 2.0), CInvalidArgument);
  for (double good : {0.0, 1.0}) {
    StoppingCriteria sc;
    sc.setRelativeObjectiveConvergence(good);
    EXPECT_EQ(sc.getRelativeObjectiveConvergence(), good);
  }
}
