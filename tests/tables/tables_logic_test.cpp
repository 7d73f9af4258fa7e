// The tables' own rules that need no database: transfer grouping, objective
// evaluation, stored lengths, name and row accessors, text cutting.
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/CDCons.h"
#include "tables/CDEqn.h"
#include "tables/CDLink.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDSet.h"
#include "tables/CDVar.h"
#include "tables/TableSupport.h"
#include "tables/tables_fixture.h"

namespace {

using Ints = std::vector<int>;
// The tests in this namespace build their tables on a null database, so they may call only methods
// that work on the lists held in memory.
POD* const kNoDatabase = nullptr;

// The five outputs of the grouping calls. last holds, for each group, the index of its final entry
// in the grouped order, and count its size; seq, type and param carry the entries' own values
// rearranged into that order.
struct Grouped {
  Ints last, count, seq, type, param;
};

void ExpectGrouped(const Grouped& g, const Grouped& expected) {
  EXPECT_EQ(g.last, expected.last);
  EXPECT_EQ(g.count, expected.count);
  EXPECT_EQ(g.seq, expected.seq);
  EXPECT_EQ(g.type, expected.type);
  EXPECT_EQ(g.param, expected.param);
}

// Types 20 to 23 pick the ID list an entry's seq points into: independent, linked, synthetic or
// constant. In the first case the ids 5 7 5 9 9 become 5 5 7 9 9, so the groups end at 1, 2 and 4,
// hold 2, 1 and 2 entries, and seq turns into 0 2 1 3 4. The second case shows that one id can
// gather entries of different kinds.
TEST(TablesGrouping, InputObjectsGroupByIdInOrderOfFirstEntry) {
  struct Case {
    const char* what;
    Ints seq, type, ind, link, syn, cons, params;
    Grouped expected;
  };
  const Case cases[] = {
      {"source ids 5 7 5 9 9", {0, 1, 2, 3, 4}, {20, 20, 20, 20, 20}, {5, 7, 5, 9, 9}, {}, {}, {},
       {},
       {{1, 2, 4}, {2, 1, 2}, {0, 2, 1, 3, 4}, {20, 20, 20, 20, 20}, {}}},
      // ids in transfer order 3 (ind 0), 4 (const 0), 4 (ind 1), 3 (link 0), 8 (syn 0)
      {"kinds mixed, params follow their entries", {0, 0, 1, 0, 0}, {20, 23, 20, 21, 22}, {3, 4},
       {3}, {8}, {4}, {-1, 0, 1, 2, 3},
       {{1, 3, 4}, {2, 2, 1}, {0, 0, 0, 1, 0}, {20, 21, 23, 20, 22}, {-1, 2, 0, 1, 3}}},
      {"one array input of three values", {0, 1, 2}, {20, 20, 20}, {6, 6, 6}, {}, {}, {}, {},
       {{2}, {3}, {0, 1, 2}, {20, 20, 20}, {}}},
      {"empty table", {}, {}, {}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDVar t(kNoDatabase);
    t.SetSeq(c.seq), t.SetType(c.type), t.SetIndIDs(c.ind), t.SetLinkIDs(c.link);
    t.SetSynIDs(c.syn), t.SetConstIDs(c.cons), t.SetRBOParams(c.params);
    Grouped g{{99}, {99}, {99}, {99}, {99}}; // outputs are emptied first
    t.IDInputObjects(g.last, g.count, g.seq, g.type, g.param);
    ExpectGrouped(g, c.expected);
  }
}

// The grouping step by step, as a reader of the table states it: take the
// first remaining entry, pull every later entry of the same object up behind
// it, and count a group wherever the id changes.
Grouped GroupStepByStep(std::vector<int> ids, Ints seq, Ints type, Ints param) {
  Grouped g;
  std::vector<int> grouped;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Copies entry j to the end of every output at once, so the lists stay parallel. param is
    // filled only when the table has one.
    auto take = [&](std::size_t j) {
      grouped.push_back(ids[j]), g.type.push_back(type[j]), g.seq.push_back(seq[j]);
      if (!param.empty())
        g.param.push_back(param[j]);
    };
    take(i);
    // j stays put after an erase because the next entry slides into its place. The four lists are
    // the function's own copies and must shrink together, or the later indices would pair an id
    // with another entry's seq and type.
    for (std::size_t j = i + 1; j < ids.size();) {
      if (ids[j] != ids[i]) {
        ++j;
        continue;
      }
      take(j);
      ids.erase(ids.begin() + long(j)), seq.erase(seq.begin() + long(j));
      type.erase(type.begin() + long(j));
      if (!param.empty())
        param.erase(param.begin() + long(j));
    }
  }
  // Starting previous at 0 works because the ids used here begin at 1, so the first entry never
  // looks like a repeat. For 5 5 7, the change at k = 2 closes a group with last 1 and count 2,
  // and count starts again at 1.
  int count = 1, previous = 0;
  for (std::size_t k = 0; k < grouped.size(); ++k) {
    if (grouped[k] == previous) {
      ++count;
    } else if (k > 0) {
      g.last.push_back(int(k) - 1), g.count.push_back(count);
      count = 1;
    }
    previous = grouped[k];
  }
  // No id change follows the last group, so it is closed here; an empty table has none to close.
  if (!grouped.empty())
    g.last.push_back(int(grouped.size()) - 1), g.count.push_back(count);
  return g;
}

TEST(TablesGrouping, SameGroupsAsTheStepByStepForm) {
  // The fixed seed makes each run draw the same 200 tables, so a failing round number can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const int n = int(random() % 40);
    const int objects = 1 + int(random() % 12);
    Ints seq, type, ind, link, syn, cons, param;
    std::vector<int> ids;
    for (int t = 0; t < n; ++t) {
      const int kind = int(random() % 4);
      // With at most 12 objects for up to 39 entries, ids repeat often, also across kinds. They
      // start at 1, which GroupStepByStep relies on.
      const int id = 1 + int(random() % unsigned(objects));
      Ints* lists[] = {&ind, &link, &syn, &cons};
      // The size is read before the id is added, so seq is the position that id is about to take
      // in its own list. Swapping these two lines would make every entry point one place too far.
      seq.push_back(int(lists[kind]->size()));
      lists[kind]->push_back(id);
      type.push_back(20 + kind), ids.push_back(id), param.push_back(int(random() % 7) - 3);
    }
    // Odd rounds cover a table without random parameters, for which the param output must stay
    // empty.
    if (round % 2)
      param.clear();
    CDVar t(kNoDatabase);
    t.SetSeq(seq), t.SetType(type), t.SetIndIDs(ind), t.SetLinkIDs(link), t.SetSynIDs(syn);
    t.SetConstIDs(cons), t.SetRBOParams(param);
    Grouped g;
    t.IDInputObjects(g.last, g.count, g.seq, g.type, g.param);
    SCOPED_TRACE(round);
    ExpectGrouped(g, GroupStepByStep(ids, seq, type, param));
  }
}

