// Checks of the five method controls: (field values -> log lines, result).
#include <functional>

#include "tasks/CANLControl.h"
#include "tasks/CDGOControl.h"
#include "tasks/CDOEControl.h"
#include "results/CGPoint.h"
#include "tasks/CNGOControl.h"
#include "tasks/CRSAControl.h"
#include "session/session_fixture.h"
#include "store/vbDatabase.h"
#include "store/vbRecordFields.h"

using morvtest::LogCapture;

namespace {
// Both prefixes begin with a line break, so a log with several messages is simply their texts
// joined. An expected string with two E parts therefore fixes the order of the rules as well as
// their wording.
const std::string E = "\nERROR: (T) (Design Control): ";
// Warnings do not change the result: the cases below that expect only W text also expect
// CheckParams to return true.
const std::string W = "\nWARN:  (T) (Design Control): ";

// One row for a control C whose check varies here only with its fields and the number of random
// variables. Each row starts from a default-built control, so fields that set does not touch keep
// defaults which the "defaults" row has shown to pass. A failure thus points at the changed
// fields.
template <class C> struct Case {
  const char* name;
  std::function<void(C&)> set;
  // Goes in as the last argument of CheckParams. With 0 the sampling fields are not looked at, so
  // even bad values in them pass.
  int nRandomDV;
  // The complete log, compared character by character; an empty string means that the check must
  // write nothing.
  std::string log;
  bool ok;
};
} // namespace

