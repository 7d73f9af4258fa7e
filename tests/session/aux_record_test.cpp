// CAuxiliary: argument counting, discrete-set members, older records, the
// scans and the "Auxiliary Objects" report.
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDSet.h"
#include "support/legacy_writer.h"
#include "session/study_fixture.h"

namespace {

using namespace morvtest;

class AuxRecord : public SessionTest {};

TEST_F(AuxRecord, ArgumentCounting) {
  struct Case {
    int type;
    std::vector<double> coef;
    std::string args;
    int expected;
  };
  // A link has one argument per coefficient after its constant, so {1, 2, 3} gives 2, {4} gives 0
  // and an empty list gives -1. An equation has one more than the commas in its argument text, or
  // 0 when the text is empty. The other types tried, a discrete set and type 3, give -1.
  const Case cases[] = {
      {CAuxiliary::kLink, {1, 2, 3}, "", 2},
      {CAuxiliary::kLink, {4}, "", 0},
      {CAuxiliary::kLink, {}, "", -1}, // a link without even its constant
      {CAuxiliary::kEquation, {}, "x,y,z", 3},
      {CAuxiliary::kEquation, {}, "x", 1},
      {CAuxiliary::kEquation, {}, "", 0},
      {CAuxiliary::kEquation, {1, 2}, "a,", 2}, // counts commas, not names
      {CAuxiliary::kDiscreteSet, {1, 2}, "a,b", -1},
      {3, {1, 2}, "a", -1},
  };
  for (const Case& c : cases) {
    CAuxiliary a(m_pod);
    a.Type = c.type;
    // Coefficients are set whatever the type, which shows that an equation ignores them: with {1,
    // 2} and "a," the answer 2 comes from the one comma, while the link rule would give 1.
    a.SetLink(c.coef);
    a.ArgsString = c.args;
    EXPECT_EQ(a.GetNumArgs(), c.expected) << "type " << c.type << " args '" << c.args << "'";
  }
}

TEST_F(AuxRecord, SetMembersAreStoredAscendingWithoutRepeats) {
  CAuxiliary a(m_pod);
  // A new object is a link until told otherwise; the link round trip below relies on this and
  // leaves Type alone.
  EXPECT_EQ(long(a.Type), CAuxiliary::kLink);
  a.DB_ID = 2;
  a.Type = CAuxiliary::kDiscreteSet;
  a.Name = "sizes";
  a.SetDiscreteSet({3, 1, 2, 1});
  a.PutObject();
  // Read from the object that was stored, with no GetObject between: once PutObject has returned,
  // it holds the same ascending members as the record.
  std::vector<double> members;
  a.GetDiscreteSet(members);
  EXPECT_EQ(members, (std::vector<double>{1, 2, 3}));

  CAuxiliary back(m_pod);
  back.DB_ID = 2;
  ASSERT_TRUE(back.GetObject());
  back.GetDiscreteSet(members);
  EXPECT_EQ(members, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(back.Name, "sizes");
  // 28 fixed bytes, three members, "sizes" (9) and two empty texts (5 each).
  EXPECT_EQ(back.ObjectLength(), 28u + 24u + 9u + 10u);
}

TEST_F(AuxRecord, LinkAndEquationRoundTrip) {
  CAuxiliary a(m_pod);
  a.DB_ID = 6;
  a.Name = "lk";
  a.Index = 3;
  a.SetLink({1, 2, 3});
  a.SetDesc({"c", "x", "y"});
  a.PutObject();
  CAuxiliary back(m_pod);
  back.DB_ID = 6;
  ASSERT_TRUE(back.GetObject());
  std::vector<double> coef;
  std::vector<std::string> desc;
  back.GetLink(coef);
  back.GetDesc(desc);
  EXPECT_EQ(coef, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(desc, (std::vector<std::string>{"c", "x", "y"}));
  EXPECT_EQ(long(back.Index), 3);

  // Copy takes over DB_ID as well as the contents, so the copy names the same stored record as its
  // source.
  CAuxiliary copy(m_pod);
  copy.Copy(back);
  copy.GetLink(coef);
  EXPECT_EQ(coef.size(), 3u);
  EXPECT_EQ(long(copy.DB_ID), 6);
}

// Make Task hands stored auxiliary objects whole to the task tables.
TEST_F(AuxRecord, TaskTablesTakeStoredObjects) {
  Store(m_pod, Aux{.id = 4, .type = CAuxiliary::kLink, .values = {1, 2}, .name = "lk"});
  Store(m_pod, Aux{.id = 5, .type = CAuxiliary::kEquation, .args = "a", .name = "f", .body = "a*2"});
  Store(m_pod, Aux{.id = 6, .type = CAuxiliary::kDiscreteSet, .values = {9, 7}, .name = "s"});
  CAuxiliary link(m_pod), eqn(m_pod), set(m_pod);
  ASSERT_TRUE(study::Fetch(link, 4));
  ASSERT_TRUE(study::Fetch(eqn, 5));
  ASSERT_TRUE(study::Fetch(set, 6));
  CDLink links(m_pod);
  links.AddLink(link);
  std::vector<double> coef;
  links.GetCoef(0, coef);
  EXPECT_EQ(coef, (std::vector<double>{1, 2}));
  CDEqn eqns(m_pod);
  eqns.AddEqn(eqn);
  std::vector<int> ids;
  eqns.GetAuxID(ids);
  EXPECT_EQ(ids, (std::vector<int>{5}));
  CDSet sets(m_pod);
  sets.AddSet(set);
  std::vector<std::vector<double>> rows;
  sets.GetSets(rows);
  EXPECT_EQ(rows, (std::vector<std::vector<double>>{{7, 9}}));
}

TEST_F(AuxRecord, VersionOneHasNoIndex) {
  RecordBytes b;
  // A version-1 record holds ID, name, type, a list of reals, arguments, body, a second list of
  // reals and a list of texts, in this order. Index is absent and reads as 0. The leading 5
  // repeats the first key integer.
  b.Int(5).Str("f").Int(CAuxiliary::kEquation).Reals({}).Str("a,b").Str("a+b").Reals({}).Strs({});
  StoreRecord(m_pod, registry::CAuxiliary, 1, {5, 0, 0}, b);
  CAuxiliary a(m_pod);
  a.DB_ID = 5;
  ASSERT_TRUE(a.GetObject());
  EXPECT_EQ(long(a.Index), 0);
  EXPECT_EQ(a.ArgsString, "a,b");
  EXPECT_EQ(a.Body, "a+b");
  EXPECT_EQ(a.GetNumArgs(), 2);
}

TEST_F(AuxRecord, ScansByType) {
  // The IDs are stored out of order, and the scan for discrete sets gives 8 before 5, so callers
  // can't count on ascending IDs.
  Store(m_pod, Aux{.id = 8, .type = CAuxiliary::kDiscreteSet, .values = {1}});
  Store(m_pod, Aux{.id = 3, .type = CAuxiliary::kLink, .values = {0, 1}});
  Store(m_pod, Aux{.id = 5, .type = CAuxiliary::kDiscreteSet, .values = {2}});
  CAuxiliary a(m_pod);
  std::vector<int> ids;
  a.GetAllIDs(CAuxiliary::kDiscreteSet, ids);
  EXPECT_EQ(ids, (std::vector<int>{8, 5}));
  // ids still holds {8, 5} here; a scan that finds nothing has to clear the vector, not leave it
  // as it was.
  a.GetAllIDs(CAuxiliary::kEquation, ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(CAuxiliary::NumType(CAuxiliary::kLink, m_pod), 1);
  EXPECT_EQ(CAuxiliary::NumType(CAuxiliary::kDiscreteSet, m_pod), 2);

  EXPECT_TRUE(CAuxiliary::RemoveAuxiliaries(m_pod));
  EXPECT_EQ(CAuxiliary::NumType(CAuxiliary::kDiscreteSet, m_pod), 0);
  EXPECT_EQ(a.CountObjects(), 0);

  LogCapture log;
  // A member called on an object without a database throws CNoDatabaseOpen, while the static
  // function given a null POD throws CNullPtr, so a caller has to expect different errors from the
  // two.
  CAuxiliary loose(static_cast<POD*>(nullptr));
  EXPECT_THROW(loose.GetAllIDs(CAuxiliary::kLink, ids), CNoDatabaseOpen);
  EXPECT_THROW(CAuxiliary::NumType(CAuxiliary::kLink, nullptr), CNullPtr);
}

TEST_F(AuxRecord, ReportWithoutObjectsIsEmpty) {
  EXPECT_EQ(Captured([&](FILE* f) { CAuxiliary::Dump(m_pod, f); }), "");
}

TEST_F(AuxRecord, ReportOfSetsOnly) {
  // The values go in descending and reach down to 1e-7, which tests number formatting; the set
  // stored next has no members at all.
  Store(m_pod, Aux{.id = 1, .type = CAuxiliary::kDiscreteSet, .values = {0.5, 0.25, 1e-7},
                   .name = "gauges"});
  Store(m_pod, Aux{.id = 2, .type = CAuxiliary::kDiscreteSet, .values = {}, .name = "none"});
  const std::string text = Captured([&](FILE* f) { CAuxiliary::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/aux_report_sets.txt", text));
}

TEST_F(AuxRecord, ReportOfAllKinds) {
  Store(m_pod, Aux{.id = 1, .type = CAuxiliary::kLink, .values = {1, 2, 3}, .name = "sum"});
  // Twelve coefficients, 0 to 16.5, make a constant and eleven arguments, a far longer list than
  // that of the first link.
  std::vector<double> many;
  for (int k = 0; k < 12; ++k) many.push_back(k * 1.5);
  Store(m_pod, Aux{.id = 2, .type = CAuxiliary::kLink, .values = many, .name = "long_link_name"});
  Store(m_pod, Aux{.id = 3, .type = CAuxiliary::kEquation, .args = "a,b", .name = "f",
                   .body = "a+b"});
  Store(m_pod, Aux{.id = 4, .type = CAuxiliary::kEquation, .args = "x,y,z", .name = "g",
                   .body = "x*x + y*y + z*z + sin(x)*cos(y)*tan(z) + exp(-x*y*z) + sqrt(abs(x))"});
  std::vector<double> members;
  // Members go in from 30 down to 1, while a stored set is ascending, so the record holds them
  // from 1 up.
  for (int k = 30; k > 0; --k) members.push_back(k);
  Store(m_pod, Aux{.id = 5, .type = CAuxiliary::kDiscreteSet, .values = members, .name = "n"});
  // A damaged link: fewer descriptions than coefficients.
  CAuxiliary bad(m_pod);
  bad.DB_ID = 6;
  bad.Name = "short";
  bad.SetLink({1, 2, 3});
  // The report has to check the number of descriptions before it looks one up for the third
  // coefficient.
  bad.SetDesc({"c", "x"});
  bad.PutObject();
  const std::string text = Captured([&](FILE* f) { CAuxiliary::Dump(m_pod, f); });
  EXPECT_TRUE(MatchesGolden("session/aux_report_all.txt", text));
}

} // namespace
