// The module on problem copies of stored tasks, called as the dispatcher
// calls it: the value tables and the decoding of genes, the encoding of
// user points, the refusals at the start, and the tables of a second task
// of the same process.
#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evalkit/IndParts.h"
#include "ga_fixture.h"
#include "genalg/GAState.h"
#include "genalg/Genalg.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "runstore/CDB.h"

namespace {

using namespace gatest;

constexpr int kTask = 1;

// x1 an integer in [-3, 2]; x2 from set 12 within [0.375, 2.0]; x3 an
// integer in [2, 5]. The set's members are binary fractions, so that
// distances between them compare exactly.
Problem Mixed(std::vector<double> set = {0.25, 0.5, 1.25, 2.0, 5.0}) {
  Problem p;
  p.name = "mixed";
  p.start = {0.0, 0.5, 2.0};
  p.lower = {-3.0, 0.375, 2.0};
  p.upper = {2.0, 2.0, 5.0};
  p.nresp = 2;
  p.analyse = [](const Vec&, Vec&) { return true; };
  p.bounds = {14.0};
  p.discrete = {-1, 12, -1};
  p.set = std::move(set);
  return p;
}

class GAModuleTest : public dirextest::DirexTest {
protected:
  CDB& Define(int task, const Problem& p, const GASettings& g = Small()) {
    StoreGATask(m_pod, task, p, g);
    delete pDB;
    pDB = new CDB(task, 0);
    return *pDB;
  }

  static GASettings Small() {
    GASettings g;
    g.P = 6;
    return g;
  }

  // The value tables of the running task, built afresh, and the counts.
  std::valarray<int> Counts() {
    genalg::detail::Tables().built = false;
    std::valarray<int> none, counts;
    MapDiscrEntriesGA(pDB->m_valdLower, pDB->m_valdUpper, none, pDB->m_valdIDVar, counts);
    return counts;
  }

  std::vector<double> Decode(std::vector<int> genes) {
    std::valarray<int> g(genes.data(), genes.size()), counts;
    std::valarray<double> values(0.0, genes.size());
    MapDiscrEntriesGA(pDB->m_valdLower, pDB->m_valdUpper, g, values, counts);
    return std::vector<double>(std::begin(values), std::end(values));
  }

  // The independent values of column j of X.
  std::vector<double> Column(CMatrix<double>& X, uint32_t j) {
    std::valarray<double> full, ind(0.0, pDB->m_valdIDVar.size());
    X.column(j, full);
    ExtractIndDVs(full, pDB->m_valnDVarSeq, pDB->m_valnDVarType, ind);
    return std::vector<double>(std::begin(ind), std::end(ind));
  }

  // The log that body writes at debug level 1, time stamps as "(T)".
  std::string LogOf(const std::function<void()>& body) {
    const std::string path = m_dir.file("module" + std::to_string(++m_logs) + ".log");
    EXPECT_TRUE(journal.Open(path.c_str()));
    journal.SetDebugLevel(1);
    body();
    journal.SetDebugLevel(0);
    journal.Close();
    static const std::regex stamp(R"(\(\d\d:\d\d:\d\d\.\d{6}\))");
    return std::regex_replace(morvtest::ReadFile(path), stamp, "(T)");
  }

  int Start(int task, CMatrix<double>& X, CMatrix<double>& R) {
    std::valarray<int> ids;
    std::valarray<double> obj, con;
    return GAModule(kReqStart, task, ids, obj, con, X, R);
  }

  int m_logs = 0;
};

TEST_F(GAModuleTest, CountsAndDecoding) {
  Define(kTask, Mixed());
  const std::valarray<int> counts = Counts();
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], 6); // -3 ... 2
  EXPECT_EQ(counts[1], 3); // 0.5, 1.25, 2.0
  EXPECT_EQ(counts[2], 4); // 2 ... 5
  struct Case {
    const char* what;
    std::vector<int> genes;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"first values", {0, 0, 0}, {-3.0, 0.5, 2.0}},
      {"last values", {5, 2, 3}, {2.0, 2.0, 5.0}},
      {"inside", {3, 1, 2}, {0.0, 1.25, 4.0}},
      {"past the admissible values: limited to the bounds", {7, 3, 9}, {2.0, 2.0, 5.0}},
      {"an index outside the set takes its first member, limited", {0, 9, 0}, {-3.0, 0.375, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.genes), c.values);
  }
}

TEST_F(GAModuleTest, ReferencesWithoutASetAreRefused) {
  struct Case {
    const char* what;
    std::vector<int> refs;
  };
  const Case cases[] = {
      {"a continuous variable", {-1, 0, -1}},
      {"a set the task does not hold", {-1, 13, -1}},
  };
  int task = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Problem p = Mixed();
    p.discrete = c.refs;
    Define(++task, p);
    EXPECT_THROW(Counts(), CDiscreteSetErr);
  }
}

