// The link, equation and set tables filled from the study's auxiliary
// objects, as the task set-up fills them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/CAuxiliary.h"
#include "tables/tables_fixture.h"

namespace tablestest {
namespace {

CAuxiliary Auxiliary(POD* pod, int id, int type, const std::string& name) {
  CAuxiliary a(pod);
  a.DB_ID = id;
  a.Type = type;
  a.Name = name;
  return a;
}

using AuxiliaryTables = TablesTest;

TEST_F(AuxiliaryTables, EntriesTakeTheObjectsIdNameAndContents) {
  CAuxiliary link = Auxiliary(m_pod, 12, CAuxiliary::kLink, "L1");
  link.SetLink({5.0, 2.0, -1.5});
  CAuxiliary eqn = Auxiliary(m_pod, 7, CAuxiliary::kEquation, "f");
  eqn.ArgsString = "x,y";
  eqn.Body = "x*y+1";
  CAuxiliary set = Auxiliary(m_pod, 3, CAuxiliary::kDiscreteSet, "S1");
  set.SetDiscreteSet({0.5, 1.0, 2.0});

  CDLink links(m_pod);
  links.AddLink(link);
  // The kind is not looked at: an equation gives a row of what it holds.
  links.AddLink(eqn);
  std::vector<int> ids;
  links.GetAuxID(ids);
  EXPECT_EQ(ids, (std::vector<int>{12, 7}));
  EXPECT_EQ(links.Name, (std::vector<std::string>{"L1", "f"}));
  std::vector<double> row{9.0};
  links.GetCoef(0, row);
  EXPECT_EQ(row, (std::vector<double>{5.0, 2.0, -1.5}));
  links.GetCoef(1, row);
  EXPECT_TRUE(row.empty());

  CDEqn eqns(m_pod);
  eqns.AddEqn(eqn);
  eqns.GetAuxID(ids);
  EXPECT_EQ(ids, std::vector<int>{7});
  EXPECT_EQ(eqns.Name, std::vector<std::string>{"f"});
  EXPECT_EQ(eqns.Args, std::vector<std::string>{"x,y"});
  EXPECT_EQ(eqns.Expr, std::vector<std::string>{"x*y+1"});

  CDSet sets(m_pod);
  sets.AddSet(set);
  std::vector<std::vector<double>> members;
  sets.GetSets(members);
  EXPECT_EQ(members, (std::vector<std::vector<double>>{{0.5, 1.0, 2.0}}));
  sets.GetAuxID(ids);
  EXPECT_EQ(ids, std::vector<int>{3});

  // The reports print the snapshot as taken.
  links.TaskID = eqns.TaskID = sets.TaskID = 1;
  links.PutObject(), eqns.PutObject(), sets.PutObject();
  const std::string text = Captured([&](FILE* f) { CDEqn::Dump(m_pod, f, 1); });
  EXPECT_NE(text.find("     7  f(x,y)=x*y+1\n"), std::string::npos) << text;
}

} // namespace
} // namespace tablestest
