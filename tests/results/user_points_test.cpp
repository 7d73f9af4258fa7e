// The user design-point matrix.
#include "results/CGPoint.h"
#include "support/legacy_writer.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

using morvtest::RecordBytes;
using UserPoints = morvtest::SessionTest;

TEST_F(UserPoints, RoundTripAndCounts) {
  CGPoint gp(m_pod);
  gp.SetUsed({1, 2, 1});
  gp.SetAnalyze({1, 0, 1});
  gp.SetLocked({0, 1, 0});
  gp.SetDVMatrix({{1, 2}, {3, 4}, {5, 6}});
  gp.SetRespMatrix({{7}, {8}, {9}});
  // The nine flags take 4 bytes each, 36 in all. A matrix row takes a 4-byte count and 8 bytes per
  // value: three rows of two make 60, three rows of one make 36, and with the constant 24 the sum
  // is 156.
  EXPECT_EQ(gp.ObjectLength(), 24u + 4 * 9 + 3 * (4 + 16) + 3 * (4 + 8));
  gp.PutObject();
  CGPoint r(m_pod);
  ASSERT_TRUE(r.GetObject());
  EXPECT_EQ(r.NumUsedGPoints(), 2) << "a 2 is not used";
  EXPECT_EQ(r.GetNumColsDVMatrix(), 2);
  EXPECT_EQ(r.GetNumColsRespMatrix(), 1);
  std::vector<int> locked;
  r.GetLocked(locked);
  EXPECT_EQ(locked, (std::vector<int>{0, 1, 0}));
  std::vector<std::vector<double>> dv;
  r.GetDVMatrix(dv);
  EXPECT_EQ(dv, (std::vector<std::vector<double>>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(r.CountObjects(), 1);
}

TEST_F(UserPoints, VersionOneHasNoLockedFlags) {
  // The bytes must follow the order in which the record is read: used flags, analyze flags, design
  // rows, response rows. Version 1 goes from the analyze flags straight to the rows.
  morvtest::StoreRecord(m_pod, registry::CGPoint, 1, {},
                        RecordBytes().Ints({1, 1, 0}).Ints({1, 0, 1}).Rows({{1}, {2}, {3}}).Rows({}));
  CGPoint gp(m_pod);
  // The 5 is a leftover the read has to replace: with no locked flags in the record, each of the
  // three points gets a 0.
  gp.SetLocked({5});
  ASSERT_TRUE(gp.GetObject());
  std::vector<int> locked;
  gp.GetLocked(locked);
  EXPECT_EQ(locked, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(gp.GetNumColsRespMatrix(), 0);
}

TEST_F(UserPoints, RemoveAndReport) {
  EXPECT_EQ(morvtest::Captured([&](FILE* f) { CGPoint::Dump(m_pod, f); }), "")
      << "no used points: nothing";
  CGPoint gp(m_pod);
  gp.SetUsed({1, 1});
  gp.SetAnalyze({1, 0});
  gp.SetLocked({0, 1});
  // Rows may differ in length: seven design values against two, and no responses for the second
  // point.
  gp.SetDVMatrix({{1, 2, 3, 4, 5, 6, 7}, {0.5, 1e-9}});
  gp.SetRespMatrix({{10, 20}, {}});
  gp.PutObject();
  const std::string text = morvtest::Captured([&](FILE* f) { CGPoint::Dump(m_pod, f); });
  EXPECT_TRUE(morvtest::MatchesGolden("results/gpoint_report.txt", text));

  gp.SetRespMatrix({});
  gp.PutObject();
  const std::string noResp = morvtest::Captured([&](FILE* f) { CGPoint::Dump(m_pod, f); });
  EXPECT_EQ(noResp.find("Response Values"), std::string::npos);

  // RemoveGPoints empties the points but keeps the record, so GetObject still succeeds. Once
  // RemoveObject has taken the record itself away, RemoveGPoints returns false and Dump throws.
  EXPECT_TRUE(CGPoint::RemoveGPoints(m_pod));
  CGPoint empty(m_pod);
  ASSERT_TRUE(empty.GetObject());
  EXPECT_EQ(empty.NumUsedGPoints(), 0);
  ASSERT_TRUE(empty.RemoveObject());
  EXPECT_FALSE(CGPoint::RemoveGPoints(m_pod));
  EXPECT_FALSE(empty.FindObject()) << "nothing stored by a failed removal";
  EXPECT_THROW(CGPoint::Dump(m_pod, stdout), CGetObject);
}
