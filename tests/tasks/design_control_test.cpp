// The design-control record: round trip, older record versions and the report.
#include <functional>

#include "tasks/CDesignControl.h"
#include "support/legacy_writer.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

using morvtest::RecordBytes;
using DesignControl = morvtest::SessionTest;

// Takes one CDesignControl record through its whole life in the session's pod. A new object reads
// as defaults, then one field in each of the five method controls is changed and stored, and a
// second object reads them back, so the values must come from the pod and not from memory.
// RemoveDesignControl ends the round: GetObject still succeeds after it and gives the defaults
// again.
TEST_F(DesignControl, NewRecordRoundTrip) {
  CDesignControl dc(m_pod);
  ASSERT_TRUE(dc.GetObject());
  EXPECT_EQ(long(dc.TaskType), 0);
  EXPECT_EQ(dc.ExeName, "analyze.exe");
  EXPECT_EQ(long(dc.SSHConnectionFlag), 1);
  EXPECT_EQ(long(dc.TimeOut), -1);
  EXPECT_TRUE(dc.SSHConnect.empty());
  EXPECT_TRUE(dc.ChkTask.empty());
  char key[64];
  // The key is text, right-aligned with blanks, written into the caller's buffer and returned.
  EXPECT_STREQ(dc.MakeKey(key), "          1");

  dc.TaskTitle = "wing";
  dc.RSHConnect = "rsh %h";
  dc.ChkTask = {vbINT32(2), vbINT32(5)};
  // Index 14 is the last of the 15 option entries, so a list that is cut short in storage would
  // lose this value.
  dc.m_DOEControl.Options[14] = 77;
  dc.m_NGOControl.InitDOE = 11;
  dc.m_RSAControl.PValueDrop = 0.25;
  // The default is 1 (see the version 7 case below), so reading back 0 proves that the flag was
  // stored.
  dc.m_ANLControl.RBOFixedSeedFlag = 0;
  dc.m_DGOControl.GradCmd = "-g";
  dc.PutObject();
  CDesignControl r(m_pod);
  ASSERT_TRUE(r.GetObject());
  EXPECT_EQ(r.TaskTitle, "wing");
  EXPECT_EQ(r.RSHConnect, "rsh %h");
  std::vector<int> chk;
  r.GetChkTask(chk);
  EXPECT_EQ(chk, (std::vector<int>{2, 5}));
  EXPECT_EQ(long(r.m_DOEControl.Options[14]), 77);
  EXPECT_EQ(long(r.m_NGOControl.InitDOE), 11);
  EXPECT_EQ(double(r.m_RSAControl.PValueDrop), 0.25);
  EXPECT_EQ(long(r.m_ANLControl.RBOFixedSeedFlag), 0);
  EXPECT_EQ(r.m_DGOControl.GradCmd, "-g");
  EXPECT_EQ(r.CountObjects(), 1) << "the key is always 1";

  // This differs from RemoveObject, after which Dump throws CObjectNotFound, as the end of the
  // Report test shows.
  EXPECT_TRUE(CDesignControl::RemoveDesignControl(m_pod));
  CDesignControl d(m_pod);
  ASSERT_TRUE(d.GetObject());
  EXPECT_TRUE(d.TaskTitle.empty());
  EXPECT_EQ(long(d.m_DOEControl.Options[14]), 0);
  // The list returns to its non-zero defaults; checking only entry 14, whose default is 0, could
  // not tell them from a list of zeros.
  EXPECT_EQ(long(d.m_DOEControl.Options[7]), 3101);
}

