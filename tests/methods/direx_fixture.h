// Gradient tasks of small analytic problems, stored in a fresh database, and
// a run of the direct gradient module on them.
//
// A problem has n independent design variables and m independent responses:
// response 0 is the objective's subject, response k (k >= 1) the subject of
// constraint k - 1 with an upper bound (so a constraint is "response <=
// bound"). The run loop answers the module's requests the way the
// dispatcher's evaluation does (the analyses are the problem's functions, in
// process): every requested design's responses into R, the designs flagged
// 0 stored as points through the design-point bookkeeping, the failure flags
// of the request into the problem copy, user gradients into R at code 5.
#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <valarray>
#include <vector>

#include <gtest/gtest.h>

#include "CMatrix.h"
#include "MorvCodes.h"
#include "direx/Direx.h"
#include "evalkit/IndParts.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Vectors.h"
#include "methodhub/PointBookkeeping.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "runstore/CDB.h"
#include "session/CMessage.h"
#include "session/OpenDatabase.h"
#include "support/test_support.h"
#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace dirextest {

using Vec = std::vector<double>;
using Multipliers = std::vector<std::pair<int, double>>; // constraint number (from 1), value

struct Problem {
  std::string name;
  Vec start, lower, upper;
  int nresp = 1;
  // Responses at x; false: the analysis failed there.
  std::function<bool(const Vec& x, Vec& r)> analyse;
  // d r_k / d x_i into g[k][i] (the user's gradient program).
  std::function<void(const Vec& x, std::vector<Vec>& g)> gradient;
  Vec bounds;       // upper bound of responses 1 .. m-1
  Vec scales;       // their scales (0: none)
  Vec optimum;      // the known optimum's variables
  double best = 0;  // and objective (the response 0 value)
  Multipliers multipliers; // of the constraints active there
  std::vector<int> discrete; // per variable: 0, -1 integer, or a set ID (set 12)
  Vec set;                   // values of set 12
};

struct Settings {
  int method = kOptMMFD;
  int igrad = kGradForward;
  int efficiency = 0;
  bool maximize = false; // maximize response 0 (goal and control)
  int itmax = 100;
  int fdSave = 0;
  // Tighter than the optimizer's defaults (CTMIN 0.003, DELOBJ 0.001), so
  // that a converged run is within 1e-3 of the optimum.
  double ctmin = 1e-4, delobj = 1e-5, dabobj = 1e-7, ct = -0.01;
  // The analysis and gradient programs with their argument texts, for runs
  // through the dispatcher and the design evaluation.
  std::string program = "analyse", args, gradProgram, gradArgs;
};

// The settings of a run by optimizer method and gradient method.
inline Settings Method(int method, int igrad) {
  Settings s;
  s.method = method;
  s.igrad = igrad;
  return s;
}

