// The reports of the seven tables: golden text of the fixture task, what an
// absent or empty table prints, the failures and their partial output, and
// damaged records that must not be read past their lists.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tables/tables_fixture.h"

namespace tablestest {
namespace {

using Report = std::function<void(POD*, FILE*, int)>;

// The golden name also tells the reports apart: the tests compare it to single out the
// design-variable report and build the names of the damaged golden files from it.
struct Section {
  const char* golden;
  Report dump;
};
// The order matters to the test of damaged records, which takes the first five entries by index
// and leaves out equations and sets.
const Section kSections[] = {
    {"tables/dvar.txt", CDVar::Dump},  {"tables/dresp.txt", CDResp::Dump},
    {"tables/dcons.txt", CDCons::Dump}, {"tables/dobj.txt", CDObj::Dump},
    {"tables/dlink.txt", CDLink::Dump}, {"tables/deqn.txt", CDEqn::Dump},
    {"tables/dset.txt", CDSet::Dump},
};

// An exception from the report has to come out through Captured, because the EXPECT_THROW checks
// below call this function. The text written before it is lost here.
std::string Dumped(const Report& dump, POD* pod, int task) {
  return Captured([&](FILE* f) { dump(pod, f, task); });
}

using TableReports = TablesTest;

TEST_F(TableReports, FixtureTaskGolden) {
  StoreFixtureTask(m_pod, 1);
  for (const Section& s : kSections)
    EXPECT_TRUE(morvtest::MatchesGolden(s.golden, Dumped(s.dump, m_pod, 1))) << s.golden;
}

// Checks the two cases apart: a task with no stored tables prints nothing for all seven reports,
// while a task with empty tables prints nothing for six of them and a frame for the design
// variables.
TEST_F(TableReports, AbsentOrEmptyTablesPrintNothing) {
  StoreFixtureTask(m_pod, 1);
  // Task 2 has empty tables of every kind, task 3 none at all.
  auto storeEmpty = [&](auto table) {
    table.TaskID = 2;
    table.PutObject();
  };
  // The design-variable table is not among these; it is stored after the loop, for the comparison
  // with its own golden file.
  storeEmpty(CDResp(m_pod)), storeEmpty(CDCons(m_pod)), storeEmpty(CDObj(m_pod));
  storeEmpty(CDLink(m_pod)), storeEmpty(CDEqn(m_pod)), storeEmpty(CDSet(m_pod));
  for (const Section& s : kSections) {
    SCOPED_TRACE(s.golden);
    EXPECT_EQ(Dumped(s.dump, m_pod, 3), "");
    if (std::string(s.golden) != "tables/dvar.txt") {
      EXPECT_EQ(Dumped(s.dump, m_pod, 2), "");
    }
  }
  // A design-variable table without variables still prints its frame.
  storeEmpty(CDVar(m_pod));
  EXPECT_TRUE(morvtest::MatchesGolden("tables/dvar_empty.txt", Dumped(CDVar::Dump, m_pod, 2)));
}

TEST_F(TableReports, DatabaseChecks) {
  // The null database pointer must be reported as CNullPtr by each report, before it is used to
  // look up a table.
  for (const Section& s : kSections)
    EXPECT_THROW(Dumped(s.dump, nullptr, 1), CNullPtr) << s.golden;
}

// A fixture table changed to show one failure, the text it leaves and the
// exception.
struct Failure {
  // Shown by SCOPED_TRACE when the case fails.
  const char* what;
  std::function<void(POD*)> damage; // applied after the fixture is stored
  Report dump;
  std::string lastLine;             // the last line written ("" for none)
  // EXPECT_THROW needs its exception type at compile time, so the type is hidden in a function and
  // cases with different exceptions can share one array.
  std::function<void(const Report&, POD*)> expectThrow;
};

// Makes the check for exception type E. The returned function runs the report for task 1, the task
// that the cases damage.
template <class E> std::function<void(const Report&, POD*)> Throws() {
  return [](const Report& dump, POD* pod) { EXPECT_THROW(Dumped(dump, pod, 1), E); };
}

// Fits the damage field as it stands, for the cases where a whole table is absent. Only the task
// number is filled in; the record is not read first.
template <class Table> void Remove(POD* pod) {
  Table t(pod);
  t.TaskID = 1;
  t.RemoveObject();
}

// Expects text that ends in a newline and returns what lies between that newline and the one
// before it. For "a\nbc\n", end is 4 and the search back from 3 finds the newline at 1, so the
// result is the two characters from 2, "bc". With a single line there is no earlier newline and
// the result starts at 0.
std::string LastLine(const std::string& text) {
  if (text.empty())
    return "";
  const std::size_t end = text.size() - 1;
  const std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// Each case runs its report twice on the same damaged tables: first for the type of the exception,
// then for the text that was written before it.
TEST_F(TableReports, FailuresLeaveTheLinesWrittenSoFar) {
  const Failure cases[] = {
      {"design variable of an invalid type",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         // Only the seventh type is changed to a bad one, so the report gets as far as row 7 and
         // names code 27 there.
         v.SetType({20, 20, 20, 20, 21, 22, 27});
         v.PutObject();
       },
       CDVar::Dump, "       7   ERROR - invalid DVar type (27)", Throws<CInvalidType>()},
      {"no link table when linked variables are due (after the random sub-table)",
       Remove<CDLink>, CDVar::Dump,
       "             X    Standard Deviation     Normal Distribution ", Throws<CGetObject>()},
      {"no equation table when synthetic variables are due", Remove<CDEqn>, CDVar::Dump,
       "            LX              L1                                              X, C",
       Throws<CGetObject>()},
      {"a link reference the link table lacks",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         v.SetLinkRef({99});
         v.PutObject();
       },
       CDVar::Dump, "ERROR: Could not dereference link data for task (1) design variables",
       Throws<CObjectNotFound>()},
      {"a set reference the set table lacks",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         v.SetDiscreteRef({0, 0, -1, 77});
         v.PutObject();
       },
       CDVar::Dump, "ERROR: Could not dereference set data for task (1) design variables",
       Throws<CObjectNotFound>()},
      {"a link argument the report cannot name",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         v.SetLinkSubjType({{20, 21}});
         v.PutObject();
       },
       CDVar::Dump, "ERROR: Invalid subject type for linked variable 2", Throws<CInvalidSubject>()},
      {"a synthetic argument of a synthetic variable",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         v.SetSynSubjType({{20, 22, 23}});
         v.PutObject();
       },
       CDVar::Dump, "ERROR: Invalid subject type for synthetic variable 2", Throws<CInvalidSubject>()},
      {"a random distribution code outside 0..3",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         // 4 is the first code above the range. The expected last line is the rule under the
         // column heads, so the exception comes before a row of this sub-table is written.
         v.SetRBODists({4});
         v.PutObject();
       },
       CDVar::Dump, "------------   ----------------------  ----------------------",
       Throws<CInvalidType>()},
      {"a random variable the distribution list lacks",
       [](POD* pod) {
         CDVar v = FixtureVars(pod, 1);
         // An empty list must end the report with the same text and the same exception as the
         // invalid code in the case above.
         v.SetRBODists({});
         v.PutObject();
       },
       CDVar::Dump, "------------   ----------------------  ----------------------",
       Throws<CInvalidType>()},
      {"response of an invalid type",
       [](POD* pod) {
         CDResp r = FixtureResps(pod, 1);
         // Rows count from 1, so the 20 in second place is reported as row 2.
         r.SetType({24, 20, 24, 24, 25, 26});
         r.PutObject();
       },
       CDResp::Dump, "       2   ERROR - invalid DResp type (20)", Throws<CInvalidType>()},
      {"a linked response argument of type 25",
       [](POD* pod) {
         CDResp r = FixtureResps(pod, 1);
         r.SetLinkSubjType({{20, 25}});
         r.PutObject();
       },
       CDResp::Dump, "ERROR: Invalid subject type for linked DResp 2", Throws<CInvalidSubject>()},
      {"a synthetic response argument of type 26",
       [](POD* pod) {
         CDResp r = FixtureResps(pod, 1);
         r.SetSynSubjType({{26, 25}});
         r.PutObject();
       },
       CDResp::Dump, "ERROR: Invalid subject type for synthetic DResp 1", Throws<CInvalidSubject>()},
      {"a random response parameter outside -5..3",
       [](POD* pod) {
         CDResp r = FixtureResps(pod, 1);
         // -6 is the first value below the range and stands first in the list, so the heading rule
         // is the last line written.
         r.SetRBOParams({-6, 0, 0, 0, 0, 0});
         r.PutObject();
       },
       CDResp::Dump, "--------------   ----------------------", Throws<CInvalidType>()},
      {"response equation reference the equation table lacks",
       [](POD* pod) {
         CDResp r = FixtureResps(pod, 1);
         // Unlike the missing link and set references of the design variables above, this one
         // leaves no ERROR line; the text stops at the heading rule.
         r.SetSynRef({98});
         r.PutObject();
       },
       CDResp::Dump, "--------------  --------------  ------------------------------------------------",
       Throws<CObjectNotFound>()},
      {"constraints without a response table", Remove<CDResp>, CDCons::Dump, "",
       Throws<CGetObject>()},
      {"objectives without a design-variable table", Remove<CDVar>, CDObj::Dump, "",
       Throws<CGetObject>()},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored again for every case, since the one before it replaced or removed a table of the
    // task.
    StoreFixtureTask(m_pod, 1);
    c.damage(m_pod);
    c.expectThrow(c.dump, m_pod);
    // The exception is caught inside the callback so that Captured returns normally with the
    // partial text.
    const std::string text = Captured([&](FILE* f) {
      try {
        c.dump(m_pod, f, 1);
      } catch (const CMorvErr&) {
      }
    });
    EXPECT_EQ(LastLine(text), c.lastLine);
  }
}

