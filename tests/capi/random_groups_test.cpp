// Random inputs and responses through the C interface: the groups they make
// and remove, the caller's list kept in step, the system probability of
// failure, the random settings read back, and the refusals, which leave every
// stored input and response (and the ID counters) and the caller's list as
// they were.
#include <algorithm>
#include <sstream>
#include <vector>

#include "capi/capi_fixture.h"
#include "capi/records_fixture.h"
#include "session/CDBCtrl.h"
#include "session/CInput.h"
#include "session/CLock.h"
#include "session/CResp.h"
#include "session/OpenDatabase.h"

using namespace morvtest;

namespace {

// The values of a group's entries.
const double kInitial[3] = {5, 0.5, 2};
const double kLower[3] = {1, 0.1, 1};
const double kUpper[3] = {9, 1, 3};
const double kRespLower[3] = {0, 0, 0};
const double kRespUpper[3] = {10, 2, 0.01};
const double kScales[3] = {1, 1, 1};

// The caller's list: room for every entry a call may add.
struct List {
  int n = 0;
  int ids[12] = {0};
};

std::string ListText(const List& l, int shown) {
  std::string s;
  for (int i = 0; i < shown; ++i)
    s += (i ? " " : "") + std::to_string(l.ids[i]);
  return s + " n=" + std::to_string(l.n);
}

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The inputs (or responses) in transfer order, "<index>:<id> <name> t<type>"
// each, a random entry followed by " r<code>" (inputs: "/<distribution>"
// and "[initial lower upper]"; responses: " obj" for an objective and the
// bounds whose flags are set).
template <class Rec, class Random> std::string Table(Random random) {
  POD* pod = GetPOD();
  CLock lock(pod, 0);
  auto all = study::LoadAll<Rec>(pod);
  std::stable_sort(all.begin(), all.end(), [](const Rec& a, const Rec& b) {
    return static_cast<unsigned long>(a.Index) < static_cast<unsigned long>(b.Index);
  });
  std::string s;
  for (const Rec& r : all) {
    s += (s.empty() ? "" : "; ") + std::to_string(static_cast<unsigned long>(r.Index)) + ":" +
         std::to_string(long(r.DB_ID)) + " " + r.Name + " t" + std::to_string(long(r.Type));
    if (long(r.IsRandomFlag) == 1)
      s += " r" + std::to_string(long(r.RandParam)) + random(r);
  }
  return s;
}

std::string InputTable() {
  return Table<CInput>([](const CInput& r) {
    return "/" + std::to_string(long(r.RandDist)) + " [" + Num(r.InitialValue) + " " +
           Num(r.LowerBound) + " " + Num(r.UpperBound) + "]";
  });
}

std::string RespTable() {
  return Table<CResp>([](const CResp& r) {
    std::string s;
    if (long(r.ObjFlag))
      s += " obj";
    if (long(r.LowerBoundFlag))
      s += " lb=" + Num(r.LowerBound);
    if (long(r.UpperBoundFlag))
      s += " ub=" + Num(r.UpperBound);
    return s;
  });
}

// Every stored input, response and the ID counters, all fields.
std::string FullDump() {
  POD* pod = GetPOD();
  CLock lock(pod, 0);
  std::ostringstream out;
  ListRecords<CDBCtrl>(pod, "DBCtrl", out);
  ListRecords<CInput>(pod, "Input", out);
  ListRecords<CResp>(pod, "Resp", out);
  return out.str();
}

// ---- the studies a case starts from; each gives the codes of its calls ----

// The parts in order: the calls of a braced list are made in the order
// listed, unlike the operands of +.
std::string Seq(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& part : parts)
    s += part;
  return s;
}

// n plain inputs 1 .. n ("input_<k>").
std::string Inputs(int n) {
  std::vector<int> ids(static_cast<std::size_t>(n), 0);
  const double v[4] = {1, 2, 3, 4}, lo[4] = {0, 0, 0, 0}, up[4] = {10, 10, 10, 10};
  return std::to_string(MORV_Put_Input_All(n, ids.data(), v, lo, up));
}

