// The natives of morv.morvbase.NtvResults that show a run's results: the
// names, kinds and bounds of a task's entries, the iteration histories,
// the point counts, the point summary, the best point and a point's text.
// They only read the database.
#include "morv_morvbase_NtvResults.h"

#include <functional>
#include <memory>
#include <utility>

#include "MorvCodes.h"
#include "NameInfo.h"
#include "PointText.h"
#include "RecordNative.h"
#include "ResultViews.h"
#include "morv_util.h"
#include "tables/CDCons.h"
#include "tables/CDObj.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"
#include "tasks/CTask.h"

namespace {

using bridge::Locked;
using bridge::Native;
using views::EntryValue;
using views::Load;
using views::NameEntries;

// First part of a record key. Keys here have three parts: the task, then an iteration or point
// number, then a step; tables held once per task use {task, 0, 0}.
long Key(jint task) { return static_cast<long>(task); }

// Both ends are included, so the first and the last type constants can be passed as they are.
bool Within(int type, int first, int last) { return type >= first && type <= last; }

// The name of a design-variable or response subject; empty for other types.
std::string SubjectName(const CDVar& vars, const CDResp& resp, int type, int index) {
  // Types outside the design-variable range all go to the response table, and what they yield
  // there is up to CDResp::GetName.
  if (Within(type, kFirstDVarType, kLastDVarType))
    return vars.GetName(type, index);
  return resp.GetName(type, index);
}

// The task's design-variable and response tables for a view naming
// subjects of both ("<op> could not load the dvar object", "... resp
// object"); nothing after the text is raised.
using Tables = std::shared_ptr<const std::pair<CDVar, CDResp>>;
// Loads the variables first and skips the responses if that fails, so at most one text is raised.
// The concatenated message is a temporary, which lives until the Load call it is passed to has
// finished.
Tables LoadTables(JNIEnv* env, POD* pod, jint task, const std::string& op) {
  auto vars = Load<CDVar>(env, pod, {Key(task), 0, 0}, (op + " could not load the dvar object").c_str());
  if (!vars)
    return nullptr;
  auto resp = Load<CDResp>(env, pod, {Key(task), 0, 0}, (op + " could not load the resp object").c_str());
  if (!resp)
    return nullptr;
  // Moves both tables into one shared, read-only pair, so that name functions can keep them after
  // the loading code has returned.
  return std::make_shared<const std::pair<CDVar, CDResp>>(std::move(*vars), std::move(*resp));
}

// Names by subject from both tables.
std::function<std::string(int, int)> SubjectNames(Tables t) {
  // Captures the pointer by value: the returned function keeps the tables alive for as long as it,
  // or a copy of it, exists.
  return [t](int type, int index) { return SubjectName(t->first, t->second, type, index); };
}

// ---- bound views ----

// {lower, upper} of one requested entry from the lists read under the lock;
// CObjectNotFound for an entry the lists lack.
using BoundRow = std::pair<double, double>;

// A bound view: the request, the records read under the lock (read gives
// nothing after raising its text), the rows built after the lock is gone.
template <class Data, class Read, class Row>
jobjectArray BoundView(JNIEnv* env, jintArray indices, jintArray types, const char* op,
                       const bridge::MatrixTexts& texts, Read&& read, Row&& row) {
  // The null test comes first because GetArrayLength must not be given a null array. A null
  // request goes on to ReadRequest.
  if (indices && env->GetArrayLength(indices) == 0)
    return nullptr; // no request: no exception, no database
  const std::optional<views::EntryRequest> req =
      views::ReadRequest(env, indices, types, op, false);
  if (!req)
    return nullptr;
  const auto n = static_cast<uint32_t>(req->size());
  // One row per requested entry, lower bound in column 0 and upper bound in column 1.
  CMatrix<double> rows(n, 2, 0.0);
  // The row functions run inside this callback because DvarBoundRow can throw CObjectNotFound, and
  // a C++ exception must not leave a native function into the virtual machine.
  const bool built = Native(env, op, [&] {
    // The lock covers just the read. Data must therefore own copies of what the rows need and not
    // point into the database.
    const std::optional<Data> data =
        Locked<std::optional<Data>>(env, [&](POD* pod) { return read(pod); });
    if (!data)
      return false;
    for (uint32_t i = 0; i < n; ++i) {
      // Row i answers request i, so the Java side can match the result to its own arrays by
      // position; a repeated entry simply gets a repeated row.
      const BoundRow r = row(*data, req->type[i], req->index[i]);
      rows[i][0] = r.first;
      rows[i][1] = r.second;
    }
    return true;
  });
  if (!built)
    return nullptr;
  return views::RowsToJava(env, rows, (std::string(op) + " could not find the [D class").c_str(),
                           texts);
}

// The slot is the type minus kIndDVar, so these arrays depend on the three type constants being
// consecutive and in this order.
struct DvarBounds {
  std::valarray<double> lower[3], upper[3]; // independent, linked, synthetic
};

// Gives a row for types without stored bounds too: a constant shows {0, 0}, and a type outside the
// independent-to-synthetic range shows the open interval from -kNoBound to kNoBound.
BoundRow DvarBoundRow(const DvarBounds& b, int type, int index) {
  if (type == kConstDVar)
    return {0.0, 0.0};
  if (!Within(type, kIndDVar, kSynDVar))
    return {-kNoBound, kNoBound};
  // For example, type kIndDVar + 1 gives k = 1, the linked variables.
  const auto k = static_cast<std::size_t>(type - kIndDVar);
  // The index is zero-based, so with four bounds 3 is the last valid one. The negative test
  // precedes the cast to an unsigned type, and both arrays are tested because their lengths are
  // separate.
  if (index < 0 || static_cast<std::size_t>(index) >= b.lower[k].size() ||
      static_cast<std::size_t>(index) >= b.upper[k].size())
    throw CObjectNotFound(__FILE__, __LINE__);
  return {b.lower[k][static_cast<std::size_t>(index)], b.upper[k][static_cast<std::size_t>(index)]};
}

// Four parallel lists: position k in all of them describes one side of a constraint by subject
// index, subject type, side and bound value.
struct ConstraintSides {
  std::vector<int> subj, type, mult;
  std::vector<double> bound;
};

// Starts from an open interval and narrows it with the sides that match both index and type. A
// lower side at 2 and an upper side at 5 give {2, 5}; the upper side alone gives {-kNoBound, 5}. A
// response without constraints keeps the open interval and does not throw. The whole list is
// scanned, so of two entries for the same side the later one counts.
BoundRow RespBoundRow(const ConstraintSides& c, int type, int index) {
  BoundRow r{-kNoBound, kNoBound};
  for (std::size_t k = 0; k < c.subj.size(); ++k) {
    if (c.subj[k] != index || c.type[k] != type)
      continue;
    // Limits the shown value: a lower bound below -kNoBound appears as -kNoBound, and an upper
    // bound above kNoBound as kNoBound. Entries with another side code are ignored.
    if (c.mult[k] == kLowerSide)
      r.first = std::max(c.bound[k], -kNoBound);
    else if (c.mult[k] == kUpperSide)
      r.second = std::min(c.bound[k], kNoBound);
  }
  return r;
}

// ---- entry histories ----

struct HistoryNative {
  // What differs between the design-variable and the response history; EntryHistory does the work
  // for both. The op name also begins the text for a missing double-array class.
  const char* op;
  int first, last;         // accepted subject types
  bool nullOnMismatch;     // a types array of another length gives null
  // The three texts belong to the records in the order they are loaded: the task's result, an
  // iteration, and that iteration's best point.
  const char* resultText;
  const char* iterText;
  const char* pointText;
  bridge::MatrixTexts texts;
};

// Column col of every accepted entry's row: its value at the point.
void FillColumn(CMatrix<double>& m, uint32_t col, const views::EntryRequest& req,
                const CDPoint& point, int first, int last) {
  // Entries outside the accepted types are skipped, so their cells keep the 0.0 the matrix was
  // created with and the row positions still match the request.
  for (uint32_t j = 0; j < req.size(); ++j)
    if (Within(req.type[j], first, last))
      m[j][col] = EntryValue(point, req.type[j], req.index[j]);
}

// Builds one row per entry: a column for each iteration's best point, one more for the best point
// of the discrete sub-task if there is one, and a closing flag column. With LastIter 4 that makes
// 5 + 1 = 6 columns, or 7 with a sub-task, the discrete values then being in column 5 and the flag
// in column 6.
jobjectArray EntryHistory(JNIEnv* env, jint task, jintArray indices, jintArray types,
                          const HistoryNative& s) {
  const std::optional<views::EntryRequest> req =
      views::ReadRequest(env, indices, types, s.op, s.nullOnMismatch);
  if (!req)
    return nullptr;
  // The lock is held until the Java array is complete.
  return Native(env, s.op, [&] {
    return Locked<jobjectArray>(env, [&](POD* pod) -> jobjectArray {
      const std::optional<CResult> result = Load<CResult>(env, pod, {Key(task), 0, 0}, s.resultText);
      if (!result)
        return nullptr;
      // Iterations count from 0, so the number of them is LastIter + 1; a LastIter of -1 means
      // there are none.
      const long c = long(result->LastIter) + 1;
      const std::size_t n = req->size();
      // These cases return null without raising a text, so Java sees a null result and no
      // exception from this step.
      if (c < 1 || n < 1 || (s.nullOnMismatch && req->type.size() != n))
        return nullptr;
      // A positive number is the task id of the discrete sub-task; zero or less means the task has
      // none.
      const long subTask = long(result->BestSubTask);
      const bool discrete = subTask > 0;
      CMatrix<double> m(static_cast<uint32_t>(n), static_cast<uint32_t>(c + 1 + (discrete ? 1 : 0)),
                        0.0);
      // Two steps per column: the iteration record names its best point, and the point record of
      // the same task holds the values. One record that fails to load abandons the whole view, so
      // no partial history is returned.
      for (long i = 0; i < c; ++i) {
        const std::optional<CIter> it = Load<CIter>(env, pod, {Key(task), i, 0}, s.iterText);
        if (!it)
          return nullptr;
        const std::optional<CDPoint> point =
            Load<CDPoint>(env, pod, {Key(task), long(it->BestPoint), 0}, s.pointText);
        if (!point)
          return nullptr;
        FillColumn(m, static_cast<uint32_t>(i), *req, *point, s.first, s.last);
      }
      double flag = 0.0;
      if (discrete) {
        // A missing record of the sub-task's chain is a database failure.
        const views::BestChain best = *views::FindBest(env, pod, static_cast<int>(subTask), nullptr, nullptr);
        // The key uses the sub-task and not the task, because the best point number belongs to the
        // sub-task's own points.
        const CDPoint point =
            *Load<CDPoint>(env, pod, {subTask, long(best.iteration.BestPoint), 0}, nullptr);
        // The iterations fill columns 0 to c - 1, which leaves column c for the discrete point.
        FillColumn(m, static_cast<uint32_t>(c), *req, point, s.first, s.last);
        flag = views::DiscreteFlag(best.result);
      }
      // The flag goes into the last column of all rows, including those of entries that were not
      // accepted. Without a sub-task it stays 0.0.
      for (uint32_t j = 0; j < n; ++j)
        m[j][m.cols() - 1] = flag;
      return views::RowsToJava(env, m, (std::string(s.op) + " could not find the [D class").c_str(),
                               s.texts);
    });
  });
}

} // namespace

