/*
 * Copies Java primitive arrays into vectors through one template, which receives the JNI get and
 * release functions as member pointers and so serves both element types. An empty optional means
 * an exception was raised.
 */
#include "ArrayReads.h"

#include "morv_util.h"

namespace bridge {

namespace {

template <class T, class J, class Array>
std::optional<std::vector<T>> Read(JNIEnv* env, Array array, std::size_t atLeast,
                                   J* (JNIEnv::*get)(Array, jboolean*),
                                   void (JNIEnv::*release)(Array, J*, jint), const char* message) {
  // A null array counts as length 0 without asking JNI for its length.
  const jsize n = array ? env->GetArrayLength(array) : 0;
  J* elements = array && std::size_t(n) >= atLeast ? (env->*get)(array, nullptr) : nullptr;
  if (!elements) {
    JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
    return std::nullopt;
  }
  // Copied before the release, which ends the pointer's validity; JNI_ABORT skips writing the
  // unchanged elements back.
  std::vector<T> copy(elements, elements + n);
  (env->*release)(array, elements, JNI_ABORT);
  return copy;
}

} // namespace

std::optional<std::vector<int>> ReadInts(JNIEnv* env, jintArray array, std::size_t atLeast,
                                         const char* message) {
  return Read<int>(env, array, atLeast, &JNIEnv::GetIntArrayElements,
                   &JNIEnv::ReleaseIntArrayElements, message);
}

std::optional<std::vector<double>> ReadDoubles(JNIEnv* env, jdoubleArray array,
                                               const char* message) {
  // The minimum is 0, so a caller needing a certain length must check the size.
  return Read<double>(env, array, 0, &JNIEnv::GetDoubleArrayElements,
                      &JNIEnv::ReleaseDoubleArrayElements, message);
}

} // namespace bridge
