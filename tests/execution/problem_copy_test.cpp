// The problem copy CDB built from stored tasks of every type: its dump, what
// it hands the gradient optimizer (parameters, sense, method, print level,
// work arrays sized by the storage query) and its failures.
#include <cfloat>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kep.h"
#include "execution/execution_fixture.h"
#include "foundation/journal_fixture.h"
#include "runstore/CKEPErr.h"
#include "tables/CDVar.h"
#include "tables/tables_fixture.h"
#include "results/CDPoint.h"
#include "tasks/CTask.h"

namespace {

using exectest::RunTest;
using exectest::TaskSpec;

class ProblemCopy : public RunTest {};

TEST_F(ProblemCopy, DumpOfEveryTaskType) {
  struct Case {
    int type;
    const char* golden;
  };
  const Case cases[] = {{kDGOTask, "execution/problem_copy_dgo.txt"},
                        {kRSATask, "execution/problem_copy_rsa.txt"},
                        {kDOETask, "execution/problem_copy_doe.txt"},
                        {kNGOTask, "execution/problem_copy_ngo.txt"},
                        {kANLTask, "execution/problem_copy_anl.txt"}};
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TaskSpec spec;
    spec.type = c.type;
    spec.rich = true;
    CDB& db = Run(task++, spec);
    const std::string text = tablestest::Captured([&](FILE* f) { db.Dump(f); });
    EXPECT_TRUE(morvtest::MatchesGolden(c.golden, text));
  }
}

// A plain study leaves out every block of a kind it lacks: no synthetic
// variable, set, equation or random list, no constraint block without
// constraints, and never-analysed responses as the counted zeros.
TEST_F(ProblemCopy, DumpLeavesOutWhatTheTaskLacks) {
  TaskSpec spec;
  spec.constraints = false;
  spec.responses = false;
  CDB& db = Run(1, spec);
  const std::string text = tablestest::Captured([&](FILE* f) { db.Dump(f); });
  EXPECT_TRUE(morvtest::MatchesGolden("execution/problem_copy_plain.txt", text));
}

TEST_F(ProblemCopy, StartingDesignAndCountedZeros) {
  TaskSpec spec;
  spec.responses = false;
  CDB& db = Run(3, spec);
  EXPECT_EQ(db.m_Task.TaskID, 3);
  EXPECT_EQ(db.m_nDebug, 0);
  ASSERT_EQ(db.m_valdIDVar.size(), 2u);
  EXPECT_EQ(db.m_valdIDVar[1], 2.0);
  EXPECT_EQ(db.m_valdCDVar[0], 3.0);
  // Never analysed: the three response kinds have their counted lengths of 0.0.
  ASSERT_EQ(db.m_valdIResp.size(), 2u);
  EXPECT_EQ(db.m_valdIResp[0], 0.0);
  EXPECT_EQ(db.m_valdLResp.size(), 1u);
  EXPECT_EQ(db.m_valdSResp.size(), 0u);
  // The parallel lists and the constraint values.
  EXPECT_EQ(db.m_mnDVarLinkSubj.size(), db.m_valnDVarLinkRef.size());
  EXPECT_EQ(db.m_mnRespLinkType.size(), db.m_valnRespLinkRef.size());
  EXPECT_EQ(db.m_valdConsValue.size(), 2u);
  EXPECT_EQ(db.m_mdLinkCoef.size(), 2u);
  EXPECT_TRUE(db.m_vstrEqnName.empty());
  EXPECT_FALSE(db.IsDiscrete());
  for (auto* list : {&db.m_vnActIndResp, &db.m_vnActLinkDVar, &db.m_vnActSynResp})
    EXPECT_TRUE(list->empty());
  EXPECT_EQ(db.m_valbFailed.size(), 0u);
}

