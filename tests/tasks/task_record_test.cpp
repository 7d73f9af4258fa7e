// The task record: round trip, the version gates of the current layout, the
// legacy layouts of versions 1 to 8, copies, and turning a task back into
// the design control.
#include <functional>
#include <regex>

#include "tasks/CDesignControl.h"
#include "tasks/CTask.h"
#include "support/legacy_writer.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

using morvtest::RecordBytes;
using TaskRecord = morvtest::SessionTest;

namespace {

std::vector<int> Vec(const std::valarray<int>& a) { return std::vector<int>(std::begin(a), std::end(a)); }
std::vector<int> AnalyzeFlags(const CTask& t) {
  std::valarray<int> a;
  t.GetAnalyzeFlags(a);
  return Vec(a);
}
std::vector<int> LockedFlags(const CTask& t) {
  std::valarray<int> a;
  t.GetLockedFlags(a);
  return Vec(a);
}
std::vector<int> ChildTasks(const CTask& t) {
  std::vector<int> v;
  t.GetChildTasks(v);
  return v;
}
std::vector<int> CombChildTasks(const CTask& t) {
  std::vector<int> v;
  t.GetCombChildTasks(v);
  return v;
}

// A task whose every field differs from its default.
void FillTask(CTask& t, int id) {
  t.TaskID = id;
  t.TaskType = 3;
  t.Title = "wing box";
  t.AnalysisProgram = "solve.sh";
  t.LinkToUserRoutine = 1;
  t.UseApproximations = 1;
  t.ApproxFromTask = 7;
  t.ProgramArguments = "-q deck.dat";
  t.DVTransferFile = "x.in";
  t.RespTransferFile = "y.out";
  t.RunRemoteFlag = 1;
  t.ConnectTemplate = "ssh ${RMT_HOST} \"${COMMAND}\"";
  t.CopyToTemplate = "scp ${FILE} ${RMT_HOST}:";
  t.CopyFromTemplate = "scp ${RMT_HOST}:${FILE} .";
  t.RemoteUser = "ana";
  t.RemoteHost = "cluster";
  t.RemoteDir = "/scratch";
  t.RemoteTimeout = 600;
  t.m_DGOControl.MultiPoint = 1;
  t.m_DGOControl.SkipIterCnt = 4;
  t.m_DGOControl.UsrGradLinkFlag = 1;
  t.m_DGOControl.GradIn = "g.in";
  t.m_RSAControl.PValueEnter = 0.2;
  t.m_DOEControl.Options[14] = 77;
  t.m_NGOControl.RandSize = 40;
  t.m_NGOControl.RandomSeed = 0.75;
  t.m_NGOControl.InitDOE = 11;
  t.m_ANLControl.RBOSimSaveFlag = 1;
  t.m_ANLControl.RBOFixedSeedFlag = 0;
  t.SetAnalyzeFlags(std::vector<int>{1, 0, 1});
  t.SetLockedFlags({0, 1, 1});
  int n = 1;
  for (vbUINT32* c : {&t.NumIndDV, &t.NumLinkDV, &t.NumSynDV, &t.NumConstDV, &t.NumIndResp,
                      &t.NumLinkResp, &t.NumSynResp, &t.NumConstraints, &t.NumObjectives,
                      &t.NumLinkSpecs, &t.NumSynSpecs, &t.NumDiscreteSets, &t.NumUserPoints,
                      &t.NumRandomDV, &t.NumRandomResp})
    *c = static_cast<unsigned long>(n++);
  t.CreateTime = "Thu Dec 17 05:40:26 2026";
  t.ParentTask = 2;
  t.CombParentTask = 5;
  t.AddChildTask(8);
  t.AddChildTask(9);
}

// Each field of the task record, with the first record version that holds
// it (1: every version) and how to compare it.
struct Field {
  const char* name;
  int since;
  std::function<bool(const CTask&, const CTask&)> same;
};

template <class M> Field F(const char* name, int since, M CTask::*m) {
  return {name, since, [m](const CTask& a, const CTask& b) { return a.*m == b.*m; }};
}
template <class G> Field L(const char* name, int since, G get) {
  return {name, since, [get](const CTask& a, const CTask& b) { return get(a) == get(b); }};
}

const std::vector<Field>& TaskFields() {
  static const std::vector<Field> fields = {
      F("TaskID", 1, &CTask::TaskID),
      F("TaskType", 1, &CTask::TaskType),
      F("Title", 1, &CTask::Title),
      F("AnalysisProgram", 1, &CTask::AnalysisProgram),
      F("LinkToUserRoutine", 11, &CTask::LinkToUserRoutine),
      F("UseApproximations", 19, &CTask::UseApproximations),
      F("ApproxFromTask", 19, &CTask::ApproxFromTask),
      F("ProgramArguments", 1, &CTask::ProgramArguments),
      F("DVTransferFile", 1, &CTask::DVTransferFile),
      F("RespTransferFile", 1, &CTask::RespTransferFile),
      F("RunRemoteFlag", 12, &CTask::RunRemoteFlag),
      F("ConnectTemplate", 12, &CTask::ConnectTemplate),
      F("CopyToTemplate", 12, &CTask::CopyToTemplate),
      F("CopyFromTemplate", 12, &CTask::CopyFromTemplate),
      F("RemoteUser", 12, &CTask::RemoteUser),
      F("RemoteHost", 12, &CTask::RemoteHost),
      F("RemoteDir", 12, &CTask::RemoteDir),
      F("RemoteTimeout", 13, &CTask::RemoteTimeout),
      L("UsrGradLinkFlag", 11, [](const CTask& t) { return long(t.m_DGOControl.UsrGradLinkFlag); }),
      L("SkipIterCnt", 14, [](const CTask& t) { return long(t.m_DGOControl.SkipIterCnt); }),
      L("MultiPoint", 17, [](const CTask& t) { return long(t.m_DGOControl.MultiPoint); }),
      L("GradIn", 1, [](const CTask& t) { return t.m_DGOControl.GradIn; }),
      L("PValueEnter", 22, [](const CTask& t) { return double(t.m_RSAControl.PValueEnter); }),
      L("Options", 1, [](const CTask& t) { return long(t.m_DOEControl.Options[14]); }),
      L("RandSize", 16, [](const CTask& t) { return long(t.m_NGOControl.RandSize); }),
      L("RandomSeed", 20, [](const CTask& t) { return double(t.m_NGOControl.RandomSeed); }),
      L("InitDOE", 16, [](const CTask& t) { return long(t.m_NGOControl.InitDOE); }),
      L("RBOSimSaveFlag", 15, [](const CTask& t) { return long(t.m_ANLControl.RBOSimSaveFlag); }),
      L("RBOFixedSeedFlag", 18, [](const CTask& t) { return long(t.m_ANLControl.RBOFixedSeedFlag); }),
      L("AnalyzeFlags", 1, AnalyzeFlags),
      L("LockedFlags", 1, LockedFlags),
      F("NumIndDV", 1, &CTask::NumIndDV),
      F("NumLinkDV", 1, &CTask::NumLinkDV),
      F("NumSynDV", 1, &CTask::NumSynDV),
      F("NumConstDV", 1, &CTask::NumConstDV),
      F("NumIndResp", 1, &CTask::NumIndResp),
      F("NumLinkResp", 1, &CTask::NumLinkResp),
      F("NumSynResp", 1, &CTask::NumSynResp),
      F("NumConstraints", 1, &CTask::NumConstraints),
      F("NumObjectives", 1, &CTask::NumObjectives),
      F("NumLinkSpecs", 1, &CTask::NumLinkSpecs),
      F("NumSynSpecs", 1, &CTask::NumSynSpecs),
      F("NumDiscreteSets", 1, &CTask::NumDiscreteSets),
      F("NumUserPoints", 1, &CTask::NumUserPoints),
      F("NumRandomDV", 10, &CTask::NumRandomDV),
      F("NumRandomResp", 10, &CTask::NumRandomResp),
      F("CreateTime", 1, &CTask::CreateTime),
      F("ParentTask", 1, &CTask::ParentTask),
      F("CombParentTask", 20, &CTask::CombParentTask),
      L("ChildTasks", 1, ChildTasks),
      L("CombChildTasks", 21, CombChildTasks),
  };
  return fields;
}

// Every field of `got` equals `held`'s when version holds it, else `absent`'s.
void ExpectFields(const CTask& got, const CTask& held, const CTask& absent, int version) {
  for (const Field& f : TaskFields()) {
    const bool holds = version >= f.since;
    EXPECT_TRUE(f.same(got, holds ? held : absent))
        << f.name << (holds ? " read from" : " not held by") << " version " << version;
  }
}

// Writes a method-control block as a task record of the given version holds
// it (each block gates its own fields by the owner's version).
class TaskBlockBytes {
public:
  static constexpr bool kReading = false;
  TaskBlockBytes(RecordBytes& b, int version) : m_b(b), m_v(version) {}
  bool After(int task, int) const { return m_v > task; }
  void operator()(const vbINT32& x) { m_b.Int(static_cast<std::int32_t>(long(x))); }
  void operator()(const vbFLOAT64& x) { m_b.Real(double(x)); }
  void operator()(const std::string& s) { m_b.Str(s); }
  void operator()(const std::vector<vbINT32>& list) {
    m_b.Count(static_cast<std::uint32_t>(list.size()));
    for (const vbINT32& x : list) (*this)(x);
  }
  template <class B> void Block(B& b) { b.Fields(*this); }

private:
  RecordBytes& m_b;
  int m_v;
};

RecordBytes& Ints(RecordBytes& b, const std::vector<int>& v) {
  b.Count(static_cast<std::uint32_t>(v.size()));
  for (int x : v) b.Int(x);
  return b;
}

// The body of task t in the current layout as a record of version v
// (9 to 22) holds it, written field by field.
RecordBytes CurrentBody(CTask& t, int v) {
  RecordBytes b;
  b.Int(t.TaskID).Int(t.TaskType).Str(t.Title).Str(t.AnalysisProgram);
  if (v > 10) b.Int(t.LinkToUserRoutine);
  if (v > 18) b.Int(t.UseApproximations).Int(t.ApproxFromTask);
  b.Str(t.ProgramArguments).Str(t.DVTransferFile).Str(t.RespTransferFile);
  if (v > 11) {
    b.Int(t.RunRemoteFlag);
    for (const std::string* s : {&t.ConnectTemplate, &t.CopyToTemplate, &t.CopyFromTemplate,
                                 &t.RemoteUser, &t.RemoteHost, &t.RemoteDir})
      b.Str(*s);
  }
  if (v > 12) b.Int(t.RemoteTimeout);
  TaskBlockBytes blocks(b, v);
  blocks.Block(t.m_DGOControl);
  blocks.Block(t.m_RSAControl);
  blocks.Block(t.m_DOEControl);
  blocks.Block(t.m_NGOControl);
  blocks.Block(t.m_ANLControl);
  Ints(b, AnalyzeFlags(t));
  Ints(b, LockedFlags(t));
  for (const vbUINT32* c : {&t.NumIndDV, &t.NumLinkDV, &t.NumSynDV, &t.NumConstDV, &t.NumIndResp,
                            &t.NumLinkResp, &t.NumSynResp, &t.NumConstraints, &t.NumObjectives,
                            &t.NumLinkSpecs, &t.NumSynSpecs, &t.NumDiscreteSets, &t.NumUserPoints})
    b.Count(static_cast<std::uint32_t>((unsigned long)(*c)));
  if (v > 9) b.Count((unsigned long)(t.NumRandomDV)).Count((unsigned long)(t.NumRandomResp));
  b.Str(t.CreateTime).Int(t.ParentTask);
  if (v > 19) b.Int(t.CombParentTask);
  Ints(b, ChildTasks(t));
  if (v > 20) Ints(b, CombChildTasks(t));
  return b;
}

} // namespace