// n plain responses 1 .. n ("response_<k>").
std::string Resps(int n) {
  std::vector<int> ids(static_cast<std::size_t>(n), 0);
  const double lo[4] = {-1, -1, -1, -1}, up[4] = {1, 1, 1, 1};
  return std::to_string(MORV_Put_Resp_All(n, ids.data(), lo, up, lo, up));
}

int InputRandom(List& l, int id, int representation, int distribution) {
  return MORV_Set_Input_Random(&l.n, l.ids, &id, representation, distribution, kInitial, kLower,
                               kUpper);
}

int RespRandom(List& l, int id) {
  return MORV_Set_Resp_Random(&l.n, l.ids, &id, kRespLower, kRespUpper, kScales, kScales);
}

// The list of ids; n, when given, is its length instead of their number.
List Of(std::initializer_list<int> ids, int n = -1) {
  List l;
  for (int id : ids)
    l.ids[l.n++] = id;
  if (n >= 0)
    l.n = n;
  return l;
}

// Inputs 1, 2 and a normal variable by mean and standard deviation: 3, 4.
std::string NormalGroup() {
  List l = Of({1, 2});
  return Seq({Inputs(2), std::to_string(InputRandom(l, 0, -1, 0))});
}

// Inputs 1 to 3, input 2 a constant made a Weibull variable by parameters:
// list 1 2 4 5 3.
std::string WeibullGroup() {
  List l = Of({1, 2, 3});
  return Seq({Inputs(3), std::to_string(MORV_Set_Input_Type(2, 3)),
              std::to_string(InputRandom(l, 2, 0, 3))});
}

// Responses 1, 2 and a new random response: list 3 1 2 4 5 6, 3 the system
// probability of failure.
std::string RandomResp() {
  List l = Of({1, 2});
  return Seq({Resps(2), std::to_string(RespRandom(l, 0))});
}

// The same and response 2 made random too: list 3 1 2 7 8 4 5 6.
std::string TwoRandomResps() {
  List l = Of({3, 1, 2, 4, 5, 6});
  return Seq({RandomResp(), std::to_string(RespRandom(l, 2))});
}

// What a case saw.
struct Seen {
  std::string report, inputs, resps, before, after;
};

// In a fresh study folder: the study (prepare, whose codes must all be 1),
// then call, which reports what it returned and wrote back.
Seen RunCase(std::string (*prepare)(), const std::function<std::string()>& call) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [&] {
    std::string codes = std::to_string(MORV_Open_DB("study", 0));
    codes += prepare();
    if (codes.find_first_not_of('1') != std::string::npos)
      return "set-up failed: " + codes + " " + CodeAndText(0);
    const std::string before = FullDump();
    const std::string report = call();
    const char sep = '\x1e';
    return report + sep + InputTable() + sep + RespTable() + sep + before + sep + FullDump();
  });
  Seen seen;
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(r.text);
  while (std::getline(in, part, '\x1e'))
    parts.push_back(part);
  if (parts.size() != 5) {
    seen.report = "child failed: " + r.text;
    return seen;
  }
  seen = {parts[0], parts[1], parts[2], parts[3], parts[4]};
  return seen;
}

std::string Nothing() { return ""; }

} // namespace