TEST_F(ProblemCopy, OptimizerSettingsByTaskType) {
  struct Case {
    TaskSpec spec;
    int minimize, print, method;
    bool sized;
  };
  auto spec = [](int type, int minimize, bool constraints, int print) {
    TaskSpec s;
    s.type = type;
    s.minimize = minimize;
    s.constraints = constraints;
    s.print = print;
    s.consMethod = kOptSQP;
    s.unconsMethod = kOptFR;
    return s;
  };
  const Case cases[] = {
      {spec(kDGOTask, 1, true, 0), 0, 0, kOptSQP, true},
      {spec(kDGOTask, 0, false, 3), 1, 7, kOptFR, true},
      {spec(kRSATask, 1, false, 1), 0, 7, kOptFR, true},
      {spec(kRSATask, 0, true, 0), 1, 0, kOptSQP, true},
      {spec(kNGOTask, 0, true, 5), 1, 0, 0, true},
      {spec(kNGOTask, 1, true, 5), 0, 0, 0, true},
      {spec(kDOETask, 1, true, 5), 1, 0, 0, false},
      {spec(kANLTask, 1, true, 5), 1, 0, 0, false},
  };
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("task type " + std::to_string(c.spec.type) + ", case " + std::to_string(task));
    CDB& db = Run(task++, c.spec);
    EXPECT_EQ(db.GetKEPMinimize(), c.minimize);
    EXPECT_EQ(db.GetKEPPrint(), c.print);
    EXPECT_EQ(db.GetKEPMethod(), c.method);
    ASSERT_EQ(db.m_vdRPRM.size(), 20u);
    ASSERT_EQ(db.m_vnIPRM.size(), 20u);
    EXPECT_EQ(db.m_vnIPRM[0], 1); // IGRAD: the module supplies gradients
    EXPECT_EQ(db.m_valdWK.size() > 0, c.sized);
    EXPECT_EQ(db.m_valnIWK.size() > 0, c.sized);
    if (c.spec.type == kDOETask || c.spec.type == kANLTask || c.spec.type == kNGOTask) {
      for (int k = 0; k < 20; ++k) EXPECT_EQ(db.m_vdRPRM[std::size_t(k)], 0.0) << k;
      for (int k = 1; k < 20; ++k) {
        if (k != 5 && k != 14 && k != 15) {
          EXPECT_EQ(db.m_vnIPRM[std::size_t(k)], 0) << k;
        }
      }
    }
  }
}

// The gradient control's parameters in the optimizer's slots; the penalty
// settings reach RPRM(14..17) only for the large-scale method, for which
// the other methods read RPRM(14) as their push-off factor.
TEST_F(ProblemCopy, GradientParametersInTheirSlots) {
  for (int method : {kOptMMFD, kOptMAXKEP}) {
    SCOPED_TRACE(method);
    TaskSpec s;
    s.consMethod = method;
    CDB& db = Run(method + 1, s);
    const CDGOControl& c = db.m_Task.m_DGOControl;
    const double reals[] = {c.CT,  c.CTMIN, c.DABOBJ, c.DELOBJ, c.DOBJ1,  c.DOBJ2, c.DX1,
                            c.DX2, c.FDCH,  c.FDCHM,  c.RMVLMZ, c.DABSTR, c.DELSTR};
    for (int k = 0; k < 13; ++k) EXPECT_EQ(db.m_vdRPRM[std::size_t(k)], reals[k]) << k;
    const double penalties[] = {c.PENALT, c.PMULT, c.PENLTD, c.PMULTD};
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(db.m_vdRPRM[std::size_t(13 + k)], method == kOptMAXKEP ? penalties[k] : 0.0);
    const long ints[] = {c.ISCAL, c.ITMAX, c.ITRMOP, 6, -1, c.IGMAX, c.JTMAX, c.ITRMST,
                         c.JPRINT, c.IPRNT1, c.IPRNT2};
    for (int k = 0; k < 11; ++k) {
      if (k != 4) { // IPRM(6), NGMAX, comes back from the storage query
        EXPECT_EQ(db.m_vnIPRM[std::size_t(k + 1)], ints[k]) << k + 2;
      }
    }
  }
}

