// Loading a stored task back as the current study (CTask::LoadTask): Make,
// Load and Make again give the same task; a task that cannot be loaded
// leaves the study as it was.
#include <algorithm>
#include <string>
#include <vector>

#include "MorvCodes.h"
#include "journal/MorvErr.h"
#include "session/StudyEntry.h"
#include "tasks/define_task_fixture.h"
#include "tasks/tasks_fixture.h"

using morvtest::Fields;
using TaskLoad = morvtest::DefineTaskTest;

namespace {

// Every study record, one line each and sorted (a load stores them in an
// order of its own), then the design control.
std::string StudyText(POD* pod) {
  std::vector<std::string> lines;
  for (const CInput& r : study::LoadAll<CInput>(pod)) lines.push_back("input " + Fields(r));
  for (const CResp& r : study::LoadAll<CResp>(pod)) lines.push_back("resp " + Fields(r));
  for (const CAuxiliary& r : study::LoadAll<CAuxiliary>(pod)) lines.push_back("aux " + Fields(r));
  std::sort(lines.begin(), lines.end());
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  CDesignControl dc(pod);
  EXPECT_TRUE(dc.GetObject());
  morvtest::BlockFieldText text;
  dc.Fields(text);
  return s + text.Text() + "\n";
}

// A stored record of the task, as if it belonged to task 0.
template <class Rec> std::string Unkeyed(POD* pod, int task, long second = 0) {
  Rec r = morvtest::Stored<Rec>(pod, {task, second, 0});
  r.TaskID = 0;
  return Fields(r);
}

// Everything Make Task stored for the task but its ID and creation time.
std::string TaskText(POD* pod, int task) {
  CTask t = morvtest::Stored<CTask>(pod, {task, 0, 0});
  t.TaskID = 0;
  t.CreateTime.clear();
  std::string s = morvtest::TaskFields(t) + "\n";
  s += Unkeyed<CDVar>(pod, task) + "\n" + Unkeyed<CDResp>(pod, task) + "\n";
  s += Unkeyed<CDCons>(pod, task) + "\n" + Unkeyed<CDLink>(pod, task) + "\n";
  s += Unkeyed<CDEqn>(pod, task) + "\n" + Unkeyed<CDSet>(pod, task) + "\n";
  if (long(t.TaskType) != kDOETask)
    s += Unkeyed<CDObj>(pod, task) + "\n";
  for (long p = 0; p < long(morvtest::Stored<CResult>(pod, {task, 0, 0}).TotalPoints); ++p)
    s += Unkeyed<CDPoint>(pod, task, p) + "\n";
  return s;
}

} // namespace

TEST_F(TaskLoad, MakeLoadMakeGivesTheSameTask) {
  const struct {
    const char* name;
    int type;
  } cases[] = {{"gradient", kDGOTask}, {"experiment", kDOETask}, {"analysis", kANLTask}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, c.name, m_pod);
    StoreFullStudy();
    EditControl([&](CDesignControl& d) {
      d.TaskType = c.type;
      d.m_DGOControl.MultiPoint = 1;
      d.TaskTitle = "first";
    });
    if (c.type == kDOETask) {
      // An experiment keeps no objective table, so loading it gives a study
      // without objectives; its own study starts without one.
      CResp f(m_pod);
      f.DB_ID = 1;
      ASSERT_TRUE(f.GetObject());
      f.ObjFlag = 0;
      f.PutObject();
    }
    ASSERT_EQ(long(Define().TaskID), 1);
    CTask::LoadTask(m_pod, 1);
    const std::string loaded = StudyText(m_pod);
    ASSERT_EQ(long(Define().TaskID), 2);
    EXPECT_EQ(TaskText(m_pod, 2), TaskText(m_pod, 1));
    // Loading again gives the same study.
    CTask::LoadTask(m_pod, 1);
    EXPECT_EQ(StudyText(m_pod), loaded);
    CResp f(m_pod);
    f.DB_ID = 1;
    ASSERT_TRUE(f.GetObject());
    EXPECT_EQ(long(f.ObjFlag), c.type == kDOETask ? 0 : 1) << "objectives of an experiment";
  }
}

// The inputs take the values of point 0, whatever the other points hold.
TEST_F(TaskLoad, InputsStartAtPointZero) {
  StoreFullStudy();
  ASSERT_EQ(long(Define().TaskID), 1);
  CDPoint start = morvtest::Stored<CDPoint>(m_pod, {1, 0, 0});
  start.SetIndDV(std::vector<double>{4, 6, 3});
  start.PutObject();
  start.PointID = 1;
  start.SetIndDV(std::vector<double>{9, 9, 1});
  start.PutObject();
  CTask::LoadTask(m_pod, 1);
  CInput d(m_pod);
  d.DB_ID = 2;
  ASSERT_TRUE(d.GetObject());
  EXPECT_EQ(double(d.InitialValue), 3.0);
}

