// CInput as a stored record: defaults, layout, older record versions, the
// class scans and the "Input Objects" report.
#include "support/legacy_writer.h"
#include "session/study_fixture.h"

namespace {

using namespace morvtest;

class InputRecord : public SessionTest {};

// The values stored differ from the defaults checked first, such as Weight 3.0 against 1.0, so a
// compared field that was not stored would show up in the object read back.
TEST_F(InputRecord, DefaultsLengthAndRoundTrip) {
  CInput in(m_pod);
  EXPECT_EQ(long(in.DB_ID), 0);
  EXPECT_EQ(static_cast<unsigned long>(in.Length), 1ul);
  EXPECT_EQ(double(in.LowerBound), -1e30);
  EXPECT_EQ(double(in.UpperBound), 1e30);
  EXPECT_EQ(double(in.InitialValue), 0.0);
  EXPECT_EQ(double(in.ScaleFactor), 0.0);
  EXPECT_EQ(double(in.Weight), 1.0);
  // The default DB_ID of 0 does not count as a usable key.
  EXPECT_FALSE(in.CheckKey());
  // 120 fixed bytes and two empty strings of 5 bytes each.
  EXPECT_EQ(in.ObjectLength(), 130u);

  in.DB_ID = 12;
  in.Name = "thickness";
  in.Description = "plate";
  in.Type = CInput::kSynthetic;
  in.AuxDB_ID = 4;
  in.SetArgs({-1, -2});
  in.SetIdx({0, 3});
  in.SetLen({1, 2});
  in.Length = 5;
  in.Index = 2;
  in.ObjFlag = 1;
  in.Goal = 2;
  in.WorstFlag = 1;
  in.Worst = 9.5;
  in.Target = 1.25;
  in.Weight = 3.0;
  in.LowerBound = -2.0;
  in.UpperBound = 8.0;
  in.InitialValue = 1.0;
  in.ScaleFlag = 1;
  in.ScaleFactor = 0.5;
  in.IsRandomFlag = 1;
  in.RandParam = -2;
  in.RandDist = 3;
  // Three lists of two ints take 4 * 6 = 24 bytes. Each text takes 4 bytes plus its characters, 13
  // for "thickness" and 9 for "plate", which makes 166 in all. An empty text takes 5 bytes, not 4.
  EXPECT_EQ(in.ObjectLength(), 120u + 4u * 6u + 13u + 9u);
  char key[vbPersistent::kKeyBufferSize];
  EXPECT_STREQ(in.MakeKey(key), "         12");
  in.PutObject();

  CInput back(m_pod);
  back.DB_ID = 12;
  ASSERT_TRUE(back.GetObject());
  std::vector<int> args, idx, len;
  back.GetArgs(args);
  back.GetIdx(idx);
  back.GetLen(len);
  EXPECT_EQ(args, (std::vector<int>{-1, -2}));
  EXPECT_EQ(idx, (std::vector<int>{0, 3}));
  EXPECT_EQ(len, (std::vector<int>{1, 2}));
  EXPECT_EQ(back.Name, "thickness");
  EXPECT_EQ(back.Description, "plate");
  EXPECT_EQ(static_cast<unsigned long>(back.Length), 5ul);
  EXPECT_EQ(static_cast<unsigned long>(back.Index), 2ul);
  EXPECT_EQ(long(back.Goal), 2);
  EXPECT_EQ(double(back.Worst), 9.5);
  EXPECT_EQ(double(back.Target), 1.25);
  EXPECT_EQ(double(back.Weight), 3.0);
  EXPECT_EQ(double(back.ScaleFactor), 0.5);
  EXPECT_EQ(long(back.ScaleFlag), 1);
  EXPECT_EQ(long(back.RandParam), -2);
  EXPECT_EQ(long(back.RandDist), 3);

  // Copy takes every field and resizes the lists.
  CInput copy(m_pod);
  // Starts longer than the source, with four entries against two, so that leftover entries would
  // be seen if Copy only overwrote the front of the list.
  copy.SetArgs({5, 6, 7, 8});
  copy.Copy(back);
  std::vector<int> copied;
  copy.GetArgs(copied);
  EXPECT_EQ(copied, args);
  EXPECT_EQ(long(copy.DB_ID), 12);
  EXPECT_EQ(double(copy.UpperBound), 8.0);

  // SetDefaultAttributes keeps the texts and lists.
  copy.SetDefaultAttributes();
  EXPECT_EQ(copy.Name, "thickness");
  copy.GetArgs(copied);
  EXPECT_EQ(copied.size(), 2u);
  EXPECT_EQ(long(copy.DB_ID), 0);
  EXPECT_EQ(double(copy.UpperBound), 1e30);
}

// The fields of an input record as older versions wrote them.
RecordBytes OldInput(int version, int id = 21) {
  // Values are appended without names, so their position alone tells what they are. Blocks added
  // by later versions do not simply follow at the end: the version 3 block stands before the
  // version 2 block.
  RecordBytes b;
  b.Int(id).Str("old").Str("").Int(0).Int(3).Int(2).Int(CInput::kIndependent).Int(6);
  b.Ints({-1, -2}).Ints({0, 1});
  // Records below version 4 lack this list. Reading them is expected to supply a 1 for each
  // argument, here {1, 1}, the same as what version 4 stores.
  if (version >= 4)
    b.Ints({1, 1});
  b.Int(1).Int(1).Real(4.0).Real(5.0).Real(2.0); // Goal .. Weight
  b.Real(-1.0).Real(1.0).Real(0.25);             // bounds, initial value
  // Below version 3 the factor is expected to read as 0.0 and the flag as 0.
  if (version >= 3)
    b.Real(0.75).Int(1); // ScaleFactor, ScaleFlag
  // A version 1 record ends before this block, and its three fields are expected to read as 0.
  if (version >= 2)
    b.Int(1).Int(-1).Int(2); // random variable
  return b;
}

TEST_F(InputRecord, OlderVersionsReadWithDefaults) {
  struct Case {
    int version;
    double scaleFactor;
    long scaleFlag, random, param, dist;
  };
  const Case cases[] = {
      {4, 0.75, 1, 1, -1, 2},
      {3, 0.75, 1, 1, -1, 2},
      {2, 0.0, 0, 1, -1, 2},
      {1, 0.0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    StoreRecord(m_pod, registry::CInput, c.version, {21, 0, 0}, OldInput(c.version));
    CInput in(m_pod);
    in.DB_ID = 21;
    ASSERT_TRUE(in.GetObject());
    std::vector<int> len;
    in.GetLen(len);
    EXPECT_EQ(len, (std::vector<int>{1, 1}));
    EXPECT_EQ(double(in.InitialValue), 0.25);
    // Weight and the initial value lie behind the list that version 4 added. A reader that looked
    // for that list in an older record would take both from the wrong place.
    EXPECT_EQ(double(in.Weight), 2.0);
    EXPECT_EQ(double(in.ScaleFactor), c.scaleFactor);
    EXPECT_EQ(long(in.ScaleFlag), c.scaleFlag);
    EXPECT_EQ(long(in.IsRandomFlag), c.random);
    EXPECT_EQ(long(in.RandParam), c.param);
    EXPECT_EQ(long(in.RandDist), c.dist);
  }
  // An upgraded record is written back in the newest layout.
  CInput in(m_pod);
  in.DB_ID = 21;
  ASSERT_TRUE(in.GetObject());
  // The loop ends with version 1, so the record rewritten here had no length list of its own; the
  // two entries checked below were first supplied by the read above.
  in.PutObject();
  CInput again(m_pod);
  again.DB_ID = 21;
  ASSERT_TRUE(again.GetObject());
  std::vector<int> len;
  again.GetLen(len);
  EXPECT_EQ(len.size(), 2u);
}

// A scan reads every record into a fresh object: a version-2 record behind
// a scaled version-4 record is not scaled.
TEST_F(InputRecord, MixedVersionsInOneScan) {
  StoreRecord(m_pod, registry::CInput, 4, {21, 0, 0}, OldInput(4, 21));
  StoreRecord(m_pod, registry::CInput, 2, {22, 0, 0}, OldInput(2, 22));
  const std::string text = Captured([&](FILE* f) { CInput::Dump(m_pod, f); });
  // Finding the line for 21 proves that the search text fits the report's format. Without that,
  // the absence of the line for 22 would prove nothing.
  EXPECT_NE(text.find("   21         old      0.7500\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("   22         old      0.7500\n"), std::string::npos) << text;
}

TEST_F(InputRecord, ScansFollowStorageOrder) {
  // The 99 must be gone after the call, since the list is replaced and not appended to.
  std::vector<int> ids{99};
  CInput::GetAllInputIDs(m_pod, ids);
  EXPECT_TRUE(ids.empty());
  // The ids are out of numeric order, so that a scan by key would give a different result from a
  // scan in storage order.
  for (int id : {7, 3, 12, 5}) Store(m_pod, In{.id = id, .name = "x"});
  CInput::GetAllInputIDs(m_pod, ids);
  EXPECT_EQ(ids, (std::vector<int>{7, 3, 12, 5}));
  EXPECT_EQ(CInput::RebuildIndex(m_pod, false), 4);

  // Keeps the stored inputs whose ids are listed: 3 and 12 are removed, 7 and 5 stay in storage
  // order, and 40, which is not stored, creates no record.
  CInput::SyncInput(m_pod, {5, 7, 40});
  CInput::GetAllInputIDs(m_pod, ids);
  EXPECT_EQ(ids, (std::vector<int>{7, 5}));

  // An empty list removes every input, so it cannot be used to mean "no change".
  CInput::SyncInput(m_pod, {});
  CInput::GetAllInputIDs(m_pod, ids);
  EXPECT_TRUE(ids.empty());

  for (int id : {1, 2}) Store(m_pod, In{.id = id, .name = "y"});
  EXPECT_TRUE(CInput::RemoveInputs(m_pod));
  CInput probe(m_pod);
  EXPECT_EQ(probe.CountObjects(), 0);
  // Succeeds with no inputs left, so true does not tell that anything was removed.
  EXPECT_TRUE(CInput::RemoveInputs(m_pod));
  LogCapture log;
  EXPECT_THROW(CInput::GetAllInputIDs(nullptr, ids), CNullPtr);
}

TEST_F(InputRecord, ReportOfAnEmptyDatabase) {
  const std::string text = Captured([&](FILE* f) { CInput::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/input_report_empty.txt", text));
}

// This test stores only inputs, so the aux ids 20 to 22 and arguments such as -12 and -1000 refer
// to objects it does not add. The report must still print these inputs.
TEST_F(InputRecord, ReportOfASmallStudy) {
  // The edit function sets fields that the In values below leave out, such as the goal and random
  // ones.
  auto put = [&](const In& s, auto&& edit) { StoreEdited<CInput>(m_pod, s, edit); };
  auto none = [](CInput&) {};
  put(In{.id = 1, .name = "width", .lower = 0, .upper = 10, .initial = 2.5, .scaleFlag = 1, .scale = 2},
      none);
  put(In{.id = 2, .name = "a_very_long_input_name", .kind = CInput::kConstant, .initial = 7,
         .scaleFlag = 1, .scale = 4},
      none);
  put(In{.id = 3, .name = "rand", .lower = -1, .upper = 1},
      [](CInput& r) {
        r.IsRandomFlag = 1;
        r.RandParam = -2;
        r.RandDist = 2;
        r.ObjFlag = 1;
        r.Goal = 2;
        r.Target = 0.5;
      });
  // Takes the other choices from input 3: Goal 1 instead of 2, and a worst value instead of a
  // target.
  put(In{.id = 4, .name = "odd", .lower = 0, .upper = 1},
      [](CInput& r) {
        r.IsRandomFlag = 1;
        r.RandParam = -4;
        r.RandDist = 4;
        r.ObjFlag = 1;
        r.Goal = 1;
        r.WorstFlag = 1;
        r.Worst = -3;
        r.Weight = 2;
      });
  put(In{.id = 5, .name = "lnk", .kind = CInput::kLinked, .aux = 20, .args = {-12, -1},
         .idx = {2, 0}},
      none);
  // The three lists run in parallel over seven arguments; the first takes three elements from
  // index 0, the others one each.
  put(In{.id = 6, .name = "syn", .kind = CInput::kSynthetic, .aux = 21,
         .args = {-1, -3, -4, -1000, -1001, -1002, -1003},
         .idx = {0, 0, 1, 0, 0, 0, 0}, .len = {3, 1, 1, 1, 1, 1, 1}},
      none);
  put(In{.id = 7, .name = "disc", .kind = CInput::kDiscrete, .lower = 0, .upper = 1, .aux = 22},
      none);
  put(In{.id = 8, .name = "comb", .kind = CInput::kCombinatorial, .aux = 22}, none);
  // A damaged record: fewer element indices than arguments.
  put(In{.id = 9, .name = "damaged", .kind = CInput::kSynthetic, .aux = 21, .args = {-1, -2},
         .idx = {4}, .len = {}},
      none);
  put(In{.id = 10, .name = "i", .kind = CInput::kInteger, .lower = 1, .upper = 5, .initial = 1},
      none);
  const std::string text = Captured([&](FILE* f) { CInput::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/input_report_study.txt", text));
}

TEST_F(InputRecord, ConstantScalingAloneOpensNoScalingSection) {
  Store(m_pod, In{.id = 1, .name = "c", .kind = CInput::kConstant, .scaleFlag = 1, .scale = 3});
  const std::string text = Captured([&](FILE* f) { CInput::Dump(m_pod, f); });
  // A scale flag on a constant must not bring up this heading.
  EXPECT_EQ(text.find("User Supplied Scaling"), std::string::npos);
  // The input's own row is still printed, so the missing heading is not just the result of an
  // empty report.
  EXPECT_NE(text.find("    1           c      1       1  cnst    No         0.000 -1.000e+30  1.000e+30\n"), std::string::npos)
      << text;
}

} // namespace
