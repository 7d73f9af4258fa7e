/*
 * Supplies the steps that result views share: loading a task's best iteration, copying requested
 * indices and types out of Java arrays, reading a point's value and turning a matrix into Java
 * rows. The loading, request and row functions signal failure by an empty or null return;
 * EntryValue throws a C++ exception instead.
 */
#include "ResultViews.h"

#include <algorithm>

namespace views {

// Stays with the task's own result and iteration; a best sub-task is not followed here.
std::optional<BestChain> FindBest(JNIEnv* env, POD* pod, int task, const char* resultText,
                                  const char* iterationText) {
  std::optional<CResult> result = Load<CResult>(env, pod, {task, 0, 0}, resultText);
  if (!result)
    return std::nullopt;
  std::optional<CIter> iteration = Load<CIter>(
      env, pod, {task, long(result->BestIter), long(result->BestSubIter)}, iterationText);
  if (!iteration)
    return std::nullopt;
  return BestChain{*result, *iteration};
}

double DiscreteFlag(const CResult& subTask) {
  return long(subTask.DiscreteSolution) != 0 ? 1.0 : -1.0;
}

namespace {

std::vector<int> Ints(JNIEnv* env, jintArray a, jsize n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  if (n > 0) {
    // Copied through a jint buffer because jint need not be the same type as int on every
    // platform.
    std::vector<jint> copy(static_cast<std::size_t>(n));
    env->GetIntArrayRegion(a, 0, n, copy.data());
    std::copy(copy.begin(), copy.end(), v.begin());
  }
  return v;
}

} // namespace

std::optional<EntryRequest> ReadRequest(JNIEnv* env, jintArray indices, jintArray types,
                                        const std::string& op, bool anyTypes) {
  if (!indices) {
    JNU_ThrowDBExcp(env, (op + " could not create the index array").c_str(), __FILE__,
                    __LINE__);
    return std::nullopt;
  }
  const jsize n = env->GetArrayLength(indices);
  const jsize m = types ? env->GetArrayLength(types) : 0;
  // Normally types pair with indices: 3 indices with 2 types are refused, with 5 types the first 3
  // are used. With anyTypes the whole type array is taken, whatever its length.
  if (!types || (!anyTypes && m < n)) {
    JNU_ThrowDBExcp(env, (op + " could not create the type array").c_str(), __FILE__,
                    __LINE__);
    return std::nullopt;
  }
  return EntryRequest{Ints(env, indices, n), Ints(env, types, anyTypes ? m : n)};
}

double EntryValue(const CDPoint& point, int type, int index) {
  double value = 0.0;
  if (!point.GetValue(type, index, value))
    throw CObjectNotFound(__FILE__, __LINE__);
  return value;
}

jobjectArray RowsToJava(JNIEnv* env, const CMatrix<double>& m, const char* classText,
                        const bridge::MatrixTexts& texts, bool nullEmpty) {
  jclass rowClass = env->FindClass("[D");
  if (!rowClass) {
    JNU_ThrowDBExcp(env, classText, __FILE__, __LINE__);
    return nullptr;
  }
  jobjectArray rows = nullptr;
  // With nullEmpty, a matrix of 4 rows and no columns becomes an array of 4 nulls.
  if (nullEmpty && m.cols() == 0) {
    rows = env->NewObjectArray(static_cast<jsize>(m.rows()), rowClass, nullptr);
    if (!rows)
      JNU_ThrowDBExcp(env, texts.outer, __FILE__, __LINE__);
  } else {
    rows = bridge::NewRows(env, rowClass, m, texts);
  }
  env->DeleteLocalRef(rowClass);
  return rows;
}

} // namespace views