// Pins the sampling rules of a random analysis, which accept fewer methods than the optimizing
// controls do: RBOMethod 2, the mean value method, is an error here but passes in GradientControl.
TEST(MethodControls, AnalysisControl) {
  // The second row holds three bad fields and still passes because its random count is 0. The
  // fourth row breaks three rules with a count of 1 and expects three messages, so the check has
  // to go on after the first fault. The last row shows that a seed flag of 7 draws no message
  // although the save flag accepts just 0 and 1.
  const Case<CANLControl> cases[] = {
      {"defaults", [](CANLControl&) {}, 1, "", true},
      {"no random variables tests nothing",
       [](CANLControl& c) { c.RBOMethod = 9; c.RBONumPoints = 0; c.RBOSimSaveFlag = 5; }, 0, "",
       true},
      {"mean value refused", [](CANLControl& c) { c.RBOMethod = 2; }, 2,
       E + "The random analysis method should be either\n"
           "     Monte Carlo Sampling or Latin Hypercube Sampling.\n\n",
       false},
      {"three faults in rule order",
       [](CANLControl& c) { c.RBOMethod = 3; c.RBONumPoints = 0; c.RBOSimSaveFlag = 2; }, 1,
       E + "The random analysis method should be either\n"
           "     Monte Carlo Sampling or Latin Hypercube Sampling.\n\n" +
           E + "The number of simulation points for a random analysis\n"
               "     should be greater than 0.\n\n" +
           E + "The save simulation points flag (2)     should be either FALSE=0 or TRUE=1.\n\n",
       false},
      {"seed flag not tested", [](CANLControl& c) { c.RBOFixedSeedFlag = 7; }, 1, "", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CANLControl c;
    k.set(c);
    // Capture starts after the fields are set and before the check, so the text compared below
    // comes from CheckParams alone.
    LogCapture log;
    EXPECT_EQ(c.CheckParams(false, false, 0, 0, 0, k.nRandomDV), k.ok);
    EXPECT_EQ(log.Text(), k.log);
  }
}

// Pins the ranges of the optimizer fields on both sides of their limits, the order of the
// messages, and the rule that the nested RBO block is checked only when there are random
// variables.
TEST(MethodControls, GradientControl) {
  // Shared by the messages that end this way. It starts with spaces and no line break, because the
  // logged sentence runs on in the same line; the DABOBJ message puts its gap elsewhere and is
  // therefore spelled out in full.
  const std::string atLeast0 = "     should be larger than or equal to 0.\n\n";
  // Limits are tested from both sides: CT passes at 0 and fails at 0.001, ISCAL passes at -1 and
  // fails at -2, IGRAD passes at -1 and fails at 2. Code 3 is a constrained method (SQP) but no
  // unconstrained one, so the two method fields need separate lists. RBOMethod 3 fails with one
  // random variable and passes with none.
  const Case<CDGOControl> cases[] = {
      {"defaults", [](CDGOControl&) {}, 0, "", true},
      {"CT zero passes", [](CDGOControl& c) { c.CT = 0.0; }, 0, "", true},
      {"CT positive fails", [](CDGOControl& c) { c.CT = 0.001; }, 0,
       E + "The KEP constraint tolerance (CT=0.001) should be     less than or equal to 0.\n\n",
       false},
      {"ISCAL -1 passes, IGRAD -1 passes", [](CDGOControl& c) { c.ISCAL = -1; c.IGRAD = -1; }, 0,
       "", true},
      {"ISCAL -2 and IGRAD 2 fail", [](CDGOControl& c) { c.ISCAL = -2; c.IGRAD = 2; }, 0,
       E + "The KEP design variable scale value (ISCAL=-2) should be     larger than or equal "
           "to -1.\n\n" +
           E + "The KEP gradient flag (IGRAD=2) should be     larger than or equal to -1 and "
               "less than or equal to 1.\n\n",
       false},
      {"methods 1 and 3 are no algorithms",
       [](CDGOControl& c) { c.ConsMethod = 1; c.UnconsMethod = 3; }, 0,
       E + "The KEP constrained method (METHOD=1) should be     equal to 0 (MMFD), 2 (SLP), 3 "
           "(SQP) or 4 (MAXKEP).\n\n" +
           E + "The KEP unconstrained method (METHOD=3) should be     equal to 0 (BFGS), 2 (FR) "
               "or 4(MAXKEP).\n\n",
       false},
      {"skip count first, DELOBJ before DABOBJ",
       [](CDGOControl& c) { c.DABOBJ = -1; c.DELOBJ = -2; c.SkipIterCnt = 5; }, 0,
       E + "The gradient iteration skip count (5) should be larger      than or equal to 0 (no "
           "skip) or less than or equal to 4 (agressive skip).\n\n" +
           E + "The KEP relative hard convergence criterion (DELOBJ=-2)" + atLeast0 + E +
           "The KEP absolute hard convergence criterion (DABOBJ=-1) should      be larger than "
           "or equal to 0.\n\n",
       false},
      {"optimizer parameters", [](CDGOControl& c) { c.DELSTR = -0.5; c.IPRNT2 = 3; c.FDSaveFlag = 2; },
       0,
       E + "The KEP DELSTR parameter (DELSTR=-0.5)" + atLeast0 + E +
           "The KEP IPRNT2 parameter (IPRNT2=3) should be     larger than or equal to 0 and less "
           "than or equal to 2.\n\n" +
           E + "The KEP save finite difference analyses flag (2)     should be either FALSE=0 or "
               "TRUE=1.\n\n",
       false},
      {"mean value accepted with random variables", [](CDGOControl& c) { c.RBO.RBOMethod = 2; },
       1, "", true},
      {"approximate sampling refused",
       [](CDGOControl& c) { c.RBO.RBOMethod = 3; c.RBO.RBONumPoints = 0; }, 1,
       E + "The random analysis method used with gradient \n"
           "     based optimization should be either Monte Carlo Sampling, \n"
           "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n" +
           E + "The number of simulation points for a random analysis\n"
               "     should be greater than 0.\n\n",
       false},
      {"tail ignored without random variables", [](CDGOControl& c) { c.RBO.RBOMethod = 3; }, 0,
       "", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CDGOControl c;
    k.set(c);
    LogCapture log;
    // The random count is the fourth argument here but the sixth for CANLControl, so the calls
    // cannot be copied from one control to another.
    EXPECT_EQ(c.CheckParams(false, false, 0, k.nRandomDV), k.ok);
    EXPECT_EQ(log.Text(), k.log);
  }
}

// Checks the point limits that CheckMaxMinPoints computes from the model order and stores back
// into the control. The minimum does not depend on the order; the maximum grows with the size of
// the model.
TEST(MethodControls, ResponseSurfacePointCounts) {
  struct PointCase {
    int order;
    int minPoints, maxPoints;
    bool ok;
  };
  // For four variables each valid maximum is 100 plus the number of terms of a polynomial: 1 + 4 =
  // 5 for orders 0 and 4, 1 + 4 + 6 = 11 for order 1, 1 + 4 + 4 = 9 for order 2 and 1 + 4 + 4 + 6
  // = 15 for order 3. Order 5 is no model, so nothing is added and the maximum stays at 100.
  const PointCase cases[] = {{3, 6, 115, true}, {0, 6, 105, true}, {4, 6, 105, true},
                             {2, 6, 109, true}, {1, 6, 111, true}, {5, 6, 100, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.order);
    CRSAControl c;
    c.ModelOrder = k.order;
    LogCapture log;
    EXPECT_EQ(c.CheckMaxMinPoints(4), k.ok);
    // The limits are checked for the invalid order too: the call reports failure but still leaves
    // 6 and 100 in the fields.
    EXPECT_EQ(long(c.MinPoints), k.minPoints);
    EXPECT_EQ(long(c.MaxPoints), k.maxPoints);
    EXPECT_EQ(log.Text(), k.ok ? "" : E + "Invalid DOE model.\n");
  }
}

// Needs its own row type because the point rules also depend on how many design points the user
// has already supplied.
TEST(MethodControls, ResponseSurfaceControl) {
  struct RCase {
    const char* name;
    std::function<void(CRSAControl&)> set;
    int nUsedPoints, nRandomDV;
    std::string log;
    bool ok;
  };
  // With MaxPointsFlag at 1 the given maximum is kept, while the minimum is still computed as 6
  // for four variables. A maximum of 5 is below that, and the check then skips the room rule,
  // which 10 used points would also break. A maximum of 11 passes the first rule but not the
  // second, since 10 used points plus 2 iterations to convergence need 12.
  const RCase cases[] = {
      {"defaults", [](CRSAControl&) {}, 0, 0, "", true},
      {"max below computed min stops the point rules",
       [](CRSAControl& c) { c.MaxPointsFlag = 1; c.MaxPoints = 5; c.InitDOE = 11; }, 10, 0,
       E + "Minimum number of design points (6) to evaluate is greater     than the maximum "
           "number of design points (5) for RSA.\n\n",
       false},
      {"user points need room",
       [](CRSAControl& c) { c.MaxPointsFlag = 1; c.MaxPoints = 11; c.InitDOE = 11; }, 10, 0,
       E + "Maximum number of design points (11)     to evaluate for RSA must be equal or greater "
           "than the number of user\n     supplied design points plus the number of iterations "
           "to convergence (12).\n\n",
       false},
      {"zero hard criterion fails, zero DELOBJ passes",
       [](CRSAControl& c) { c.RelHardCnv = 0.0; c.DELOBJ = 0.0; }, 0, 0,
       E + "The relative hard convergence criterion (0) should be     larger than 0.\n\n", false},
      {"DABOBJ before DELOBJ with own line breaks",
       [](CRSAControl& c) { c.DABOBJ = -1; c.DELOBJ = -2; }, 0, 0,
       E + "The KEP absolute hard convergence criterion (DABOBJ=-1)     should be larger than or "
           "equal to 0.\n\n" +
           E + "The KEP relative hard convergence criterion (DELOBJ=-2) should      be larger "
               "than or equal to 0.\n\n",
       false},
      {"method 5 refused", [](CRSAControl& c) { c.RBO.RBOMethod = 5; }, 0, 3,
       E + "The random analysis method used with response surface\n"
           "     approximate based optimization should be either Monte Carlo Sampling, \n"
           "     Approximate Monte Carlo Sampling, Latin Hypercube Sampling, Approximate\n"
           "     Latin Hypercube Sampling, or the Mean value approximation method.\n\n",
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CRSAControl c;
    k.set(c);
    LogCapture log;
    // The 4 is the variable count that yields the minimum of 6 in the messages above.
    EXPECT_EQ(c.CheckParams(false, false, 4, 1, k.nUsedPoints, k.nRandomDV), k.ok);
    EXPECT_EQ(log.Text(), k.log);
  }
}

// Pins the number of points each design produces, since the rules in ExperimentControl compare
// this count with the model terms and the retained points.
TEST(MethodControls, ExperimentPointCounts) {
  struct PCase {
    int method, option, n, points;
  };
  // Method 0 gives 2^(n - option), so 2^(5 - 2) = 8. Method 1 adds 2n + 1 points to that: 16 + 10
  // + 1 = 27, but one variable gives 3. For method 2 each digit k of the option adds C(n,k) * 2^k
  // points: 8, 24 and 32 for k = 1, 2 and 3 with n = 4, so 123 gives 64. The digits must ascend,
  // and 21 gives 0. For methods 10, 12 and 3 the option is the count itself.
  const PCase cases[] = {
      {0, 2, 5, 8},     {1, 1, 5, 27},   {1, 0, 1, 3},    {2, 1, 4, 8},    {2, 2, 4, 24},
      {2, 12, 4, 32},   {2, 13, 4, 40},  {2, 23, 4, 56},  {2, 123, 4, 64}, {2, 21, 4, 0},
      {4, -1, 3, 10},   {5, 10, 4, 5},   {5, 11, 4, 11},  {6, 20, 4, 9},   {5, 21, 4, 15},
      {7, 4162, 4, 16}, {7, 3111, 3, 11}, {8, 2, 4, 3},   {8, 27, 4, 27},  {9, 0, 4, 5},
      {10, 40, 4, 40},  {12, 33, 4, 33}, {3, 12, 4, 12},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.method << "/" << k.option << "/" << k.n);
    CDOEControl c;
    c.Method = k.method;
    std::vector<int> opts;
    // Options are held per method and indexed by the method code, so the whole list is fetched,
    // one entry changed and the list stored again. Setting Method alone would count with that
    // method's default option.
    c.GetOptions(opts);
    opts[k.method] = k.option;
    c.SetOptions(opts);
    // No database is passed: these counts follow from the method, the option and n alone.
    EXPECT_EQ(c.GetDOEPointCnt(nullptr, k.n), k.points);
  }
  CDOEControl bad;
  bad.Method = 14;
  LogCapture log;
  // An unknown method gives -1 and a message, which keeps it apart from the 0 of a known method
  // with an unusable option such as 2/21/4.
  EXPECT_EQ(bad.GetDOEPointCnt(nullptr, 3), -1);
  EXPECT_EQ(log.Text(), E + "Invalid DOE design/method.\n");
}

// Covers the rules that tie a design to its model, its responses and the D-optimal selection,
// including cases where one bad option breaks two rules at once.
TEST(MethodControls, ExperimentControl) {
  struct DCase {
    const char* name;
    std::function<void(CDOEControl&)> set;
    int nIndDV, nIndResp, nLocked;
    std::string log;
    bool ok;
  };
  // Changes the option of one method and leaves the others as they are. The rows below capture
  // this lambda by reference, so it has to be declared before the table and live until the loop
  // has ended.
  auto option = [](CDOEControl& c, int method, int o) {
    std::vector<int> v;
    c.GetOptions(v);
    v[method] = o;
    c.SetOptions(v);
  };
  // Model terms may not exceed points + 1. Five variables with model 0 have 6 terms, and factorial
  // option 9 yields 0 points, so 6 > 1 fails before the option itself is reported. Koshal option
  // 10 with two variables gives 3 points against 6 quadratic terms, so 6 > 4. These rules need
  // Action = 2; the second row passes with the same option 9 because Action keeps its default. In
  // the last row 5 retained points out of 5 are fine, but 6 locked ones are too many.
  const DCase cases[] = {
      {"defaults", [](CDOEControl&) {}, 3, 1, 0, "", true},
      {"option rules only with approximations",
       [&](CDOEControl& c) { c.Method = 0; option(c, 0, 9); }, 5, 1, 0, "", true},
      {"factorial option too large",
       [&](CDOEControl& c) { c.Method = 0; c.Model = 0; c.Action = 2; option(c, 0, 9); }, 5, 1, 0,
       E + "The approximations cannot be created with the current design     and desired model. "
           "The number of terms in the approximations (6) is     greater than the number of "
           "design points + 1 (1).\n\n" +
           E + "Wrong option specified for Factorial DOE: 9\n"
           "       You may specify values from 0 to (# of independent variables - 1)\n"
           "       # of independent variables = 5.\n",
       false},
      {"no independent responses: two messages",
       [](CDOEControl& c) { c.Action = 2; c.Model = 0; }, 3, 0, 0,
       E + "Number of independent responses (0) must be greater than 0 to     generate "
           "approximations.\n\n" +
           E + "Independent responses not defined.     DOE cannot generate approximations "
               "without independent responses.\n\n",
       false},
      {"D-optimal more than generated",
       [&](CDOEControl& c) { c.Method = 10; option(c, 10, 200); c.DOptimalFlag = 1; c.DOptimalPoints = 300; },
       3, 1, 0,
       E + "Number of design points (200) either generated or supplied     by the design is "
           "less than the specified number of retained design \n     points (300) in D-optimal "
           "design.\n\n",
       false},
      {"large-time warning is no error",
       [&](CDOEControl& c) { c.Method = 10; option(c, 10, 2000); c.DOptimalFlag = 1; c.DOptimalPoints = 1200; },
       3, 1, 0, W + "The total time to generate and analyze 1200 points may be large.\n", true},
      {"filtering warning", [](CDOEControl& c) { c.DVarConstFlag = 1; }, 3, 1, 0,
       W + "Design variable filtering can only be applied to random and user     provided "
           "designs. Filtering will not be performed.\n\n",
       true},
      {"Koshal linear with quadratic model",
       [&](CDOEControl& c) { c.Method = 5; c.Model = 3; c.Action = 2; option(c, 5, 10); }, 2, 1, 0,
       E + "The approximations cannot be created with the current design     and desired model. "
           "The number of terms in the approximations (6) is     greater than the number of "
           "design points + 1 (4).\n\n" +
           E + "Koshal type linear design can only generate linear     approximations.\n\n",
       false},
      {"Box-Behnken with 2 variables",
       [&](CDOEControl& c) { c.Method = 2; c.Model = 0; c.Action = 2; option(c, 2, 3); }, 2, 1, 0,
       E + "The approximations cannot be created with the current design     and desired model. "
           "The number of terms in the approximations (3) is     greater than the number of "
           "design points + 1 (1).\n\n" +
           E + "Box-Behnken designs for 2 design variables may only have     design options 1, 2, "
               "or 12\n\n",
       false},
      {"Box-Behnken general row keeps its missing parenthesis",
       [&](CDOEControl& c) { c.Method = 2; c.Model = 0; c.Action = 2; option(c, 2, 4); }, 4, 1, 0,
       "\nERROR: (T) Design Control): Wrong option specified for Box-Behnken DOE: 4\n"
       "       The valid options are:\n       1 - perturb one variable at a time,\n"
       "       2 - perturb two variables at a time,\n       3 - perturb three variables at a "
       "time,\n       12 - perturb one and two variables at a time,\n       13 - perturb one "
       "and three variables at a time,\n       23 - perturb two and three variables at a "
       "time,\n       123 - perturb one, two, and three variables at a time.\n",
       false},
      {"Taguchi with 4 variables", [&](CDOEControl& c) { c.Method = 8; c.Model = 0; c.Action = 2; option(c, 8, 2); },
       4, 1, 0,
       E + "The approximations cannot be created with the current design     and desired model. "
           "The number of terms in the approximations (5) is     greater than the number of "
           "design points + 1 (4).\n\n" +
           E + "Taguchi designs with 4 design variables cannot use     Latin Square design "
               "options.\n\n",
       false},
      {"locked points above retained",
       [](CDOEControl& c) { c.Method = 9; c.DOptimalFlag = 1; c.DOptimalPoints = 5; }, 4, 1, 6,
       E + "The number of locked D-optimal design points (6) is greater     than the required "
           "number of D-optimal design points (5).\n\n",
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CDOEControl c;
    k.set(c);
    LogCapture log;
    EXPECT_EQ(c.CheckParams(nullptr, false, false, k.nIndDV, k.nIndResp, 0, k.nLocked, 0), k.ok);
    EXPECT_EQ(log.Text(), k.log);
  }
}

// Pins which rules belong to a single search method and which are common to all of them.
TEST(MethodControls, NonGradientControl) {
  struct NCase {
    const char* name;
    std::function<void(CNGOControl&)> set;
    int nIndDV, nDiscrete, nUsed;
    std::string log;
    bool ok;
  };
  // A population of 99 fails with method 2 and passes with the default method, so evenness is a
  // rule of that method only. With InitDOE 11 the population is the number of used points, here 1,
  // and not RandSize. Zero is allowed for VioConsTol but not for AbsObjTol or RelDVTol. An unknown
  // method is reported without ending the check, so the RelDVTol message still follows.
  const NCase cases[] = {
      {"defaults", [](CNGOControl&) {}, 3, 0, 0, "", true},
      {"odd population fails NSGA-II only", [](CNGOControl& c) { c.Method = 2; c.RandSize = 99; },
       3, 0, 0, E + "The Population Size (99) must be     even number.\n", false},
      {"odd population passes PSO", [](CNGOControl& c) { c.RandSize = 99; }, 3, 0, 0, "", true},
      {"GA needs all discrete", [](CNGOControl& c) { c.Method = 1; }, 5, 4, 0,
       E + "All design variables must be either integer or discrete     when using a genetic "
           "algorithm.\n\n",
       false},
      {"user start with one point", [](CNGOControl& c) { c.InitDOE = 11; }, 3, 0, 1,
       E + "Population size (1) must be larger than 1.\n     Current starting strategy is user "
           "defined.\n",
       false},
      {"min above max", [](CNGOControl& c) { c.MinIter = 50; c.MaxIter = 20; }, 3, 0, 0,
       E + "The minimum number of iterations (50) must be less than     or equal to the maximum "
           "maximum number of iterations (20).\n",
       false},
      {"IterConv 1, VioConsTol 0 passes, AbsObjTol 0 fails",
       [](CNGOControl& c) { c.IterConv = 1; c.VioConsTol = 0.0; c.AbsObjTol = 0.0; }, 3, 0, 0,
       E + "The number of iterations to convergence (1     must be larger than 1.\n\n" + E +
           "The absolute hard convergence criterion (0) must be     larger than zero.\n\n",
       false},
      {"unknown method, common rules still run", [](CNGOControl& c) { c.Method = 3; c.RelDVTol = 0.0; },
       3, 0, 0,
       E + "Invalid non-gradient optimization method (3).\n" + E +
           "The relative soft convergence criterion (0) must be     larger than zero.\n\n",
       false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CNGOControl c;
    k.set(c);
    LogCapture log;
    EXPECT_EQ(c.CheckParams(false, false, k.nIndDV, 1, k.nDiscrete, k.nUsed, 0), k.ok);
    EXPECT_EQ(log.Text(), k.log);
  }
}

// The stored length of each block is part of the file format, so a changed sum here means that
// records already written would no longer match.
TEST(MethodControls, BlockLengths) {
  CDGOControl g;
  EXPECT_EQ(g.ObjectLength(), 292u); // 232 + 4+11 + 5 + 4+8 + 4+8 + 16
  EXPECT_EQ(CRSAControl().ObjectLength(), 264u);
  EXPECT_EQ(CDOEControl().ObjectLength(), 32u + 60u + 60u + 16u);
  EXPECT_EQ(CNGOControl().ObjectLength(), 172u);
  CANLControl a;
  a.RBONumPoints = 123456;
  // The four tail fields take 4 bytes each whatever their values, so a large point count does not
  // lengthen the block. The same 16 bytes close the sum for CDGOControl above.
  EXPECT_EQ(a.ObjectLength(), 16u);
}

// Shows that a tail field is taken from the record only if the owner's version is new enough to
// hold it, and that it otherwise keeps its default.
TEST(MethodControls, TailFieldsByOwnerVersion) {
  // The four tail fields 7, 8, 9, 0 in a scratch block file, read as a task
  // record of each version would read them.
  morvtest::TempDir dir;
  vbDatabase file;
  file.Create(dir.file("blocks.vbd"), vbINT32(0), 'C');
  // Each stored value differs from the default of its field (0, 1000, 0, 1), so the result tells
  // for each field whether it was read.
  const std::int32_t stored[4] = {1, 8, 1, 0}; // little-endian on the hosts we build for
  struct Case {
    int taskVersion, designVersion;
    long method, points, save, seed;
  };
  // Only one version is set per row, the other is 0. Method and points are read from task version
  // 10 or design version 7, the save flag from 15 or 12, the seed flag from 18 or 15. The rows sit
  // on both sides of these steps: task version 17 leaves the seed at 1, and 18 reads the stored 0.
  const Case cases[] = {
      {9, 0, 0, 1000, 0, 1},  {10, 0, 1, 8, 0, 1},  {14, 0, 1, 8, 0, 1}, {15, 0, 1, 8, 1, 1},
      {17, 0, 1, 8, 1, 1},    {18, 0, 1, 8, 1, 0},  {0, 6, 0, 1000, 0, 1}, {0, 7, 1, 8, 0, 1},
      {0, 12, 1, 8, 1, 1},    {0, 15, 1, 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.taskVersion << "/" << c.designVersion);
    file.Write(stored, sizeof stored, vbINT32(40), false, true);
    // The reader takes its bytes from the current file position, so the file has to be set to the
    // start of the block before the fields are read.
    file.SeekTo(vbINT32(40));
    vbFieldReader r(&file, sizeof stored, 0);
    // Must come before Fields, which decides by these versions which of the four values to read.
    r.SetBlockVersions(c.taskVersion, c.designVersion);
    CANLControl a;
    a.Fields(r);
    EXPECT_EQ(long(a.RBOMethod), c.method);
    EXPECT_EQ(long(a.RBONumPoints), c.points);
    EXPECT_EQ(long(a.RBOSimSaveFlag), c.save);
    EXPECT_EQ(long(a.RBOFixedSeedFlag), c.seed);
  }
  file.Close();
}
