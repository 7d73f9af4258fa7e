// The study the task-execution tests run on, stored through the task tables
// and records of the design database, and a fresh database per test.
//
// Design variables, in transfer order:
//   X0 (independent 0), C (constant 0), L (linked 0), X1 (independent 1)
//   and, in the rich study, S (synthetic 0) last.
//   L = 1 + 2*X0 - X1 (link 7); S = f(X0, C) (equation 9).
// Responses, in transfer order: G (independent 1), LR (linked 0), F
// (independent 0); LR = 0.5*F + C (link 8).
// Constraints: G <= 10 (scale 0), L >= 2 (scale -4).
// Objective: F, goal and weight 2 as the TaskSpec says.
// Design point 0: X0 1, X1 2, L 1, C 3; F 5, G 9.9, LR 5.5 (responses only
// when the TaskSpec asks for them).
// The rich study adds the synthetic variable and its equation, X1 discrete
// over set 12, a random variable and random responses.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "MorvCodes.h"
#include "results/CDPoint.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "session/OpenDatabase.h"
#include "support/test_support.h"

namespace exectest {

struct TaskSpec {
  int type = kDGOTask;
  int minimize = 1;          // the task's control: 1 minimize, 0 maximize
  int goal = 0;              // goal of the objective on F
  bool constraints = true;   // the two constraints (else none)
  bool responses = true;     // design point 0 holds responses
  bool rich = false;         // synthetic variable, discrete set, random lists
  int consMethod = kOptMMFD; // the gradient and response-surface controls' methods
  int unconsMethod = kOptBFGS;
  int print = 0;
  int doeAction = kDOEPointsOnly; // the experiment-design control's DOE-task kind
};

// Stores the task record, its seven tables (equation and set tables only in
// the rich study), design point 0 and an empty result with both point counts
// 1.
void StoreTask(POD* pod, int task, const TaskSpec& spec);

// A fresh database in its own folder, open during the test; a problem copy
// left in pDB is deleted afterwards.
class RunTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    ASSERT_NE(m_pod, nullptr);
  }
  void TearDown() override {
    delete pDB;
    pDB = nullptr;
    CloseDatabase();
  }
  // Stores the task and makes its problem copy the running one.
  CDB& Run(int task, const TaskSpec& spec) {
    StoreTask(m_pod, task, spec);
    delete pDB;
    pDB = new CDB(task, 0);
    return *pDB;
  }

  // The task's stored result, which must exist.
  CResult Result(int task) {
    CResult r(m_pod);
    r.TaskID = task;
    EXPECT_TRUE(r.GetObject());
    return r;
  }
  bool PointExists(int task, int id) {
    CDPoint p(m_pod);
    p.TaskID = task;
    p.PointID = id;
    return p.GetObject();
  }

  morvtest::TempDir m_dir;
  POD* m_pod = nullptr;
};

} // namespace exectest
