/*
 * Raises Java exceptions for the natives, guards them with one process-wide mutex and copies
 * texts, arrays and matrices across the JNI border. A conversion that fails goes through Throw and
 * then returns null, false or an empty optional, so the caller has to stop with that exception
 * pending. A Hold that times out throws a C++ exception instead, which RaiseFailed later reports
 * to Java. FillMethodIDs has to succeed before CachesFit can accept a model, because both work on
 * the same caches and kept class.
 */
#include "morv_util.h"

#include <iterator>

#include "session/POD.h"

namespace {

constexpr const char* kNtvException = "morv/exceptions/NtvException";
constexpr const char* kLockException = "morv/exceptions/NtvDBLockException";

void Throw(JNIEnv* env, const char* className, const char* message) {
  // Cleared before the class is looked up: no JNI function but the
  // exception queries may run while one is pending.
  if (env->ExceptionCheck())
    env->ExceptionClear();
  jclass cls = env->FindClass(className);
  if (!cls)
    return; // the JVM's own error for the missing class stays pending
  env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
}

// Built on first use, which the language makes thread-safe. It is recursive so that a thread
// already inside a Hold can construct another without blocking itself.
std::recursive_timed_mutex& BridgeMutex() {
  static std::recursive_timed_mutex mutex;
  return mutex;
}

} // namespace

void JNU_ThrowDBExcp(JNIEnv* env, const char* message, const char*, int) {
  Throw(env, kNtvException, message);
}

void JNU_ThrowNtvExcp(JNIEnv* env, const char* message, const char*, int) {
  Throw(env, kNtvException, message);
}

void JNU_ThrowNtvDBLockExcp(JNIEnv* env, const char* message, const char*, int) {
  Throw(env, kLockException, message);
}

POD* JNU_GetPOD(JNIEnv* env) {
  POD* pod = GetPOD();
  if (!pod)
    JNU_ThrowDBExcp(env, "No opened database found", __FILE__, __LINE__);
  return pod;
}

void GetNtvGuiUtilVersion(int* major, int* minor, int* build) {
  *major = 6;
  *minor = 21;
  *build = 0;
}

