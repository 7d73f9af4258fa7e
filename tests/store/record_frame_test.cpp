// The record-class frame, through two small record classes of the kind every
// later record class is: identity, key, a field list with a version gate.
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/legacy_writer.h"
#include "store/MorvBaseKey.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"
#include "store/vbRecord.h"

using morvtest::ReadFile;
using morvtest::RecordBytes;
using morvtest::WriteFile;

namespace {
// Slots 22 to 24 exist in every index and belong to no class.
inline constexpr vbRecordClass kPairClass{"TPair", 23000, 22, 3, 2};
inline constexpr vbRecordClass kTripleClass{"TTriple", 24000, 23, 1, 3};

// Key (task, point); Extra was added in record version 3.
class TPair : public vbRecord<TPair> {
public:
  static constexpr const vbRecordClass& kClass = kPairClass;
  vbINT32 Task, Point;
  std::string Name;
  std::vector<vbFLOAT64> Values;
  std::vector<std::vector<vbFLOAT64>> Rows;
  std::vector<std::string> Notes;
  vbINT32 Extra;

  explicit TPair(POD* pod) : vbRecord(pod) { SetDefaultAttributes(); }
  void SetDefaultAttributes() { Extra = 42; }
  std::array<vbINT32*, 3> KeyFields() { return {&Task, &Point, nullptr}; }
  template <class V> void Fields(V& v) {
    v(Task); v(Point); v(Name); v(Values); v(Rows); v(Notes);
    if (v.Since(3)) v(Extra);
  }
  static bool RemoveAll(POD* pod, int task, int first) {
    return RemoveTaskRecords(pod, task, first, true, true);
  }
};

class TTriple : public vbRecord<TTriple> {
public:
  static constexpr const vbRecordClass& kClass = kTripleClass;
  vbINT32 Task, Iter, Sub;
  explicit TTriple(POD* pod) : vbRecord(pod) {}
  std::array<vbINT32*, 3> KeyFields() { return {&Task, &Iter, &Sub}; }
  template <class V> void Fields(V& v) { v(Task); v(Iter); v(Sub); }
  static bool RemoveAll(POD* pod, int task) { return RemoveTaskRecords(pod, task, 0, false, false); }
};

TPair MakePair(POD* pod, int task, int point) {
  TPair p(pod);
  p.Task = task;
  p.Point = point;
  p.Name = "";
  p.Values = {vbFLOAT64(1.5), vbFLOAT64(-2.0)};
  p.Rows = {{vbFLOAT64(3.0)}, {}};
  p.Notes = {"ab", ""};
  p.Extra = 7;
  return p;
}
} // namespace

using RecordFrame = morvtest::SessionTest;

TEST_F(RecordFrame, StoredBytesFollowTheEncodings) {
  TPair p = MakePair(m_pod, 3, 0);
  p.WriteObject(true);
  const RecordBytes want = RecordBytes()
                               .Int(23000)
                               .Int(static_cast<std::int32_t>(long(p.GetAddress())))
                               .Int(3) // record version
                               .Int(3)
                               .Int(0)
                               .Str("") // 5 bytes: length 1 and a NUL
                               .Reals({1.5, -2.0})
                               .Rows({{3.0}, {}})
                               .Strs({"ab", ""})
                               .Int(7);
  EXPECT_EQ(p.ObjectLength() + 8, want.Bytes().size());
  char key[64];
  EXPECT_STREQ(p.MakeKey(key), "          3          0");
  CloseDatabase();
  const std::string data = ReadFile(DataName());
  EXPECT_EQ(data.substr(long(p.GetAddress()), want.Bytes().size()), want.Bytes());
}

