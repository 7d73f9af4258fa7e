// What the result natives of NtvResults share: loading a record with the
// failure text of the native, the best-design chain, entry requests and
// entry values, and handing a table of rows to Java.
//
// What must stay true:
// - A text given for a missing record is raised as NtvException and the
//   caller gets nothing back; a null text means the record's absence is a
//   database failure (CObjectNotFound), which the catch clauses report as
//   "<Op> failed".
// - A request is checked before the database is touched.
#pragma once

#include <jni.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CMatrix.h"
#include "morv_util.h"
#include "results/CDPoint.h"
#include "results/CIter.h"
#include "results/CResult.h"
#include "results/FetchRecord.h"

namespace views {

// The record with that key; missing (a key no record can have included):
// NtvException text and nothing, or CObjectNotFound when text is null.
template <class Rec>
std::optional<Rec> Load(JNIEnv* env, POD* pod, std::array<long, 3> key, const char* text) {
  std::optional<Rec> rec = results::Find<Rec>(pod, key);
  if (!rec) {
    if (!text)
      throw CObjectNotFound(__FILE__, __LINE__);
    JNU_ThrowDBExcp(env, text, __FILE__, __LINE__);
  }
  return rec;
}

// A task's result and the iteration record of its best design (BestIter,
// BestSubIter), whose BestPoint numbers the best design. Texts as for Load.
struct BestChain {
  CResult result;
  CIter iteration;
};
std::optional<BestChain> FindBest(JNIEnv* env, POD* pod, int task, const char* resultText,
                                  const char* iterationText);

// The discrete flag of a branch-and-bound sub-task's result: 1.0 when its
// design is discrete-feasible, else -1.0.
double DiscreteFlag(const CResult& subTask);

// Entry j of a request is (type[j], index[j]).
struct EntryRequest {
  std::vector<int> index, type;
  std::size_t size() const { return index.size(); }
};

// The request arrays of native op, read whole. A null indices array raises
// "<op> could not create the index array"; a null types array, or unless
// anyTypes one shorter than the indices, "<op> could not create the type
// array". Without anyTypes only the first n types are kept.
std::optional<EntryRequest> ReadRequest(JNIEnv* env, jintArray indices, jintArray types,
                                        const std::string& op, bool anyTypes);

// The value of entry (type, index) at the point; CObjectNotFound when the
// point has no such value (an index outside its kind's list).
double EntryValue(const CDPoint& point, int type, int index);

// The matrix's rows as a Java double[][] (element class "[D", missing:
// classText). With nullEmpty a matrix without columns gives an array of
// null elements. Null, with the exception raised, on failure.
jobjectArray RowsToJava(JNIEnv* env, const CMatrix<double>& m, const char* classText,
                        const bridge::MatrixTexts& texts, bool nullEmpty = false);

} // namespace views