// The work arrays have the desired lengths the storage query gives for the
// task's problem: NCON is the constraints plus the module's failed-analysis
// constraint, except for response-surface tasks; IPRM(6), (15) and (16) take
// what the query returned and the discrete flag.
TEST_F(ProblemCopy, WorkArraysFromTheStorageQuery) {
  struct Case {
    int type;
    int method;
    bool rich; // X1 discrete
    int extra; // constraints the optimizer gets beyond the task's
  };
  const Case cases[] = {{kDGOTask, kOptMMFD, false, 1},
                        {kDGOTask, kOptSQP, true, 1},
                        {kDGOTask, kOptMAXKEP, true, 1},
                        {kRSATask, kOptSLP, false, 0}};
  int task = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(task));
    TaskSpec s;
    s.type = c.type;
    s.consMethod = c.method;
    s.rich = c.rich;
    CDB& db = Run(task++, s);
    int ndv = 2, ncon = 2 + c.extra, method = c.method, nrwk = 0, wkmin = 0, wkdes = 0, wkmax = 0,
        niwk = 0, nstore = 0, ngmax = 0, maxint = 0, spare = 0, flag = 0;
    double xl[2] = {0.0, 0.5}, xu[2] = {10.0, 8.0};
    kepstr_(&ndv, &ncon, &method, &nrwk, &wkmin, &wkdes, &wkmax, &niwk, &nstore, &ngmax, xl, xu,
            &maxint, &spare, &flag);
    ASSERT_EQ(flag, 0);
    EXPECT_EQ(db.m_valdWK.size(), std::size_t(wkdes));
    EXPECT_EQ(db.m_valnIWK.size(), std::size_t(niwk));
    EXPECT_EQ(db.m_vnIPRM[5], ngmax);
    EXPECT_EQ(db.m_vnIPRM[14], nstore);
    EXPECT_EQ(db.m_vnIPRM[15], c.rich ? 1 : 0);
    EXPECT_EQ(db.IsDiscrete(), c.rich);
  }
}

TEST_F(ProblemCopy, ProgramKinds) {
  struct Case {
    const char* program;
    bool matlab, excel;
  };
  const Case cases[] = {{"solve.m", true, false}, {".m", true, false},  {"m", false, false},
                        {"solve.M", false, false}, {"book.mxl", false, true}, {".mxl", false, true},
                        {"book.MXL", false, false}, {"mxl", false, false}};
  StoreTask(m_pod, 1, TaskSpec());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    CTask t(m_pod);
    t.TaskID = 1;
    ASSERT_TRUE(t.GetObject());
    t.AnalysisProgram = c.program;
    t.PutObject();
    CDB db(1, 0);
    EXPECT_EQ(db.IsMATLAB(), c.matlab);
    EXPECT_EQ(db.IsExcel(), c.excel);
  }
}

// A problem too large for the optimizer's integer storage arithmetic: a
// response-surface task of 70000 unconstrained variables (the BFGS matrix
// alone passes 2000000000 words).
TEST_F(ProblemCopy, StorageQueryFailureThrowsCKEPErr) {
  TaskSpec s;
  s.type = kRSATask;
  s.constraints = false;
  StoreTask(m_pod, 1, s);
  const std::vector<double> many(70000, 1.0);
  CDVar vars(m_pod);
  vars.TaskID = 1;
  ASSERT_TRUE(vars.GetObject());
  vars.SetLower(std::vector<double>(70000, 0.0));
  vars.SetUpper(std::vector<double>(70000, 2.0));
  vars.PutObject();
  CDPoint start(m_pod);
  start.TaskID = 1;
  start.PointID = 0;
  ASSERT_TRUE(start.GetObject());
  start.SetIndDV(many);
  start.PutObject();

  morvtest::LogCapture log;
  EXPECT_THROW(pDB = new CDB(1, 0), CKEPErr);
  EXPECT_EQ(pDB, nullptr);
  const std::string text = morvtest::MaskTimes(log.text());
  EXPECT_NE(text.find("\nERROR: (TIME) Allocating memory for KEP (MAXKEP) working arrays.\n"
                      "     Required KEP (MAXKEP) storage ("),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" double words) equals or exceeds 2000000000 ... STOP\n"), std::string::npos);
  EXPECT_NE(text.find("EXCEPTION: (TIME) KEPErr in runstore/CDB.cpp"), std::string::npos);
  // Every step it passed through logs it once more.
  EXPECT_NE(text.find("EXCEPTION:     (TIME) KEPErr in runstore/CDB.cpp"), std::string::npos);
}

