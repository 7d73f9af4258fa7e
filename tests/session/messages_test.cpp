// Task messages: the stored lines, their counts and the report.
#include "session/CMessage.h"
#include "journal/MorvErr.h"
#include "session/session_fixture.h"

using TaskMessages = morvtest::SessionTest;

TEST_F(TaskMessages, StoredLinesAndCounts) {
  CMessage m(m_pod);
  m.m_nTaskID = 3;
  m.Lines = {"WARN:  (10:00:00.000000) low memory", "     continued", "ERROR: (x) bad",
             "EXCEPTION: (y) File read error in a.cpp at line 1", "WARNING is no tag", ""};
  // Each line costs a 4-byte count plus its characters, on top of 12 fixed bytes. The empty last
  // line still takes 5, one more than the count alone. The sum is 12 + 39 + 18 + 18 + 53 + 21 + 5
  // = 166.
  EXPECT_EQ(m.ObjectLength(), 12u + (4 + 35) + (4 + 14) + (4 + 14) + (4 + 49) + (4 + 17) + 5);
  m.WriteObject(true);
  CMessage r(m_pod);
  r.m_nTaskID = 3;
  ASSERT_TRUE(r.GetObject());
  EXPECT_EQ(r.Lines, m.Lines);
  EXPECT_EQ(r.GetNumWarnings(), 2) << "WARNING begins with WARN too";
  EXPECT_EQ(r.GetNumErrors(), 1);
  EXPECT_EQ(r.GetNumExceptions(), 1);

  // Removing the lines keeps the record: a second object still finds task 3 with an empty list,
  // and the count stays at 1.
  r.RemoveAll();
  CMessage e(m_pod);
  e.m_nTaskID = 3;
  ASSERT_TRUE(e.GetObject());
  EXPECT_TRUE(e.Lines.empty());
  EXPECT_EQ(e.CountObjects(), 1);
}

TEST_F(TaskMessages, KeyMustBePositive) {
  for (int id : {0, -4}) {
    CMessage m(m_pod);
    m.m_nTaskID = id;
    EXPECT_FALSE(m.CheckKey());
    EXPECT_THROW(m.WriteObject(false), CInvalidKey);
  }
}

TEST_F(TaskMessages, Report) {
  EXPECT_EQ(morvtest::Captured([&](FILE* f) { CMessage::Dump(m_pod, f, 9); }), "")
      << "a task without a record prints nothing";
  CMessage empty(m_pod);
  empty.m_nTaskID = 9;
  empty.WriteObject(true);
  CMessage m(m_pod);
  m.m_nTaskID = 12;
  std::string longLine(100, 'x');
  // The line's only blank sits at index 70, with 70 characters before it and 29 after.
  longLine[70] = ' ';
  m.Lines = {"ERROR: (T) one", longLine, "     indented"};
  m.WriteObject(true);
  // Task 9 now has a record, though without lines; both reports go to one file, task 9's first.
  const std::string text = morvtest::Captured([&](FILE* f) {
    CMessage::Dump(m_pod, f, 9);
    CMessage::Dump(m_pod, f, 12);
  });
  EXPECT_TRUE(morvtest::MatchesGolden("session/message_report.txt", text));
}
