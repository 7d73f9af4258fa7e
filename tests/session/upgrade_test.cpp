// Opening databases that need more than opening: one whose index is gone,
// and data files of other store formats, which are rewritten in the current
// format and get a new index. Databases older than format 3001 also have the
// line breaks in their equation expressions replaced by blanks.
#include <filesystem>

#include "journal/MorvErr.h"
#include "session/CDBCtrl.h"
#include "session/study_fixture.h"
#include "support/legacy_store.h"
#include "support/legacy_writer.h"
#include "tables/CDEqn.h"
#include "tasks/CTask.h"

namespace fs = std::filesystem;
using namespace morvtest;

namespace {

// An equation auxiliary object in memory, for the equation tables.
CAuxiliary Equation(POD* pod, int id, const std::string& body) {
  CAuxiliary eqn(pod);
  eqn.DB_ID = id;
  eqn.Type = CAuxiliary::kEquation;
  eqn.Name = "f" + std::to_string(id);
  eqn.ArgsString = "a,b";
  eqn.Body = body;
  return eqn;
}

void StoreTable(POD* pod, int task, const std::vector<CAuxiliary>& entries) {
  CDEqn table(pod);
  table.TaskID = task;
  for (const CAuxiliary& e : entries)
    table.AddEqn(e);
  table.PutObject();
}

class OpenUpgrade : public ::testing::Test {
protected:
  // A study written partly in older record versions: an equation of record
  // version 1, the control record of version 1, a task with a child task,
  // both with equation tables, a current equation, a link and an input. The
  // expressions hold line breaks.
  void SetUp() override {
    OpenDatabase(m_base);
    POD* pod = GetPOD();
    StoreRecord(pod, registry::CAuxiliary, 1, {5, 0, 0},
                RecordBytes().Int(5).Str("f5").Int(CAuxiliary::kEquation).Reals({}).Str("a,b")
                    .Str("a\n+b\r\n*2").Reals({}).Strs({}));
    StoreRecord(pod, registry::CDBCtrl, 1, {}, RecordBytes().Int(3).Int(22).Int(1).Int(9));
    Store(pod, Aux{.id = 7, .type = CAuxiliary::kEquation, .args = "x", .name = "f7",
                   .body = "x\r*x"});
    Store(pod, Aux{.id = 8, .type = CAuxiliary::kLink, .values = {1, 2}, .body = "l\nk"});
    Store(pod, In{.id = 1, .name = "t", .lower = -2, .upper = 3});
    CTask top(pod), child(pod);
    top.TaskID = 1;
    top.PutObject();
    child.TaskID = 2;
    child.ParentTask = 1;
    child.PutObject();
    StoreTable(pod, 1, {Equation(pod, 5, "a\n+b\r\n*2"), Equation(pod, 7, "x\r*x")});
    StoreTable(pod, 2, {Equation(pod, 7, "p\nq")});
    CloseDatabase();
    m_current = ReadFile(Data());
  }
  void TearDown() override { CloseDatabase(); }

  std::string Data() const { return m_base + ".mrb"; }
  std::string Index() const { return m_base + ".mrx"; }

  // Every field the study wrote, read back; joined: the line breaks of the
  // equations' expressions are blanks.
  void ExpectStudy(bool joined) {
    POD* pod = GetPOD();
    auto text = [&](const char* lines, const char* blanks) { return joined ? blanks : lines; };
    CAuxiliary old(pod);
    old.DB_ID = 5;
    ASSERT_TRUE(old.GetObject());
    EXPECT_EQ(old.Name, "f5");
    EXPECT_EQ(long(old.Type), CAuxiliary::kEquation);
    EXPECT_EQ(long(old.Index), 0) << "record version 1 has none";
    EXPECT_EQ(old.ArgsString, "a,b");
    EXPECT_EQ(old.Body, text("a\n+b\r\n*2", "a +b  *2"));
    CAuxiliary current(pod);
    current.DB_ID = 7;
    ASSERT_TRUE(current.GetObject());
    EXPECT_EQ(current.Body, text("x\r*x", "x *x"));
    CAuxiliary link(pod);
    link.DB_ID = 8;
    ASSERT_TRUE(link.GetObject());
    EXPECT_EQ(link.Body, "l\nk") << "only equations are joined";
    std::vector<double> coef;
    link.GetLink(coef);
    EXPECT_EQ(coef, (std::vector<double>{1, 2}));

    CDBCtrl ctrl(pod);
    ASSERT_TRUE(ctrl.GetObject());
    EXPECT_EQ(long(ctrl.m_nNextTaskID), 3);
    EXPECT_EQ(long(ctrl.m_nNextInputID), 22);
    EXPECT_EQ(long(ctrl.m_nNextRespID), 1);
    EXPECT_EQ(long(ctrl.m_nNextAuxID), 9);
    EXPECT_TRUE(ctrl.m_TaskIDs.empty());

    CInput in(pod);
    in.DB_ID = 1;
    ASSERT_TRUE(in.GetObject());
    EXPECT_EQ(in.Name, "t");
    EXPECT_EQ(double(in.LowerBound), -2.0);
    EXPECT_EQ(double(in.UpperBound), 3.0);

    CTask child(pod);
    child.TaskID = 2;
    ASSERT_TRUE(child.GetObject());
    EXPECT_EQ(long(child.ParentTask), 1);
    const struct {
      int task;
      std::vector<std::string> expr;
      std::vector<int> ids;
    } tables[] = {{1, {text("a\n+b\r\n*2", "a +b  *2"), text("x\r*x", "x *x")}, {5, 7}},
                  {2, {text("p\nq", "p q")}, {7}}};
    for (const auto& t : tables) {
      CDEqn table(pod);
      table.TaskID = t.task;
      ASSERT_TRUE(table.GetObject()) << t.task;
      EXPECT_EQ(table.Expr, t.expr) << t.task;
      std::vector<int> ids;
      table.GetAuxID(ids);
      EXPECT_EQ(ids, t.ids);
    }
  }

