// CheckResps: each case is a small study, the task type, the exact log lines
// and the result.
#include "session/study_fixture.h"

namespace {

using namespace morvtest;

// Task types as handed to SetTask; the table uses them to show that the warning about constant
// inputs depends on the type.
constexpr int DGO = 0, RSA = 1;

// One row of the table. An argument n > 0 names the response with id n, -n the input with id n,
// and 0 names nothing. Messages number arguments from 1 and print the response's id as index: the
// sole response of the constant-input study has id 2 and is logged as index=2.
struct Case {
  const char* what;
  // Element indices start at 0. In the element reference study input x has length 4, so index 3
  // passes and index 4 is refused.
  std::vector<In> inputs;
  // A linked response may use independent responses and inputs, a synthetic one linked responses
  // as well. So s on l on r passes, while t on the synthetic s is refused. idx gives the first
  // element of each argument and len, for synthetic responses, how many: on arr of length 3, start
  // 1 with 2 elements covers 1 to 2 and fits; on x, start 0 with 5 covers 0 to 4 and does not.
  std::vector<Out> resps;
  // Definitions that the responses reach by id through .aux. An equation fixes the number of
  // arguments by its name list: "a,b,c" against two arguments gives 2 != 3. The kLink entries hold
  // one value more than the arguments of the responses using them, as {0, 1} for one.
  std::vector<Aux> aux;
  int task;
  // The expected lines in order. The check goes on after an error: the response named bad gets
  // four lines, one for each of its arguments, and a pass/fail argument is also tested for its
  // element index.
  std::vector<std::string> log;
  // False goes with the rows that expect an E line; the row with the W line still passes.
  bool result;
};

// The last three rows belong together: a dependent response fed only by constants draws the
// warning in DGO, none in RSA, and none once a response is among its arguments.
const Case kCases[] = {
    {"independent responses with defaults", {}, {{.id = 1, .name = "r"}}, {}, DGO, {}, true},
    {"crossed constraint bounds count only for constraints",
     {},
     {{.id = 1, .name = "c", .lower = 5, .upper = 1}, {.id = 2, .name = "n", .consFlag = 0, .lower = 5, .upper = 1}},
     {},
     DGO,
     {"E (Check Resps) : Lower bound > Upper bound for Response (c - index=1)\n"},
     false},
    {"pass/fail response as objective",
     {},
     {{.id = 1, .name = "pf", .kind = CResp::kPassFail, .objFlag = 1}},
     {},
     DGO,
     {"E (Check Resps) : Pass/Fail type Response (pf - index=1) cannot be used as an objective\n"},
     false},
    {"linked and synthetic responses without definition",
     {},
     {{.id = 1, .name = "l", .kind = CResp::kLinked}, {.id = 2, .name = "s", .kind = CResp::kSynthetic}},
     {},
     DGO,
     {"E (Check Resps): Response (l - index=1) is a link type but it does not reference a link specification\n",
      "E (Check Resps): Response (s - index=2) is a synthetic type but it does not reference a synthetic specification\n"},
     false},
    {"missing definition, argument count",
     {},
     {{.id = 1, .name = "r"},
      {.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 44, .args = {1}, .idx = {0}},
      {.id = 3, .name = "s", .kind = CResp::kSynthetic, .aux = 6, .args = {1, 1}, .idx = {0, 0}, .len = {1, 1}}},
     {{.id = 6, .type = CAuxiliary::kEquation, .args = "a,b,c"}},
     DGO,
     {"E (Check Resps) : Referenced auxiliary object for Response (l - index=2) does not exist\n",
      "E (Check Resps) : Argument number mismatch for Response (s - index=3) 2 != 3\n"},
     false},
    {"missing arguments, linked on synthetic, synthetic on linked",
     {},
     {{.id = 1, .name = "r"},
      {.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {1}, .idx = {0}},
      {.id = 3, .name = "s", .kind = CResp::kSynthetic, .aux = 6, .args = {2}, .idx = {0}, .len = {1}},
      {.id = 4, .name = "bad", .kind = CResp::kLinked, .aux = 7, .args = {0, 88, -9, 3}, .idx = {0, 0, 0, 0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}},
      {.id = 6, .type = CAuxiliary::kEquation, .args = "p"},
      {.id = 7, .type = CAuxiliary::kLink, .values = {0, 1, 1, 1, 1}}},
     DGO,
     {"E (Check Resps) : Argument 1 for Response (bad - index=4) does not exist\n",
      "E (Check Resps) : Argument 2 for Response (bad - index=4) does not exist\n",
      "E (Check Resps) : Argument 3 for Response (bad - index=4) does not exist\n",
      "E (Check Resps) : Argument 4 for Linked Response (bad - index=4) is not an independent response\n"},
     false},
    {"synthetic on synthetic",
     {},
     {{.id = 1, .name = "r"},
      {.id = 2, .name = "s", .kind = CResp::kSynthetic, .aux = 6, .args = {1}, .idx = {0}, .len = {1}},
      {.id = 3, .name = "t", .kind = CResp::kSynthetic, .aux = 6, .args = {2}, .idx = {0}, .len = {1}}},
     {{.id = 6, .type = CAuxiliary::kEquation, .args = "p"}},
     DGO,
     {"E (Check Resps) : Argument 1 for Synthetic Response (t - index=3) is not a linked or independent response\n"},
     false},
    {"pass/fail argument is reported and still checked for its element",
     {},
     {{.id = 1, .name = "pf", .kind = CResp::kPassFail, .length = 2},
      {.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {1}, .idx = {2}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     DGO,
     {"E (Check Resps) : Argument 1 for dependent Response (l - index=2) is a Pass/Fail type response\n",
      "E (Check Resps) : Argument 1 for Response (l - index=2) references an element index (2) that does not exist\n"},
     false},
    {"element references into responses and inputs",
     {{.id = 1, .name = "x", .length = 4}},
     {{.id = 1, .name = "arr", .length = 3},
      {.id = 2, .name = "ok", .kind = CResp::kLinked, .aux = 5, .args = {1, -1}, .idx = {2, 3}},
      {.id = 3, .name = "at", .kind = CResp::kLinked, .aux = 5, .args = {1, -1}, .idx = {3, 4}},
      {.id = 4, .name = "syn", .kind = CResp::kSynthetic, .aux = 6, .args = {1, -1}, .idx = {1, 0}, .len = {2, 5}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1, 1}},
      {.id = 6, .type = CAuxiliary::kEquation, .args = "p,q"}},
     DGO,
     {"E (Check Resps) : Argument 1 for Response (at - index=3) references an element index (3) that does not exist\n",
      "E (Check Resps) : Argument 2 for Response (at - index=3) references an element index (4) that does not exist\n",
      "E (Check Resps) : Argument 2 for Response (syn - index=4) references elements (0 to 4) that do not exist\n"},
     false},
    {"argument lists of different lengths",
     {},
     {{.id = 1, .name = "r"},
      {.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {1}, .idx = {}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     DGO,
     {"E (Check Resps) : Argument lists for Response (l - index=2) differ in length\n"},
     false},
    {"only constant inputs in DGO: warning",
     {{.id = 1, .name = "c", .kind = CInput::kConstant}},
     {{.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {-1}, .idx = {0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     DGO,
     {"W (Check Resps) : Dependent response (l - index=2) only references constant variables.",
      "P      The gradient of this dependent response will be zero. This may cause DGO to halt.\n\n"},
     true},
    {"only constant inputs in another task type: no warning",
     {{.id = 1, .name = "c", .kind = CInput::kConstant}},
     {{.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {-1}, .idx = {0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1}}},
     RSA,
     {},
     true},
    {"a response argument is never constant",
     {{.id = 1, .name = "c", .kind = CInput::kConstant}},
     {{.id = 1, .name = "r"},
      {.id = 2, .name = "l", .kind = CResp::kLinked, .aux = 5, .args = {-1, 1}, .idx = {0, 0}}},
     {{.id = 5, .type = CAuxiliary::kLink, .values = {0, 1, 1}}},
     DGO,
     {},
     true},
};

class RespChecks : public SessionTest {};

TEST_F(RespChecks, TableOfStudies) {
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own database, from case1 on, so records of one study cannot reach the
    // next.
    FreshDatabase(m_dir, "case" + std::to_string(++n), m_pod);
    // The argument order is aux, inputs, responses, not the order of the struct's members.
    StoreStudy(m_pod, c.aux, c.inputs, c.resps);
    SetTask(m_pod, c.task, 0);
    // The capture starts after the study is stored, so the text holds only what is logged from
    // here on; leaving the loop body puts the old log stream back before the next row.
    LogCapture log;
    EXPECT_EQ(CResp::CheckResps(m_pod), c.result);
    EXPECT_EQ(log.Text(), LogOf(c.log));
  }
}

TEST_F(RespChecks, EmptyStudyPassesAndMissingDesignControlThrows) {
  ExpectEmptyPassesAndNoControlThrows(m_pod, CResp::CheckResps, "session/RespChecks.cpp");
}

} // namespace
