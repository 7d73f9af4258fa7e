// An approximation model written as a synthetic function: the body's
// signs, exponents and digits, the argument list and the name, and the
// models that cannot be written.
#include <string>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "ApproxEqn.h"
#include "journal/MorvErr.h"
#include "results/CApproxModels.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"
#include "support/test_support.h"
#include "tables/CDVar.h"

namespace {

using morvtest::TempDir;

// Gives each test a fresh database in which task 4 has the variables x1, x2 and width. Other tasks
// have no variable table, which one of the failure cases relies on.
class ApproxEqnTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenDatabase(dir.file("approx"));
    POD* pod = GetPOD();
    CLock lock(pod, 0);
    CDVar vars(pod);
    vars.TaskID = 4;
    vars.SetIndName({"x1", "x2", "width"});
    vars.PutObject();
    lock.UnLock();
  }
  // Runs before the dir member is destroyed, so the database is closed by the time its directory
  // is removed.
  void TearDown() override { CloseDatabase(); }

  // The model of (task, 0, response) with the terms and coefficients.
  CApproxModels Model(int task, int response, const std::vector<int>& terms,
                      const std::vector<double>& coef) {
    CApproxModels m(GetPOD());
    m.TaskID = task;
    m.RespIndex = response;
    // The pointer-and-count constructor copies the elements; an empty vector gives an empty array.
    m.SetModel(std::valarray<int>(terms.data(), terms.size()));
    m.SetCoeff(std::valarray<double>(coef.data(), coef.size()));
    return m;
  }

  TempDir dir;
};

TEST_F(ApproxEqnTest, TermsBecomeTheBody) {
  struct Case {
    const char* what;
    // The number of exponents per term is the number of entries divided by the number of
    // coefficients.
    std::vector<int> terms; // term-major, one exponent per variable
    std::vector<double> coef;
    int response;
    const char* name;
    const char* args;
    const char* body;
  };
  // In the first case, 8 entries and 4 coefficients give two exponents per term: 1, x1, x2**2 and
  // x1*x2. The last has coefficient 0 and is dropped. The arguments name only variables used in
  // the body, in table order, and the name ends in the response index plus one.
  const Case cases[] = {
      {"the Part's example", {0, 0, 1, 0, 0, 2, 1, 1}, {1.5, -2, 0.25, 0}, 0, "approx_t4_r1",
       "x1, x2", "+1.5-2*x1+0.25*x2**2"},
      {"only a constant", {0, 0}, {2.5}, 2, "approx_t4_r3", "", "+2.5"},
      {"exponent 3, never **1", {3, 1}, {-1}, 0, "approx_t4_r1", "x1, x2", "-1*x1**3*x2"},
      {"a variable only under a zero coefficient", {0, 0, 1, 0, 0, 1}, {1, 0, 0},
       1, "approx_t4_r2", "", "+1"},
      {"16 significant digits", {1, 0, 0, 1}, {0.1, 1.0 / 3.0}, 0, "approx_t4_r1", "x1, x2",
       "+0.1*x1+0.3333333333333333*x2"},
      {"negative exponents append nothing", {-1, 2}, {0.001234}, 0, "approx_t4_r1", "x2",
       "+0.001234*x2**2"},
      {"three variables, table order", {0, 0, 1, 1, 0, 0}, {7, 8}, 0, "approx_t4_r1",
       "x1, width", "+7*width+8*x1"},
      {"fewer exponents than variables", {1, 1}, {1, -1}, 0, "approx_t4_r1", "x1",
       "+1*x1-1*x1"},
  };
  for (const Case& c : cases) {
    CApproxModels m = Model(4, c.response, c.terms, c.coef);
    // The old texts must be replaced, not appended to.
    std::string name = "old", args = "old", body = "old";
    CreateApproxEqn(GetPOD(), m, name, args, body);
    EXPECT_EQ(c.name, name) << c.what;
    EXPECT_EQ(c.args, args) << c.what;
    EXPECT_EQ(c.body, body) << c.what;
  }
}

TEST_F(ApproxEqnTest, ModelsThatCannotBeWrittenThrowAndLeaveTheTextsEmpty) {
  struct Case {
    const char* what;
    int task;
    std::vector<int> terms;
    std::vector<double> coef;
  };
  // The middle two fail by arithmetic: 3 entries cannot be shared by 2 coefficients, and 4 entries
  // for 1 coefficient exceed the three variables.
  const Case cases[] = {
      {"no coefficients", 4, {}, {}},
      {"terms not a whole number of terms", 4, {1, 0, 1}, {1, 2}},
      {"more exponents than variables", 4, {1, 0, 0, 1}, {3}},
      {"no design-variable table", 5, {1}, {1}},
  };
  for (const Case& c : cases) {
    CApproxModels m = Model(c.task, 0, c.terms, c.coef);
    std::string name = "old", args = "old", body = "old";
    EXPECT_THROW(CreateApproxEqn(GetPOD(), m, name, args, body), CMorvErr) << c.what;
    // The joined text is empty only if all three are, so a caller that catches the exception finds
    // no stale or partial function.
    EXPECT_EQ("", name + args + body) << c.what;
  }
}

} // namespace