inline void StoreProblem(POD* pod, int task, const Problem& p, const Settings& s) {
  const int n = int(p.start.size()), m = p.nresp, ncon = m - 1;
  CTask t(pod);
  t.TaskID = task;
  t.TaskType = kDGOTask;
  t.Title = p.name;
  t.AnalysisProgram = s.program;
  t.ProgramArguments = s.args;
  t.DVTransferFile = "dvar.mef";
  t.RespTransferFile = "resp.mef";
  t.m_DGOControl.GradExe = s.gradProgram;
  t.m_DGOControl.GradCmd = s.gradArgs;
  t.m_DGOControl.GradIn = "gdvar.mef";
  t.m_DGOControl.GradOut = "gresp.mef";
  t.m_DGOControl.Minimize = s.maximize ? 0 : 1;
  t.m_DGOControl.ConsMethod = s.method;
  t.m_DGOControl.UnconsMethod = s.method == kOptMMFD || s.method == kOptSQP ? kOptBFGS : s.method;
  t.m_DGOControl.IGRAD = s.igrad;
  t.m_DGOControl.SkipIterCnt = s.efficiency;
  t.m_DGOControl.ITMAX = s.itmax;
  t.m_DGOControl.FDSaveFlag = s.fdSave;
  t.m_DGOControl.CTMIN = s.ctmin;
  t.m_DGOControl.DELOBJ = s.delobj;
  t.m_DGOControl.DABOBJ = s.dabobj;
  t.m_DGOControl.CT = s.ct;
  bool discrete = false;
  for (int d : p.discrete)
    discrete = discrete || d != 0;
  t.m_DGOControl.NDSCRT = discrete ? 1 : 0;
  t.SetAnalyzeFlags(std::vector<int>{1});
  t.SetLockedFlags(std::vector<int>{0});
  t.NumIndDV = uint32_t(n);
  t.NumIndResp = uint32_t(m);
  t.NumConstraints = uint32_t(ncon);
  t.NumObjectives = 1;
  t.NumDiscreteSets = p.set.empty() ? 0 : 1;
  t.NumUserPoints = 1;
  t.PutObject();

  CDVar v(pod);
  v.TaskID = task;
  std::vector<int> seq, type, ids;
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    seq.push_back(i);
    type.push_back(kIndDVar);
    ids.push_back(i + 1);
    names.push_back("X" + std::to_string(i + 1));
  }
  v.SetSeq(seq);
  v.SetType(type);
  v.SetIndIDs(ids);
  v.SetLowerUser(p.lower);
  v.SetLower(p.lower);
  v.SetUpperUser(p.upper);
  v.SetUpper(p.upper);
  v.SetScaleUser(Vec(std::size_t(n), 1.0));
  v.SetIndName(names);
  const std::vector<int> refs = p.discrete.empty() ? std::vector<int>(std::size_t(n), 0) : p.discrete;
  v.SetDiscreteRef(std::valarray<int>(refs.data(), refs.size()));
  v.PutObject();

  CDResp r(pod);
  r.TaskID = task;
  seq.clear();
  type.clear();
  ids.clear();
  r.IndName.clear();
  for (int k = 0; k < m; ++k) {
    seq.push_back(k);
    type.push_back(kIndResp);
    ids.push_back(100 + k);
    r.IndName.push_back("R" + std::to_string(k));
  }
  r.SetSeq(seq);
  r.SetType(type);
  r.SetIndIDs(ids);
  r.SetIsPassFail(std::vector<int>(std::size_t(m), 0));
  r.PutObject();

  CDCons c(pod);
  c.TaskID = task;
  std::vector<int> subj, subjType, mult;
  for (int k = 1; k < m; ++k) {
    subj.push_back(k);
    subjType.push_back(kIndResp);
    mult.push_back(kUpperSide);
  }
  c.SetSubj(subj);
  c.SetSubjType(subjType);
  c.SetBound(p.bounds);
  c.SetMult(mult);
  c.SetScale(p.scales.empty() ? Vec(std::size_t(ncon), 0.0) : p.scales);
  c.PutObject();

  CDObj o(pod);
  o.TaskID = task;
  o.SetSubj({0});
  o.SetSubjType(std::vector<int>{kIndResp});
  o.SetGoal(std::valarray<int>{s.maximize ? kGoalMaximize : kGoalMinimize});
  o.SetFlag(std::valarray<int>{0});
  o.SetWorst(std::valarray<double>{1.0});
  o.SetWeight(std::valarray<double>{1.0});
  o.SetTarget(std::valarray<double>{0.0});
  o.PutObject();

  CDLink l(pod);
  l.TaskID = task;
  l.PutObject();
  if (!p.set.empty()) {
    // The one discrete set of a problem, as the auxiliary object stores it.
    struct Set {
      int DB_ID = 12;
      std::string Name = "S12";
      std::vector<double> values;
      void GetDiscreteSet(std::vector<double>& v) const { v = values; }
    };
    CDSet sets(pod);
    sets.TaskID = task;
    sets.AddSet(Set{12, "S12", p.set});
    sets.PutObject();
  }

  CDPoint start(pod);
  start.TaskID = task;
  start.PointID = 0;
  start.SetIndDV(p.start);
  start.PutObject();

  CResult result(pod);
  result.TaskID = task;
  result.NumPoints = 1;
  result.TotalPoints = 1;
  result.PutObject();
}