  TempDir m_dir;
  std::string m_base = m_dir.file("old");
  std::string m_current;
};

} // namespace

TEST_F(OpenUpgrade, MissingIndexRebuilt) {
  fs::remove(Index());
  LogCapture log;
  OpenDatabase(m_base);
  const std::string text = log.Text();
  EXPECT_NE(text.find("No index file found or the index needs rebuilding.\n"
                      "Will attempt to create a new index file (" +
                      Index() + ") from the specified data file (" + Data() + ").\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\t1 CInput - GUI objects indexed\n"), std::string::npos) << text;
  ExpectStudy(false);
  CloseDatabase();
  EXPECT_TRUE(fs::exists(Index()));
  EXPECT_FALSE(fs::exists(Index() + ".old"));
  EXPECT_TRUE(ReadFile(Data()) == m_current) << "the data file is used as it is";

  // The next opening finds the index and says nothing.
  log.Clear();
  OpenDatabase(m_base);
  EXPECT_EQ(log.Text().find("No index file found"), std::string::npos);
  ExpectStudy(false);
}

// A data file holding two records under one key cannot be indexed: the open
// fails and no database stays open. No partial index is left to pass for a
// whole one, so the next opening tries again and fails the same way.
TEST_F(OpenUpgrade, IndexThatCannotBeRebuilt) {
  OpenDatabase(m_base);
  CInput in(GetPOD());
  in.DB_ID = 1;
  ASSERT_TRUE(in.FindObject());
  const long address = long(in.GetAddress());
  CloseDatabase();
  DuplicateObject(Data(), address);
  fs::remove(Index());
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_THROW(OpenDatabase(m_base), CDuplicateEntry);
    EXPECT_EQ(GetPOD(), nullptr);
    EXPECT_FALSE(fs::exists(Index()));
    EXPECT_FALSE(fs::exists(m_base + ".lck"));
  }
}

TEST_F(OpenUpgrade, OlderFormatsRewrittenOnOpen) {
  struct Case {
    const char* what;
    std::string data; // the data file as an older program left it
    bool joined;      // older than format 3001: line breaks become blanks
  };
  auto version = [&](std::uint32_t v) {
    std::string b = m_current;
    PutWordAt(b, 24, v);
    return b;
  };
  const Case cases[] = {
      {"format 3000", version(3000), true},
      {"revision A, format 2001", AsRevisionA(m_current, 2001), true},
      {"a later format", version(3002), false},
      {"revision A, format 3001", AsRevisionA(m_current, 3001), false},
  };
  const std::string index = ReadFile(Index());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Data(), c.data);
    // The index that came with it points at the old addresses.
    WriteFile(Index(), index);
    LogCapture log;
    OpenDatabase(m_base);
    const std::string text = log.Text();
    EXPECT_NE(text.find("***** Start -- Rebuild Data File *****"), std::string::npos) << text;
    EXPECT_NE(text.find("No index file found or the index needs rebuilding.\n"),
              std::string::npos);
    ExpectStudy(c.joined);
    // New records go into the rewritten file like into any other.
    Store(GetPOD(), In{.id = 2, .name = "u"});
    CloseDatabase();

    const std::string now = ReadFile(Data());
    EXPECT_EQ(now.substr(16, 8), "VBDBASEC");
    EXPECT_EQ(WordAt(now, 24), 3001u);
    EXPECT_EQ(WordAt(now, 8), 40u) << "heap start behind the 40-byte header";
    EXPECT_FALSE(fs::exists(Data() + ".new"));
    EXPECT_FALSE(fs::exists(Index() + ".old"));

    log.Clear();
    OpenDatabase(m_base);
    EXPECT_EQ(log.Text().find("Rebuild"), std::string::npos) << "upgraded once";
    ExpectStudy(c.joined);
    CInput added(GetPOD());
    added.DB_ID = 2;
    EXPECT_TRUE(added.GetObject());
    CloseDatabase();
  }
}
