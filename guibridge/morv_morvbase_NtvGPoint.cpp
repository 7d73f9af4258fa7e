// The natives of morv.morvbase.NtvGPoint: the user design-point matrix
// (CGPoint, the one record of the points the user typed in, with their
// responses and per-point flags) moved between the database and the front
// end's design-point model.
#include "morv_morvbase_NtvGPoint.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "ArrayReads.h"
#include "morv_util.h"
#include "results/CGPoint.h"

namespace {

using namespace bridge;

// Carries a table of points between one database record and a Java model: two matrices of doubles
// plus three integer flags per point. Loading copies the record into vectors inside the Locked
// callback and calls the model's setters afterwards; saving reads the whole model first and then
// writes the record in one callback. Each direction uses its own cached method IDs and class,
// which its init native has to fill beforehand. Point i is row i in the matrices and entry i in
// the flag lists.
jmethodID setUsedAtGPnt_MID, setDvarDataAtGPnt_MID, setRespDataAtGPnt_MID, setAnalyzeAtGPnt_MID,
    setLockedAtGPnt_MID;
jmethodID getSizeGPnt_MID, getUsedArrayGPnt_MID, getDvarDataAtRowGPnt_MID,
    getRespDataAtRowGPnt_MID, getAnalyzeArrayGPnt_MID, getLockedArrayGPnt_MID;
jclass getClass = nullptr, putClass = nullptr;

// The two shapes follow the data: (II)V takes a point number and a flag, (I[D)V a point number and
// that point's row of doubles.
const MethodSlot kGetSlots[] = {
    {&setUsedAtGPnt_MID, "setUsedAt", "(II)V", "GetDesignPoints"},
    {&setDvarDataAtGPnt_MID, "setDvarDataAt", "(I[D)V", "GetDesignPoints"},
    {&setRespDataAtGPnt_MID, "setRespDataAt", "(I[D)V", "GetDesignPoints"},
    {&setAnalyzeAtGPnt_MID, "setAnalyzeAt", "(II)V", "GetDesignPoints"},
    {&setLockedAtGPnt_MID, "setLockedAt", "(II)V", "GetDesignPoints"},
};
const MethodSlot kPutSlots[] = {
    {&getSizeGPnt_MID, "getSize", "()I", "PutDesignPoints"},
    {&getUsedArrayGPnt_MID, "getUsedArray", "()[I", "PutDesignPoints"},
    {&getDvarDataAtRowGPnt_MID, "getDvarDataAtRow", "(I)[D", "PutDesignPoints"},
    {&getRespDataAtRowGPnt_MID, "getRespDataAtRow", "(I)[D", "PutDesignPoints"},
    {&getAnalyzeArrayGPnt_MID, "getAnalyzeArray", "()[I", "PutDesignPoints"},
    {&getLockedArrayGPnt_MID, "getLockedArray", "()[I", "PutDesignPoints"},
};

using Matrix = std::vector<std::vector<double>>;

// setter(i, flags[i]) for every flag.
bool GiveFlags(JNIEnv* env, jobject model, jmethodID setter, const std::vector<int>& flags) {
  for (std::size_t i = 0; i < flags.size(); ++i) {
    env->CallVoidMethod(model, setter, jint(i), jint(flags[i]));
    if (env->ExceptionCheck())
      return false;
  }
  return true;
}

// setter(i, row i) for every row, through one Java array of the first row's
// width that every call reuses (the model copies what it keeps). A row of
// another width gives as many of its values as fit, zeros after them.
bool GiveRows(JNIEnv* env, jobject model, jmethodID setter, const Matrix& m, const char* message) {
  // An empty matrix gives width 0: a zero-length array is made and released, and the setter is
  // never called.
  const std::size_t width = m.empty() ? 0 : m.front().size();
  jdoubleArray a = env->NewDoubleArray(jsize(width));
  if (!a) {
    JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
    return false;
  }
  std::vector<double> row(width);
  for (std::size_t i = 0; i < m.size(); ++i) {
    // Clearing first keeps the previous row's values out of a shorter one. With width 3, a row {7,
    // 8} arrives as {7, 8, 0}, and a row {1, 2, 3, 4} as {1, 2, 3}.
    std::fill(row.begin(), row.end(), 0.0);
    std::copy_n(m[i].begin(), std::min(width, m[i].size()), row.begin());
    env->SetDoubleArrayRegion(a, 0, jsize(width), row.data());
    env->CallVoidMethod(model, setter, jint(i), a);
    // Leaves the loop instead of returning, so that the shared array is still released below;
    // DeleteLocalRef is among the calls JNI allows with an exception pending.
    if (env->ExceptionCheck())
      break;
  }
  env->DeleteLocalRef(a);
  return !env->ExceptionCheck();
}

// Rows 0 to n-1 from getter. An empty row ends the reading and empties the
// matrix; a null row or one whose width differs from the first row's is
// refused with message.
std::optional<Matrix> TakeRows(JNIEnv* env, jobject model, jmethodID getter, int n,
                               const char* message) {
  Matrix m;
  for (int i = 0; i < n; ++i) {
    auto a = static_cast<jdoubleArray>(env->CallObjectMethod(model, getter, jint(i)));
    if (env->ExceptionCheck())
      return std::nullopt;
    // The null test guards GetArrayLength, which must not be given null; a null row goes on to
    // ReadDoubles. Rows already read are dropped here: lengths 3, 3, 0 give an empty matrix with
    // no exception, which callers can tell from the nullopt of a failure.
    if (a && env->GetArrayLength(a) == 0) {
      env->DeleteLocalRef(a);
      return Matrix();
    }
    auto row = ReadDoubles(env, a, message);
    // Released once per row, so the number of local references doesn't grow with the number of
    // points.
    env->DeleteLocalRef(a);
    if (!row)
      return std::nullopt;
    // The first row sets the width. Lengths 3, 3, 2 are refused at the third row, so a matrix that
    // is returned is rectangular.
    if (!m.empty() && row->size() != m.front().size()) {
      JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
      return std::nullopt;
    }
    m.push_back(std::move(*row));
  }
  return m;
}

// The elements of the int array a getter returns, at least atLeast of them.
std::optional<std::vector<int>> TakeInts(JNIEnv* env, jobject model, jmethodID getter,
                                         std::size_t atLeast, const char* message) {
  auto a = static_cast<jintArray>(env->CallObjectMethod(model, getter));
  if (env->ExceptionCheck())
    return std::nullopt;
  auto values = ReadInts(env, a, atLeast, message);
  env->DeleteLocalRef(a);
  return values;
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPoint_ntvInitGetIDs(JNIEnv* env, jobject,
                                                                 jobject model) {
  FillMethodIDs(env, model, &getClass, kGetSlots, std::size(kGetSlots));
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPoint_ntvInitPutIDs(JNIEnv* env, jobject,
                                                                 jobject model) {
  FillMethodIDs(env, model, &putClass, kPutSlots, std::size(kPutSlots));
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPoint_ntvGetDesignPoints(JNIEnv* env, jobject,
                                                                      jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetDesignPoints"))
    return;
  std::vector<int> used, analyze, locked;
  Matrix dv, resp;
  // The callback does just the database work and fills the vectors by reference. The Java setters
  // wait until it has returned, and a failed load reaches none of them.
  const bool loaded = Native(env, "GetDesignPoints", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      CGPoint points(pod);
      if (!points.GetObject()) {
        JNU_ThrowDBExcp(env, "GetDesignPoints could not load the gui design points object",
                        __FILE__, __LINE__);
        return false;
      }
      points.GetUsed(used);
      points.GetAnalyze(analyze);
      points.GetLocked(locked);
      points.GetDVMatrix(dv);
      points.GetRespMatrix(resp);
      return true;
    });
  });
  if (!loaded)
    return;
  // The chain stops at the first step that returns false, so no later setter is called with an
  // exception pending. Points handed over before that stay in the model.
  GiveFlags(env, model, setUsedAtGPnt_MID, used) &&
      GiveRows(env, model, setDvarDataAtGPnt_MID, dv,
               "GetDesignPoints could not create the dvar matrix") &&
      GiveRows(env, model, setRespDataAtGPnt_MID, resp,
               "GetDesignPoints could not create the resp matrix") &&
      GiveFlags(env, model, setAnalyzeAtGPnt_MID, analyze) &&
      GiveFlags(env, model, setLockedAtGPnt_MID, locked);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvGPoint_ntvPutDesignPoints(JNIEnv* env, jobject,
                                                                      jobject model) {
  if (!JNU_GetPOD(env) ||
      !CachesFit(env, model, putClass, kPutSlots, std::size(kPutSlots), "PutDesignPoints"))
    return;
  // A negative size counts as 0. Then no rows are requested, both matrices stay empty, and the
  // record is still written.
  const int n = std::max(0, int(env->CallIntMethod(model, getSizeGPnt_MID)));
  if (env->ExceptionCheck())
    return;
  auto used = TakeInts(env, model, getUsedArrayGPnt_MID, std::size_t(n),
                       "PutDesignPoints could not create the used array");
  if (!used)
    return;
  // The array may be longer than the number of points, and the surplus is cut: with n = 3 and five
  // entries, the first three are kept. A shorter one has already been refused through the minimum
  // given to TakeInts.
  used->resize(std::size_t(n));
  const auto dv = TakeRows(env, model, getDvarDataAtRowGPnt_MID, n,
                           "PutDesignPoints could not create the dvar array");
  if (!dv)
    return;
  // The minimum is 0 for this array and the locked one, so they may be shorter or longer than n
  // and are stored at the length the model returned.
  const auto analyze = TakeInts(env, model, getAnalyzeArrayGPnt_MID, 0,
                                "PutDesignPoints could not create the analyze array");
  if (!analyze)
    return;
  const auto locked = TakeInts(env, model, getLockedArrayGPnt_MID, 0,
                               "PutDesignPoints could not create the locked array");
  if (!locked)
    return;
  // Read separately from the design variables, so the two matrices may differ in width, and a
  // zero-length response row empties this matrix without stopping the save.
  const auto resp = TakeRows(env, model, getRespDataAtRowGPnt_MID, n,
                             "PutDesignPoints could not create the resp array");
  if (!resp)
    return;
  // Everything has been read from the model by now, so a getter that throws or an array that is
  // refused ends the call before the record is touched. The five parts are set on one CGPoint and
  // written together by PutObject.
  Native(env, "PutDesignPoints", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      CGPoint points(pod);
      points.SetUsed(*used);
      points.SetAnalyze(*analyze);
      points.SetLocked(*locked);
      points.SetDVMatrix(*dv);
      points.SetRespMatrix(*resp);
      points.PutObject();
      return true;
    });
  });
}

} // extern "C"
