// The design point record: round trip and length, version 1, finding a
// stored design, removing points and response values, and the "DESIGN
// POINT" report.
#include <functional>

#include "journal/MorvErr.h"
#include "results/results_fixture.h"
#include "support/field_text.h"
#include "support/legacy_writer.h"

using morvtest::Fields;
using morvtest::RecordBytes;
using DesignPoint = morvtest::ResultsTest;

namespace {

// Comparing two valarrays with == yields an array of flags rather than one bool, so the values are
// copied into a vector that EXPECT_EQ can compare and print.
std::vector<double> Reals(const std::valarray<double>& a) { return {std::begin(a), std::end(a)}; }

// Dump writes to a FILE*; Captured turns that output into a string. An exception from Dump passes
// through to the caller, which the EXPECT_THROW checks on this function depend on.
std::string PointReport(POD* pod, int task, int point) {
  return morvtest::Captured([&](FILE* f) { CDPoint::Dump(pod, f, task, point); });
}

// Fills just the independent variables, the list that the FindDesign cases vary, and leaves the
// other six lists empty.
void StoreDesign(POD* pod, int task, int point, const std::vector<double>& ind) {
  morvtest::StorePoint(pod, task, point, {ind, {}, {}, {}, {}, {}, {}});
}

} // namespace

TEST_F(DesignPoint, RoundTripAndLength) {
  CDPoint p(m_pod);
  p.TaskID = 2;
  p.PointID = 7;
  p.SamplePointFlag = 1;
  // The seven lists hold the numbers 1 to 11 in one run and differ in length, so a value that is
  // lost or lands in a neighbouring list changes the comparison.
  p.SetIndDV(std::valarray<double>{1, 2});
  p.SetLinkDV(std::vector<double>{3});
  p.SetSynDV(std::vector<double>{4, 5});
  p.SetConstDV(std::valarray<double>{6});
  p.SetIndResp(std::vector<double>{7, 8, 9});
  p.SetLinkResp(std::valarray<double>{10});
  p.SetSynResp(std::vector<double>{11});
  // The lists hold 2 + 1 + 2 + 1 + 3 + 1 + 1 = 11 reals of 8 bytes, which with the fixed 44 bytes
  // gives 132.
  EXPECT_EQ(p.ObjectLength(), 44u + 8 * 11);
  p.PutObject();
  CDPoint back(m_pod);
  back.TaskID = 2;
  back.PointID = 7;
  ASSERT_TRUE(back.GetObject());
  EXPECT_EQ(Fields(back), Fields(p));
  std::valarray<double> v;
  back.GetSynDV(v);
  EXPECT_EQ(Reals(v), (std::vector<double>{4, 5}));
  std::vector<double> c;
  back.GetConstDV(c);
  EXPECT_EQ(c, (std::vector<double>{6}));
  double value = 0;
  EXPECT_TRUE(back.GetValue(kSynResp, 0, value));
  EXPECT_EQ(value, 11);
  EXPECT_FALSE(back.GetValue(kSynResp, 1, value)) << "past the list";
  EXPECT_FALSE(back.GetValue(kSynResp + 1, 0, value)) << "no such kind";
}

TEST_F(DesignPoint, VersionOneHasNoSampleFlag) {
  // The body is written by hand: two integers and then the seven value lists, with no sample flag
  // between them. Only the first and fifth lists have a value, so a misaligned read would not find
  // 2.5 as the independent response.
  const RecordBytes body = RecordBytes().Int(2).Int(0).Reals({1.5}).Reals({}).Reals({}).Reals({})
                               .Reals({2.5}).Reals({}).Reals({});
  morvtest::StoreRecord(m_pod, registry::CDPoint, 1, {2, 0, 0}, body);
  // With both prior values tried, a reader that set the flag to a fixed 0 or 1 would fail one of
  // the passes.
  for (int prior : {0, 1}) {
    CDPoint p(m_pod);
    p.SamplePointFlag = prior;
    p.TaskID = 2;
    ASSERT_TRUE(p.GetObject());
    EXPECT_EQ(long(p.SamplePointFlag), prior) << "kept as the object held it";
    std::valarray<double> resp;
    p.GetIndResp(resp);
    EXPECT_EQ(Reals(resp), (std::vector<double>{2.5}));
  }
}

TEST_F(DesignPoint, FindDesign) {
  const int task = 6;
  // Points 1 and 5 hold the same design and point 2 extends it by one value. The start number, the
  // gap at 4 and the list length therefore decide which number comes back.
  StoreDesign(m_pod, task, 0, {0.0, 5.0});
  StoreDesign(m_pod, task, 1, {1.0, 2.0});
  StoreDesign(m_pod, task, 2, {1.0, 2.0, 3.0});
  StoreDesign(m_pod, task, 3, {});
  StoreDesign(m_pod, task, 5, {1.0, 2.0}); // behind a gap: never reached
  struct Case {
    std::valarray<double> x;
    int start, expected;
    const char* why;
  };
  // A zero coordinate needs an absolute tolerance, because a relative one would shrink to nothing:
  // 5e-13 still matches 0 and 2e-12 does not. Near 1 a difference of 1e-13 matches and 1e-6 does
  // not.
  const Case cases[] = {
      {{0.0, 5.0}, 0, 0, "equal"},
      {{5e-13, 5.0}, 0, 0, "inside the absolute tolerance of a zero"},
      {{2e-12, 5.0}, 0, -1, "outside the absolute tolerance of a zero"},
      {{1.0 + 1e-13, 2.0}, 0, 1, "inside the relative tolerance"},
      {{1.000001, 2.0}, 0, -1, "outside the relative tolerance"},
      {{1.0, 2.0, 3.0}, 0, 2, "longer points are other designs"},
      {{1.0}, 0, -1, "a shorter x matches no longer point"},
      {{}, 0, 3, "no values match only no values"},
      {{1.0, 2.0}, 2, -1, "the walk ends at the first missing number"},
      {{1.0, 2.0}, 5, 5, "from start on"},
      {{1.0, 2.0}, 4, -1, "start itself missing"},
  };
  CDPoint finder(m_pod);
  for (const Case& c : cases)
    EXPECT_EQ(finder.FindDesign(task, c.x, c.start), c.expected) << c.why;
  // A negative start is an error and throws, which keeps it apart from -1, the answer for a design
  // that was not found.
  EXPECT_THROW(finder.FindDesign(task, {1.0}, -1), CInvalidArgument);
  // The cast gives the null the type POD*. A point without a database cannot search, and reports
  // that by CNoIndex rather than by "not found".
  CDPoint unbound(static_cast<POD*>(nullptr));
  EXPECT_THROW(unbound.FindDesign(task, {1.0}, 0), CNoIndex);
}