TEST_F(RecordFrame, KeyedOperations) {
  TPair p = MakePair(m_pod, 1, 0);
  TPair q(m_pod);
  q.Task = 1;
  q.Point = 0;
  q.Name = "untouched";
  EXPECT_FALSE(q.GetObject());
  EXPECT_EQ(q.Name, "untouched");
  p.PutObject(); // never stored: simply written
  ASSERT_TRUE(q.GetObject());
  EXPECT_EQ(q.Name, "");
  EXPECT_EQ(q.Values.size(), 2u);
  EXPECT_EQ(double(q.Rows[0][0]), 3.0);
  EXPECT_EQ(q.Notes[0], "ab");
  EXPECT_EQ(long(q.Extra), 7);
  EXPECT_THROW(p.WriteObject(true), CObjectNotAdded);
  EXPECT_THROW(p.WriteObject(false), CDuplicateEntry);
  p.Name = "second";
  p.PutObject(); // replaces
  EXPECT_EQ(p.CountObjects(), 1);
  TPair r(m_pod);
  r.Task = 1;
  r.Point = 0;
  ASSERT_TRUE(r.FindObject());
  r.ReadObject(-1);
  EXPECT_EQ(r.Name, "second");

  TPair bad(m_pod);
  bad.Task = 0; // first key integer must be >= 1
  EXPECT_FALSE(bad.CheckKey());
  EXPECT_THROW(bad.FindObject(), CInvalidKey);
  EXPECT_THROW(bad.WriteObject(false), CInvalidKey);
  EXPECT_TRUE(r.RemoveObject());
  EXPECT_FALSE(r.RemoveObject());
  EXPECT_EQ(r.CountObjects(), 0);

  // Copy takes the fields, not the binding or the address.
  TPair c(m_pod);
  c.Copy(p);
  EXPECT_EQ(c.Name, "second");
  EXPECT_EQ(long(c.GetAddress()), 0);
}

TEST_F(RecordFrame, OlderVersionKeepsLaterFieldsAtTheirValues) {
  RecordBytes v2;
  v2.Int(5).Int(1).Str("old").Reals({}).Rows({}).Strs({});
  morvtest::StoreRecord(m_pod, kPairClass, 2, {5, 1, 0}, v2);
  TPair p(m_pod);
  p.Task = 5;
  p.Point = 1;
  ASSERT_TRUE(p.GetObject());
  EXPECT_EQ(p.Name, "old");
  EXPECT_EQ(long(p.Extra), 42) << "not in a version-2 record: keeps its default";
}

TEST_F(RecordFrame, DamagedRecordsAreRefused) {
  TPair p = MakePair(m_pod, 2, 0);
  p.WriteObject(true);
  const long a = p.GetAddress();
  CloseDatabase();
  const std::string good = ReadFile(DataName());
  // Writes bytes as the data file, reopens the database and gives the record
  // object of the written key, not yet read.
  auto reopenWith = [&](const std::string& bytes) {
    WriteFile(DataName(), bytes);
    OpenDatabase(m_base);
    m_pod = GetPOD();
    TPair q(m_pod);
    q.Task = 2;
    q.Point = 0;
    return q;
  };
  struct Case {
    const char* name;
    long offset; // from the object address
    unsigned char value;
    bool isChecksum; // else a refused count or length
  };
  // Object: header 8, version 4, keys 8, name 4+1, values count at 25.
  const Case cases[] = {
      {"string length beyond the record", 20, 0x7F, false},
      {"array count beyond the record", 25 + 3, 0x40, false},
      {"a flipped bit in the last field", 80, 0x06, true},
      {"a flipped value bit", 29 + 7, static_cast<unsigned char>(0x80 ^ static_cast<unsigned char>(good[a + 36])), true},
      {"truncated row list", 45 + 3, 0x10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    bad[a + c.offset] = static_cast<char>(c.value);
    TPair q = reopenWith(bad);
    if (c.isChecksum)
      EXPECT_THROW(q.GetObject(), CChecksum);
    else
      EXPECT_THROW(q.GetObject(), CFileRead);
    CloseDatabase();
    EXPECT_EQ(ReadFile(DataName()), bad) << "refusing a record changes nothing";
  }
  {
    SCOPED_TRACE("file cut inside the record");
    const std::string cut = good.substr(0, a + 30);
    TPair q = reopenWith(cut);
    EXPECT_THROW(q.GetObject(), CFileRead);
    CloseDatabase();
    EXPECT_EQ(ReadFile(DataName()), cut);
  }
  std::string bad = good;
  bad[a] = 1; // another class ID
  TPair q = reopenWith(bad);
  EXPECT_THROW(q.GetObject(), CBadClassID);
}

TEST_F(RecordFrame, IndexRebuildAndCheck) {
  for (int i = 0; i < 40; ++i)
    MakePair(m_pod, 1 + i % 3, i).WriteObject(false);
  EXPECT_EQ(TPair::RebuildIndex(m_pod, false), 40);
  EXPECT_EQ(TTriple::RebuildIndex(m_pod, false), 0);
  // Drop one key: the check fails, the scan still counts the record.
  TPair probe(m_pod);
  probe.Task = 2;
  probe.Point = 4;
  char name[64];
  MorvBaseKey key(probe.MakeKey(name), vbINT32(0), vbINT32(0)), scratch;
  ASSERT_TRUE(probe.RemoveKey(key, scratch, 22, true));
  EXPECT_THROW(TPair::RebuildIndex(m_pod, false), CIndexError);
  EXPECT_EQ(probe.CountObjects(), 40);
  EXPECT_FALSE(probe.FindObject());
  // Adding on an index that holds the other keys fails on the first duplicate.
  EXPECT_THROW(TPair::RebuildIndex(m_pod, true), CDuplicateEntry);
  EXPECT_THROW(TPair::RebuildIndex(nullptr, false), CNullPtr);
}

TEST_F(RecordFrame, RemovalWalks) {
  for (int point : {0, 1, 2, 4})
    MakePair(m_pod, 1, point).WriteObject(false);
  MakePair(m_pod, 2, 0).WriteObject(false);
  EXPECT_TRUE(TPair::RemoveAll(m_pod, 1, 0));
  TPair left(m_pod);
  EXPECT_EQ(left.CountObjects(), 2) << "the walk stops at the first missing point";
  EXPECT_TRUE(TPair::RemoveAll(m_pod, 7, 0)) << "a task without records";
  EXPECT_THROW(TPair::RemoveAll(m_pod, 1, -1), CInvalidArgument);

  const int keys[][3] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 3, 0}, {2, 0, 0}};
  for (const auto& k : keys) {
    TTriple t(m_pod);
    t.Task = k[0];
    t.Iter = k[1];
    t.Sub = k[2];
    t.WriteObject(false);
  }
  EXPECT_TRUE(TTriple::RemoveAll(m_pod, 1));
  TTriple t(m_pod);
  EXPECT_EQ(t.CountObjects(), 2);
  EXPECT_FALSE(TTriple::RemoveAll(m_pod, 9)) << "this class answers false for no records";
}

