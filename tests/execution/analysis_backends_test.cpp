// The design evaluation through the back-ends, each the real one: Parallex
// started for a parallel request, synthetic responses in the embedded
// Python, an analysis written as a MATLAB function in Octave, an analysis
// on a remote host through a loopback SSH server.
#include "outside/evalkit/analysis_fixture.h"

#include <filesystem>
#include <sstream>

#include "backends/farcall/farcall_fixture.h"
#include "evalkit/Analysis.h"
#include "evalkit/RunCounts.h"
#include "evalkit/Synthetic.h"
#include "farcall/Farcall.h"
#include "matbridge/CMatBridge.h"
#include "methodhub/AnalysisGeneral.h"
#include "platform/platform_fixture.h"
#include "pybridge/PyBridge.h"
#include "support/test_support.h"

namespace {

using namespace evaltest;
namespace fs = std::filesystem;

const std::valarray<double> kA{1.0, 3.0, 2.0, 2.0};
const std::valarray<double> kB{1.0, 3.0, 2.0, 3.0};
const std::valarray<double> kC{1.0, 3.0, 2.0, 1.5};
const std::valarray<double> kFails{1.5, 3.0, 2.0, 2.0}; // X0 above 1.05

struct Stored {
  std::valarray<int> ids;
  std::vector<std::valarray<double>> x, r; // per stored point
  std::valarray<bool> failed;
};

class BackendTest : public AnalysisTest {
protected:
  // Evaluates the designs (all evaluation flags 0: every design is stored)
  // and reads back what was stored.
  Stored Evaluate(CMatrix<double> designs, bool parallel, bool allAtOnce = false) {
    std::valarray<int> flags(0, designs.cols()), ids;
    std::valarray<double> objectives, constraints, table;
    CMatrix<double> responses;
    std::string excluded;
    AnalysisGeneral(designs, parallel, allAtOnce, 4, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                    objectives, constraints, table, responses, 1, false, excluded);
    Stored s;
    s.ids = ids;
    s.failed = pDB->m_valbFailed;
    for (int id : ids) {
      CDPoint p(m_pod);
      p.TaskID = kTask;
      p.PointID = id;
      EXPECT_TRUE(p.GetObject()) << id;
      std::valarray<double> x, r;
      p.GetIndDV(x);
      p.GetIndResp(r);
      s.x.push_back(x);
      s.r.push_back(r);
    }
    return s;
  }
};

void ExpectSame(const Stored& a, const Stored& b) {
  ASSERT_EQ(a.ids.size(), b.ids.size());
  for (size_t i = 0; i < a.ids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.ids[i], b.ids[i]);
    EXPECT_EQ(a.failed[i], b.failed[i]);
    ASSERT_EQ(a.r[i].size(), b.r[i].size());
    for (size_t k = 0; k < a.r[i].size(); ++k) {
      EXPECT_EQ(a.x[i][k % a.x[i].size()], b.x[i][k % b.x[i].size()]);
      EXPECT_EQ(a.r[i][k], b.r[i][k]);
    }
  }
}