TEST_F(TableReports, DamagedRecordsPrintDefaultsOrErrorNeverPastAList) {
  StoreFixtureTask(m_pod, 1);
  // Every per-kind list cut short, rows missing, references gone: the
  // reports show defaults ("ERROR" where a column has it) and end normally.
  CDVar v(m_pod);
  v.TaskID = 1;
  // Five types, two of them 20, stand against one ID, one name and one discrete reference, so the
  // per-kind lists run out before the variables do.
  v.SetSeq({0, 5, 0, 0, 0}), v.SetType({20, 20, 21, 22, 23});
  v.SetIndIDs({5}), v.SetIndName({"X"}), v.SetDiscreteRef({0});
  v.SetLinkRef({20}), v.SetSynRef({30});
  v.SetLinkName("LX", 0), v.SetSynName("SX", 0);
  v.SetRBOIndices({0}), v.SetRBOParams({-1}), v.SetRBODists({0});
  v.PutObject();
  CDResp r(m_pod);
  r.TaskID = 1;
  // Two responses of type 24 share a name list with a single entry.
  r.SetSeq({0, 3}), r.SetType({24, 24}), r.IndName = {"F"};
  r.PutObject();
  CDCons c(m_pod);
  c.TaskID = 1;
  // The three lists disagree in length: three subjects, two subject types, one multiplier. Subject
  // 4 is also more than the two responses stored above.
  c.SetSubj({0, 4, 1}), c.SetSubjType({24, 24}), c.SetMult({1});
  c.PutObject();
  CDObj o(m_pod);
  o.TaskID = 1;
  // Two objectives with one goal; subject 9 is more than the five design variables stored above.
  o.SetSubj({0, 9}), o.SetSubjType({24, 20}), o.SetGoal({2});
  o.PutObject();
  CDLink l(m_pod);
  l.TaskID = 1;
  // The number 20 matches the link reference of the design variables above, so the lookup succeeds
  // and the report meets a row whose list is empty.
  l.AddLink(Aux{20, "L1", "", "", {}});
  l.PutObject();

  // The link table is damaged too; equations and sets are as stored.
  for (const Section& s : {kSections[0], kSections[1], kSections[2], kSections[3], kSections[4]}) {
    SCOPED_TRACE(s.golden);
    std::string text;
    // The assignment sits inside the macro and text outside it, so that the text can still be
    // compared afterwards.
    EXPECT_NO_THROW(text = Dumped(s.dump, m_pod, 1));
    // The suffix goes in before the four characters of ".txt": "tables/dvar.txt" has 15
    // characters, so it is inserted at 11 and gives "tables/dvar_damaged.txt".
    EXPECT_TRUE(morvtest::MatchesGolden(
        std::string(s.golden).insert(std::string(s.golden).size() - 4, "_damaged"), text));
  }
}

} // namespace
} // namespace tablestest
