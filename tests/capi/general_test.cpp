// The general entry points: the search path of the process and the study
// summary, and the user points' Locked flags, which no C call returns.
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "capi/capi_fixture.h"
#include "results/CGPoint.h"
#include "session/CInput.h"
#include "session/CResp.h"
#include "session/OpenDatabase.h"
#include "store/MorvBaseKey.h"

using namespace morvtest;

// Each case in a child whose PATH is set (or unset) first; the child reports
// the return codes and the PATH it ends with.
TEST(CGeneral, SetPath) {
  struct Case {
    std::optional<std::string> path; // PATH before the calls; nullopt: unset
    std::vector<const char*> dirs;   // MORV_Set_Path arguments in order
    const char* expected;            // codes, then PATH ("(unset)" when unset)
  };
  const Case cases[] = {
      // Trailing slashes are dropped on both sides before comparing.
      {"/usr/bin:/opt/tools", {"/opt/tools/"}, "1 /usr/bin:/opt/tools"},
      {"/usr/bin/:/opt", {"/usr/bin"}, "1 /usr/bin/:/opt"},
      // Backslashes become slashes and one trailing ':' or ';' goes, in the
      // new directory and in the path kept behind it.
      {"/usr/bin", {"C:\\tools;"}, "1 C:/tools:/usr/bin"},
      {"/usr/bin", {"/a:"}, "1 /a:/usr/bin"},
      {"D:\\bin:/usr/bin", {"/x"}, "1 /x:D:/bin:/usr/bin"},
      // Repeated calls keep the entries of the earlier ones.
      {"/usr/bin", {"/a", "/b", "/a/"}, "111 /b:/a:/usr/bin"},
      // Without a search path the directory alone, never an empty entry.
      {std::nullopt, {"/x"}, "1 /x"},
      {"", {"/x"}, "1 /x"},
      {std::nullopt, {"/x", "/y"}, "11 /y:/x"},
      // The root stays "/"; an empty directory adds nothing.
      {"/usr/bin", {"/"}, "1 /:/usr/bin"},
      {"/usr/bin", {""}, "1 /usr/bin"},
      {std::nullopt, {";"}, "1 (unset)"},
      // A NULL directory is refused.
      {"/usr/bin", {nullptr}, "-10 /usr/bin"},
  };
  TempDir home, dir(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.value_or("(unset)") + " + " + (c.dirs[0] ? c.dirs[0] : "NULL"));
    const ChildResult r = InChild(dir.path(), [&] {
      if (c.path)
        setenv("PATH", c.path->c_str(), 1);
      else
        unsetenv("PATH");
      std::string s;
      for (const char* d : c.dirs)
        s += std::to_string(MORV_Set_Path(d));
      const char* path = getenv("PATH");
      return s + " " + (path ? path : "(unset)");
    });
    EXPECT_EQ(r.text, c.expected);
  }
  const ChildResult refused =
      InChild(dir.path(), [] { return CodeAndText(MORV_Set_Path(nullptr)); });
  EXPECT_EQ(refused.text, "-10 ERROR in the function MORV_Set_Path:\n"
                          "The argument of the function is a null pointer.\n");
}

namespace {
// (random flag, random parameter code) of one stored input or response.
using Entry = std::pair<int, int>;

template <class Rec> void Store(POD* pod, int id, Entry e) {
  Rec rec(pod);
  rec.DB_ID = id;
  rec.Name = "e" + std::to_string(id);
  rec.IsRandomFlag = e.first;
  rec.RandParam = e.second;
  rec.PutObject();
}

std::string Info() {
  int info[9];
  const int rc = MORV_Get_Current_Info(info);
  std::string s = std::to_string(rc) + ":";
  for (int v : info)
    s += " " + std::to_string(v);
  return s;
}
} // namespace

TEST(CGeneral, CurrentInfoCountsTheStudy) {
  struct Case {
    const char* what;
    std::vector<Entry> inputs, responses;
    const char* expected; // code: info[0..8]
  };
  const Case cases[] = {
      {"an empty study", {}, {}, "1: 0 0 2 3 1 0 0 0 0"},
      // A random variable of three inputs (mean, two further parameters) and
      // two plain inputs.
      {"one random input of three",
       {{1, -1}, {1, 1}, {1, 2}, {0, 0}, {0, 0}},
       {},
       "1: 5 0 2 3 1 1 3 0 0"},
      // A distribution whose first parameter carries the variable (code 0).
      {"code 0 carries a variable too",
       {{1, 0}, {1, 1}, {1, -1}, {1, -2}},
       {},
       "1: 4 0 2 3 1 2 2 0 0"},
      // A random response (mean, deviation, probability of failure), the
      // system probability of failure, and one plain response.
      {"one random response",
       {},
       {{1, -1}, {1, -2}, {1, -3}, {1, -4}, {0, 0}},
       "1: 0 5 2 3 1 0 0 1 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir home, dir(false);
    const ChildResult r = InChild(dir.path(), [&] {
      MORV_Open_DB("study", 0);
      const double x[6] = {1, 2, 3, 4, 5, 6}, values[2] = {1, 2};
      const int flags[3] = {1, 1, 1};
      int set = 0;
      MORV_Put_G_Points(2, 3, 0, x, flags, flags, nullptr);
      MORV_Put_Discr_Set(&set, 2, values);
      int id = 0;
      for (Entry e : c.inputs)
        Store<CInput>(GetPOD(), ++id, e);
      for (Entry e : c.responses)
        Store<CResp>(GetPOD(), ++id, e);
      return Info();
    });
    EXPECT_EQ(r.text, c.expected);
  }
}

// A record that the data file holds but the index does not find: -11 with a
// text that names its ID; the counts made so far stay in info.
TEST(CGeneral, CurrentInfoWithAnInputTheIndexLost) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    Store<CInput>(GetPOD(), 7, {0, 0});
    CInput lost(GetPOD());
    lost.DB_ID = 7;
    char name[vbPersistent::kKeyBufferSize];
    MorvBaseKey key(lost.MakeKey(name), vbINT32(0), vbINT32(0)), scratch;
    lost.RemoveKey(key, scratch, static_cast<unsigned>(lost.GetVBClassIndex()), true);
    int info[9];
    const std::string s = CodeAndText(MORV_Get_Current_Info(info));
    return s + "|" + std::to_string(info[0]) + " " + std::to_string(info[6]);
  });
  EXPECT_EQ(r.text, "-11 ERROR in the function MORV_Get_Current_Info:\n"
                    "Could not get the input object with ID = 7from the database.\n|1 0");
}

TEST(CGeneral, PutGPointsClearsTheLockedFlags) {
  TempDir home, dir(false);
  const ChildResult r = InChild(dir.path(), [] {
    MORV_Open_DB("study", 0);
    const double x[4] = {1, 2, 3, 4};
    const int flags[4] = {1, 1, 1, 1};
    MORV_Put_G_Points(1, 4, 0, x, flags, flags, nullptr);
    CGPoint gp(GetPOD());
    gp.GetObject();
    gp.SetLocked({1, 1, 1, 1});
    gp.PutObject();
    const int rc = MORV_Put_G_Points(1, 2, 0, x, flags, flags, nullptr);
    CGPoint after(GetPOD());
    after.GetObject();
    std::vector<int> locked;
    after.GetLocked(locked);
    std::string s = std::to_string(rc) + ":";
    for (int v : locked)
      s += " " + std::to_string(v);
    return s;
  });
  EXPECT_EQ(r.text, "1: 0 0");
}