// A task that is missing, or lacks a table or its point 0, throws
// CGetObject and changes nothing.
TEST_F(TaskLoad, WhatCannotBeLoadedChangesNothing) {
  StoreFullStudy();
  ASSERT_EQ(long(Define().TaskID), 1);
  ASSERT_EQ(long(Define().TaskID), 2);
  ASSERT_EQ(long(Define().TaskID), 3);
  EditControl([](CDesignControl& d) { d.TaskTitle = "current"; });
  CDSet set(m_pod);
  set.TaskID = 2;
  ASSERT_TRUE(set.RemoveObject());
  CDPoint start(m_pod);
  start.TaskID = 3;
  start.PointID = 0;
  ASSERT_TRUE(start.RemoveObject());
  const std::string before = StudyText(m_pod);
  for (int task : {9, 0, -1, 2, 3}) {
    EXPECT_THROW(CTask::LoadTask(m_pod, task), CGetObject) << task;
    EXPECT_EQ(StudyText(m_pod), before) << task;
  }
  EXPECT_THROW(CTask::LoadTask(nullptr, 1), CNullPtr);
}

// The constraint sides of a response come back from a Make and Load as they
// were stored, whatever their scale: a side the user constrained with a
// negative scale is still a constrained side. A side left free comes back
// with the defaults of a new response.
TEST_F(TaskLoad, ResponseSidesComeBackAsStored) {
  struct Side {
    int flag;
    double bound;
    int scaleFlag;
    double scale;
  };
  const Side kFree{0, 0, 0, 0};
  struct Case {
    const char* name;
    Side lower, upper;
    Side lowerBack, upperBack; // as loaded
  } cases[] = {
      {"open lower side, negative upper scale", {1, -1e30, 1, 0.5}, {1, 15, 1, -1},
       {1, -1e30, 1, 0.5}, {1, 15, 1, -1}},
      {"negative lower scale", {1, -2, 1, -0.25}, kFree, {1, -2, 1, -0.25}, {0, 1e30, 0, 1}},
      {"both scales negative", {1, 0, 1, -3}, {1, 4, 1, -4}, {1, 0, 1, -3}, {1, 4, 1, -4}},
      {"zero upper scale", kFree, {1, 15, 1, 0}, {0, -1e30, 0, 1}, {1, 15, 1, 0}},
      // Without a user scale the side takes the automatic one, the size of
      // its bound, which loads as no user scale.
      {"automatic scales", {1, -2, 0, 7}, {1, 3, 0, 7}, {1, -2, 0, 2}, {1, 3, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    morvtest::FreshDatabase(m_dir, "sides" + std::to_string(&c - cases), m_pod);
    StoreFullStudy();
    CResp g(m_pod);
    g.DB_ID = 2;
    ASSERT_TRUE(g.GetObject());
    g.ConsFlag = 1;
    g.LowerBoundFlag = c.lower.flag;
    g.LowerBound = c.lower.bound;
    g.LowerBoundScaleFlag = c.lower.scaleFlag;
    g.LowerBoundScale = c.lower.scale;
    g.UpperBoundFlag = c.upper.flag;
    g.UpperBound = c.upper.bound;
    g.UpperBoundScaleFlag = c.upper.scaleFlag;
    g.UpperBoundScale = c.upper.scale;
    g.PutObject();
    ASSERT_EQ(long(Define().TaskID), 1);
    CTask::LoadTask(m_pod, 1);

    CResp back(m_pod);
    back.DB_ID = 2;
    ASSERT_TRUE(back.GetObject());
    EXPECT_EQ(long(back.ConsFlag), 1);
    const auto side = [](long flag, double bound, long scaleFlag, double scale) {
      return std::to_string(flag) + " " + std::to_string(bound) + " " + std::to_string(scaleFlag) +
             " " + std::to_string(scale);
    };
    const auto expected = [&](const Side& s) { return side(s.flag, s.bound, s.scaleFlag, s.scale); };
    EXPECT_EQ(side(back.LowerBoundFlag, back.LowerBound, back.LowerBoundScaleFlag,
                   back.LowerBoundScale),
              expected(c.lowerBack))
        << "lower side";
    EXPECT_EQ(side(back.UpperBoundFlag, back.UpperBound, back.UpperBoundScaleFlag,
                   back.UpperBoundScale),
              expected(c.upperBack))
        << "upper side";

    // What was loaded makes the same task again.
    ASSERT_EQ(long(Define().TaskID), 2);
    EXPECT_EQ(TaskText(m_pod, 2), TaskText(m_pod, 1));
  }
}
