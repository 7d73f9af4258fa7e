// CResp as a stored record: defaults, layout, older record versions, the
// class scans and the "Response Objects" report.
#include "support/legacy_writer.h"
#include "session/study_fixture.h"

namespace {

using namespace morvtest;

class RespRecord : public SessionTest {};

TEST_F(RespRecord, DefaultsLengthAndRoundTrip) {
  CResp r(m_pod);
  EXPECT_EQ(long(r.ConsFlag), 1);
  EXPECT_EQ(long(r.LowerBoundFlag), 0);
  EXPECT_EQ(long(r.UpperBoundFlag), 0);
  EXPECT_EQ(double(r.LowerBound), -1e30);
  EXPECT_EQ(double(r.UpperBound), 1e30);
  EXPECT_EQ(double(r.LowerBoundScale), 1.0);
  EXPECT_EQ(double(r.UpperBoundScale), 1.0);
  EXPECT_EQ(double(r.Weight), 1.0);
  EXPECT_EQ(static_cast<unsigned long>(r.Length), 1ul);
  EXPECT_EQ(r.ObjectLength(), 142u); // 132 fixed bytes, two empty strings

  r.DB_ID = 3;
  r.Name = "stress";
  r.Type = CResp::kLinked;
  r.AuxDB_ID = 8;
  r.SetArgs({1, -2});
  r.SetIdx({0, 1});
  r.SetLen({1, 1});
  r.LowerBoundFlag = 1;
  r.LowerBound = -5.0;
  r.LowerBoundScaleFlag = 1;
  r.LowerBoundScale = 10.0;
  r.UpperBoundFlag = 1;
  r.UpperBound = 5.0;
  r.IsRandomFlag = 1;
  r.RandParam = -5;
  // Three lists of two 4-byte integers add 24, "stress" 4 + 6 = 10 and the other, empty string 5,
  // which makes 171. The flags and bounds set above are part of the fixed 132.
  EXPECT_EQ(r.ObjectLength(), 132u + 24u + 10u + 5u);
  r.PutObject();

  // A second object with nothing set but its key shows that the values come from the record.
  CResp back(m_pod);
  back.DB_ID = 3;
  ASSERT_TRUE(back.GetObject());
  std::vector<int> args, idx;
  back.GetArgs(args);
  back.GetIdx(idx);
  EXPECT_EQ(args, (std::vector<int>{1, -2}));
  EXPECT_EQ(idx, (std::vector<int>{0, 1}));
  EXPECT_EQ(back.Name, "stress");
  EXPECT_EQ(double(back.LowerBound), -5.0);
  EXPECT_EQ(double(back.LowerBoundScale), 10.0);
  EXPECT_EQ(long(back.UpperBoundFlag), 1);
  EXPECT_EQ(double(back.UpperBound), 5.0);
  EXPECT_EQ(long(back.RandParam), -5);
}

// Builds the bytes of a record in an older layout; the calls must follow the order in which CResp
// reads its fields. Version 3 has all the parts written here, version 2 leaves out the element
// counts, version 1 also the random pair.
RecordBytes OldResp(int version) {
  RecordBytes b;
  b.Int(4).Str("old").Str("d").Int(1).Int(0).Int(1).Int(1).Int(CResp::kSynthetic).Int(2);
  b.Ints({1, -1, 2}).Ints({0, 2, 0});
  // Without this list the reader has to supply one element per argument, so all three versions
  // give {1, 1, 1}.
  if (version >= 3)
    b.Ints({1, 1, 1});
  b.Int(0).Int(0).Real(0.0).Real(0.0).Real(1.5);          // objective
  b.Int(1).Real(-2.0).Int(0).Real(1.0);                   // lower side
  b.Int(1).Real(2.0).Int(1).Real(3.0);                    // upper side
  if (version >= 2)
    b.Int(1).Int(-3);
  return b;
}

TEST_F(RespRecord, OlderVersionsReadWithDefaults) {
  struct Case {
    int version;
    long random, param;
  };
  // The pair 1, -3 repeats what OldResp writes; version 1 has no such bytes and reads as 0, 0.
  for (const Case& c : {Case{3, 1, -3}, Case{2, 1, -3}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.version);
    // The 4 in the key, the first integer of OldResp and r.DB_ID below must agree; each round uses
    // the same key.
    StoreRecord(m_pod, registry::CResp, c.version, {4, 0, 0}, OldResp(c.version));
    CResp r(m_pod);
    r.DB_ID = 4;
    ASSERT_TRUE(r.GetObject());
    std::vector<int> len;
    r.GetLen(len);
    EXPECT_EQ(len, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(double(r.Weight), 1.5);
    EXPECT_EQ(double(r.UpperBoundScale), 3.0);
    EXPECT_EQ(long(r.IsRandomFlag), c.random);
    EXPECT_EQ(long(r.RandParam), c.param);
  }
}

TEST_F(RespRecord, ScansFollowStorageOrder) {
  // The list starts with an entry to show that the scan clears it instead of adding to it.
  std::vector<int> ids{1};
  CResp::GetAllRespIDs(m_pod, ids);
  EXPECT_TRUE(ids.empty());
  for (int id : {9, 2, 4}) Store(m_pod, Out{.id = id, .name = "r"});
  CResp::GetAllRespIDs(m_pod, ids);
  EXPECT_EQ(ids, (std::vector<int>{9, 2, 4}));
  // SyncResp deletes the responses whose ids are not in the list, so {4} drops 9 and 2, and the
  // empty list further down drops the rest.
  CResp::SyncResp(m_pod, {4});
  CResp::GetAllRespIDs(m_pod, ids);
  EXPECT_EQ(ids, (std::vector<int>{4}));
  CResp::SyncResp(m_pod, {});
  CResp::GetAllRespIDs(m_pod, ids);
  EXPECT_TRUE(ids.empty());
  for (int id : {1, 2}) Store(m_pod, Out{.id = id, .name = "r"});
  EXPECT_TRUE(CResp::RemoveResps(m_pod));
  CResp::GetAllRespIDs(m_pod, ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(RespRecord, ReportOfAnEmptyDatabase) {
  const std::string text = Captured([&](FILE* f) { CResp::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/resp_report_empty.txt", text));
}

TEST_F(RespRecord, ReportOfASmallStudy) {
  // Stores the response described by s, with edit to set further fields on it; none below is for
  // records that need no change.
  auto put = [&](const Out& s, auto&& edit) { StoreEdited<CResp>(m_pod, s, edit); };
  auto none = [](CResp&) {};
  put(Out{.id = 1, .name = "weight"}, [](CResp& r) {
    r.ObjFlag = 1;
    r.ConsFlag = 0;
  });
  put(Out{.id = 2, .name = "stress_in_the_long_beam", .length = 4}, [](CResp& r) {
    r.LowerBoundFlag = 1;
    r.LowerBound = -100;
    r.UpperBoundFlag = 1;
    r.UpperBound = 250;
    r.UpperBoundScaleFlag = 1;
    r.UpperBoundScale = 25;
    r.IsRandomFlag = 1;
    r.RandParam = -1;
  });
  put(Out{.id = 3, .name = "ok", .kind = CResp::kPassFail}, [](CResp& r) {
    r.IsRandomFlag = 1;
    r.RandParam = -4;
  });
  // Only responses are stored in this test, so aux 20 and 21, input -1 and responses 1000 to 1005
  // name no record; the report has to cope with such references.
  put(Out{.id = 4, .name = "lnk", .kind = CResp::kLinked, .aux = 20, .args = {2, -1},
          .idx = {2, 0}},
      [](CResp& r) {
        r.ObjFlag = 1;
        r.Goal = 2;
        r.Target = 3;
        r.WorstFlag = 1;
        r.Worst = 10;
      });
  // Nine arguments, so each of the three lists needs nine entries. The first takes elements 0 to 2
  // of response 2, which has 4.
  put(Out{.id = 5, .name = "syn", .kind = CResp::kSynthetic, .aux = 21,
          .args = {2, -1, 1, 1000, 1001, 1002, 1003, 1004, 1005},
          .idx = {0, 0, 0, 0, 0, 0, 0, 0, 0}, .len = {3, 1, 1, 1, 1, 1, 1, 1, 1}},
      none);
  // A damaged record: fewer element counts than arguments.
  put(Out{.id = 6, .name = "damaged", .kind = CResp::kSynthetic, .aux = 21, .args = {1, 2},
          .idx = {0, 1}, .len = {2}},
      none);
  const std::string text = Captured([&](FILE* f) { CResp::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/resp_report_study.txt", text));
}

} // namespace
