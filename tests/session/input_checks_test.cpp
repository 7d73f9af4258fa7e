// CheckInputs: each case is a small study, the design-control settings, the
// exact log lines and the result.
#include "session/study_fixture.h"

namespace {

using namespace morvtest;

// Task numbers the rows hand to SetTask. The task decides which rules apply: an independent input
// without bounds passes under DGO, while under NGO it logs one error for each missing bound.
constexpr int DGO = 0, DOE = 2, NGO = 3, ANL = 4;

struct Case {
  const char* what;
  // Arguments name other inputs by negated DB_ID, so args = {-1} points at the input with id 1. In
  // {1, -77, -2} the 1 is refused for its sign, -77 is looked up as DB_ID 77 and not found, and -2
  // finds a synthetic input, which a linked input may not use. A linked input may leave len out,
  // but a synthetic input with one argument and an empty len is refused.
  std::vector<In> inputs;
  // Written after the inputs but passed before them to StoreStudy. An equation's argument count is
  // the number of names in args: "p,q,r" gives 3, so an input with two arguments logs 2 != 3. The
  // link definitions hold one value more than their inputs have arguments, such as {0, 2} for one
  // argument and {0, 1, 1, 1} for three.
  std::vector<Aux> aux;
  int task;
  // Is 0 in each row but the one on user points, where 11 lifts the need for bounds that DOE
  // otherwise has.
  int doeMethod;
  // Pieces of text in the order they are logged, which follows the order of the inputs. A piece
  // need not be a full line: the warning about constant arguments has no newline, and its
  // continuation starts with P. An empty list demands that nothing is logged.
  std::vector<std::string> log;
  // False in each row that logs an E line. W lines alone leave it true, as with the initial value
  // 3 above the bounds 0 to 1 in DGO.
  bool result;
};

// Element indices count from 0. With length 3, idx 2 is the last element, while 3 and 4 fail; a
// synthetic input with idx 1 and len 3 wants elements 1 to 3 and fails too. Discrete bounds must
// contain a set value: for {3, 1, 2}, bounds 3 to 9 hold 3, but 4 to 9 and -5 to 0.5 hold none.
// Crossed bounds 2 and 1 put the initial value 1.5 below one and above the other, hence two
// warnings. An empty set stops the run, so the next input's crossed bounds go unlogged.
const Case kCases[] = {
    {"free independent input in DGO", {{.id = 1, .name = "x"}}, {}, DGO, 0, {}, true},
    {"free independent input in NGO",
     {{.id = 1, .name = "x"}},
     {},
     NGO,
     0,
     {"E (Check Inputs) : No lower bound for Input (x - index=1) in NGO task\n",
      "E (Check Inputs) : No upper bound for Input (x - index=1) in NGO task\n"},
     false},
    {"free discrete and integer inputs in DOE",
     {{.id = 1, .name = "d", .kind = CInput::kDiscrete, .upper = 5, .aux = 9},
      {.id = 2, .name = "n", .kind = CInput::kInteger, .lower = 0}},
     {{.id = 9, .type = CAuxiliary::kDiscreteSet, .values = {1, 2}}},
     DOE,
     0,
     {"E (Check Inputs) : No lower bound for Input (d - index=1) in DOE task\n",
      "E (Check Inputs) : No upper bound for Input (n - index=2) in DOE task\n"},
     false},
    {"user points DOE needs no bounds", {{.id = 1, .name = "x"}}, {}, DOE, 11, {}, true},
    {"linked input needs no bounds in NGO",
     {{.id = 1, .name = "a", .lower = 0, .upper = 1},
      {.id = 2, .name = "l", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {0}, .len = {1}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 2}}},
     NGO,
     0,
     {},
     true},
    {"crossed bounds, equal bounds, constant with equal bounds",
     {{.id = 1, .name = "x", .lower = 2, .upper = 1, .initial = 1.5},
      {.id = 2, .name = "y", .lower = 1, .upper = 1, .initial = 1},
      {.id = 3, .name = "c", .kind = CInput::kConstant, .lower = 1, .upper = 1, .initial = 7}},
     {},
     DGO,
     0,
     {"E (Check Inputs) : Lower bound > Upper bound for Input (x - index=1)\n",
      "W (Check Inputs) : Initial value < Lower bound for Input (x - index=1)\n",
      "W (Check Inputs) : Initial value > Upper bound for Input (x - index=1)\n",
      "W (Check Inputs) : Lower bound = Upper bound for non-constant Input (y - index=2)\n"},
     false},
    {"initial value outside the bounds: warning in DGO",
     {{.id = 4, .name = "x", .lower = 0, .upper = 1, .initial = 3}},
     {},
     DGO,
     0,
     {"W (Check Inputs) : Initial value > Upper bound for Input (x - index=4)\n"},
     true},
    {"initial value outside the bounds: nothing in DOE",
     {{.id = 4, .name = "x", .lower = 0, .upper = 1, .initial = 3}},
     {},
     DOE,
     0,
     {},
     true},
    {"linked and synthetic inputs without definition",
     {{.id = 1, .name = "l", .kind = CInput::kLinked}, {.id = 2, .name = "s", .kind = CInput::kSynthetic}},
     {},
     DGO,
     0,
     {"E (Check Inputs): Input (l - index=1) is a link type but it does not reference a link specification\n",
      "E (Check Inputs): Input (s - index=2) is a synthetic type but it does not reference a synthetic specification\n"},
     false},
    {"missing definition, argument count",
     {{.id = 1, .name = "a", .lower = 0, .upper = 1},
      {.id = 2, .name = "l", .kind = CInput::kLinked, .aux = 40, .args = {-1}, .idx = {0}},
      {.id = 3, .name = "s", .kind = CInput::kSynthetic, .aux = 6, .args = {-1, -1}, .idx = {0, 0}, .len = {1, 1}}},
     {{.id = 6, .type = CAuxiliary::kEquation, .args = "p,q,r"}},
     DGO,
     0,
     {"E (Check Inputs) : Referenced auxiliary object for Input (l - index=2) does not exist\n",
      "E (Check Inputs) : Argument number mismatch for Input (s - index=3) 2 != 3\n"},
     false},
    {"arguments: positive id, missing input, linked on synthetic",
     {{.id = 1, .name = "a", .lower = 0, .upper = 1},
      {.id = 2, .name = "s", .kind = CInput::kSynthetic, .aux = 6, .args = {-1}, .idx = {0}, .len = {1}},
      {.id = 3, .name = "l", .kind = CInput::kLinked, .aux = 5, .args = {1, -77, -2}, .idx = {0, 0, 0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1, 1, 1}},
      {.id = 6, .type = CAuxiliary::kEquation, .args = "p"}},
     DGO,
     0,
     {"E (Check Inputs) : Argument 1 for Input (l - index=3) does not reference another input\n",
      "E (Check Inputs) : Argument 2 (DB_ID=77) for Input (l - index=3) does not exist\n",
      "E (Check Inputs) : Argument 3 (DB_ID=2) for Linked Input (l - index=3) is not independent\n"},
     false},
    {"synthetic on linked passes, synthetic on synthetic fails",
     {{.id = 1, .name = "a", .lower = 0, .upper = 1},
      {.id = 2, .name = "l", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {0}},
      {.id = 3, .name = "s", .kind = CInput::kSynthetic, .aux = 6, .args = {-2}, .idx = {0}, .len = {1}},
      {.id = 4, .name = "t", .kind = CInput::kSynthetic, .aux = 6, .args = {-3}, .idx = {0}, .len = {1}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}},
      {.id = 6, .type = CAuxiliary::kEquation, .args = "p"}},
     DGO,
     0,
     {"E (Check Inputs) : Argument 1 (DB_ID=3) for Synthetic Input (t - index=4) is not linked or independent\n"},
     false},
    {"element index inside, at and beyond the argument's length",
     {{.id = 1, .name = "arr", .lower = 0, .upper = 1, .length = 3},
      {.id = 2, .name = "ok", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {2}},
      {.id = 3, .name = "at", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {3}},
      {.id = 4, .name = "past", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {4}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     DGO,
     0,
     {"E (Check Inputs) : Argument 1 (DB_ID=1) for Input (at - index=3) references an element index (3) that does not exist\n",
      "E (Check Inputs) : Argument 1 (DB_ID=1) for Input (past - index=4) references an element index (4) that does not exist\n"},
     false},
    {"synthetic argument elements past the end",
     {{.id = 1, .name = "arr", .lower = 0, .upper = 1, .length = 3},
      {.id = 2, .name = "all", .kind = CInput::kSynthetic, .aux = 6, .args = {-1}, .idx = {0}, .len = {3}},
      {.id = 3, .name = "over", .kind = CInput::kSynthetic, .aux = 6, .args = {-1}, .idx = {1}, .len = {3}}},
     {{.id = 6, .type = CAuxiliary::kEquation, .args = "v"}},
     DGO,
     0,
     {"E (Check Inputs) : Argument 1 (DB_ID=1) for Input (over - index=3) references elements (1 to 3) that do not exist\n"},
     false},
    {"argument lists of different lengths",
     {{.id = 1, .name = "a", .lower = 0, .upper = 1},
      {.id = 2, .name = "s", .kind = CInput::kSynthetic, .aux = 6, .args = {-1}, .idx = {0}, .len = {}}},
     {{.id = 6, .type = CAuxiliary::kEquation, .args = "v"}},
     DGO,
     0,
     {"E (Check Inputs) : Argument lists for Input (s - index=2) differ in length\n"},
     false},
    {"only constant arguments in DGO: warning",
     {{.id = 1, .name = "c", .kind = CInput::kConstant, .initial = 2},
      {.id = 2, .name = "l", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     DGO,
     0,
     {"W (Check Inputs) : Dependent input (l - index=2) only references constant variables.",
      "P      The gradient of this input will be zero. This may cause DGO to halt.\n\n"},
     true},
    {"only constant arguments outside DGO: no warning",
     {{.id = 1, .name = "c", .kind = CInput::kConstant, .initial = 2},
      {.id = 2, .name = "l", .kind = CInput::kLinked, .aux = 5, .args = {-1}, .idx = {0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     ANL,
     0,
     {},
     true},
    {"discrete and combinatorial inputs without a set",
     {{.id = 1, .name = "d", .kind = CInput::kDiscrete, .lower = 0, .upper = 1},
      {.id = 2, .name = "k", .kind = CInput::kCombinatorial, .aux = 31}},
     {},
     DGO,
     0,
     {"E (Check Inputs): Input (d - index=1) is a discrete type but it does not reference a discrete set specification\n",
      "E (Check Inputs) : Referenced discrete set for Input (k - index=2) does not exist\n"},
     false},
    {"bounds and the set's values",
     {{.id = 1, .name = "off", .kind = CInput::kDiscrete, .lower = 4, .upper = 9, .initial = 5, .aux = 8},
      {.id = 2, .name = "on", .kind = CInput::kDiscrete, .lower = 3, .upper = 9, .initial = 5, .aux = 8},
      {.id = 3, .name = "below", .kind = CInput::kDiscrete, .lower = -5, .upper = 0.5, .aux = 8}},
     {{.id = 8, .type = CAuxiliary::kDiscreteSet, .values = {3, 1, 2}}},
     DGO,
     0,
     {"E (Check Inputs) : Bounds for Input (off - index=1) does not intersect the discrete set values.\n",
      "E (Check Inputs) : Bounds for Input (below - index=3) does not intersect the discrete set values.\n"},
     false},
    {"an empty set ends the checks",
     {{.id = 1, .name = "d", .kind = CInput::kDiscrete, .lower = 0, .upper = 1, .aux = 8},
      {.id = 2, .name = "bad", .lower = 2, .upper = 1}},
     {{.id = 8, .type = CAuxiliary::kDiscreteSet}},
     DGO,
     0,
     {"E (Check Inputs) : Referenced discrete set for Input (d - index=1) is not defined\n"},
     false},
    {"user scale factor",
     {{.id = 1, .name = "z", .lower = 0, .upper = 1, .scaleFlag = 1, .scale = 0.0},
      {.id = 2, .name = "off", .lower = 0, .upper = 1, .scaleFlag = 0, .scale = 0.0},
      {.id = 3, .name = "c", .kind = CInput::kConstant, .scaleFlag = 1, .scale = -1}},
     {},
     DGO,
     0,
     {"E (Check Inputs) : Invalid scale factor for Input (z - index=1).  The scale factor must be > 0\n"},
     false},
    {"unknown kind: bound rules only",
     {{.id = 1, .name = "q", .kind = 9, .lower = 3, .upper = 2, .aux = 99}},
     {},
     NGO,
     0,
     {"E (Check Inputs) : Lower bound > Upper bound for Input (q - index=1)\n",
      "W (Check Inputs) : Initial value < Lower bound for Input (q - index=1)\n"},
     false},
};

class InputChecks : public SessionTest {};

// The comparisons are EXPECTs, so a failed row is reported under its description and the rows
// after it still run.
TEST_F(InputChecks, TableOfStudies) {
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A database of its own, so that storage order is the order written.
    FreshDatabase(m_dir, "case" + std::to_string(++n), m_pod);
    // CheckInputs gets nothing but m_pod and looks up definitions and arguments by id, so a broken
    // reference is made by leaving the object out of the row, as with aux = 40.
    StoreStudy(m_pod, c.aux, c.inputs);
    SetTask(m_pod, c.task, c.doeMethod);
    // Opened after the study is stored, so that the text holds what CheckInputs logs and nothing
    // from the setup.
    LogCapture log;
    EXPECT_EQ(CInput::CheckInputs(m_pod), c.result);
    // The whole text is compared, so an extra line or a changed order fails the row. Spacing
    // counts as well: some messages have "(Check Inputs):" and others "(Check Inputs) :", and both
    // must stay as they are.
    EXPECT_EQ(log.Text(), LogOf(c.log));
  }
}

// These cases stand apart from the table because each row there sets a task, so a database without
// design control cannot be written as a row.
TEST_F(InputChecks, EmptyStudyPassesAndMissingDesignControlThrows) {
  ExpectEmptyPassesAndNoControlThrows(m_pod, CInput::CheckInputs, "session/InputChecks.cpp");
  LogCapture log;
  // A null database is refused by an exception and not by a false result, so a caller can tell it
  // from a study with errors.
  EXPECT_THROW(CInput::CheckInputs(nullptr), CNullPtr);
}

} // namespace
