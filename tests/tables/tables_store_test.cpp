// The tables as stored records: round trips of every table, older record
// versions and their upgrades, keys, the constraint bounds per response and
// the listing of discrete-set tables.
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/legacy_writer.h"
#include "tables/tables_fixture.h"

namespace tablestest {
namespace {

// A valarray accessor's result as the vector the byte writer takes.
std::vector<double> vals(const std::valarray<double>& a) { return {std::begin(a), std::end(a)}; }
std::vector<int> ivals(const std::valarray<int>& a) { return {std::begin(a), std::end(a)}; }

// What a version-v design-variable record reads as, from the fixture.
CDVar UpgradedVars(POD* pod, int task, int version) {
  // Starts from the full fixture and replaces what the version did not store with what reading it
  // must yield. The tests are separate ifs, not a chain, because an old version lacks all later
  // additions: version 3 loses the scales, the subject lengths and the constant references,
  // version 1 everything listed here.
  CDVar v = FixtureVars(pod, task);
  // Version 1 stored a single pair of bounds, and the user's bounds take their values from it. The
  // fixture's lower user bounds 0, 0, 1, 0.5 therefore read as 0.5, 0.5, 2, 1.
  if (version < 2) {
    std::vector<double> x;
    v.GetLower(x), v.SetLowerUser(x);
    v.GetUpper(x), v.SetUpperUser(x);
  }
  if (version < 3)
    v.SetRBOIndices({}), v.SetRBOParams({}), v.SetRBODists({});
  // One zero for each of the fixture's four independent entries; a change in their number must be
  // followed here.
  if (version < 4)
    v.SetScaleUser(std::vector<double>(4, 0.0));
  // The one synthetic variable has three subjects, and each counts as a single value when no
  // length was stored, so 2 1 1 reads as 1 1 1.
  if (version < 5)
    v.SetSynSubjLength({{1, 1, 1}});
  if (version < 6)
    v.SetConstRef({0}), v.SetConstLower({0.0}), v.SetConstUpper({0.0});
  return v;
}

// Pass/fail flags and random lists missing from a record stay empty, while missing subject lengths
// are filled with ones, one for each of the two subjects of the synthetic response.
CDResp UpgradedResps(POD* pod, int task, int version) {
  CDResp r = FixtureResps(pod, task);
  if (version < 2)
    r.SetIsPassFail({});
  if (version < 3)
    r.SetRBOIndices({}), r.SetRBOParams({});
  if (version < 4)
    r.SetSynSubjLength({{1, 1}});
  return r;
}

// Record bodies built item by item in the stored layout of each version,
// from a table's contents (independently of the tables' own field lists).
void IntRows(morvtest::RecordBytes& b, const std::vector<std::vector<int>>& rows) {
  b.Count(static_cast<std::uint32_t>(rows.size()));
  for (const auto& r : rows) b.Ints(r);
}

// get is a pointer to one of the table's row getters, so one helper serves every list of rows. The
// caller must supply the number of rows, as the getters do not report it.
template <class Table, class Getter>
std::vector<std::vector<int>> RowsOf(const Table& t, std::size_t n, Getter get) {
  std::vector<std::vector<int>> rows(n);
  for (std::size_t i = 0; i < n; ++i) (t.*get)(int(i), rows[i]);
  return rows;
}

std::vector<std::string> NamesOf(const CDVar& v, int type) {
  std::vector<std::string> names;
  for (int i = 0; i < v.NameCount(type); ++i) names.push_back(v.GetName(type, i));
  return names;
}

// The order of the statements is the stored layout. Fields added by later versions sit in the
// middle of the record, not at its end, so each version check must stay exactly where it is. The
// version itself is not part of the body; StoreRecord takes it separately.
morvtest::RecordBytes VarBody(const CDVar& v, int version) {
  std::vector<int> ints;
  std::vector<double> reals;
  std::valarray<int> va;
  std::valarray<double> vd;
  morvtest::RecordBytes b;
  b.Int(v.TaskID);
  v.GetSeq(ints), b.Ints(ints), v.GetType(ints), b.Ints(ints);
  v.GetIndIDs(ints), b.Ints(ints), v.GetLinkIDs(ints), b.Ints(ints);
  v.GetSynIDs(ints), b.Ints(ints), v.GetConstIDs(ints), b.Ints(ints);
  if (version >= 2) v.GetLowerUser(reals), b.Reals(reals);
  v.GetLower(reals), b.Reals(reals);
  if (version >= 2) v.GetUpperUser(reals), b.Reals(reals);
  v.GetUpper(reals), b.Reals(reals);
  if (version >= 4) v.GetScaleUser(reals), b.Reals(reals);
  v.GetLinkLower(vd), b.Reals(vals(vd)), v.GetLinkUpper(vd), b.Reals(vals(vd));
  v.GetSynLower(vd), b.Reals(vals(vd)), v.GetSynUpper(vd), b.Reals(vals(vd));
  // The names go out as four lists in type order: independent, linked, synthetic, constant.
  for (int type = 20; type <= 23; ++type) b.Strs(NamesOf(v, type));
  if (version >= 6) {
    v.GetConstRef(va), b.Ints(ivals(va));
    v.GetConstLower(vd), b.Reals(vals(vd)), v.GetConstUpper(vd), b.Reals(vals(vd));
  }
  v.GetLinkRef(ints), b.Ints(ints), v.GetSynRef(ints), b.Ints(ints);
  // The row lists hold one row per linked or synthetic variable, and the number of names stands in
  // for that count. A fixture variable without a name would lose its rows here.
  const std::size_t links = std::size_t(v.NameCount(21)), syns = std::size_t(v.NameCount(22));
  IntRows(b, RowsOf(v, links, &CDVar::GetLinkSubj));
  IntRows(b, RowsOf(v, links, &CDVar::GetLinkSubjType));
  IntRows(b, RowsOf(v, syns, &CDVar::GetSynSubj));
  IntRows(b, RowsOf(v, syns, &CDVar::GetSynSubjType));
  if (version >= 5) IntRows(b, RowsOf(v, syns, &CDVar::GetSynSubjLength));
  v.GetDiscreteRef(ints), b.Ints(ints);
  // The three random-variable lists arrived together in version 3 and close the record, even
  // behind fields of later versions.
  if (version >= 3) {
    v.GetRBOIndices(ints), b.Ints(ints), v.GetRBOParams(ints), b.Ints(ints);
    v.GetRBODists(ints), b.Ints(ints);
  }
  return b;
}

// Same scheme as VarBody: the statement order is the layout, and each version check guards a field
// at its stored place.
morvtest::RecordBytes RespBody(const CDResp& r, int version) {
  std::vector<int> ints;
  morvtest::RecordBytes b;
  b.Int(r.TaskID);
  r.GetSeq(ints), b.Ints(ints), r.GetType(ints), b.Ints(ints);
  r.GetIndIDs(ints), b.Ints(ints), r.GetLinkIDs(ints), b.Ints(ints), r.GetSynIDs(ints), b.Ints(ints);
  b.Strs(r.IndName).Strs(r.LinkName).Strs(r.SynName);
  r.GetLinkRef(ints), b.Ints(ints), r.GetSynRef(ints), b.Ints(ints);
  if (version >= 2) r.IsPassFail(ints), b.Ints(ints);
  IntRows(b, RowsOf(r, r.LinkName.size(), &CDResp::GetLinkSubj));
  IntRows(b, RowsOf(r, r.LinkName.size(), &CDResp::GetLinkSubjType));
  IntRows(b, RowsOf(r, r.SynName.size(), &CDResp::GetSynSubj));
  IntRows(b, RowsOf(r, r.SynName.size(), &CDResp::GetSynSubjType));
  // The lengths came in version 4 but are stored ahead of the random lists of version 3, so the
  // layout does not follow the order in which fields were added.
  if (version >= 4) IntRows(b, RowsOf(r, r.SynName.size(), &CDResp::GetSynSubjLength));
  if (version >= 3) r.GetRBOIndices(ints), b.Ints(ints), r.GetRBOParams(ints), b.Ints(ints);
  return b;
}

// Constraints have one layout whatever the version number, hence no version parameter; the test
// stores the same bytes under versions 1 and 7.
morvtest::RecordBytes ConsBody(const CDCons& c) {
  std::vector<int> ints;
  std::vector<double> reals;
  morvtest::RecordBytes b;
  b.Int(c.TaskID);
  c.GetSubj(ints), b.Ints(ints), c.GetSubjType(ints), b.Ints(ints);
  c.GetBound(reals), b.Reals(reals), c.GetMult(ints), b.Ints(ints), c.GetScale(reals), b.Reals(reals);
  return b;
}

// One layout for all versions, as for constraints: the task ID, four integer lists, then three
// lists of reals.
morvtest::RecordBytes ObjBody(const CDObj& o) {
  std::vector<int> ints;
  std::valarray<int> va;
  std::valarray<double> vd;
  morvtest::RecordBytes b;
  b.Int(o.TaskID);
  o.GetSubj(ints), b.Ints(ints), o.GetSubjType(ints), b.Ints(ints);
  o.GetGoal(va), b.Ints(ivals(va)), o.GetFlag(va), b.Ints(ivals(va));
  o.GetWorst(vd), b.Reals(vals(vd)), o.GetWeight(vd), b.Reals(vals(vd));
  o.GetTarget(vd), b.Reals(vals(vd));
  return b;
}

// The ids come first and fix the number of coefficient rows, so a link without coefficients would
// still get its empty row.
morvtest::RecordBytes LinkBody(const CDLink& l) {
  std::vector<int> ids;
  l.GetAuxID(ids);
  std::vector<std::vector<double>> coef(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) l.GetCoef(int(i), coef[i]);
  morvtest::RecordBytes b;
  b.Int(l.TaskID).Ints(ids).Strs(l.Name).Rows(coef);
  return b;
}

// Here the ids close the record, after the three text lists, unlike in the link table where they
// lead.
morvtest::RecordBytes EqnBody(const CDEqn& e) {
  std::vector<int> ids;
  e.GetAuxID(ids);
  morvtest::RecordBytes b;
  b.Int(e.TaskID).Strs(e.Name).Strs(e.Args).Strs(e.Expr).Ints(ids);
  return b;
}

// The ids lie between the names and the values. The fixture's empty set must keep its empty row,
// or names, ids and rows would no longer match in number.
morvtest::RecordBytes SetBody(const CDSet& s) {
  std::vector<int> ids;
  std::vector<std::vector<double>> sets;
  s.GetAuxID(ids), s.GetSets(sets);
  morvtest::RecordBytes b;
  b.Int(s.TaskID).Strs(s.Name).Ints(ids).Rows(sets);
  return b;
}

// Stores the bytes as a record of the given version, reads them into a fresh
// table and checks it against the expected (upgraded) contents; stores what
// was read (always in the newest layout, whose length the bytes of the
// newest version give) and reads that back unchanged.
template <class Table>
void RoundTrip(POD* pod, int version, const morvtest::RecordBytes& body, const Table& expected,
               bool newest) {
  // The record is stored under the task ID of the expected table, since the comparison covers that
  // table's fields and the key must lead to the same record.
  const int task = expected.TaskID;
  morvtest::StoreRecord(pod, Table::kClass, version, {task, 0, 0}, body);
  // A fresh table matters: an older record leaves lists it does not have as they were, so
  // leftovers from an earlier read would show up in the comparison. Only the task ID is set, as it
  // is what the record is found by.
  Table read(pod);
  read.TaskID = task;
  ASSERT_TRUE(read.GetObject());
  EXPECT_EQ(Fields(read), Fields(expected));
  // The body leaves out the version number, which the 4 makes up for. Older layouts are skipped
  // because ObjectLength measures the newest one and their bytes are fewer.
  if (newest) {
    EXPECT_EQ(read.ObjectLength(), 4 + body.Bytes().size());
  }

  // This writes over the record just read, under the same key, so the second read sees the
  // upgraded contents and not the old bytes.
  read.PutObject();
  Table again(pod);
  again.TaskID = task;
  ASSERT_TRUE(again.GetObject());
  EXPECT_EQ(Fields(again), Fields(expected));
  // The cases share one task ID, so the record must be gone before the next case stores its own.
  EXPECT_TRUE(again.RemoveObject());
}

using TableRoundTrips = TablesTest;

TEST_F(TableRoundTrips, EveryTableAndEveryOlderVersion) {
  POD* pod = m_pod;
  const int task = 3;
  const CDVar vars = FixtureVars(pod, task);
  const CDResp resps = FixtureResps(pod, task);
  // Each case calls RoundTrip for its own table type, so the calls are wrapped in functions that
  // fit one array. The lambdas hold references to the locals above and must run within this test.
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  // Versions outside the known range are read as the nearest known one: 0 as 1 and 9 as 6. Their
  // bodies are therefore built in the layout of that neighbour, and version 9 also passes the
  // length check of the newest layout.
  const Case cases[] = {
      {"CDVar v6", [&] { RoundTrip(pod, 6, VarBody(vars, 6), vars, true); }},
      {"CDVar v5", [&] { RoundTrip(pod, 5, VarBody(vars, 5), UpgradedVars(pod, task, 5), false); }},
      {"CDVar v4", [&] { RoundTrip(pod, 4, VarBody(vars, 4), UpgradedVars(pod, task, 4), false); }},
      {"CDVar v3", [&] { RoundTrip(pod, 3, VarBody(vars, 3), UpgradedVars(pod, task, 3), false); }},
      {"CDVar v2", [&] { RoundTrip(pod, 2, VarBody(vars, 2), UpgradedVars(pod, task, 2), false); }},
      {"CDVar v1", [&] { RoundTrip(pod, 1, VarBody(vars, 1), UpgradedVars(pod, task, 1), false); }},
      {"CDVar v0 reads as v1", [&] { RoundTrip(pod, 0, VarBody(vars, 1), UpgradedVars(pod, task, 1), false); }},
      {"CDVar v9 reads as v6", [&] { RoundTrip(pod, 9, VarBody(vars, 6), vars, true); }},
      {"CDResp v4", [&] { RoundTrip(pod, 4, RespBody(resps, 4), resps, true); }},
      {"CDResp v3", [&] { RoundTrip(pod, 3, RespBody(resps, 3), UpgradedResps(pod, task, 3), false); }},
      {"CDResp v2", [&] { RoundTrip(pod, 2, RespBody(resps, 2), UpgradedResps(pod, task, 2), false); }},
      {"CDResp v1", [&] { RoundTrip(pod, 1, RespBody(resps, 1), UpgradedResps(pod, task, 1), false); }},
      {"CDCons", [&] { RoundTrip(pod, 1, ConsBody(FixtureCons(pod, task)), FixtureCons(pod, task), true); }},
      {"CDCons, any stored version", [&] { RoundTrip(pod, 7, ConsBody(FixtureCons(pod, task)), FixtureCons(pod, task), true); }},
      {"CDObj", [&] { RoundTrip(pod, 1, ObjBody(FixtureObjs(pod, task)), FixtureObjs(pod, task), true); }},
      {"CDObj, any stored version", [&] { RoundTrip(pod, 3, ObjBody(FixtureObjs(pod, task)), FixtureObjs(pod, task), true); }},
      {"CDLink", [&] { RoundTrip(pod, 1, LinkBody(FixtureLinks(pod, task)), FixtureLinks(pod, task), true); }},
      {"CDEqn", [&] { RoundTrip(pod, 1, EqnBody(FixtureEqns(pod, task)), FixtureEqns(pod, task), true); }},
      {"CDSet", [&] { RoundTrip(pod, 1, SetBody(FixtureSets(pod, task)), FixtureSets(pod, task), true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed ASSERT inside RoundTrip leaves only that function, so the remaining cases still
    // run.
    c.run();
  }
}

TEST_F(TableRoundTrips, OlderReadsKeepWhatTheObjectHeld) {
  // A version-2 response table has no random lists: reading it over a table
  // that holds some leaves them as they were.
  morvtest::StoreRecord(m_pod, CDResp::kClass, 2, {4, 0, 0}, RespBody(FixtureResps(m_pod, 4), 2));
  CDResp read(m_pod);
  read.TaskID = 4;
  // Two values, unlike the fixture's six, so either a cleared or a replaced list would be noticed.
  // The empty lists that UpgradedResps expects hold only because RoundTrip reads into a fresh
  // table.
  read.SetRBOParams({1, 2});
  ASSERT_TRUE(read.GetObject());
  std::vector<int> params;
  read.GetRBOParams(params);
  EXPECT_EQ(params, (std::vector<int>{1, 2}));
}

TEST_F(TableRoundTrips, KeysAndMissingRecords) {
  struct Case {
    int task;
    bool valid;
  };
  // A key is valid only for a positive task ID, so both 0 and a negative number are tried.
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{-3, false}}) {
    CDVar v(m_pod);
    v.TaskID = c.task;
    EXPECT_EQ(v.CheckKey(), c.valid) << c.task;
  }
  char key[vbPersistent::kKeyBufferSize];
  CDSet s(m_pod);
  s.TaskID = 42;
  // The task ID is written right-aligned with leading spaces into the caller's buffer, which must
  // have room for kKeyBufferSize characters.
  EXPECT_STREQ(s.MakeKey(key), "         42");

  CDObj missing(m_pod);
  missing.TaskID = 8;
  missing.SetSubj({1});
  // A read that finds no record returns false and leaves the table's lists as they were.
  EXPECT_FALSE(missing.GetObject());
  std::vector<int> subj;
  missing.GetSubj(subj);
  EXPECT_EQ(subj, std::vector<int>{1});
}

// Two stored tasks give every table two records, the number each class must report for itself. If
// a table were left out of StoreFixtureTask, its count would fall short here.
TEST_F(TableRoundTrips, IndexCheckAndRebuildCountEveryTable) {
  StoreFixtureTask(m_pod, 1);
  StoreFixtureTask(m_pod, 2);
  struct Case {
    const char* what;
    int (*rebuild)(POD*, bool);
  };
  const Case cases[] = {{"CDVar", CDVar::RebuildIndex},   {"CDResp", CDResp::RebuildIndex},
                        {"CDCons", CDCons::RebuildIndex}, {"CDObj", CDObj::RebuildIndex},
                        {"CDLink", CDLink::RebuildIndex}, {"CDEqn", CDEqn::RebuildIndex},
                        {"CDSet", CDSet::RebuildIndex}};
  for (const Case& c : cases)
    EXPECT_EQ(c.rebuild(m_pod, false), 2) << c.what;
}

using ConstraintBounds = TablesTest;

TEST_F(ConstraintBounds, EachSideOfEachResponse) {
  CDResp resp(m_pod);
  resp.TaskID = 2;
  // These ID lists set the sizes of the results: three independent, one linked and two synthetic
  // responses. The constraints are not passed in; GetConstrBounds finds them in the database under
  // the same task ID.
  resp.SetIndIDs({1, 2, 3}), resp.SetLinkIDs({4}), resp.SetSynIDs({5, 6});

  struct Case {
    const char* what;
    std::vector<int> subj, type, mult;
    std::vector<double> bound, scale;
    // indLower, indLowerScale, indUpper, indUpperScale, then the linked and
    // synthetic four.
    std::vector<std::vector<double>> expected;
  };
  // A side without a constraint reads as bound 0 with scale -1, so it is the scale and not the
  // bound that tells whether a side is constrained.
  const std::vector<double> none3{0.0, 0.0, 0.0}, unscaled3{-1.0, -1.0, -1.0};
  // In the third case synthetic response 1 gets the lower bound 2 and then 3 with scale 9, and the
  // later one stays. Its last two subjects have types 21 and 22, which are design variables and
  // leave no trace. In the fourth, subject 7 is past the three independent responses.
  const Case cases[] = {
      {"upper bound on independent response 2", {2}, {24}, {1}, {5.0}, {2.0},
       {none3, unscaled3, {0, 0, 5.0}, {-1, -1, 2.0}, {0}, {-1}, {0}, {-1}, {0, 0}, {-1, -1}, {0, 0}, {-1, -1}}},
      {"side codes below 1 are lower", {0, 1}, {24, 24}, {0, -1}, {1.5, 2.5}, {3.0, 4.0},
       {{1.5, 2.5, 0}, {3.0, 4.0, -1}, none3, unscaled3, {0}, {-1}, {0}, {-1}, {0, 0}, {-1, -1}, {0, 0}, {-1, -1}}},
      {"linked and synthetic; later overwrites; design variables passed over",
       {0, 1, 1, 0, 0}, {25, 26, 26, 21, 22}, {1, -1, -1, 1, -1}, {1, 2, 3, 4, 5}, {1, 1, 9, 1, 1},
       {none3, unscaled3, none3, unscaled3, {0}, {-1}, {1}, {1}, {0, 3}, {-1, 9}, {0, 0}, {-1, -1}}},
      {"a subject outside its kind is passed over", {7}, {24}, {1}, {5.0}, {1.0},
       {none3, unscaled3, none3, unscaled3, {0}, {-1}, {0}, {-1}, {0, 0}, {-1, -1}, {0, 0}, {-1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDCons cons(m_pod);
    cons.TaskID = 2;
    cons.SetSubj(c.subj), cons.SetSubjType(c.type), cons.SetMult(c.mult);
    cons.SetBound(c.bound), cons.SetScale(c.scale);
    // Each case overwrites the constraint record of task 2, and it must be stored before the call
    // that reads it.
    cons.PutObject();
    std::vector<std::vector<double>> out(12);
    resp.GetConstrBounds(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8],
                         out[9], out[10], out[11]);
    EXPECT_EQ(out, c.expected);
  }
}

// The bound lists mark a free side with a negative scale, so a side
// constrained with a negative scale reads there as free; the side walk tells
// the two apart and gives the scale as stored.
TEST_F(ConstraintBounds, SideWalkKeepsNegativeScales) {
  CDResp resp(m_pod);
  resp.TaskID = 2;
  resp.SetIndIDs({1, 2}), resp.SetSynIDs({5});
  CDCons cons(m_pod);
  cons.TaskID = 2;
  // Only the first two constraints yield sides: the third is on a linked design variable and the
  // fourth names response 9, where only two exist.
  cons.SetSubj({1, 0, 0, 9}), cons.SetSubjType({24, 26, 21, 24}), cons.SetMult({1, -1, 1, 1});
  cons.SetBound(std::vector<double>{15, -1e30, 4, 2}), cons.SetScale({-1, 0.5, 1, 1});
  cons.PutObject();

  std::vector<std::vector<double>> out(12);
  resp.GetConstrBounds(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8],
                       out[9], out[10], out[11]);
  // Response 1 does have the upper bound 15, but its stored scale is -1, the same as the mark of a
  // free side.
  EXPECT_EQ(out[3], (std::vector<double>{-1, -1})) << "upper scales: both sides read as free";

  std::string sides;
  resp.ForEachConstrSide([&](const CDResp::ConstrSide& c) {
    sides += std::to_string(c.kind) + " " + std::to_string(c.s) + (c.lower ? " lower " : " upper ") +
             std::to_string(c.bound) + " " + std::to_string(c.scale) + "\n";
  });
  // Sides come in the order of the stored constraints. to_string prints every digit before the
  // point, and -1e30 has no exact double, hence the long number.
  EXPECT_EQ(sides, "24 1 upper 15.000000 -1.000000\n"
                   "26 0 lower -1000000000000000019884624838656.000000 0.500000\n");
}

TEST_F(ConstraintBounds, Failures) {
  CDResp resp(m_pod);
  resp.TaskID = 6;
  resp.SetIndIDs({1});
  std::vector<std::vector<double>> out(12);
  auto call = [&] {
    resp.GetConstrBounds(out[0], out[1], out[2], out[3], out[4], out[5], out[6], out[7], out[8],
                         out[9], out[10], out[11]);
  };
  // No constraints are stored for task 6 yet, which is an error and not the same as having no
  // bounds.
  EXPECT_THROW(call(), CGetObject);
  // Independent and constant design variables are refused as subjects, whereas the linked and
  // synthetic ones, 21 and 22, are passed over in the tests above.
  for (int type : {20, 23}) {
    CDCons cons(m_pod);
    cons.TaskID = 6;
    cons.SetSubj({0}), cons.SetSubjType({type}), cons.SetMult({1});
    cons.SetBound(std::vector<double>{1.0}), cons.SetScale({1.0});
    cons.PutObject();
    EXPECT_THROW(call(), CInvalidType) << type;
  }
}

using DiscreteSetList = TablesTest;

TEST_F(DiscreteSetList, TaskIdsAscendingWhateverTheFileOrder) {
  CDSet none(m_pod);
  // The 7 shows that the list is emptied even when the database holds no set tables.
  std::vector<int> ids{7};
  none.GetAllSets(m_pod, ids);
  EXPECT_TRUE(ids.empty());
  // The tasks are stored out of order, so an ascending result cannot come from the order of
  // writing.
  for (int task : {5, 2, 9}) {
    CDSet s(m_pod);
    s.TaskID = task;
    s.AddSet(Aux{task, "S", "", "", {1.0}});
    s.WriteObject(true);
  }
  none.GetAllSets(m_pod, ids);
  EXPECT_EQ(ids, (std::vector<int>{2, 5, 9}));
  EXPECT_THROW(none.GetAllSets(nullptr, ids), CNullPtr);
}

} // namespace
} // namespace tablestest