TEST_F(TaskRecord, DefaultsAndRoundTrip) {
  CTask fresh(m_pod);
  EXPECT_EQ(long(fresh.TaskID), 0);
  EXPECT_EQ(fresh.AnalysisProgram, "analyze.exe");
  EXPECT_EQ(fresh.DVTransferFile, "dvar.mef");
  EXPECT_EQ(fresh.RespTransferFile, "resp.mef");
  EXPECT_EQ(fresh.ConnectTemplate, "ssh ${RMT_HOST} -x -l ${USER} \"${COMMAND}\"");
  EXPECT_EQ(fresh.CopyToTemplate, "scp -r ${FILE} ${USER}@${RMT_HOST}:${RMT_DIR}");
  EXPECT_EQ(fresh.CopyFromTemplate, "scp -r ${USER}@${RMT_HOST}:${RMT_DIR}${FILE} .");
  EXPECT_EQ(fresh.RemoteUser, "user");
  EXPECT_EQ(fresh.RemoteHost, "host");
  EXPECT_EQ(fresh.RemoteDir, "rmtdir");
  EXPECT_EQ(long(fresh.RemoteTimeout), -1);
  EXPECT_TRUE(AnalyzeFlags(fresh).empty());
  EXPECT_EQ(CTask::m_nTASK_ID, vbINT32(3000));
  EXPECT_EQ(fresh.GetVBClassIndex(), 2);
  EXPECT_EQ(fresh.GetVBClassVer(), 22);

  // The defaults themselves survive a round trip (empty lists, templates
  // with their placeholders), and so does a task with every field changed.
  fresh.TaskID = 1;
  CTask full(m_pod);
  FillTask(full, 2);
  for (CTask* stored : {&fresh, &full}) {
    stored->PutObject();
    CTask back(m_pod);
    back.TaskID = stored->TaskID;
    ASSERT_TRUE(back.GetObject());
    ExpectFields(back, *stored, *stored, CTask::m_nTASK_VER);
    EXPECT_EQ(back.ObjectLength(), stored->ObjectLength());
  }
  char key[64];
  EXPECT_STREQ(full.MakeKey(key), "          2");

  // The stored length: version word, 7 int32, 12 strings, the blocks, four
  // counted lists, 15 counts and the two parent IDs.
  unsigned strings = 0;
  for (const std::string* s :
       {&full.Title, &full.AnalysisProgram, &full.ProgramArguments, &full.DVTransferFile,
        &full.RespTransferFile, &full.ConnectTemplate, &full.CopyToTemplate,
        &full.CopyFromTemplate, &full.RemoteUser, &full.RemoteHost, &full.RemoteDir,
        &full.CreateTime})
    strings += 4 + static_cast<unsigned>(s->size());
  const unsigned blocks = full.m_DGOControl.ObjectLength() + full.m_RSAControl.ObjectLength() +
                          full.m_DOEControl.ObjectLength() + full.m_NGOControl.ObjectLength() +
                          full.m_ANLControl.ObjectLength();
  EXPECT_EQ(full.ObjectLength(), 4 + 28 + strings + blocks + (4 + 12) + (4 + 12) + 60 + 8 +
                                     (4 + 8) + 4);

  for (int id : {0, -3}) {
    CTask bad(m_pod);
    bad.TaskID = id;
    EXPECT_FALSE(bad.CheckKey()) << id;
    EXPECT_THROW(bad.PutObject(), CInvalidKey) << id;
  }
}