namespace {
// The fields of a record of the given version up to ChkTask (the layout's
// version gates, written by hand).
RecordBytes Head(int v) {
  // A gate "v > n" means that the field came with version n + 1. Most gated values differ from the
  // field's default, so a test can tell a stored value from a filled-in one: version 9 holds
  // UsrExeLinkFlag 1, while version 7 lacks it and must read 0.
  RecordBytes b;
  b.Int(2).Str("old title").Str("run.sh");
  if (v > 7) b.Int(1);                  // UsrExeLinkFlag
  if (v > 15) b.Int(1).Int(4);          // ApproxAnaFlag, ApproxID
  b.Str("-x").Str("in.txt").Str("out.txt");
  if (v > 8) {
    // The stored 0 is read back at version 9; version 7 has no such field and gets the default 1.
    b.Int(1).Int(0); // RmtRunFlag, SSHConnectionFlag
    // All nine strings differ, so a reader that is off by one field shows up: the sixth must
    // arrive as RCPCopyFrom.
    for (const char* s : {"ssh", "scpto", "scpfrom", "rsh", "rcpto", "rcpfrom", "me", "host", "/w"})
      b.Str(s);
  }
  if (v > 9) b.Int(30); // TimeOut
  // The 0.5 is DPointTolerance. It follows every gate of the head, so one gate read wrongly shifts
  // it and fails the check made for each version.
  b.Int(1).Real(0.5).Ints({3});
  return b;
}

// The five blocks as a record of version v holds them (design-control
// version gates of the method controls).
RecordBytes& Blocks(RecordBytes& b, int v) {
  // The fields that end every block. Version 6 gets none of them, version 7 the first two
  // (RBONumPoints 500), and version 15 and later all four, the last being RBOFixedSeedFlag 0.
  auto tail = [&](RecordBytes& x) {
    if (v > 6) x.Int(1).Int(500);
    if (v > 11) x.Int(1);
    if (v > 14) x.Int(0);
  };
  // gradient
  b.Int(3).Int(0).Real(0.002).Real(0.0002).Int(2).Int(2);
  if (v > 10) b.Int(4);
  if (v > 13) b.Int(1);
  // Only the first value, IGRAD, is -1, which sets it apart from its ten neighbours.
  for (int i = 0; i < 11; ++i) b.Int(i == 0 ? -1 : 7); // IGRAD .. IPRNT2
  for (int i = 0; i < 13; ++i) b.Real(0.125);          // CT .. DELSTR
  b.Int(1).Real(2).Real(3).Real(4).Real(5).Str("grad.exe");
  // UsrGradLinkFlag: 1 at version 9, and the default 0 at version 7, where it is absent.
  if (v > 7) b.Int(1);
  b.Str("").Str("gin").Str("gout").Int(1);
  tail(b);
  // response surface
  b.Int(1).Int(0).Real(0.1).Real(0.2).Int(3).Int(2);
  for (int i = 0; i < 5; ++i) b.Int(5);
  for (int i = 0; i < 4; ++i) b.Real(0.3);
  b.Int(0);
  for (int i = 0; i < 4; ++i) b.Real(6);
  b.Int(12).Int(1).Int(4).Int(1).Int(9).Int(1).Int(99).Int(3);
  for (int i = 0; i < 10; ++i) b.Real(0.05);
  // Version 17 ends before these two, so PValueEnter must be its default 0.1 and neither of the
  // values here.
  if (v > 17) b.Real(0.2).Real(0.3);
  tail(b);
  // experiment design
  b.Int(7).Int(2).Int(1).Int(1).Int(9).Int(1).Ints({0, 1, 2}).Ints({4});
  tail(b);
  // non-gradient
  b.Int(1).Int(30);
  if (v > 12) b.Int(40);
  b.Int(50).Int(0);
  if (v > 7) b.Int(123);
  b.Int(6).Int(7).Int(0).Real(0.01);
  if (v > 16) b.Real(0.75);
  for (int i = 0; i < 4; ++i) b.Real(0.02);
  b.Real(1).Real(2).Real(3).Int(1).Real(0.9).Real(0.1);
  if (v > 16) b.Real(0.8).Real(0.2).Int(11).Int(12);
  tail(b);
  // This field stands after the shared tail, so it cannot be moved into the gated group above
  // without breaking the layout.
  if (v > 12) b.Int(11);
  // analysis
  tail(b);
  return b;
}

// The method settings of a legacy record: gradient, response surface and
// experiment design (and non-gradient from version 5).
RecordBytes& Legacy(RecordBytes& b, int v, int g10, int r10) {
  // The part that the gradient and response-surface settings share. The same consCode may mean
  // different methods in the two: code 7 becomes ConsMethod 3 for gradient but 0 for response
  // surface.
  auto kep = [&](int consCode, int print) {
    b.Int(print).Int(0).Real(-0.5).Real(0.01).Real(0.02).Real(0.03).Int(99).Real(0.04).Real(0.05);
    b.Int(consCode).Int(1);
    // The -1 is IGRAD and the 60 is ITMAX.
    b.Int(-1).Int(60).Int(70).Int(3).Int(4);
    // The first real is PENALT and the last PMULTD, so the checks for 1.5 and 4.5 cover both ends
    // of the group.
    if (v >= 4) b.Int(99).Real(1.5).Real(2.5).Real(3.5).Real(4.5);
  };
  kep(g10, 6);
  b.Real(0.07).Real(0.08).Int(1).Str("gx").Str("ga").Str("gi").Str("go");
  if (v >= 3) b.Int(1);
  kep(r10, 2);
  b.Int(11).Int(2).Int(1).Int(1).Int(8).Int(0).Int(0).Int(4);
  for (int i = 0; i < 10; ++i) b.Real(0.5);
  // Two option codes but three sub-item indices: entry 2 of the options comes from the defaults,
  // not from zero padding as in version 6 records.
  b.Int(3).Ints({5, 6}).Int(2).Ints({1, 1, 1}).Int(2).Int(1).Int(20).Int(1);
  // Population size 64 and mutation probability 0.4 are checked at version 5; version 4 stops
  // before this group and reads PopSize 0.
  if (v >= 5) {
    b.Int(2).Int(64).Int(80).Int(0).Int(9).Int(8).Int(0).Real(0.004);
    for (int i = 0; i < 7; ++i) b.Real(0.25);
    b.Int(1).Real(0.6).Real(0.4);
  }
  return b;
}
} // namespace