// The problem stored as a defined task is: with its (empty) message record,
// equation table and, when it has no set, an empty set table.
inline void StoreDefinedProblem(POD* pod, int task, const Problem& p, const Settings& s) {
  StoreProblem(pod, task, p, s);
  CMessage messages(pod);
  messages.m_nTaskID = task;
  messages.PutObject();
  CDEqn equations(pod);
  equations.TaskID = task;
  equations.PutObject();
  if (p.set.empty()) {
    CDSet sets(pod);
    sets.TaskID = task;
    sets.PutObject();
  }
}

// Stores points as the task's user design points 0, 1, ... (every one to be
// analysed, none locked) and counts them in t, which the caller stores.
inline void StoreUserPoints(POD* pod, CTask& t, const std::vector<Vec>& points) {
  for (std::size_t k = 0; k < points.size(); ++k) {
    CDPoint point(pod);
    point.TaskID = t.TaskID;
    point.PointID = int(k);
    point.SetIndDV(points[k]);
    point.PutObject();
  }
  t.NumUserPoints = uint32_t(points.size());
  t.SetAnalyzeFlags(std::vector<int>(points.size(), 1));
  t.SetLockedFlags(std::vector<int>(points.size(), 0));
}

// min (x1 - a)^2 + (x2 - b)^2 subject to x1 + x2 <= c.
inline Problem Bowl(double a, double b, double c) {
  Problem p;
  p.name = "bowl";
  p.start = {0.0, 0.0};
  p.lower = {-10.0, -10.0};
  p.upper = {10.0, 10.0};
  p.nresp = 2;
  p.analyse = [=](const Vec& x, Vec& r) {
    r[0] = (x[0] - a) * (x[0] - a) + (x[1] - b) * (x[1] - b);
    r[1] = x[0] + x[1];
    return true;
  };
  p.gradient = [=](const Vec& x, std::vector<Vec>& g) {
    g[0] = {2 * (x[0] - a), 2 * (x[1] - b)};
    g[1] = {1.0, 1.0};
  };
  p.bounds = {c};
  return p;
}

// What a run left behind.
struct Outcome {
  int code = 0;      // the module's last answer
  int calls = 0;     // module calls
  int failures = 0;  // analyses that failed
  int gradientCalls = 0; // requests answered by the gradient program
};

class DirexTest : public ::testing::Test {
protected:
  void SetUp() override {
    OpenDatabase(m_dir.file("study"));
    m_pod = GetPOD();
    ASSERT_NE(m_pod, nullptr);
    nNumAnalyses = nNumGradCalc = 0;
  }
  void TearDown() override {
    delete pDB;
    pDB = nullptr;
    CloseDatabase();
  }

  // Stores the problem as task `task`, builds its problem copy and runs the
  // module to its end (at most `limit` calls).
  Outcome Run(int task, const Problem& p, const Settings& s, int limit = 5000) {
    StoreProblem(m_pod, task, p, s);
    delete pDB;
    pDB = new CDB(task, 0);
    CDB& db = *pDB;
    Outcome out;
    std::valarray<int> ids, flags, gradList;
    std::valarray<double> obj, con;
    CMatrix<double> X, R;
    int started = 0, counter = -1;
    int code = kReqStart;
    while (out.calls < limit) {
      code = DGO_Continuous(code, task, ids, obj, con, flags, X, R, gradList, &started);
      ++out.calls;
      if (m_observe)
        m_observe(code, X, flags, gradList, started);
      if (code == kReqEvalMatrix || code == kReqEvalDesign)
        out.failures += Evaluate(db, p, X, R, flags, ids, obj, con, counter);
      else if (code == kReqGradients) {
        UserGradients(db, p, X, R, gradList);
        ++out.gradientCalls;
      } else
        break;
    }
    out.code = code;
    return out;
  }