// The groups made and removed, the caller's list after the call (the
// elements a call may touch, and *n) and the study in transfer order.
TEST(CRandomGroups, GroupsAreMadeAndRemovedInStepWithTheList) {
  struct Case {
    const char* what;
    std::string (*prepare)();
    std::function<std::string()> call; // "<code> <list> n=<n>"
    const char* report;
    const char* inputs;
    const char* resps;
  };
  const auto inputRandom = [](List l, int id, int representation, int distribution, int shown) {
    return [=]() mutable {
      const int rc = InputRandom(l, id, representation, distribution);
      return std::to_string(rc) + " " + ListText(l, shown);
    };
  };
  const auto inputDeterministic = [](List l, int id, int shown) {
    return [=]() mutable {
      const int rc = MORV_Set_Input_Deterministic(id, &l.n, l.ids);
      return std::to_string(rc) + " " + ListText(l, shown);
    };
  };
  const auto respRandom = [](List l, int id, int shown) {
    return [=]() mutable {
      const int rc = RespRandom(l, id);
      return std::to_string(rc) + " " + ListText(l, shown);
    };
  };
  const auto respDeterministic = [](List l, int id, int shown) {
    return [=]() mutable {
      const int rc = MORV_Set_Resp_Deterministic(id, &l.n, l.ids);
      return std::to_string(rc) + " " + ListText(l, shown);
    };
  };
  const char* const twoInputs = "1:1 input_1 t0; 2:2 input_2 t0";
  const char* const noResps = "";
  const Case cases[] = {
      {"a new normal variable by mean and standard deviation", [] { return Inputs(2); },
       inputRandom(Of({1, 2}), 0, -1, 0, 4), "1 1 2 3 4 n=2",
       "1:1 input_1 t0; 2:2 input_2 t0; 3:3 input_3_mean t0 r-1/0 [5 1 9]; "
       "4:4 input_4_std_dev t3 r-2/0 [0.5 0.1 1]",
       noResps},
      {"a new uniform variable by parameters has two entries", [] { return Inputs(1); },
       inputRandom(Of({1}), 0, 0, 1, 3), "1 1 2 3 n=1",
       "1:1 input_1 t0; 2:2 input_2_param1 t0 r0/1 [5 1 9]; 3:3 input_3_param2 "
       "t3 r1/1 [0.5 0.1 1]",
       noResps},
      {"a constant made a Weibull variable keeps its type, the input behind it "
       "moves on",
       [] { return Seq({Inputs(3), std::to_string(MORV_Set_Input_Type(2, 3))}); },
       inputRandom(Of({1, 2, 3}), 2, 0, 3, 5), "1 1 2 4 5 3 n=3",
       "1:1 input_1 t0; 2:2 input_2_param1 t3 r0/3 [5 1 9]; 3:4 input_2_param2 "
       "t3 r1/3 [0.5 0.1 "
       "1]; 4:5 input_2_param3 t3 r2/3 [2 1 3]; 5:3 input_3 t0",
       noResps},
      {"a deterministic input is left alone", [] { return Inputs(2); },
       inputDeterministic(Of({1, 2}), 2, 2), "1 1 2 n=2", twoInputs, noResps},
      {"the normal variable made deterministic again", NormalGroup,
       inputDeterministic(Of({1, 2, 3, 4}), 3, 4), "1 1 2 3 0 n=3",
       "1:1 input_1 t0; 2:2 input_2 t0; 3:3 input_3 t0", noResps},
      {"the Weibull variable made deterministic again, the input behind it "
       "moves back",
       WeibullGroup, inputDeterministic(Of({1, 2, 4, 5, 3}), 2, 5), "1 1 2 3 0 0 n=3",
       "1:1 input_1 t0; 2:2 input_2 t3; 3:3 input_3 t0", noResps},
      {"a further entry that is not random ends the removal", NormalGroup,
       inputDeterministic(Of({3, 1, 2}), 3, 3), "1 3 1 2 n=3",
       "1:1 input_1 t0; 2:2 input_2 t0; 3:3 input_3 t0; 4:4 input_4_std_dev t3 "
       "r-2/0 [0.5 0.1 1]",
       noResps},
      {"the first random response brings the system probability of failure",
       [] { return Resps(2); }, respRandom(Of({1, 2}), 0, 6), "1 3 1 2 4 5 6 n=2", "",
       "1:3 System POF t0 r-4; 2:1 response_1 t0; 3:2 response_2 t0; "
       "4:4 resp_4_mean t0 r-1 lb=0 ub=10; 5:5 resp_5_std_dev t0 r-2 lb=0 "
       "ub=2; "
       "6:6 resp_6_POF t0 r-3 lb=0 ub=0.01"},
      {"a stored response made random, the entries behind it move on by two", RandomResp,
       respRandom(Of({3, 1, 2, 4, 5, 6}), 2, 8), "1 3 1 2 7 8 4 5 6 n=6", "",
       "1:3 System POF t0 r-4; 2:1 response_1 t0; 3:2 response_2_mean t0 r-1 "
       "lb=0 ub=10; "
       "4:7 response_2_std_dev t0 r-2 lb=0 ub=2; 5:8 response_2_POF t0 r-3 "
       "lb=0 ub=0.01; "
       "6:4 resp_4_mean t0 r-1 lb=0 ub=10; 7:5 resp_5_std_dev t0 r-2 lb=0 "
       "ub=2; "
       "8:6 resp_6_POF t0 r-3 lb=0 ub=0.01"},
      {"the only random response made deterministic takes the system "
       "probability of failure "
       "with it",
       RandomResp, respDeterministic(Of({3, 1, 2, 4, 5, 6}), 4, 6), "1 1 2 4 0 0 0 n=3", "",
       "1:1 response_1 t0; 2:2 response_2 t0; 3:4 resp_4 t0"},
      {"one of two random responses made deterministic keeps the system "
       "probability of failure",
       TwoRandomResps, respDeterministic(Of({3, 1, 2, 7, 8, 4, 5, 6}), 2, 8),
       "1 3 1 2 4 5 6 0 0 n=6", "",
       "1:3 System POF t0 r-4; 2:1 response_1 t0; 3:2 response_2 t0; "
       "4:4 resp_4_mean t0 r-1 lb=0 ub=10; 5:5 resp_5_std_dev t0 r-2 lb=0 "
       "ub=2; "
       "6:6 resp_6_POF t0 r-3 lb=0 ub=0.01"},
      // A response made deterministic keeps its mean code: it must not count
      // as a random response that remains.
      {"two random responses made deterministic in turn leave no system "
       "probability of failure",
       TwoRandomResps,
       [] {
         List l = Of({3, 1, 2, 7, 8, 4, 5, 6});
         const int first = MORV_Set_Resp_Deterministic(2, &l.n, l.ids);
         const int second = MORV_Set_Resp_Deterministic(4, &l.n, l.ids);
         return std::to_string(first) + std::to_string(second) + " " + ListText(l, 8);
       },
       "11 1 2 4 0 0 0 0 0 n=3", "", "1:1 response_1 t0; 2:2 response_2 t0; 3:4 resp_4 t0"},
      // With n = 0 the list names no response, whatever its first place
      // holds: the system probability of failure is made from the defaults,
      // not from the objective response 1 named there.
      {"an empty list reads no response and the new system POF starts from the "
       "defaults",
       [] {
         int id = 1;
         return Seq({Resps(1), std::to_string(MORV_Put_Resp_Obj_Goal(&id, 1))});
       },
       respRandom(Of({1}, 0), 0, 4), "1 2 3 4 5 n=0", "",
       "1:1 response_1 t0; 1:2 System POF t0 r-4; 2:3 resp_2_mean t0 r-1 lb=0 "
       "ub=10; "
       "3:4 resp_3_std_dev t0 r-2 lb=0 ub=2; 4:5 resp_4_POF t0 r-3 lb=0 "
       "ub=0.01"},
      {"an empty list whose first place names no response", Nothing, respRandom(Of({99}, 0), 0, 4),
       "1 1 2 3 4 n=0", "",
       "1:1 System POF t0 r-4; 2:2 resp_2_mean t0 r-1 lb=0 ub=10; "
       "3:3 resp_3_std_dev t0 r-2 lb=0 ub=2; 4:4 resp_4_POF t0 r-3 lb=0 "
       "ub=0.01"},
      {"the system probability of failure turned parallel with new bounds", RandomResp,
       [] { return std::to_string(MORV_Reset_Resp_System_POF(3, -5, -1, 0.1, 1, 1)); }, "1", "",
       "1:3 System POF t0 r-5 lb=-1 ub=0.1; 2:1 response_1 t0; 3:2 response_2 "
       "t0; "
       "4:4 resp_4_mean t0 r-1 lb=0 ub=10; 5:5 resp_5_std_dev t0 r-2 lb=0 "
       "ub=2; "
       "6:6 resp_6_POF t0 r-3 lb=0 ub=0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = RunCase(c.prepare, c.call);
    EXPECT_EQ(seen.report, c.report);
    EXPECT_EQ(seen.inputs, c.inputs);
    EXPECT_EQ(seen.resps, c.resps);
  }
}

// The random settings of every stored input and response, in the order the
// database lists them: "<id>:<flag>/<code>[/<distribution>] g<group>". A
// record that is stored again moves behind the others in that order (inputs
// 2 and 3 of the Weibull study, responses 1 to 3 of the random ones).
TEST(CRandomGroups, RandomInfoNumbersTheGroups) {
  struct Case {
    const char* what;
    std::string (*prepare)();
    bool inputs;
    const char* info;
  };
  const Case cases[] = {
      {"plain inputs and a normal variable", NormalGroup, true,
       "1:0/0/0 g1 2:0/0/0 g2 3:1/-1/0 g3 4:1/-2/0 g-1"},
      {"a Weibull variable amid plain inputs", WeibullGroup, true,
       "1:0/0/0 g1 3:0/0/0 g2 2:1/0/3 g3 4:1/1/3 g-1 5:1/2/3 g-1"},
      {"a study without inputs", Nothing, true, ""},
      {"two random responses and the system probability of failure", TwoRandomResps, false,
       "1:0/0 g1 3:1/-4 g-1 4:1/-1 g2 5:1/-2 g-1 6:1/-3 g-1 2:1/-1 g3 7:1/-2 g-1 "
       "8:1/-3 g-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = RunCase(c.prepare, [&] {
      int ids[16], flags[16], codes[16], dists[16], groups[16], n = 0;
      std::fill(std::begin(ids), std::end(ids), -7);
      const int rc = c.inputs ? MORV_Get_Input_Random_Info(ids, flags, codes, dists, groups)
                              : MORV_Get_Resp_Random_Info(ids, flags, codes, groups);
      std::string s = std::to_string(rc);
      for (n = 0; n < 16 && ids[n] != -7; ++n) {
        s += " " + std::to_string(ids[n]) + ":" + std::to_string(flags[n]) + "/" +
             std::to_string(codes[n]);
        if (c.inputs)
          s += "/" + std::to_string(dists[n]);
        s += " g" + std::to_string(groups[n]);
      }
      return s;
    });
    EXPECT_EQ(seen.report, std::string("1") + (*c.info ? " " : "") + c.info);
  }
}

