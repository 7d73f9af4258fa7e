// The MATLAB engine functions against a real engine: octave-cli started by
// engOpen, commands, values and failures through the exchange.
#include "platform/platform_fixture.h"

#include "foundation/journal_fixture.h"
#include "matlab/MatEngine.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using morvtest::EnvVar;
using morvtest::TempDir;

namespace {

using ArrayPtr = std::unique_ptr<mxArray, decltype(&mxDestroyArray)>;

ArrayPtr Own(mxArray* a) { return ArrayPtr(a, &mxDestroyArray); }

// One engine session per test, with a 256-character output buffer.
class MatEngine : public ::testing::Test {
protected:
  void SetUp() override {
    MORV_REQUIRE_OCTAVE();
    m_ep = engOpen("matlab -nosplash");
    ASSERT_NE(m_ep, nullptr);
    engOutputBuffer(m_ep, m_out, sizeof m_out);
  }
  void TearDown() override {
    if (m_ep) {
      EXPECT_EQ(engClose(m_ep), 0);
    }
  }

  // Evaluates command; returns its result, printed := the buffer.
  int Eval(const std::string& command, std::string& printed) {
    const int r = engEvalString(m_ep, command.c_str());
    printed = m_out;
    return r;
  }

  ArrayPtr Matrix(size_t m, size_t n, const std::vector<double>& values) {
    ArrayPtr a = Own(mxCreateDoubleMatrix(m, n, mxREAL));
    std::copy(values.begin(), values.end(), mxGetPr(a.get()));
    return a;
  }

  Engine* m_ep = nullptr;
  char m_out[256] = {};
};

} // namespace

// What a command prints comes back whole, "%" and all; a failing command
// gives 1 and its error after whatever it printed first.
TEST_F(MatEngine, EvalResultAndOutput) {
  struct Case {
    const char* command;
    int result;
    const char* printed;
  };
  const Case cases[] = {
      {"x = 3", 0, "x = 3\n"},
      {"y = x + 1;", 0, ""},
      {"disp(y)", 0, "4\n"},
      {"printf('50%% done, 100%%s\\n')", 0, "50% done, 100%s\n"},
      {"error('boom %d', 5)", 1, "error: boom 5\n"},
      {"printf('before\\n'); error('after')", 1, "before\nerror: after\n"},
      {"undefined_function_of_the_test(1)", 1, nullptr},
      {"a = 1;\nb = a + 1;\nprintf('%d\\n', b)", 0, "2\n"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string printed;
    EXPECT_EQ(Eval(c.command, printed), c.result);
    if (c.printed) {
      EXPECT_EQ(printed, c.printed);
    } else {
      EXPECT_EQ(printed.rfind("error: ", 0), 0u) << printed;
    }
  }
}

// The exchange survives what a user's function may do: clear everything,
// print through a program of its own, read standard input.
TEST_F(MatEngine, UserCommandsCannotBreakTheExchange) {
  std::string printed;
  EXPECT_EQ(Eval("keep = 7; clear all", printed), 0);
  EXPECT_EQ(Eval("system('echo noise from a child');", printed), 0);
  EXPECT_EQ(Eval("fgetl(stdin);", printed), 0);
  EXPECT_EQ(Eval("printf('%d\\n', exist('keep'))", printed), 0);
  EXPECT_EQ(printed, "0\n");
}

// The buffer takes at most buflen - 1 characters; without a buffer nothing
// is written anywhere.
TEST_F(MatEngine, OutputBufferLimits) {
  char small[8];
  engOutputBuffer(m_ep, small, sizeof small);
  EXPECT_EQ(engEvalString(m_ep, "disp('0123456789')"), 0);
  EXPECT_STREQ(small, "0123456");

  std::strcpy(small, "intact");
  engOutputBuffer(m_ep, nullptr, 0);
  EXPECT_EQ(engEvalString(m_ep, "disp('0123456789')"), 0);
  EXPECT_STREQ(small, "intact");
}

// Values cross bit for bit both ways, in column order, in the old form
// (the array's own name) and the variable form.
TEST_F(MatEngine, ValuesRoundTrip) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> values = {0.1, -0.0, 1e300, 4.9406564584124654e-324, -inf, M_PI};
  ArrayPtr a = Matrix(2, 3, values);
  mxSetName(a.get(), "A");
  ASSERT_EQ(engPutArray(m_ep, a.get()), 0);
  ASSERT_EQ(engPutVariable(m_ep, "B", a.get()), 0);
  std::string printed;
  ASSERT_EQ(Eval("printf('%g %g|', A(2,1) == B(2,1), A(1,2) == 1e300); C = [A(:); NaN]';", printed), 0);
  EXPECT_EQ(printed, "1 1|");

  ArrayPtr back = Own(engGetArray(m_ep, "A"));
  ASSERT_TRUE(back);
  EXPECT_STREQ(mxGetName(back.get()), "A");
  ASSERT_EQ(mxGetM(back.get()), 2u);
  ASSERT_EQ(mxGetN(back.get()), 3u);
  for (size_t k = 0; k < values.size(); ++k) {
    EXPECT_EQ(std::memcmp(&mxGetPr(back.get())[k], &values[k], sizeof(double)), 0) << "value " << k;
  }

  ArrayPtr row = Own(engGetVariable(m_ep, "C"));
  ASSERT_TRUE(row);
  EXPECT_STREQ(mxGetName(row.get()), "");
  ASSERT_EQ(mxGetM(row.get()), 1u);
  ASSERT_EQ(mxGetN(row.get()), 7u);
  EXPECT_TRUE(std::isnan(mxGetPr(row.get())[6]));
  EXPECT_EQ(mxGetPr(row.get())[2], 1e300);
}