  // The independent values of the run's best design.
  Vec BestDesign(int task) {
    const CResult r = Result(task);
    CIter record(m_pod);
    record.TaskID = task;
    record.Iteration = r.BestIter;
    record.SubIteration = r.BestSubIter;
    EXPECT_TRUE(record.GetObject());
    CDPoint point(m_pod);
    point.TaskID = task;
    point.PointID = record.BestPoint;
    EXPECT_TRUE(point.GetObject()) << "best point " << record.BestPoint;
    std::valarray<double> x;
    point.GetIndDV(x);
    return Vec(std::begin(x), std::end(x));
  }

  CResult Result(int task) {
    CResult r(m_pod);
    r.TaskID = task;
    EXPECT_TRUE(r.GetObject());
    return r;
  }

  morvtest::TempDir m_dir;
  POD* m_pod = nullptr;
  // Sees every request as the module returns it (code, X, flags, gradient
  // list, started flag).
  std::function<void(int, CMatrix<double>&, std::valarray<int>&, std::valarray<int>&, int)>
      m_observe;

private:
  static Vec Column(const CDB& db, CMatrix<double>& X, uint32_t j) {
    std::valarray<double> full, ind(0.0, db.m_valdIDVar.size());
    X.column(j, full);
    std::valarray<int> seq = db.m_valnDVarSeq, type = db.m_valnDVarType;
    ExtractIndDVs(full, seq, type, ind);
    return Vec(std::begin(ind), std::end(ind));
  }

  int Evaluate(CDB& db, const Problem& p, CMatrix<double>& X, CMatrix<double>& R,
               std::valarray<int>& flags, std::valarray<int>& ids, std::valarray<double>& obj,
               std::valarray<double>& con, int& counter) {
    const uint32_t cols = X.cols();
    ids.resize(cols);
    ids = -1;
    obj.resize(cols);
    con.resize(cols);
    db.m_valbFailed.resize(cols);
    db.m_valbFailed = false;
    if (R.cols() != cols || R.rows() != db.m_valnRespSeq.size())
      R = CMatrix<double>(uint32_t(db.m_valnRespSeq.size()), cols);
    int failures = 0;
    // The bookkeeping works on the problem copy's current values; the
    // module puts its own back.
    for (uint32_t j = 0; j < cols; ++j) {
      Vec r(std::size_t(p.nresp), 0.0);
      const bool ok = p.analyse(Column(db, X, j), r);
      ++nNumAnalyses;
      if (!ok) {
        ++failures;
        db.m_valbFailed[j] = true;
        // A failed analysis reports values that mark the design bad.
        r.assign(r.size(), 1.0e30);
      }
      std::valarray<double> ind(r.data(), r.size()), none, full;
      SetRVector(ind, none, none, db.m_valnRespSeq, db.m_valnRespType, full);
      R.ReplaceCol(j, full);
      const bool store = j >= flags.size() || flags[j] == 0;
      if (store) {
        CMatrix<double> third;
        ProcessPoint(X, R, third, int(j), 0, &counter, ids, int(j), obj, con);
      }
    }
    return failures;
  }

  static void UserGradients(CDB& db, const Problem& p, CMatrix<double>& X, CMatrix<double>& R,
                            std::valarray<int>& list) {
    std::vector<Vec> g(std::size_t(p.nresp), Vec(p.start.size(), 0.0));
    p.gradient(Column(db, X, 0), g);
    R = CMatrix<double>(uint32_t(list.size()), uint32_t(db.m_valnDVarSeq.size()));
    for (std::size_t r = 0; r < list.size(); ++r)
      for (std::size_t c = 0; c < db.m_valnDVarSeq.size(); ++c)
        if (db.m_valnDVarType[c] == kIndDVar)
          R.row(uint32_t(r))[c] = g[std::size_t(list[r])][std::size_t(db.m_valnDVarSeq[c])];
  }
};

// A test that runs in the folder of its study.
class InStudyFolder : public DirexTest {
protected:
  void SetUp() override {
    DirexTest::SetUp();
    m_old = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(m_old);
    DirexTest::TearDown();
  }

private:
  std::filesystem::path m_old;
};

} // namespace dirextest