// Removal walks upward from the first number and stops at a gap; other
// tasks' points are never touched.
TEST_F(DesignPoint, RemoveDPoints) {
  for (int i = 0; i < 10; ++i) StoreDesign(m_pod, 5, i, {double(i)});
  for (int i = 0; i < 3; ++i) StoreDesign(m_pod, 6, i, {double(i)});
  StoreDesign(m_pod, 7, 0, {0});
  StoreDesign(m_pod, 7, 2, {2});
  // StoredTasks lists a task once for each of its stored points, so counting the task number
  // counts the points.
  const auto count = [&](int task) {
    const std::vector<int> all = morvtest::StoredTasks<CDPoint>(m_pod);
    return std::count(all.begin(), all.end(), task);
  };

  // The start number itself is removed too: 3 to 9 go, and 0, 1 and 2 stay.
  EXPECT_TRUE(CDPoint::RemoveDPoints(m_pod, 5, 3));
  EXPECT_EQ(count(5), 3);
  for (long i : {0, 1, 2}) EXPECT_TRUE(morvtest::Stored<CDPoint>(m_pod, {5, i, 0}));
  EXPECT_TRUE(CDPoint::RemoveDPoints(m_pod, 5, 10)) << "nothing from 10 on";
  EXPECT_EQ(count(5), 3);
  EXPECT_TRUE(CDPoint::RemoveDPoints(m_pod, 5, 0));
  EXPECT_EQ(count(5), 0);
  EXPECT_EQ(count(6), 3);
  // Point 0 is removed, number 1 is missing and ends the walk, so point 2 stays although the call
  // returns true.
  EXPECT_TRUE(CDPoint::RemoveDPoints(m_pod, 7, 0));
  EXPECT_TRUE(morvtest::Stored<CDPoint>(m_pod, {7, 2, 0})) << "behind the gap";
  EXPECT_TRUE(CDPoint::RemoveDPoints(m_pod, 8, 0)) << "a task without points";
  EXPECT_THROW(CDPoint::RemoveDPoints(m_pod, 6, -1), CInvalidArgument);
  EXPECT_EQ(count(6), 3);
}

TEST_F(DesignPoint, RemoveRespValues) {
  CDPoint p(m_pod);
  p.TaskID = kStudyTask;
  ASSERT_TRUE(p.GetObject());
  const morvtest::PointValues v = morvtest::StudyPoint(0);
  // No PutObject follows, so the fresh read below passes only if RemoveRespValues stores the
  // shortened point itself.
  p.RemoveRespValues();
  CDPoint back(m_pod);
  back.TaskID = kStudyTask;
  ASSERT_TRUE(back.GetObject());
  std::valarray<double> a;
  back.GetIndDV(a);
  EXPECT_EQ(Reals(a), v.ind);
  back.GetConstDV(a);
  EXPECT_EQ(Reals(a), v.cnst);
  for (auto get : {&CDPoint::GetIndResp, &CDPoint::GetLinkResp, &CDPoint::GetSynResp}) {
    (back.*get)(a);
    // The array still holds the constants from the call above when the loop starts, so a getter
    // that left its argument alone for an empty list would fail here.
    EXPECT_EQ(a.size(), 0u);
  }
}

// The study point, and a second point whose linked values are missing and
// whose constant list stops short: their entries print no line.
TEST_F(DesignPoint, Report) {
  morvtest::PointValues short_ = morvtest::StudyPoint(0);
  short_.link.clear();
  short_.cnst.resize(1);
  short_.synResp.clear();
  morvtest::StorePoint(m_pod, kStudyTask, 1, short_);
  const std::string text = PointReport(m_pod, kStudyTask, 0) + PointReport(m_pod, kStudyTask, 1);
  EXPECT_TRUE(morvtest::MatchesGolden("results/point_report.txt", text));
  EXPECT_EQ(PointReport(m_pod, kStudyTask, 9), "") << "no such point";
}

TEST_F(DesignPoint, ReportFailures) {
  // Task 8 gets a point but no variable or response tables, and the report cannot name the values
  // without them.
  morvtest::StorePoint(m_pod, 8, 0, morvtest::StudyPoint(0));
  EXPECT_THROW(PointReport(m_pod, 8, 0), CGetObject) << "no tables";
  CDVar vars = morvtest::StudyVars(m_pod, kStudyTask);
  // The second entry of the variable table now claims to be a response, a kind the report refuses
  // there.
  vars.SetType({kIndDVar, kIndResp});
  vars.SetSeq({0, 0});
  vars.PutObject();
  EXPECT_THROW(PointReport(m_pod, kStudyTask, 0), CInvalidType);
}