// Every refusal and every failure on the way leaves the stored inputs and
// responses, the ID counters and the caller's list as they were; the codes
// and texts are compared with the golden transcript.
TEST(CRandomGroups, ARefusedCallChangesNothing) {
  struct Case {
    const char* what;
    std::string (*prepare)();
    List list;
    std::function<int(List&)> call;
  };
  const auto inputRandom = [](int id, int representation, int distribution) {
    return [=](List& l) { return InputRandom(l, id, representation, distribution); };
  };
  const auto inputDeterministic = [](int id) {
    return [=](List& l) { return MORV_Set_Input_Deterministic(id, &l.n, l.ids); };
  };
  const auto respDeterministic = [](int id) {
    return [=](List& l) { return MORV_Set_Resp_Deterministic(id, &l.n, l.ids); };
  };
  const auto reset = [](int id, int kind) {
    return [=](List&) { return MORV_Reset_Resp_System_POF(id, kind, 0, 1, 1, 1); };
  };
  const Case cases[] = {
      {"representation 1", NormalGroup, Of({1, 2, 3, 4}), inputRandom(1, 1, 0)},
      {"distribution 4", NormalGroup, Of({1, 2, 3, 4}), inputRandom(1, -1, 4)},
      {"a stored input made random with an input behind it that is not stored",
       [] { return Inputs(2); }, Of({1, 99, 2}), inputRandom(1, -1, 0)},
      {"input ID 0", NormalGroup, Of({1, 2, 3, 4}), inputDeterministic(0)},
      {"no inputs listed", NormalGroup, Of({}), inputDeterministic(3)},
      {"an input that is not listed", NormalGroup, Of({1, 2, 4}), inputDeterministic(3)},
      {"a standard deviation entry", NormalGroup, Of({1, 2, 3, 4}), inputDeterministic(4)},
      // The standard deviation 4 stands in the caller's array, but past *n.
      {"a main entry whose further entry is not in the list", NormalGroup, Of({1, 2, 3, 4}, 3),
       inputDeterministic(3)},
      {"an input to move back is not stored", NormalGroup, Of({1, 2, 3, 4, 99}),
       inputDeterministic(3)},
      {"an ID below 1 after the main entry", NormalGroup, Of({1, 3, 0, 2}), inputDeterministic(3)},
      {"the entry after the main entry is another variable's main entry",
       [] {
         List l = Of({1, 2, 3, 4});
         return Seq({NormalGroup(), std::to_string(InputRandom(l, 0, -1, 0))});
       },
       Of({1, 2, 3, 5, 4, 6}), inputDeterministic(3)},
      {"the entry after the Weibull variable's second parameter is no third "
       "parameter",
       [] {
         List l = Of({1, 2, 4, 5, 3});
         return Seq({WeibullGroup(), std::to_string(InputRandom(l, 0, -1, 0))});
       },
       Of({1, 2, 4, 7, 5, 3, 6}), inputDeterministic(2)},
      {"a response to move for the system POF is not stored", [] { return Resps(1); }, Of({1, 99}),
       [](List& l) { return RespRandom(l, 0); }},
      {"response ID 0", RandomResp, Of({3, 1, 2, 4, 5, 6}), respDeterministic(0)},
      {"no responses listed", RandomResp, Of({}), respDeterministic(4)},
      {"a response that is not listed", RandomResp, Of({3, 1, 2, 5, 6}), respDeterministic(4)},
      {"a standard deviation response", RandomResp, Of({3, 1, 2, 4, 5, 6}), respDeterministic(5)},
      {"a probability of failure right after the mean", RandomResp, Of({3, 1, 2, 4, 6, 5}),
       respDeterministic(4)},
      {"the head of the list is no system POF", RandomResp, Of({1, 3, 2, 4, 5, 6}),
       respDeterministic(4)},
      {"the group's entries are not in the list", RandomResp, Of({3, 1, 2, 4}),
       respDeterministic(4)},
      {"a negative ID among the responses", RandomResp, Of({3, 1, -5, 4, 5, 6}),
       respDeterministic(4)},
      {"a response to move is not stored", RandomResp, Of({3, 1, 99, 4, 5, 6}),
       respDeterministic(4)},
      {"an ID below 1 after the mean", TwoRandomResps, Of({3, 1, 2, 7, 8, 4, 0, 6}),
       respDeterministic(4)},
      {"system POF ID 0", RandomResp, Of({}), reset(0, -4)},
      {"system POF kind -3", RandomResp, Of({}), reset(3, -3)},
      {"system POF on a plain response", RandomResp, Of({}), reset(1, -5)},
      {"system POF on a mean", RandomResp, Of({}), reset(4, -5)},
      {"system POF not stored", RandomResp, Of({}), reset(99, -5)},
  };
  std::string transcript;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = RunCase(c.prepare, [&] {
      List l = c.list;
      const List given = l;
      const int rc = c.call(l);
      const bool same =
          l.n == given.n && std::equal(std::begin(l.ids), std::end(l.ids), std::begin(given.ids));
      return CodeAndText(rc) + (same ? "" : "\n(the list changed: " + ListText(l, 12) + ")");
    });
    transcript += std::string("# ") + c.what + ": " + seen.report + "\n";
    EXPECT_EQ(seen.after, seen.before);
    EXPECT_NE(seen.before, "");
  }
  EXPECT_TRUE(MatchesGolden("capi/random_refusals.txt", transcript));
}

// The arguments are refused before the database is looked for.
TEST(CRandomGroups, ArgumentsAreRefusedWithoutADatabase) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    List l = Of({1});
    int id = 0;
    return std::to_string(InputRandom(l, 1, 1, 0)) + std::to_string(InputRandom(l, 1, 0, -1)) +
           std::to_string(MORV_Set_Input_Deterministic(0, &l.n, l.ids)) +
           std::to_string(MORV_Set_Resp_Deterministic(1, &id, l.ids)) +
           std::to_string(MORV_Reset_Resp_System_POF(1, -1, 0, 0, 0, 0)) + " " +
           std::to_string(InputRandom(l, 1, 0, 0)) + std::to_string(RespRandom(l, 0)) +
           std::to_string(MORV_Set_Input_Deterministic(1, &l.n, l.ids)) +
           std::to_string(MORV_Set_Resp_Deterministic(1, &l.n, l.ids)) +
           std::to_string(MORV_Get_Resp_Random_Info(l.ids, l.ids, l.ids, l.ids));
  });
  EXPECT_EQ(r.text, "-10-10-10-10-10 -2-2-2-2-2");
}