TEST_F(GAModuleTest, FirstGenerationIsThePopulationDecoded) {
  Define(kTask, Mixed());
  CMatrix<double> X, R;
  ASSERT_EQ(Start(kTask, X, R), kReqEvalMatrix);
  ASSERT_EQ(X.cols(), 6u);
  ASSERT_EQ(R.cols(), 6u);
  EXPECT_EQ(X.rows(), pDB->m_valnDVarSeq.size());
  const std::vector<double> set = {0.5, 1.25, 2.0};
  for (uint32_t j = 0; j < X.cols(); ++j) {
    const std::vector<double> x = Column(X, j);
    EXPECT_EQ(x[0], std::round(x[0]));
    EXPECT_GE(x[0], -3.0);
    EXPECT_LE(x[0], 2.0);
    EXPECT_NE(std::find(set.begin(), set.end(), x[1]), set.end()) << x[1];
    EXPECT_EQ(x[2], std::round(x[2]));
  }
}

// A second task of the process gets the tables of its own sets and bounds.
TEST_F(GAModuleTest, ASecondTaskUsesItsOwnSets) {
  Define(kTask, Mixed({0.5, 1.25, 2.0}));
  CMatrix<double> X, R;
  ASSERT_EQ(Start(kTask, X, R), kReqEvalMatrix);
  Problem other = Mixed({0.625, 0.75, 1.0, 1.125});
  other.lower[0] = 10.0;
  other.upper[0] = 12.0;
  Define(2, other);
  ASSERT_EQ(Start(2, X, R), kReqEvalMatrix);
  for (uint32_t j = 0; j < X.cols(); ++j) {
    const std::vector<double> x = Column(X, j);
    EXPECT_TRUE(x[1] == 0.625 || x[1] == 0.75 || x[1] == 1.0 || x[1] == 1.125) << x[1];
    EXPECT_GE(x[0], 10.0);
  }
}

TEST_F(GAModuleTest, PopulationBelowTwoIsRefused) {
  for (int P : {1, 0, -5}) {
    SCOPED_TRACE(P);
    GASettings g = Small();
    g.P = P;
    Define(kTask, Mixed(), g);
    CMatrix<double> X, R;
    int code = 0;
    const std::string log = LogOf([&] { code = Start(kTask, X, R); });
    EXPECT_EQ(code, kReqFatal);
    // The one entry of the log, before the closing box.
    const std::string entry = "\nERROR: (T) Population size (" + std::to_string(P) + ") must be larger than 1.\n";
    EXPECT_EQ(log.substr(0, log.find("\n====")), entry + "\n") << log;
    CResult r(m_pod);
    r.TaskID = kTask;
    ASSERT_TRUE(r.GetObject());
    EXPECT_EQ(int(r.RunStatus), kRunTerminated);
    // Nothing to step afterwards.
    std::valarray<int> ids;
    std::valarray<double> obj, con;
    EXPECT_THROW(GAModule(kReqEvalMatrix, kTask, ids, obj, con, X, R), CInvalidArgument);
  }
}

TEST(GAVersion, Answers) {
  int major = 0, minor = 0, build = -1;
  GetGAVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 21);
  EXPECT_EQ(build, 0);
}

TEST_F(GAModuleTest, UserPointsEncodedIntoGenes) {
  // Points on the bounds, between set members (the first of two equally
  // near ones), off the integers.
  GASettings g = Small();
  g.P = 6;
  g.start = kDOEUserDefined;
  g.users = {{-3.0, 0.375, 5.0}, {2.0, 2.0, 2.0}, {-1.4, 0.875, 3.5}, {0.5, 1.9, 4.4}};
  const std::vector<std::vector<int>> genes = {{0, 0, 3}, {5, 2, 0}, {2, 0, 2}, {4, 2, 2}};
  CDB& db = Define(kTask, Mixed(), g);
  std::valarray<int> counts = Counts();
  const std::size_t n = 3;
  std::valarray<int> population(-1, 6 * n);
  for (std::size_t k = 0; k < population.size(); ++k)
    population[k] = int(k / n % 3); // random genes: member p's all p mod 3
  const std::valarray<int> random = population;
  CMatrix<double> X(uint32_t(db.m_valnDVarSeq.size()), 6), R(uint32_t(db.m_valnRespSeq.size()), 6);
  GAInitialFromDOE(6, counts, population, X, R);
  for (std::size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE("user point " + std::to_string(j));
    EXPECT_EQ(Column(X, uint32_t(j)), g.users[j]);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_EQ(population[j * n + i], genes[j][i]) << "gene " << i;
  }
  // Members 4 and 5 are the random members 0 and 1, genes and designs.
  for (std::size_t j = 4; j < 6; ++j) {
    SCOPED_TRACE("member " + std::to_string(j));
    std::vector<int> from(n);
    for (std::size_t i = 0; i < n; ++i) {
      from[i] = random[(j - 4) * n + i];
      EXPECT_EQ(population[j * n + i], from[i]) << "gene " << i;
    }
    EXPECT_EQ(Column(X, uint32_t(j)), Decode(from));
  }
}

} // namespace