extern "C" {

// ---- names ----

JNIEXPORT void JNICALL Java_morv_morvbase_NtvResults_ntvGetDvarNameInfo(JNIEnv* env, jobject,
                                                                       jint task, jint mode,
                                                                       jobject info) {
  // Mode 1 passes kIndDVar as the type argument; other modes pass 0, as do the views below that
  // cover several types. The callback supplies index, type and name lookup, and NameView works
  // with the info object.
  views::NameView(env, info, "GetDvarNameInfo", "GetDvarNameInfo could not create the index array",
                  mode == 1 ? kIndDVar : 0, [&](POD* pod) -> std::optional<NameEntries> {
                    auto vars = Load<CDVar>(env, pod, {Key(task), 0, 0},
                                            "GetDvarNameInfo could not load the dvar object");
                    if (!vars)
                      return std::nullopt;
                    NameEntries e;
                    vars->GetSeq(e.index);
                    vars->GetType(e.type);
                    // The lists are taken before this move, since vars must not be read after it.
                    // The shared pointer lets e.name outlive the callback, and makes the lambda
                    // copyable, as std::function requires.
                    auto held = std::make_shared<CDVar>(std::move(*vars));
                    e.name = [held](int type, int index) { return held->GetName(type, index); };
                    return e;
                  });
}

// Returns the names of the independent variables as a plain string array, in table order, instead
// of filling an info object.
JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetIndDvarName(JNIEnv* env,
                                                                              jobject,
                                                                              jint task) {
  return Native(env, "GetIndDvarName", [&] {
    return Locked<jobjectArray>(env, [&](POD* pod) -> jobjectArray {
      const auto vars = Load<CDVar>(env, pod, {Key(task), 0, 0},
                                    "GetIndDvarName could not load the dvar object");
      if (!vars)
        return nullptr;
      std::vector<int> index, type;
      vars->GetSeq(index);
      vars->GetType(type);
      std::vector<std::string> names;
      // Sequence and type are parallel lists, and the shorter one ends the walk. Types
      // independent, constant, independent yield two names, from positions 0 and 2.
      for (std::size_t i = 0; i < type.size() && i < index.size(); ++i)
        if (type[i] == kIndDVar)
          names.push_back(vars->GetName(kIndDVar, index[i]));
      // "could create" is the native's text as the front end knows it.
      return views::NewNames(env, names, "GetIndDvarName could not find the java/lang/String class",
                             "GetIndDvarName could create the name array");
    });
  });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvResults_ntvGetRespNameInfo(JNIEnv* env, jobject,
                                                                       jint task, jint mode,
                                                                       jobject info) {
  // "result object" for the missing response table is the native's own text.
  views::NameView(env, info, "GetRespNameInfo", "GetRespNameInfo could not load the setIndex method",
                  mode == 1 ? kIndResp : 0, [&](POD* pod) -> std::optional<NameEntries> {
                    auto resp = Load<CDResp>(env, pod, {Key(task), 0, 0},
                                             "GetRespNameInfo could not load the result object");
                    if (!resp)
                      return std::nullopt;
                    NameEntries e;
                    resp->GetSeq(e.index);
                    resp->GetType(e.type);
                    // As for the variables, the table moves into shared ownership so the name
                    // function can use it later; resp is not read after this.
                    auto held = std::make_shared<CDResp>(std::move(*resp));
                    e.name = [held](int type, int index) { return held->GetName(type, index); };
                    return e;
                  });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvResults_ntvGetDvarRespNameInfo(JNIEnv* env, jobject,
                                                                           jint task,
                                                                           jobject info) {
  // Lists the variables first and the responses after them in one sequence. Since an index can
  // occur in both tables, the type has to go along with it when a name is looked up.
  views::NameView(
      env, info, "GetDvarRespNameInfo", "GetDvarRespNameInfo could not create the index array", 0,
      [&](POD* pod) -> std::optional<NameEntries> {
        const Tables t = LoadTables(env, pod, task, "GetDvarRespNameInfo");
        if (!t)
          return std::nullopt;
        NameEntries e;
        std::vector<int> index, type;
        t->first.GetSeq(e.index);
        t->first.GetType(e.type);
        t->second.GetSeq(index);
        t->second.GetType(type);
        // Both lists are extended in the same order, which keeps index and type aligned. With
        // three variables and two responses, entries 0 to 2 are variables and 3 to 4 responses.
        e.index.insert(e.index.end(), index.begin(), index.end());
        e.type.insert(e.type.end(), type.begin(), type.end());
        e.name = SubjectNames(t);
        return e;
      });
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvResults_ntvGetObjNameInfo(JNIEnv* env, jobject,
                                                                      jint task, jobject info) {
  // The entries come from the objective table, which holds subject numbers and types but is not
  // asked for names. The names come from the variable and response tables, so those are loaded
  // too.
  views::NameView(
      env, info, "GetObjNameInfo", "GetObjNameInfo could not create the index array", 0,
      [&](POD* pod) -> std::optional<NameEntries> {
        const Tables t = LoadTables(env, pod, task, "GetObjNameInfo");
        if (!t)
          return std::nullopt;
        const auto obj =
            Load<CDObj>(env, pod, {Key(task), 0, 0}, "GetObjNameInfo could not load the obj object");
        if (!obj)
          return std::nullopt;
        NameEntries e;
        obj->GetSubj(e.index);
        obj->GetSubjType(e.type);
        e.name = SubjectNames(t);
        return e;
      });
}

// ---- bounds ----

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetDvarBoundInfo(
    JNIEnv* env, jobject, jint task, jintArray indices, jintArray types) {
  return BoundView<DvarBounds>(
      env, indices, types, "GetDvarBoundInfo",
      {"GetDvarBoundInfo could not create the bounds array",
       "GetDvarBoundInfo could not create the individual bound array"},
      [&](POD* pod) -> std::optional<DvarBounds> {
        const auto vars = Load<CDVar>(env, pod, {Key(task), 0, 0},
                                      "GetDvarBoundInfo could not load the dvar object");
        if (!vars)
          return std::nullopt;
        // The slots must follow DvarBoundRow's numbering: 0 independent, 1 linked, 2 synthetic.
        // The copies outlive vars, which is gone when the rows are built.
        DvarBounds b;
        vars->GetLower(b.lower[0]);
        vars->GetUpper(b.upper[0]);
        vars->GetLinkLower(b.lower[1]);
        vars->GetLinkUpper(b.upper[1]);
        vars->GetSynLower(b.lower[2]);
        vars->GetSynUpper(b.upper[2]);
        return b;
      },
      DvarBoundRow);
}

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetRespBoundInfo(
    JNIEnv* env, jobject, jint task, jintArray indices, jintArray types) {
  return BoundView<ConstraintSides>(
      env, indices, types, "GetRespBoundInfo",
      {"GetRespBoundInfo could not create the bounds matrix",
       "GetRespBoundInfo could not create the bound row array"},
      [&](POD* pod) -> std::optional<ConstraintSides> {
        const auto cons = Load<CDCons>(env, pod, {Key(task), 0, 0},
                                       "GetRespBoundInfo could not load the constraint object");
        if (!cons)
          return std::nullopt;
        // Copies the four lists whole; the matching against the request happens in RespBoundRow,
        // after the lock is released.
        ConstraintSides c;
        cons->GetSubj(c.subj);
        cons->GetSubjType(c.type);
        cons->GetBound(c.bound);
        cons->GetMult(c.mult);
        return c;
      },
      RespBoundRow);
}

// ---- histories ----

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetObjHistInfo(JNIEnv* env,
                                                                              jobject,
                                                                              jint task) {
  // One row per iteration with objective, worst constraint and a flag, and one closing row for the
  // discrete sub-task if there is one. Iteration rows keep 0 as their flag. With LastIter 4 there
  // are 5 rows, or 6 with a sub-task.
  constexpr const char* kOp = "GetObjHistInfo";
  // Declared outside the callbacks so that the numbers are still there once the lock has been
  // released.
  CMatrix<double> rows;
  // The lock is released before the Java arrays are built.
  const bool read = Native(env, kOp, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      const auto result = Load<CResult>(env, pod, {Key(task), 0, 0},
                                        "GetObjHistInfo could not load the result object");
      if (!result)
        return false;
      // A negative count is raised to 0, so a task without iterations gives an empty history here,
      // where EntryHistory gives null.
      const long c = std::max(0L, long(result->LastIter) + 1);
      const long subTask = long(result->BestSubTask);
      rows = CMatrix<double>(static_cast<uint32_t>(c + (subTask > 0 ? 1 : 0)), 3, 0.0);
      for (long i = 0; i < c; ++i) {
        const auto it = Load<CIter>(env, pod, {Key(task), i, 0},
                                    "GetObjHistInfo could not load the iteration object");
        if (!it)
          return false;
        rows[static_cast<uint32_t>(i)][0] = it->BestObjective;
        rows[static_cast<uint32_t>(i)][1] = it->BestWorstConstraint;
      }
      if (subTask > 0) {
        // Unlike in EntryHistory, texts are passed, so a missing sub-task record raises its own
        // message.
        const auto best =
            views::FindBest(env, pod, static_cast<int>(subTask),
                            "GetObjHistInfo could not load the discrete result object",
                            "GetObjHistInfo could not load the discrete iteration object");
        if (!best)
          return false;
        // The iterations occupy rows 0 to c - 1, so row c is the extra one that was allotted for
        // the sub-task.
        const auto last = static_cast<uint32_t>(c);
        rows[last][0] = best->iteration.BestObjective;
        rows[last][1] = best->iteration.BestWorstConstraint;
        rows[last][2] = views::DiscreteFlag(best->result);
      }
      return true;
    });
  });
  // Covers the loads that failed above; the text is already raised, so no Java array is built on
  // top of a pending exception.
  if (!read)
    return nullptr;
  return views::RowsToJava(env, rows, "GetObjHistInfo could not find the [D class",
                           {"GetObjHistInfo could not create the history array",
                            "GetObjHistInfo could not create the objective history array"});
}

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetDvarHistInfo(
    JNIEnv* env, jobject, jint task, jintArray indices, jintArray types) {
  // The initializer follows the member order of HistoryNative. Here true means that a types array
  // of another length than the indices gives null.
  return EntryHistory(env, task, indices, types,
                      {"GetDvarHistInfo", kFirstDVarType, kLastDVarType, true,
                       "GetDvarHistInfo could not load the result object",
                       "GetDvarHistInfo could not load the iteration object",
                       "GetDvarHistInfo could not load the design points object",
                       {"GetDvarHistInfo could not create the history array",
                        "GetDvarHistInfo could not create the dvar history array"}});
}

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetRespHistInfo(
    JNIEnv* env, jobject, jint task, jintArray indices, jintArray types) {
  // Accepts response types alone, so a design variable in the request keeps zeros in its value
  // columns. False turns off the null result for arrays of different length.
  return EntryHistory(env, task, indices, types,
                      {"GetRespHistInfo", kFirstRespType, kLastRespType, false,
                       "GetRespHistInfo could not load the result object",
                       "GetRespHistInfo could not load the iteration object",
                       "GetRespHistInfo could not load the design points object",
                       {"GetRespHistInfo could not create the history matrix",
                        "GetRespHistInfo could not create the history row array"}});
}

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetDvarRespHistInfo(
    JNIEnv* env, jobject, jint task, jintArray indices, jintArray types) {
  // Follows the design points and not the iterations: column k is point k of the task, and there
  // is neither a discrete column nor a flag column. The Java array is built while the lock is
  // still held.
  constexpr const char* kOp = "GetDvarRespHistInfo";
  const std::optional<views::EntryRequest> req =
      views::ReadRequest(env, indices, types, kOp, false);
  if (!req)
    return nullptr;
  return Native(env, kOp, [&] {
    return Locked<jobjectArray>(env, [&](POD* pod) -> jobjectArray {
      const auto result = Load<CResult>(env, pod, {Key(task), 0, 0},
                                        "GetDvarRespHistInfo could not load the result object");
      if (!result || req->size() < 1)
        return nullptr;
      // A negative total is raised to 0 before the cast to an unsigned column count, where it
      // would turn into a huge number.
      const long points = std::max(0L, long(result->TotalPoints));
      CMatrix<double> m(static_cast<uint32_t>(req->size()), static_cast<uint32_t>(points), 0.0);
      for (long k = 0; k < points; ++k) {
        const auto point = Load<CDPoint>(env, pod, {Key(task), k, 0},
                                         "GetDvarRespHistInfo could not load the design points object");
        if (!point)
          return nullptr;
        // A single range from the first variable type to the last response type accepts both
        // groups. This relies on the variable types being numbered below the response types.
        FillColumn(m, static_cast<uint32_t>(k), *req, *point, kFirstDVarType, kLastRespType);
      }
      return views::RowsToJava(env, m, "GetDvarRespHistInfo could not find the [D class",
                               {"GetDvarRespHistInfo could not create the history matrix",
                                "GetDvarRespHistInfo could not create the history row array"},
                               true);
    });
  });
}

// ---- points ----

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvResults_ntvGetNumPoints(JNIEnv* env, jobject,
                                                                    jint task) {
  // Reads TotalPoints, the count that also sets the columns of ntvGetDvarRespHistInfo;
  // ntvGetPointSummary sizes its table by NumPoints instead.
  return bridge::FromRecord<CResult>(env, task, "GetNumPoints",
                                     "GetNumPoints could not load the results object",
                                     [](CResult& r) { return jint(r.TotalPoints); });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvResults_ntvGetDOEPointCnt(JNIEnv* env, jobject,
                                                                      jint task) {
  // -1 (an invalid method or option) is passed on as it comes.
  return bridge::FromRecord<CTask>(env, task, "GetDOEPointCnt",
                                   "GetDOEPointCnt could not load the task object", [](CTask& t) {
                                     // The callback receives the task record alone, so the POD is
                                     // fetched by GetPOD(). The count depends on the number of
                                     // independent variables, taken from the same record.
                                     return jint(t.m_DOEControl.GetDOEPointCnt(
                                         GetPOD(), static_cast<int>(long(t.NumIndDV))));
                                   });
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvResults_ntvGetBestPointNumber(JNIEnv* env, jobject,
                                                                          jint task) {
  return Native(env, "GetBestPointNumber", [&] {
    return Locked<jint>(env, [&](POD* pod) -> jint {
      const auto best = views::FindBest(env, pod, task,
                                        "GetBestPointNumber could not load the results object",
                                        "GetBestPointNumber could not load the iteration object");
      // 0 is also a valid point number, so after a failed load the caller has to go by the raised
      // exception and not by the value.
      return best ? jint(best->iteration.BestPoint) : 0;
    });
  });
}

JNIEXPORT jobjectArray JNICALL Java_morv_morvbase_NtvResults_ntvGetPointSummary(JNIEnv* env,
                                                                               jobject,
                                                                               jint task) {
  // Builds a table with one row per design point, holding objective and worst constraint. The row
  // is chosen by the point number in the iteration record, not by the order in which records are
  // found.
  return Native(env, "GetPointSummary", [&] {
    return Locked<jobjectArray>(env, [&](POD* pod) -> jobjectArray {
      const auto result = Load<CResult>(env, pod, {Key(task), 0, 0},
                                        "GetPointSummary could not load the results object");
      if (!result)
        return nullptr;
      const long n = long(result->NumPoints);
      // A result without points gives null and raises no text here.
      if (n <= 0)
        return nullptr;
      // The zero fill stays visible for points that no iteration record names.
      CMatrix<double> m(static_cast<uint32_t>(n), 2, 0.0);
      // A record naming no row of the table is skipped; a later record
      // overwrites an earlier one of the same point.
      const auto put = [&](const CIter& it) {
        const long p = long(it.ThisPoint);
        if (p < 0 || p >= n)
          return;
        m[static_cast<uint32_t>(p)][0] = it.ThisObjective;
        m[static_cast<uint32_t>(p)][1] = it.ThisWorstConstraint;
      };
      // Iteration 0 is stored under step 0, apart from the step numbering of later iterations. It
      // is required: without it a text is raised and no table is returned.
      const auto first =
          Load<CIter>(env, pod, {Key(task), 0, 0}, "GetPointSummary could not load design point 0");
      if (!first)
        return nullptr;
      put(*first);
      // Iteration i's steps (i, 1), (i, 2), ...; the walk ends at the first
      // iteration without a step 1.
      for (long i = 1;; ++i) {
        // Declared outside the inner loop because its value after the loop tells whether a step
        // was found.
        long s = 1;
        for (;; ++s) {
          // Uses Find and not Load because a missing record is the normal end of an iteration's
          // steps here, not a failure to report.
          const auto it = results::Find<CIter>(pod, {Key(task), i, s});
          if (!it)
            break;
          put(*it);
        }
        // With records (1,1), (1,2) and (2,1), the inner loop stops at s = 3 for iteration 1 and
        // at s = 2 for iteration 2; iteration 3 stops at s = 1, which ends the walk.
        if (s == 1)
          break;
      }
      return views::RowsToJava(env, m, "GetPointSummary could not find the [D class",
                               {"GetPointSummary could not create the data matrix",
                                "GetPointSummary could not create the row data array"});
    });
  });
}

JNIEXPORT jstring JNICALL Java_morv_morvbase_NtvResults_ntvGetPointAsString(JNIEnv* env, jobject,
                                                                           jint task,
                                                                           jint point) {
  return Native(env, "GetPointAsString", [&] {
    return Locked<jstring>(env, [&](POD* pod) -> jstring {
      // A negative point asks for the task's best point, looked up below; other numbers are used
      // as given, with 0 as the first point.
      long number = point;
      if (point < 0) {
        const auto best = views::FindBest(env, pod, task,
                                          "GetPointAsString could not load the results object",
                                          "GetPointAsString could not load the iteration object");
        if (!best)
          return nullptr;
        number = long(best->iteration.BestPoint);
      }
      // The number is looked up among the task's own points, which also holds for the best point,
      // as it came from the same task's iteration.
      const auto values = Load<CDPoint>(env, pod, {Key(task), number, 0},
                                        "GetPointAsString could not load the point object");
      if (!values)
        return nullptr;
      const auto vars = Load<CDVar>(env, pod, {Key(task), 0, 0},
                                    "GetPointAsString could not load the design variable object");
      if (!vars)
        return nullptr;
      const auto resp = Load<CDResp>(env, pod, {Key(task), 0, 0},
                                     "GetPointAsString could not load the response object");
      if (!resp)
        return nullptr;
      // Entries are written in call order, so variables, the Responses() call and responses must
      // keep this sequence.
      views::PointText text;
      std::vector<int> index, type;
      vars->GetSeq(index);
      vars->GetType(type);
      for (std::size_t i = 0; i < type.size() && i < index.size(); ++i) {
        // One entry of a wrong type gives up the whole text rather than leaving a gap in it.
        if (!Within(type[i], kFirstDVarType, kLastDVarType)) {
          JNU_ThrowDBExcp(env, "GetPointAsString: invalid type of a design variable", __FILE__,
                          __LINE__);
          // Raising a Java exception does not stop native code, so the return has to follow at
          // once.
          return nullptr;
        }
        text.Entry(vars->GetName(type[i], index[i]), EntryValue(*values, type[i], index[i]));
      }
      // Marks the change from variables to responses; the entries added after this belong to the
      // second group.
      text.Responses();
      // The two lists are reused and now describe the response table; the variables have already
      // been written.
      resp->GetSeq(index);
      resp->GetType(type);
      for (std::size_t i = 0; i < type.size() && i < index.size(); ++i) {
        if (!Within(type[i], kFirstRespType, kLastRespType)) {
          JNU_ThrowDBExcp(env, "GetPointAsString: invalid type of a response", __FILE__, __LINE__);
          return nullptr;
        }
        // Name and value come from different records: the name from the response table, the value
        // from the point, both addressed by the same type and index.
        text.Entry(resp->GetName(type[i], index[i]), EntryValue(*values, type[i], index[i]));
      }
      // The Java string is made while the lock is held, from the text completed above.
      return bridge::NewText(env, text.Text(), "GetPointAsString failed");
    });
  });
}

} // extern "C"
