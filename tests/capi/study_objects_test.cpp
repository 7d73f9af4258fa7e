// The input and response entry points where the database itself fails
// them: a damaged record gives the text of the block that read it, and a
// transfer order that is not 1 to n is refused without writing anything.
// And what a response entry point stored comes back from Make Task and Load
// Task as it was stored.
#include <sstream>

#include "capi/capi_fixture.h"

using namespace morvtest;

namespace {

// Runs body in a child on a database whose input "beamwidth" (ID 2 of the
// three inputs 1, 2, 3) is damaged.
std::string OnDamagedInput(const std::function<std::string()>& body) {
  TempDir home, dir(false);
  const ChildResult made = InChild(dir.path(), [] {
    int ids[3] = {0, 0, 0}, id = 2;
    const double v[3] = {1, 2, 3};
    std::ostringstream out;
    out << MORV_Open_DB("study", 0) << MORV_Put_Input_All(3, ids, v, v, v)
        << MORV_Put_Input_Name(&id, "beamwidth") << MORV_Close_DB();
    return out.str();
  });
  if (made.text != "1111" || !DamageStoredText(dir.file("study.mrb"), "beamwidth"))
    return "no damaged study";
  return InChild(dir.path(), [&] {
    MORV_Open_DB("study", 0);
    const std::string text = body();
    MORV_Close_DB();
    return text;
  }).text;
}

} // namespace

TEST(CStudyObjects, DamagedRecordGivesTheTextOfItsBlock) {
  struct Case {
    const char* what;
    std::function<int()> call;
    const char* result;
  };
  static int ids[4];
  static double v[4];
  static int ip[16];
  const Case cases[] = {
      {"one record by ID", [] { return MORV_Get_Input_Params(2, ip, v); },
       "-2 Error when getting input object from the database.\n"},
      {"an element of the whole set",
       [] {
         ids[0] = 2;
         return MORV_Put_Input_All(1, ids, v, v, v);
       },
       "-2 ERROR in the function MORV_Put_Input_All:\n"
       "Could not get an input object from the database.\n"},
      {"the walk over every input",
       [] { return MORV_Get_Input_All(ids, ids, v, v, v, ids, ids); },
       "-2 ERROR in the function MORV_Get_Input_All.\n"
       "Could not get IDs of all input objects from the database.\n"},
      {"the walk of the transfer order", [] { return MORV_Get_Input_Order(ids); },
       "-2 ERROR in the function MORV_Get_Input_Order:\n"
       "Could not get the database IDs of all input objects.\n"},
      {"the removal after a single input is made",
       [] {
         int id = 0;
         return MORV_Put_Input_Name(&id, "alone");
       },
       "-2 Error when syncronizing input objects in the database.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnDamagedInput([&] { return CodeAndText(c.call()); }), c.result);
  }
}

// Transfer indexes that are not exactly 1 to n cannot be told as an order:
// nothing is written, -2 with the outer text. The responses' twin behaves
// the same.
TEST(CStudyObjects, TransferOrderWithAGapIsRefused) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream out;
    int ids[3] = {0, 0, -7};
    const double v[2] = {1, 2};
    MORV_Open_DB("study", 0);
    MORV_Put_Input_All(2, ids, v, v, v);
    // Input 2 takes index 1 as well, a new input 3 index 2: index 3 is
    // nobody's.
    ids[0] = 2;
    ids[1] = 0;
    out << MORV_Put_Input_Order(ids) << " new " << ids[1] << "|";
    ids[0] = ids[1] = ids[2] = -7;
    out << CodeAndText(MORV_Get_Input_Order(ids)) << "|" << ids[0] << ids[1] << ids[2] << "|";
    int rids[2] = {0, 0};
    MORV_Put_Resp_All_Bounds(2, rids, v, v);
    rids[0] = 2;
    rids[1] = 0;
    out << MORV_Put_Resp_Order(rids) << "|" << CodeAndText(MORV_Get_Resp_Order(rids));
    MORV_Close_DB();
    return out.str();
  });
  EXPECT_EQ(r.text, "1 new 3|-2 ERROR in the function MORV_Get_Input_Order.\n|-7-7-7|"
                    "1|-2 ERROR in the function MORV_Get_Resp_Order.\n");
}

// Scales are taken whatever their sign; a side constrained with a negative
// scale is still constrained once the task made from the study is loaded
// back, with its bound and scale.
TEST(CStudyObjects, ResponseSidesComeBackFromMakeAndLoad) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    std::ostringstream out;
    int input = 0, resp = 0, task = 0;
    const double initial = 1, lower = 0, upper = 10, respLower = -1e30, respUpper = 15;
    out << MORV_Open_DB("study", 0) << MORV_Put_Input_All(1, &input, &initial, &lower, &upper)
        << MORV_Put_Resp_All_Bounds(1, &resp, &respLower, &respUpper)
        << MORV_Put_Resp_Scale(resp, 0.5, -1) << MORV_Put_Task_Type(4) << MORV_Make_Task(&task)
        << MORV_Load_Task(task) << "|";
    int ip[15] = {};
    double dp[7] = {};
    out << MORV_Get_Resp_Params(resp, ip, dp) << "| flags";
    // The constraint flag, the two bound flags, the two scale flags.
    for (int k = 8; k <= 12; ++k)
      out << " " << ip[k];
    out << " | bounds " << dp[0] << " " << dp[1] << " scales " << dp[2] << " " << dp[3];
    MORV_Close_DB();
    return out.str();
  });
  EXPECT_EQ(r.text, "1111111|1| flags 1 1 1 1 1 | bounds -1e+30 15 scales 0.5 -1");
}