// Writes a record by hand for each chosen version, reads it through CDesignControl, runs the
// checks of that case, then stores it again and compares. The versions sit next to layout changes:
// 17 just before the last gate, 6 the oldest with five blocks, 5 the newest legacy layout, 4 and 2
// below its own gates.
TEST_F(DesignControl, OlderRecordVersions) {
  struct Case {
    int version;
    std::function<void(const CDesignControl&)> expect;
  };
  const CDesignControl defaults(m_pod);
  const Case cases[] = {
      {17,
       [&](const CDesignControl& d) {
         EXPECT_EQ(long(d.ApproxID), 4);
         EXPECT_EQ(double(d.m_RSAControl.PValueEnter), 0.1) << "added in version 18";
         EXPECT_EQ(long(d.m_NGOControl.CrossOverDis), 11);
         EXPECT_EQ(long(d.m_ANLControl.RBOFixedSeedFlag), 0);
       }},
      {9,
       [&](const CDesignControl& d) {
         EXPECT_EQ(long(d.TimeOut), -1);
         EXPECT_EQ(long(d.UsrExeLinkFlag), 1);
         EXPECT_EQ(long(d.ApproxAnaFlag), 0);
         EXPECT_EQ(d.RCPCopyFrom, "rcpfrom");
         EXPECT_EQ(long(d.SSHConnectionFlag), 0);
         EXPECT_EQ(long(d.m_DGOControl.UsrGradLinkFlag), 1);
         EXPECT_EQ(long(d.m_DGOControl.SkipIterCnt), 0);
         EXPECT_EQ(long(d.m_NGOControl.RandSeed), 123);
         EXPECT_EQ(long(d.m_NGOControl.RandSize), 100);
         EXPECT_EQ(long(d.m_ANLControl.RBOMethod), 1);
         EXPECT_EQ(long(d.m_ANLControl.RBOSimSaveFlag), 0);
       }},
      {7,
       [&](const CDesignControl& d) {
         EXPECT_EQ(long(d.UsrExeLinkFlag), 0);
         EXPECT_EQ(long(d.SSHConnectionFlag), 1);
         EXPECT_TRUE(d.SSHConnect.empty());
         EXPECT_EQ(long(d.m_DGOControl.UsrGradLinkFlag), 0);
         EXPECT_EQ(long(d.m_ANLControl.RBONumPoints), 500);
         EXPECT_EQ(long(d.m_ANLControl.RBOFixedSeedFlag), 1);
       }},
      {6,
       [&](const CDesignControl& d) {
         EXPECT_EQ(long(d.m_DGOControl.RBO.RBONumPoints), 1000);
         EXPECT_EQ(long(d.m_DGOControl.ConsMethod), 2);
         std::vector<int> o;
         d.m_DOEControl.GetOptions(o);
         EXPECT_EQ(o.size(), 15u) << "a short option list is padded";
         EXPECT_EQ(o[2], 2);
         EXPECT_EQ(o[7], 0) << "padded with 0, not the defaults";
       }},
      {5,
       [&](const CDesignControl& d) {
         EXPECT_EQ(long(d.m_DGOControl.ConsMethod), 3) << "legacy code 7: SQP";
         EXPECT_EQ(long(d.m_RSAControl.ConsMethod), 0) << "legacy code 7: MMFD";
         EXPECT_EQ(long(d.m_DGOControl.UnconsMethod), 2);
         EXPECT_EQ(long(d.m_DGOControl.IGRAD), -1);
         EXPECT_EQ(d.m_DGOControl.GradOut, "go");
         EXPECT_EQ(double(d.m_DGOControl.PMULTD), 4.5);
         EXPECT_EQ(long(d.m_DGOControl.FDSaveFlag), 1);
         EXPECT_EQ(double(d.m_DGOControl.DOBJ1), 0.1) << "named by no item";
         EXPECT_EQ(long(d.m_RSAControl.InitDOE), 11);
         EXPECT_EQ(double(d.m_RSAControl.AbsQuadML), 0.5);
         std::vector<int> o, g;
         d.m_DOEControl.GetOptions(o);
         d.m_DOEControl.GetGUIIndices(g);
         EXPECT_EQ(o[0], 5);
         EXPECT_EQ(o[2], 1) << "beyond the legacy list: the default";
         EXPECT_EQ(g[2], 1);
         EXPECT_EQ(long(d.m_DOEControl.DOptimalPoints), 20);
         EXPECT_EQ(long(d.m_NGOControl.PopSize), 64);
         EXPECT_EQ(double(d.m_NGOControl.MutationProb), 0.4);
         EXPECT_EQ(long(d.m_NGOControl.RandSize), 100);
         EXPECT_EQ(long(d.m_ANLControl.RBONumPoints), 1000);
       }},
      {4,
       [&](const CDesignControl& d) {
         EXPECT_EQ(double(d.m_DGOControl.PENALT), 1.5);
         EXPECT_EQ(long(d.m_NGOControl.PopSize), 0) << "no non-gradient items before version 5";
         EXPECT_EQ(double(d.m_NGOControl.Inertia), 1.2);
       }},
      {2,
       [&](const CDesignControl& d) {
         EXPECT_EQ(double(d.m_DGOControl.PENALT), 1.0) << "no penalty items before version 4";
         EXPECT_EQ(long(d.m_DGOControl.FDSaveFlag), 0) << "no stored finite-difference flag before version 3";
         EXPECT_EQ(long(d.m_RSAControl.ITMAX), 60);
         EXPECT_EQ(long(d.m_DOEControl.Method), 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RecordBytes b = Head(c.version);
    // Versions above 5 hold the five blocks; 5 and below hold the legacy settings, with 7 as the
    // constraint code for both methods.
    if (c.version > 5)
      Blocks(b, c.version);
    else
      Legacy(b, c.version, 7, 7);
    // Each round leaves a record in the newest layout, so this store has to replace it for the
    // next version to be the one read.
    morvtest::StoreRecord(m_pod, registry::CDesignControl, c.version, {}, b);
    CDesignControl d(m_pod);
    ASSERT_TRUE(d.GetObject());
    // These three are in every version: the first field of the head, a string between the gates
    // and a number after them.
    EXPECT_EQ(long(d.TaskType), 2);
    EXPECT_EQ(d.ExeOutFile, "out.txt");
    EXPECT_EQ(double(d.DPointTolerance), 0.5);
    c.expect(d);
    // Stored again, it takes the newest layout and reads back equal.
    d.PutObject();
    CDesignControl again(m_pod);
    ASSERT_TRUE(again.GetObject());
    // Equal lengths show that strings and lists kept their sizes; the fields below sample the
    // contents.
    EXPECT_EQ(again.ObjectLength(), d.ObjectLength());
    EXPECT_EQ(again.m_DGOControl.GradExe, d.m_DGOControl.GradExe);
    EXPECT_EQ(long(again.m_NGOControl.InitDOE), long(d.m_NGOControl.InitDOE));
  }
}

// Compares the printed report with golden files, once for a record nobody has edited and once
// after edits in the common fields and four of the method controls. A wanted change in the
// report's wording or layout needs both files changed.
TEST_F(DesignControl, Report) {
  const std::string fresh =
      morvtest::Captured([&](FILE* f) { CDesignControl::Dump(m_pod, f); });
  EXPECT_TRUE(morvtest::MatchesGolden("tasks/design_control_new.txt", fresh));

  CDesignControl dc(m_pod);
  ASSERT_TRUE(dc.GetObject());
  dc.SSHConnectionFlag = 0;
  dc.RSHConnect = "rsh";
  dc.ReuseDPointsFlag = 1;
  dc.DPointTolerance = 0.01;
  dc.m_DGOControl.DABOBJ = 0.5;
  dc.m_DGOControl.ISCAL = -1;
  dc.m_DGOControl.RBO.RBOMethod = 2;
  dc.m_RSAControl.ModelOrder = 4;
  dc.m_RSAControl.MinPointsFlag = 1;
  dc.m_RSAControl.MinPoints = 12;
  dc.m_DOEControl.Action = 5;
  dc.m_DOEControl.DOptimalFlag = 1;
  dc.m_DOEControl.Options.clear();
  dc.m_DOEControl.GUIIndices.clear();
  dc.m_NGOControl.Method = 2;
  // Dump takes only the pod, so edits that are not stored would be missing from the report.
  dc.PutObject();
  const std::string edited =
      morvtest::Captured([&](FILE* f) { CDesignControl::Dump(m_pod, f); });
  EXPECT_TRUE(morvtest::MatchesGolden("tasks/design_control_edited.txt", edited));

  // Stored lists always read back with 15 entries; empty lists in memory
  // print the two labels alone.
  CDOEControl empty;
  // This object is never stored, so its lists stay empty and are not filled up to 15 entries.
  empty.Options.clear();
  empty.GUIIndices.clear();
  const std::string lists = morvtest::Captured([&](FILE* f) { empty.Dump(f); });
  EXPECT_NE(lists.find("DOE Option Codes: \nGUI Sub-Item Indices: \n"), std::string::npos);

  ASSERT_TRUE(dc.RemoveObject());
  // With the record gone, the report is refused instead of printing defaults.
  EXPECT_THROW(CDesignControl::Dump(m_pod, stdout), CObjectNotFound);
}