// What engGetArray gives for each kind of workspace value.
TEST_F(MatEngine, ArraysOfEachClass) {
  struct Case {
    const char* assign;
    bool isDouble;
    size_t rows, cols;
    std::vector<double> values; // empty: mxGetPr is null
  };
  const std::vector<Case> cases = {
      {"v = 2.5;", true, 1, 1, {2.5}},
      {"v = [1; 2; 3];", true, 3, 1, {1, 2, 3}},
      {"v = [1 2; 3 4];", true, 2, 2, {1, 3, 2, 4}},
      {"v = int32([7 -8]);", false, 1, 2, {7, -8}},
      {"v = [true false];", false, 1, 2, {1, 0}},
      {"v = 'ab';", false, 1, 2, {97, 98}},
      {"v = {1, 2};", false, 1, 2, {}},
      {"v = struct('a', 1);", false, 1, 1, {}},
      {"v = zeros(1, 0);", true, 1, 0, {}},
      {"v = ones(2, 3, 2);", true, 2, 6, std::vector<double>(12, 1.0)},
      {"v = sparse([0 5]);", true, 1, 2, {0, 5}},
      {"v = [1+2i 3];", true, 1, 2, {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assign);
    std::string printed;
    ASSERT_EQ(Eval(c.assign, printed), 0) << printed;
    ArrayPtr v = Own(engGetArray(m_ep, "v"));
    ASSERT_TRUE(v);
    EXPECT_EQ(mxIsDouble(v.get()), c.isDouble);
    EXPECT_EQ(mxGetM(v.get()), c.rows);
    EXPECT_EQ(mxGetN(v.get()), c.cols);
    const double* pr = mxGetPr(v.get());
    if (c.values.empty()) {
      EXPECT_EQ(pr, nullptr);
    } else {
      ASSERT_NE(pr, nullptr);
      EXPECT_EQ(std::vector<double>(pr, pr + c.values.size()), c.values);
    }
  }
}

// Names that are no variable: nothing is read or written, and an
// expression in the name is never evaluated.
TEST_F(MatEngine, RefusedNames) {
  std::string printed;
  ASSERT_EQ(Eval("hit = 0;", printed), 0);
  EXPECT_EQ(engGetArray(m_ep, "missing_one"), nullptr);
  for (const char* name : {"", "1x", "a b", "hit = 1", "x;hit=1", "hit(1)"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(engGetArray(m_ep, name), nullptr);
    EXPECT_EQ(engGetVariable(m_ep, name), nullptr);
    ArrayPtr a = Matrix(1, 1, {1});
    EXPECT_EQ(engPutVariable(m_ep, name, a.get()), 1);
  }
  ArrayPtr unnamed = Matrix(1, 1, {1});
  EXPECT_EQ(engPutArray(m_ep, unnamed.get()), 1);
  ASSERT_EQ(Eval("disp(hit)", printed), 0);
  EXPECT_EQ(printed, "0\n");
}

// An engine that ends under a session turns every later call into a
// failure, never into a signal or a wait.
TEST_F(MatEngine, EngineThatEnds) {
  std::string printed;
  EXPECT_EQ(Eval("exit(0)", printed), 1);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(Eval("disp(1)", printed), 1);
  ArrayPtr a = Matrix(1, 1, {1});
  EXPECT_EQ(engPutVariable(m_ep, "a", a.get()), 1);
  EXPECT_EQ(engGetVariable(m_ep, "a"), nullptr);
}

TEST(MatEngineStart, WithoutOctave) {
  TempDir empty(false);
  EnvVar path("PATH", empty.path().c_str());
  EXPECT_EQ(engOpen("matlab -nosplash"), nullptr);
  EXPECT_EQ(engClose(nullptr), 1);
}

TEST(MatEngineStart, ComplexMatricesAreRefused) { EXPECT_EQ(mxCreateDoubleMatrix(1, 1, mxCOMPLEX), nullptr); }