TEST_F(TaskRecord, CurrentLayoutVersions) {
  CTask source(m_pod);
  FillTask(source, 4);
  const CTask defaults(m_pod);
  for (int v : {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9}) {
    SCOPED_TRACE(v);
    morvtest::StoreRecord(m_pod, registry::CTask, v, {4, 0, 0}, CurrentBody(source, v));
    CTask got(m_pod);
    got.TaskID = 4;
    ASSERT_TRUE(got.GetObject());
    ExpectFields(got, source, defaults, v);

    // Stored again it takes the newest layout and reads back equal.
    got.PutObject();
    CTask again(m_pod);
    again.TaskID = 4;
    ASSERT_TRUE(again.GetObject());
    ExpectFields(again, got, got, CTask::m_nTASK_VER);
  }
}

namespace {
// The method settings of a legacy task record of the given version, then the
// legacy tail. Distinct values throughout, so a misplaced item shows.
RecordBytes LegacyBody(int version, int type, int methodCode, int gradFlag, int doeMethod,
                       int dOptimal) {
  RecordBytes b;
  b.Int(6).Int(type);
  if (type >= 0 && type <= 3) {
    b.Int(methodCode);
    b.Str("old task").Str("old.exe").Str("-v").Str("d.in").Str("r.out");
    b.Int(3).Int(0).Real(-0.04).Real(0.005).Real(0.0011).Real(0.0022);  // print .. DABOBJ
    b.Int(1).Int(41).Int(42).Int(43).Int(44);                           // ISCAL .. ITRMST
    if (version >= 6) b.Int(99).Real(2.5).Real(3.5).Real(4.5).Real(5.5); // dropped int, penalties
    b.Int(gradFlag).Real(0.015).Real(0.025);                            // gradient flag, FDCH, FDCHM
    if (version >= 4) b.Str("ge").Str("gc").Str("gi").Str("go");        // gradient program
    b.Int(12).Int(24).Int(6);                                           // point counts, iterations
    for (double x : {0.31, 0.32, 0.33, 0.34, 0.35, 0.36}) b.Real(x);    // move limits
    for (double x : {0.41, 0.42, 0.43, 0.44}) b.Real(x);                // convergence tolerances
    b.Int(doeMethod).Int(55).Int(2).Int(1).Int(4).Int(dOptimal);        // experiment and model codes
    b.Ints({1, 1, 0, 1});                                               // analyse flags
    if (version >= 5) b.Ints({0, 1, 0, 0});                             // locked flags
    if (version >= 7) b.Int(64).Int(1).Int(8).Real(0.9).Real(1.9).Real(2.9).Int(1).Real(0.7).Real(0.02);
  }
  for (int i = 1; i <= 13; ++i) b.Count(static_cast<std::uint32_t>(10 + i));
  b.Str("Mon Jan  5 10:00:00 2004").Int(0).Ints({21, 22});
  return b;
}
} // namespace