// The key text is made without the formatted-print machinery: it must be
// byte for byte what "%11d" per key integer made, which every stored index
// holds. The integers pass through int as before (a long beyond int wraps the
// same way).
TEST(RecordKey, TextIsThatOfElevenWideDecimals) {
  struct Case {
    int keyCount;
    std::array<long, 3> key;
    const char* text; // null: as snprintf makes it
  };
  const Case cases[] = {
      {0, {0, 0, 0}, "          1"},
      {1, {42, 0, 0}, "         42"},
      {1, {-1, 0, 0}, "         -1"},
      {1, {0, 0, 0}, "          0"},
      {2, {12, 3, 0}, "         12          3"},
      {3, {12, 3, 45}, "         12          3         45"},
      {1, {INT_MAX, 0, 0}, " 2147483647"},
      {1, {INT_MIN, 0, 0}, "-2147483648"},
      {3, {INT_MIN, INT_MAX, -7}, "-2147483648 2147483647         -7"},
      {2, {999999999, -999999999, 0}, nullptr},
      {2, {1000000000, -1000000000, 0}, nullptr},
      {3, {4294967296L + 5, -4294967296L - 5, 3000000000L}, nullptr},
      {4, {1, 2, 3}, "          1          2          3"}, // more than three: three
  };
  for (const Case& c : cases) {
    char expected[64];
    if (c.text) {
      std::snprintf(expected, sizeof expected, "%s", c.text);
    } else {
      char* at = expected;
      for (int i = 0; i < c.keyCount; ++i)
        at += std::snprintf(at, sizeof expected - static_cast<std::size_t>(at - expected), "%11d",
                            int(c.key[static_cast<std::size_t>(i)]));
    }
    char got[vbPersistent::kKeyBufferSize];
    std::memset(got, 'x', sizeof got);
    EXPECT_STREQ(vbframe::MakeKey(c.keyCount, c.key, got), expected)
        << c.keyCount << " " << c.key[0] << " " << c.key[1] << " " << c.key[2];
  }
}