namespace bridge {

std::string Failed(const char* op) { return std::string(op) + " failed"; }

std::chrono::milliseconds Hold::Patience() {
  return std::chrono::milliseconds(CLock::MaxWait());
}

// A throw here leaves the object unconstructed, so the destructor does not run and cannot unlock a
// mutex that was not acquired.
Hold::Hold() {
  if (!BridgeMutex().try_lock_for(Patience()))
    throw CFileLock(__FILE__, __LINE__);
}

Hold::~Hold() { BridgeMutex().unlock(); }

void RaiseFailed(JNIEnv* env, const char* op, Caught clause) {
  const std::string message = Failed(op);
  if (clause == Caught::kLock || clause == Caught::kUnlock)
    JNU_ThrowNtvDBLockExcp(env, message.c_str(), __FILE__, __LINE__);
  else
    JNU_ThrowDBExcp(env, message.c_str(), __FILE__, __LINE__);
}

std::optional<std::string> ReadText(JNIEnv* env, jstring text, const char* message) {
  // A null reference and a failed read share one path; the JVM's own error from a failed read is
  // replaced by the given message.
  const char* chars = text ? env->GetStringUTFChars(text, nullptr) : nullptr;
  if (!chars) {
    JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
    return std::nullopt;
  }
  std::string copy(chars);
  env->ReleaseStringUTFChars(text, chars);
  return copy;
}

jstring NewText(JNIEnv* env, const std::string& text, const char* message) {
  jstring s = env->NewStringUTF(text.c_str());
  if (!s)
    JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
  return s;
}

namespace {

// A new primitive Java array of the values converted to J, filled with one
// region call; null, with message raised, when it cannot be made.
template <class J, class Array, class Values>
Array NewArray(JNIEnv* env, const Values& values, Array (JNIEnv::*make)(jsize),
               void (JNIEnv::*fill)(Array, jsize, jsize, const J*), const char* message) {
  const auto n = static_cast<jsize>(std::size(values));
  Array a = (env->*make)(n);
  if (!a) {
    JNU_ThrowDBExcp(env, message, __FILE__, __LINE__);
    return nullptr;
  }
  // The region call needs contiguous elements of the JNI type, which a valarray of bool does not
  // hold: {true, false} becomes the jboolean values 1, 0.
  std::vector<J> copy(std::begin(values), std::end(values));
  (env->*fill)(a, 0, n, copy.data());
  return a;
}

} // namespace

jintArray NewInts(JNIEnv* env, const std::vector<int>& values, const char* message) {
  return NewArray<jint>(env, values, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion, message);
}

jbooleanArray NewFlags(JNIEnv* env, const std::valarray<bool>& flags, const char* message) {
  return NewArray<jboolean>(env, flags, &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion,
                            message);
}

jobjectArray NewRows(JNIEnv* env, jclass rowClass, const CMatrix<double>& m,
                     const MatrixTexts& texts) {
  const auto rows = static_cast<jsize>(m.rows());
  const auto cols = static_cast<jsize>(m.cols());
  jobjectArray outer = env->NewObjectArray(rows, rowClass, nullptr);
  if (!outer) {
    JNU_ThrowDBExcp(env, texts.outer, __FILE__, __LINE__);
    return nullptr;
  }
  std::valarray<double> row;
  for (jsize i = 0; i < rows; ++i) {
    jdoubleArray a = env->NewDoubleArray(cols);
    if (!a) {
      env->DeleteLocalRef(outer);
      JNU_ThrowDBExcp(env, texts.row, __FILE__, __LINE__);
      return nullptr;
    }
    // Gathers a strided row into contiguous memory: in a 2 x 3 matrix, row 1 is storage entries 1,
    // 3 and 5.
    m.row(static_cast<uint32_t>(i), row);
    // With no columns there is no row[0] to take the address of, so a null pointer goes with the
    // zero length.
    env->SetDoubleArrayRegion(a, 0, cols, cols ? &row[0] : nullptr);
    env->SetObjectArrayElement(outer, i, a);
    // The outer array now keeps the row alive; without this, local references would pile up with
    // the row count.
    env->DeleteLocalRef(a);
  }
  return outer;
}

bool FillMethodIDs(JNIEnv* env, jobject model, jclass* kept, const MethodSlot* slots,
                   std::size_t count) {
  Hold hold;
  jclass cls = env->GetObjectClass(model);
  for (std::size_t i = 0; i < count; ++i) {
    const MethodSlot& s = slots[i];
    *s.cache = env->GetMethodID(cls, s.name, s.signature);
    // The null left in this cache makes CachesFit refuse the set until a later fill succeeds, even
    // though earlier slots may already hold new IDs.
    if (!*s.cache) {
      env->DeleteLocalRef(cls);
      const std::string message =
          std::string(s.op) + " could not load the " + s.name + " method";
      JNU_ThrowDBExcp(env, message.c_str(), __FILE__, __LINE__);
      return false;
    }
  }
  // Method IDs stay valid while their class is loaded, and the global reference prevents its
  // unloading after this native returns.
  jclass global = static_cast<jclass>(env->NewGlobalRef(cls));
  env->DeleteLocalRef(cls);
  if (*kept)
    env->DeleteGlobalRef(*kept);
  *kept = global;
  return true;
}

bool CachesFit(JNIEnv* env, jobject model, jclass kept, const MethodSlot* slots,
               std::size_t count, const char* op) {
  for (std::size_t i = 0; i < count; ++i)
    if (!*slots[i].cache) {
      const std::string message =
          std::string(slots[i].op) + " could not load the " + slots[i].name + " method";
      JNU_ThrowDBExcp(env, message.c_str(), __FILE__, __LINE__);
      return false;
    }
  // The null test on model is needed because IsInstanceOf answers true for a null object. Subclass
  // instances pass, and the cached IDs work on them too.
  if (!model || !kept || !env->IsInstanceOf(model, kept)) {
    JNU_ThrowDBExcp(env, Failed(op).c_str(), __FILE__, __LINE__);
    return false;
  }
  return true;
}

} // namespace bridge