TEST_F(TaskRecord, LegacyLayouts) {
  const CTask d(m_pod); // the defaults
  struct Case {
    int version, type, methodCode, gradFlag, doeMethod, dOptimal;
    std::function<void(const CTask&)> expect;
  };
  const Case cases[] = {
      {3, 0, 2, 1, 3, 0,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_DGOControl.ConsMethod), 0);
         EXPECT_EQ(long(t.m_DGOControl.UnconsMethod), 4);
         EXPECT_EQ(long(t.m_DGOControl.IGRAD), -1);
         EXPECT_EQ(t.m_DGOControl.GradExe, d.m_DGOControl.GradExe) << "no gradient program before version 4";
         EXPECT_EQ(t.m_DGOControl.GradOut, d.m_DGOControl.GradOut);
         EXPECT_EQ(double(t.m_DGOControl.PENALT), double(d.m_DGOControl.PENALT));
         EXPECT_EQ(double(t.m_DGOControl.PMULTD), double(d.m_DGOControl.PMULTD));
         EXPECT_EQ(long(t.m_DGOControl.ITRMST), 44);
         EXPECT_EQ(double(t.m_DGOControl.FDCHM), 0.025);
         EXPECT_EQ(LockedFlags(t), (std::vector<int>{0, 0, 0, 0})) << "as long as AnalyzeFlags";
         EXPECT_EQ(long(t.m_RSAControl.MinPoints), long(d.m_RSAControl.MinPoints));
       }},
      {8, 0, 7, 2, 3, 0,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_DGOControl.ConsMethod), 3) << "an unknown code: SQP";
         EXPECT_EQ(long(t.m_DGOControl.UnconsMethod), 0);
         EXPECT_EQ(long(t.m_DGOControl.IGRAD), 1);
         EXPECT_EQ(long(t.m_DGOControl.Print), 3);
         EXPECT_EQ(double(t.m_DGOControl.CTMIN), 0.005);
         EXPECT_EQ(double(t.m_DGOControl.PENALT), 2.5);
         EXPECT_EQ(double(t.m_DGOControl.PMULTD), 5.5);
         EXPECT_EQ(t.m_DGOControl.GradCmd, "gc");
         EXPECT_EQ(LockedFlags(t), (std::vector<int>{0, 1, 0, 0}));
         EXPECT_EQ(long(t.m_NGOControl.PopSize), long(d.m_NGOControl.PopSize));
       }},
      {6, 1, 1, 5, 3, 0,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_RSAControl.ConsMethod), 2);
         EXPECT_EQ(long(t.m_RSAControl.UnconsMethod), 2);
         EXPECT_EQ(long(t.m_RSAControl.JTMAX), 42);
         EXPECT_EQ(double(t.m_RSAControl.PMULT), 3.5);
         EXPECT_EQ(long(t.m_RSAControl.MinPoints), 12);
         EXPECT_EQ(long(t.m_RSAControl.MaxPoints), 24);
         EXPECT_EQ(long(t.m_RSAControl.NumIterCnv), 6);
         EXPECT_EQ(double(t.m_RSAControl.AbsQuadML), 0.36);
         EXPECT_EQ(double(t.m_RSAControl.AbsSoftCnv), 0.44);
         EXPECT_EQ(long(t.m_RSAControl.InitDOE), 3);
         EXPECT_EQ(long(t.m_RSAControl.SubModelCode), 55);
         EXPECT_EQ(long(t.m_RSAControl.ModelOrder), 2);
         EXPECT_EQ(long(t.m_RSAControl.MinPointsFlag), 1);
         EXPECT_EQ(long(t.m_RSAControl.MaxPointsFlag), 1);
         EXPECT_EQ(long(t.m_DGOControl.IGRAD), long(d.m_DGOControl.IGRAD)) << "the gradient flag is dropped";
         EXPECT_EQ(t.m_DGOControl.GradExe, d.m_DGOControl.GradExe);
       }},
      {5, 2, 9, 0, 3, 0,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_DOEControl.Method), 3);
         EXPECT_EQ(long(t.m_DOEControl.Options[3]), 55);
         EXPECT_EQ(long(t.m_DOEControl.Options[2]), long(d.m_DOEControl.Options[2]));
         EXPECT_EQ(long(t.m_DOEControl.Model), 2);
         EXPECT_EQ(long(t.m_DOEControl.DVarConstFlag), 1);
         EXPECT_EQ(long(t.m_DOEControl.Action), 4);
         EXPECT_EQ(long(t.m_DOEControl.DOptimalFlag), 0);
         EXPECT_EQ(long(t.m_DOEControl.DOptimalPoints), 0);
         EXPECT_EQ(long(t.m_RSAControl.InitDOE), long(d.m_RSAControl.InitDOE));
       }},
      {7, 2, 9, 0, 20, 5,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_DOEControl.Method), 20);
         std::vector<int> options, defaults;
         t.m_DOEControl.GetOptions(options);
         d.m_DOEControl.GetOptions(defaults);
         EXPECT_EQ(options, defaults) << "a method outside the list stores no option";
         EXPECT_EQ(long(t.m_DOEControl.DOptimalFlag), 1);
         EXPECT_EQ(long(t.m_DOEControl.DOptimalPoints), 5);
       }},
      {7, 3, 1, 0, 3, 0,
       [&](const CTask& t) {
         const CNGOControl& n = t.m_NGOControl;
         EXPECT_EQ(long(n.Method), 1);
         EXPECT_EQ(long(n.Minimize), 0);
         EXPECT_EQ(double(n.VioConsTol), 0.005);
         EXPECT_EQ(long(n.MaxIter), 41);
         EXPECT_EQ(long(n.IterConv), 43);
         EXPECT_EQ(double(n.RelObjTol), 0.41);
         EXPECT_EQ(double(n.AbsDVTol), 0.44);
         EXPECT_EQ(long(n.PopSize), 64);
         EXPECT_EQ(long(n.MinIter), 8);
         EXPECT_EQ(double(n.TrustParam2), 2.9);
         EXPECT_EQ(long(n.CrossOverType), 1);
         EXPECT_EQ(double(n.MutationProb), 0.02);
         EXPECT_EQ(long(t.m_DGOControl.ConsMethod), long(d.m_DGOControl.ConsMethod));
       }},
      {6, 3, 0, 0, 3, 0,
       [&](const CTask& t) {
         EXPECT_EQ(long(t.m_NGOControl.Method), 0);
         EXPECT_EQ(long(t.m_NGOControl.PopSize), long(d.m_NGOControl.PopSize)) << "no swarm settings before version 7";
         EXPECT_EQ(double(t.m_NGOControl.Inertia), double(d.m_NGOControl.Inertia));
       }},
      {8, 4, 0, 0, 0, 0,
       [&](const CTask& t) {
         EXPECT_EQ(t.Title, "") << "a type-4 record holds only the tail";
         EXPECT_EQ(t.AnalysisProgram, "analyze.exe");
         EXPECT_TRUE(AnalyzeFlags(t).empty());
         EXPECT_EQ(long(t.m_RSAControl.MinPointsFlag), long(d.m_RSAControl.MinPointsFlag));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", type " << c.type);
    morvtest::StoreRecord(m_pod, registry::CTask, c.version, {6, 0, 0},
                          LegacyBody(c.version, c.type, c.methodCode, c.gradFlag, c.doeMethod, c.dOptimal));
    CTask t(m_pod);
    t.TaskID = 6;
    ASSERT_TRUE(t.GetObject());
    EXPECT_EQ(long(t.TaskType), c.type);
    if (c.type != 4) {
      EXPECT_EQ(t.Title, "old task");
      EXPECT_EQ(t.RespTransferFile, "r.out");
      EXPECT_EQ(AnalyzeFlags(t), (std::vector<int>{1, 1, 0, 1}));
    }
    EXPECT_EQ(static_cast<unsigned long>(t.NumIndDV), 11ul);
    EXPECT_EQ(static_cast<unsigned long>(t.NumUserPoints), 23ul);
    EXPECT_EQ(static_cast<unsigned long>(t.NumRandomDV), 0ul);
    EXPECT_EQ(t.CreateTime, "Mon Jan  5 10:00:00 2004");
    EXPECT_EQ(ChildTasks(t), (std::vector<int>{21, 22}));
    EXPECT_EQ(t.RemoteHost, "host");
    c.expect(t);

    t.PutObject();
    CTask again(m_pod);
    again.TaskID = 6;
    ASSERT_TRUE(again.GetObject());
    ExpectFields(again, t, t, CTask::m_nTASK_VER);
  }
}