TEST_F(ProblemCopy, MissingRecordsAndBadTaskType) {
  struct Case {
    const char* what;
    void (*damage)(POD*);
    bool invalidType;
  };
  const Case cases[] = {
      {"no task", [](POD* pod) { CTask t(pod); t.TaskID = 1; t.RemoveObject(); }, false},
      {"no point 0", [](POD* pod) { CDPoint p(pod); p.TaskID = 1; p.PointID = 0; p.RemoveObject(); }, false},
      {"no design-variable table", [](POD* pod) { CDVar v(pod); v.TaskID = 1; v.RemoveObject(); }, false},
      {"no objective table", [](POD* pod) { CDObj o(pod); o.TaskID = 1; o.RemoveObject(); }, false},
      {"task type 7",
       [](POD* pod) {
         CTask t(pod);
         t.TaskID = 1;
         t.GetObject();
         t.TaskType = 7;
         t.PutObject();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreTask(m_pod, 1, TaskSpec());
    c.damage(m_pod);
    if (c.invalidType)
      EXPECT_THROW(pDB = new CDB(1, 0), CInvalidType);
    else
      EXPECT_THROW(pDB = new CDB(1, 0), CGetObject);
    EXPECT_EQ(pDB, nullptr);
  }
  // The optional tables may be missing: their members stay empty.
  StoreTask(m_pod, 2, TaskSpec());
  CDLink links(m_pod);
  links.TaskID = 2;
  ASSERT_TRUE(links.RemoveObject());
  CDB db(2, 0);
  EXPECT_TRUE(db.m_vnLinkIDs.empty());
  EXPECT_TRUE(db.m_mdLinkCoef.empty());
}

TEST_F(ProblemCopy, NoDatabase) {
  CloseDatabase();
  EXPECT_THROW(CDB(1, 0), CNullPtr);
  OpenDatabase(m_dir.file("study"));
}

TEST_F(ProblemCopy, DebugLevelThreeDumpsTheRecordsItLoads) {
  StoreTask(m_pod, 1, TaskSpec());
  morvtest::LogCapture log;
  CDB db(1, 3);
  const std::string text = log.text();
  for (const char* title : {"DESIGN TASK CONTROL INFORMATION", "DESIGN POINT 0", "DESIGN CONSTRAINT INFORMATION",
                            "DESIGN OBJECTIVE INFORMATION", "LINK INFORMATION"})
    EXPECT_NE(text.find(title), std::string::npos) << title;
}

TEST(RunStoreValues, StartValuesAndVersion) {
  int major = 0, minor = 0, build = -1;
  GetDBVersion(&major, &minor, &build);
  EXPECT_EQ(major, 6);
  EXPECT_EQ(minor, 21);
  EXPECT_EQ(build, 0);
  EXPECT_FALSE(CDB::m_bIsAPI);
  EXPECT_EQ(CDB::m_nGradsCalc, -2);
  EXPECT_EQ(CDB::m_valdPerturbExport.size(), 0u);
  EXPECT_FALSE(CDB::m_bIsRestartForDGOMeanValue);
  EXPECT_STREQ(CKEPErr(nullptr, 0).what(), "KEPErr");
}

} // namespace