// Response tables use types 24 to 26 in the same way. The entries have ids 7, 9, 7 and are grouped
// as 7 7 9, which also turns the parameters -1 0 -3 into -1 -3 0.
TEST(TablesGrouping, ResponseObjectsGroupByRecord) {
  CDResp t(kNoDatabase);
  t.SetType({24, 25, 24}), t.SetSeq({0, 0, 1}), t.SetIndIDs({7, 7}), t.SetLinkIDs({9});
  Grouped g;
  t.IDRespObjects(g.last, g.count, g.seq, g.type, g.param);
  ExpectGrouped(g, {{1, 2}, {2, 1}, {0, 1, 0}, {24, 24, 25}, {}});

  t.SetRBOParams({-1, 0, -3});
  t.IDRespObjects(g.last, g.count, g.seq, g.type, g.param);
  EXPECT_EQ(g.param, (Ints{-1, -3, 0}));
}

TEST(TablesGrouping, BadEntriesThrowAndLeaveNothing) {
  struct Case {
    const char* what;
    Ints seq, type;
    bool response;
  };
  const Case cases[] = {
      {"design type on a response table", {0}, {23}, true},
      {"response type on a design table", {0}, {24}, false},
      {"seq past its kind", {0, 3}, {20, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The outputs start filled, so finding them empty proves that the failing call cleared them.
    // In the last case the first entry is good, and still nothing of it may remain.
    Grouped g{{1}, {1}, {1}, {1}, {1}};
    if (c.response) {
      CDResp t(kNoDatabase);
      t.SetSeq(c.seq), t.SetType(c.type), t.SetIndIDs({4});
      EXPECT_THROW(t.IDRespObjects(g.last, g.count, g.seq, g.type, g.param), CEngErr);
    } else {
      CDVar t(kNoDatabase);
      t.SetSeq(c.seq), t.SetType(c.type), t.SetIndIDs({4});
      EXPECT_THROW(t.IDInputObjects(g.last, g.count, g.seq, g.type, g.param), CEngErr);
    }
    ExpectGrouped(g, {});
  }
  // The loop accepts CEngErr and whatever derives from it; here a wrong type must surface as
  // CInvalidType.
  CDResp t(kNoDatabase);
  t.SetSeq({0}), t.SetType({23});
  Grouped g;
  EXPECT_THROW(t.IDRespObjects(g.last, g.count, g.seq, g.type, g.param), CInvalidType);
}

TEST(TablesObjective, EvalByGoalAndNumberOfObjectives) {
  // The divisor's eps is lost in 4.0 + eps, which rounds back to 4.0, so the two-objective minimum
  // is 6 / 4 = 1.5. It matters when worst equals target: the divisor is then eps alone and the
  // result is large but finite. A target goal weighs the distance to the target over the distance
  // from worst to target, here 2 * (3 - 1) / (5 - 1), even for a single objective.
  const double eps = DBL_EPSILON;
  struct Case {
    const char* what;
    int objectives, goal;
    double weight, worst, target, value, expected;
  };
  const Case cases[] = {
      {"one objective, minimize, worst 0 ignored", 1, 0, 2.0, 0.0, 0.0, 3.0, 6.0},
      {"one objective, maximize", 1, 1, 2.0, 0.0, 0.0, 3.0, -6.0},
      {"two objectives, minimize normalised", 2, 0, 2.0, 4.0, 0.0, 3.0, 6.0 / (4.0 + eps)},
      {"two objectives, maximize normalised", 2, 1, 2.0, 4.0, 0.0, 3.0, -6.0 / (4.0 + eps)},
      {"target, one objective, still normalised", 1, 2, 2.0, 5.0, 1.0, 3.0,
       2.0 * 2.0 / (4.0 + eps)},
      {"target reached", 2, 2, 2.0, 5.0, 3.0, 3.0, 0.0},
      {"worst equals target", 1, 2, 1.0, 2.0, 2.0, 3.0, 1.0 / eps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDObj t(kNoDatabase);
    const std::size_t n = static_cast<std::size_t>(c.objectives);
    t.SetSubj(Ints(n, 0)), t.SetSubjType(Ints(n, 24));
    // valarray takes the value first and the count second, the reverse of vector.
    t.SetGoal(std::valarray<int>(c.goal, n)), t.SetFlag(std::valarray<int>(0, n));
    t.SetWeight(std::valarray<double>(c.weight, n)), t.SetWorst(std::valarray<double>(c.worst, n));
    t.SetTarget(std::valarray<double>(c.target, n));
    EXPECT_DOUBLE_EQ(t.Eval(0, c.value), c.expected);
  }
  CDObj t(kNoDatabase);
  t.SetSubj({0}), t.SetGoal({5}), t.SetWeight({1.0}), t.SetWorst({1.0}), t.SetTarget({0.0});
  // Goal 5 is none of the goals evaluated above and must give NaN. isnan is needed because NaN
  // compares unequal even to itself.
  EXPECT_TRUE(std::isnan(t.Eval(0, 2.0)));
  EXPECT_TRUE(std::isnan(t.Eval(1, 2.0))); // an entry the lists lack
}

using tablestest::Aux;

// The fixed part of each sum is 4 bytes each for the version, the task ID and the count of every
// list: 140 for the 33 lists of a design-variable table, 80 for the 18 of a response table. On top
// come 4 bytes per integer, 8 per real, and a count of 4 for each string and each row.
TEST(TablesLength, ObjectLengthsCountEveryItem) {
  CDVar emptyVar(kNoDatabase);
  CDResp emptyResp(kNoDatabase);
  CDCons cons(kNoDatabase);
  cons.SetSubj({3, 4}), cons.SetSubjType({24, 24}), cons.SetMult({1, -1});
  cons.SetBound(std::vector<double>{5.0, 1.0}), cons.SetScale({1.0, 1.0});
  CDObj obj(kNoDatabase);
  obj.SetSubj({0}), obj.SetSubjType({24}), obj.SetGoal({0}), obj.SetFlag({1});
  obj.SetWorst({1.0}), obj.SetWeight({1.0}), obj.SetTarget({0.0});
  CDLink link(kNoDatabase);
  link.AddLink(Aux{12, "L1", "", "", {5.0, 2.0, -1.5}});
  link.AddLink(Aux{13, "", "", "", {}});
  CDEqn eqn(kNoDatabase);
  eqn.AddEqn(Aux{7, "f", "x,y", "x*y+1", {}});
  CDSet set(kNoDatabase);
  set.AddSet(Aux{3, "S1", "", "", {0.5, 1.0, 2.0}});
  CDVar var(kNoDatabase);
  var.SetSeq({0, 0}), var.SetType({20, 22}), var.SetIndIDs({1}), var.SetSynIDs({2});
  // An empty name still takes 5 bytes, one more than its count; it is the lone 5 in the expected
  // sum.
  var.SetIndName("abc", 0), var.SetSynName("", 0);
  var.SetSynSubj({{0, 0}}), var.SetSynSubjType({{20, 20}}), var.SetSynSubjLength({{1, 1}});
  var.SetLower(std::vector<double>{0.0});

  struct Case {
    const char* what;
    unsigned length, expected;
  };
  const Case cases[] = {
      {"empty design-variable table", emptyVar.ObjectLength(), 140},
      {"empty response table", emptyResp.ObjectLength(), 80},
      {"two constraints", cons.ObjectLength(), 28 + 3 * 2 * 4 + 2 * 2 * 8},
      {"one objective", obj.ObjectLength(), 36 + 4 * 4 + 3 * 8},
      {"two links, one without name or coefficients",
       link.ObjectLength(), 20 + 2 * 4 + (4 + 2) + 5 + (4 + 3 * 8) + 4},
      {"one equation", eqn.ObjectLength(), 24 + (4 + 1) + (4 + 3) + (4 + 5) + 4},
      {"one set", set.ObjectLength(), 20 + (4 + 2) + 4 + (4 + 3 * 8)},
      {"variables with names and rows",
       var.ObjectLength(), 140 + 4 * (2 + 2 + 1 + 1) + 8 * 1 + (4 + 3) + 5 + 3 * (4 + 2 * 4)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.length, c.expected) << c.what;
}

TEST(TablesAccess, NamesRowsAndReferences) {
  CDVar v(kNoDatabase);
  v.SetIndName({"a", "b"});
  v.SetIndName("c", 2); // appends at the count
  v.SetIndName("B", 1); // replaces
  std::vector<std::string> names;
  v.GetIndName(names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "c"}));
  v.SetLinkName("L", 0);
  EXPECT_EQ(v.GetName(21, 0), "L");
  EXPECT_EQ(v.GetName(20, 2), "c");
  // A response type, or an index past the names held, gives an empty string and no error.
  EXPECT_EQ(v.GetName(24, 0), "");
  EXPECT_EQ(v.GetName(23, 0), "");

  v.SetLinkSubj({{1, 2}, {3}});
  // The table has rows 0 and 1, so -1 and 2 lie just outside. Such a call leaves the caller's
  // vector untouched, which the 42 makes visible.
  Ints row{42};
  v.GetLinkSubj(-1, row);
  EXPECT_EQ(row, Ints{42});
  v.GetLinkSubj(2, row);
  EXPECT_EQ(row, Ints{42});
  v.GetLinkSubj(1, row);
  EXPECT_EQ(row, Ints{3});

  CDResp r(kNoDatabase);
  r.SetLinkName("x", 0);
  r.SetLinkName("w", 1);
  r.SetLinkName("y", 1); // replaces
  r.SetLinkName("z", 2); // appends
  EXPECT_EQ(r.LinkName, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(r.GetName(25, 2), "z");
  EXPECT_EQ(r.GetName(23, 0), "");

  CDLink link(kNoDatabase);
  link.AddLink(Aux{12, "L1", "", "", {5.0, 2.0}});
  // Coefficients follow the same rule: index 1 is past the only link, so the 9.0 survives.
  std::vector<double> coef{9.0};
  link.GetCoef(1, coef);
  EXPECT_EQ(coef, std::vector<double>{9.0});
  link.GetCoef(0, coef);
  EXPECT_EQ(coef, (std::vector<double>{5.0, 2.0}));

  CDVar copy(kNoDatabase);
  v.TaskID = 4;
  copy.Copy(v);
  EXPECT_EQ(long(copy.TaskID), 4);
  EXPECT_EQ(copy.GetName(20, 1), "B");
}

} // namespace