// A parallel request stores the same points as the serial one, failed
// points included (a program that exits non-zero fails its design in both,
// whatever it wrote); Parallex runs each point in a work directory of its
// own.
TEST_F(BackendTest, ParallelGivesTheSerialPoints) {
  const std::string dir = fs::path(MORV_PARALLEX).parent_path().string();
  const char* path = std::getenv("PATH");
  morvtest::EnvVar onPath("PATH", (dir + ":" + (path ? path : "")).c_str());
  const CMatrix<double> designs = Designs({kA, kB, kFails, kC});
  struct Case {
    std::string args;
    std::vector<bool> failed;
  } cases[] = {{HelperArgs("failabove", "1.05"), {false, false, true, false}},
               {HelperArgs("exit", "2"), {true, true, true, true}},
               {HelperArgs("word", "-nan"), {true, true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunWith(Helper(), c.args);
    const int before = nNumAnalyses;
    const Stored serial = Evaluate(designs, false);
    EXPECT_EQ(nNumAnalyses, before + 4);
    ASSERT_EQ(serial.failed.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(serial.failed[i], c.failed[i]) << i;

    RunWith(Helper(), c.args);
    const Stored parallel = Evaluate(designs, true);
    EXPECT_EQ(nNumAnalyses, before + 8);
    ExpectSame(serial, parallel);
    // A failed point's line says so; the others hold responses.
    std::istringstream lines(morvtest::ReadFile("resp_par.mef"));
    std::string line;
    for (size_t n = 0; std::getline(lines, line); ++n)
      EXPECT_EQ(line.rfind("***FAILED***", 0) == 0, c.failed[n]) << line;
  }
}

TEST_F(BackendTest, ParallexMissingIsAnError) {
  morvtest::EnvVar noPath("PATH", m_dir.path().c_str());
  RunWith(Helper(), HelperArgs("ok"));
  // Two designs: a parallel request of one is analysed serially.
  EXPECT_THROW(Evaluate(Designs({kA, kB}), true), CAnalysisErr);
}

// A synthetic response (F * X0) of the problem copy, defined by equation 9.
void AddSyntheticResponse(CDB& db, const std::string& body) {
  db.m_valnRespSeq = {1, 0, 0, 0};
  db.m_valnRespType = {kIndResp, kLinkResp, kIndResp, kSynResp};
  db.m_valdSResp = {0.0};
  db.m_valnRespSynRef = {9};
  db.m_mnRespSynSubj = {{0, 0}};
  db.m_mnRespSynType = {{kIndResp, kIndDVar}};
  db.m_mnRespSynLen = {{1, 1}};
  db.m_vnEqnIDs = {9};
  db.m_vstrEqnName = {"area"};
  db.m_vstrEqnArgs = {"w, h"};
  db.m_vstrEqnExpr = {body};
  db.m_Task.NumSynResp = 1;
}

TEST_F(BackendTest, SyntheticResponsesInTheEmbeddedPython) {
  CDB& db = RunWith(Helper(), "ok dvar.mef resp.mef 4 4");
  AddSyntheticResponse(db, "w*h");
  LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr);
  CMatrix<double> designs = Designs({kA});
  std::valarray<int> flags{0}, ids;
  std::valarray<double> objectives, constraints, table;
  CMatrix<double> responses;
  std::string excluded;
  AnalysisGeneral(designs, false, false, 1, 0, "dvar_par.mef", "resp_par.mef", flags, ids,
                  objectives, constraints, table, responses, 1, false, excluded);
  ASSERT_EQ(responses.rows(), 4u);
  EXPECT_DOUBLE_EQ(responses.row(3)[0], (8.0 + 2.0) * 1.0); // F * X0
  CDPoint p(m_pod);
  p.TaskID = kTask;
  p.PointID = ids[0];
  ASSERT_TRUE(p.GetObject());
  std::valarray<double> s;
  p.GetSynResp(s);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_DOUBLE_EQ(s[0], 10.0);
}

TEST_F(BackendTest, SyntheticFailuresStopTheRun) {
  struct Case {
    const char* body;
    bool refusedAtLoad;
    const char* reason; // in the evaluation's error text
  } cases[] = {{"__import__('os').system('touch injected')", true, ""},
               {"h.real", true, ""},
               {"open('x')", true, ""},
               {"w / (h - 1)", false, "ZeroDivisionError"}, // X0 is 1: division by zero
               // Float products overflow to inf without raising; inf - inf is nan.
               {"w * 1e308 * 1e308", false, "not finite"},
               {"w * 1e308 * 1e308 - w * 1e308 * 1e308", false, "not finite"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    CDB& db = RunWith(Helper(), "ok dvar.mef resp.mef 4 4");
    AddSyntheticResponse(db, c.body);
    if (c.refusedAtLoad) {
      EXPECT_THROW(LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr),
                   CSyntheticFuncErr);
      continue;
    }
    LoadPython(db.m_vstrEqnName, db.m_vstrEqnArgs, db.m_vstrEqnExpr);
    try {
      Evaluate(Designs({kA}), false);
      ADD_FAILURE() << "no exception";
    } catch (const CSyntheticFuncErr& e) {
      EXPECT_NE(std::string(e.what()).find("area"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(fs::exists("injected"));
}

// The analysis and the gradient program as MATLAB functions, evaluated by
// Octave in the run's engine session.
class MatlabTest : public BackendTest {
protected:
  void TearDown() override {
    try {
      CMatBridge::CloseMATLAB();
    } catch (...) {
    }
    BackendTest::TearDown();
  }
  void Open() {
    CMatBridge::OpenMATLAB();
    std::string dir = m_dir.path().string(), output;
    CMatBridge::PathMATLAB(dir, output);
  }
};

TEST_F(MatlabTest, FunctionsTable) {
  MORV_REQUIRE_OCTAVE();
  morvtest::WriteFile("good.m", "function r = good(x)\n  r = [sum(x), sum(x) + 1, sum(x) + 2];\nend\n");
  morvtest::WriteFile("column.m", "function r = column(x)\n  r = [sum(x); sum(x) + 1; sum(x) + 2];\nend\n");
  morvtest::WriteFile("short.m", "function r = short(x)\n  r = [sum(x), 1];\nend\n");
  morvtest::WriteFile("broken.m", "function r = broken(x)\n  error('no result for %f', x(1));\nend\n");
  morvtest::WriteFile("grads.m", "function g = grads(x)\n  g = [x, 2 * x];\nend\n");
  morvtest::WriteFile("notfinite.m", "function r = notfinite(x)\n  r = [sum(x), NaN, sum(x) + 2];\nend\n");
  struct Case {
    const char* program;
    bool failed;
  } cases[] = {{"good.m", false}, {"column.m", false}, {"short.m", true}, {"broken.m", true},
               {"not a name.m", true}, {"notfinite.m", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    RunWith(m_dir.file(c.program), "");
    Open();
    const Stored s = Evaluate(Designs({kA}), false);
    ASSERT_EQ(s.failed.size(), 1u);
    EXPECT_EQ(s.failed[0], c.failed);
    if (!c.failed) {
      EXPECT_EQ(s.r[0][0], 8.0 + 2.0); // F
      EXPECT_EQ(s.r[0][1], 8.0);       // G
    }
    CMatBridge::CloseMATLAB();
  }
  // A parallel run evaluates MATLAB functions in the engine session too.
  RunWith(m_dir.file("good.m"), "");
  Open();
  const Stored s = Evaluate(Designs({kA, kB}), true);
  EXPECT_FALSE(s.failed[0] || s.failed[1]);
  EXPECT_EQ(s.r[1][0], 9.0 + 2.0);
  EXPECT_FALSE(fs::exists("dvar_par.mef"));
  CMatrix<double> x = Designs({kA}), g;
  std::valarray<int> requested{1};
  Gradients(x, g, requested, "gdvar.mef", "gresp.mef", m_dir.file("grads.m"), "");
  ASSERT_EQ(g.cols(), 4u);
  for (uint32_t j = 0; j < 4; ++j)
    EXPECT_EQ(g.row(0)[j], 2.0 * kA[j]);
}

TEST_F(MatlabTest, NoEngineSessionIsAnError) {
  RunWith(m_dir.file("good.m"), "");
  EXPECT_THROW(Evaluate(Designs({kA}), false), CNullPtr);
}

// The analysis runs on the remote host through the task's templates; a
// failure there is a failed design.
TEST_F(BackendTest, RemoteAnalysis) {
  MORV_REQUIRE_SSHD();
  morvtest::SshServer server;
  struct Case {
    std::string args;
    bool failed;
  } cases[] = {{HelperArgs("ok"), false},
               {HelperArgs("exit", "3"), true},
               {HelperArgs("none"), true},
               {HelperArgs("word", "-nan"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CDB& db = RunWith(Helper(), c.args);
    db.m_Task.RunRemoteFlag = 1;
    db.m_Task.ConnectTemplate = morvtest::kConnectTemplate;
    db.m_Task.CopyToTemplate = morvtest::kCopyToTemplate;
    db.m_Task.CopyFromTemplate = morvtest::kCopyFromTemplate;
    db.m_Task.RemoteUser = morvtest::UserName();
    db.m_Task.RemoteHost = morvtest::SshServer::kHost;
    db.m_Task.RemoteDir = (server.Remote() / "run").string();
    db.m_Task.RemoteTimeout = 60;
    const Stored s = Evaluate(Designs({kA}), false);
    EXPECT_EQ(s.failed[0], c.failed);
    if (!c.failed) {
      EXPECT_EQ(s.r[0][0], 10.0);
    }
  }
}

TEST_F(BackendTest, RemoteValuesWithShellSyntaxAreRefused) {
  CDB& db = RunWith(Helper(), HelperArgs("ok"));
  db.m_Task.RunRemoteFlag = 1;
  db.m_Task.ConnectTemplate = morvtest::kConnectTemplate;
  db.m_Task.CopyToTemplate = morvtest::kCopyToTemplate;
  db.m_Task.CopyFromTemplate = morvtest::kCopyFromTemplate;
  db.m_Task.RemoteUser = "-oProxyCommand=touch injected";
  db.m_Task.RemoteHost = "morvhost";
  db.m_Task.RemoteDir = "/tmp/x";
  EXPECT_THROW(Evaluate(Designs({kA}), false), CRemoteValueErr);
  EXPECT_FALSE(fs::exists("injected"));
}

} // namespace