TEST_F(TaskRecord, CopyIsIndependent) {
  CTask a(m_pod);
  FillTask(a, 3);
  CTask b; // bound to no database
  b.Copy(a);
  EXPECT_EQ(b.GetDatabase(), nullptr);
  ExpectFields(b, a, a, CTask::m_nTASK_VER);
  b.TaskID = 4;
  b.AddChildTask(10);
  b.SetAnalyzeFlags(std::valarray<int>{0});
  b.m_DGOControl.GradIn = "other";
  EXPECT_EQ(long(a.TaskID), 3);
  EXPECT_EQ(ChildTasks(a), (std::vector<int>{8, 9}));
  EXPECT_EQ(AnalyzeFlags(a), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(a.m_DGOControl.GradIn, "g.in");

  // SetDefaultAttributes resets the scalars and strings only.
  b.SetDefaultAttributes();
  EXPECT_EQ(long(b.TaskID), 0);
  EXPECT_EQ(b.RemoteDir, "rmtdir");
  EXPECT_EQ(static_cast<unsigned long>(b.NumRandomResp), 0ul);
  EXPECT_EQ(ChildTasks(b), (std::vector<int>{8, 9, 10}));
  EXPECT_EQ(b.m_DGOControl.GradIn, "other");
}

TEST(TaskRecordTime, CreateTimeIsTheCtimeText) {
  CTask t;
  t.SetCreateTime();
  EXPECT_TRUE(std::regex_match(
      t.CreateTime, std::regex(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4})")))
      << t.CreateTime;
}

TEST_F(TaskRecord, LoadDesignControl) {
  CTask task(m_pod);
  FillTask(task, 5);
  task.PutObject();

  CDesignControl dc(m_pod);
  ASSERT_TRUE(dc.GetObject());
  dc.SSHConnectionFlag = 0;
  dc.ReuseDPointsFlag = 1;
  dc.DPointTolerance = 0.2;
  dc.ChkTask = {vbINT32(4)};
  dc.PutObject();

  CDesignControl loaded(m_pod);
  ASSERT_TRUE(loaded.GetObject());
  loaded.LoadDesignControl(5);
  CDesignControl s(m_pod);
  ASSERT_TRUE(s.GetObject());
  EXPECT_EQ(long(s.TaskType), 3);
  EXPECT_EQ(s.TaskTitle, "wing box");
  EXPECT_EQ(s.ExeName, "solve.sh");
  EXPECT_EQ(long(s.UsrExeLinkFlag), 1);
  EXPECT_EQ(long(s.ApproxAnaFlag), 1);
  EXPECT_EQ(long(s.ApproxID), 7);
  EXPECT_EQ(s.ExeCmdArgs, "-q deck.dat");
  EXPECT_EQ(s.ExeInFile, "x.in");
  EXPECT_EQ(s.ExeOutFile, "y.out");
  EXPECT_EQ(long(s.RmtRunFlag), 1);
  EXPECT_EQ(long(s.SSHConnectionFlag), 1);
  EXPECT_EQ(s.SSHConnect, task.ConnectTemplate);
  EXPECT_EQ(s.RSHConnect, task.ConnectTemplate);
  EXPECT_EQ(s.SCPCopyTo, task.CopyToTemplate);
  EXPECT_EQ(s.RCPCopyTo, task.CopyToTemplate);
  EXPECT_EQ(s.SCPCopyFrom, task.CopyFromTemplate);
  EXPECT_EQ(s.RCPCopyFrom, task.CopyFromTemplate);
  EXPECT_EQ(s.UserName, "ana");
  EXPECT_EQ(s.HostName, "cluster");
  EXPECT_EQ(s.RemoteDir, "/scratch");
  EXPECT_EQ(long(s.TimeOut), 600);
  EXPECT_EQ(long(s.m_DGOControl.MultiPoint), 1);
  EXPECT_EQ(double(s.m_NGOControl.RandomSeed), 0.75);
  EXPECT_EQ(long(s.m_DOEControl.Options[14]), 77);
  EXPECT_EQ(long(s.m_ANLControl.RBOFixedSeedFlag), 0);
  EXPECT_EQ(long(s.ReuseDPointsFlag), 1) << "the reuse settings are not the task's";
  EXPECT_EQ(double(s.DPointTolerance), 0.2);
  std::vector<int> chk;
  s.GetChkTask(chk);
  EXPECT_EQ(chk, std::vector<int>{4});

  // No such task: CGetObject, and the stored design control stays as it was.
  for (int id : {6, 0, -1}) {
    CDesignControl other(m_pod);
    other.TaskTitle = "must not be stored";
    EXPECT_THROW(other.LoadDesignControl(id), CGetObject) << id;
    CDesignControl kept(m_pod);
    ASSERT_TRUE(kept.GetObject());
    EXPECT_EQ(kept.TaskTitle, "wing box") << id;
  }
  CDesignControl unbound(static_cast<POD*>(nullptr));
  EXPECT_THROW(unbound.LoadDesignControl(5), CNullPtr);
}
