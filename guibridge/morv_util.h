// The frame every native of libPanelLink is built on: raising the two Java
// exception classes, reaching and locking the open database, the catch
// clauses that turn C++ exceptions into Java ones, and the copies of texts,
// arrays and matrices across the border.
//
// What must stay true:
// - A native that stops early returns its null result with exactly one Java
//   exception pending, and calls no Java method after that.
// - The database lock (owner: the calling JNI environment) and the bridge's
//   process-wide mutex are held together and released together, before any
//   Java method of a model object runs. The mutex keeps a second Java thread
//   from working inside the first one's lock (owner 0 is re-entrant for the
//   whole process) or on a database that the first one closed.
// - Every local reference made in a loop is deleted in the loop.
#pragma once

#include <jni.h>

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <valarray>
#include <vector>

#include "CMatrix.h"
#include "journal/Journal.h"
#include "journal/MorvErr.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"

class POD;

// Raise "morv/exceptions/NtvException" (the first two) or
// "morv/exceptions/NtvDBLockException" with message, replacing an exception
// already pending. file and line are accepted and not used.
void JNU_ThrowDBExcp(JNIEnv* env, const char* message, const char* file, int line);
void JNU_ThrowNtvExcp(JNIEnv* env, const char* message, const char* file, int line);
void JNU_ThrowNtvDBLockExcp(JNIEnv* env, const char* message, const char* file, int line);

// The open database; none open raises NtvException "No opened database found"
// and gives null.
POD* JNU_GetPOD(JNIEnv* env);

// The bridge's version: 6, 21, 0.
void GetNtvGuiUtilVersion(int* major, int* minor, int* build);

namespace bridge {

// The operation name followed by " failed".
std::string Failed(const char* op);

// Holds the process-wide bridge mutex (recursive: a native may nest the
// frame's steps). Waiting longer than a database lock guard would retry
// throws CFileLock, which the frame reports as the lock's own contention.
class Hold {
public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  // The wait before the throw; also what the tests of the wait rely on.
  static std::chrono::milliseconds Patience();
};

// Which of the four catch clauses caught.
enum class Caught { kLock, kUnlock, kFamily, kOther };

// Runs body; whatever it throws is logged at the bridge's catch site `at`
// (LException with what() for the standard exception base, LGenException
// for anything else) and handed to onCaught(clause, what), whose value is
// returned. what is null for the last clause.
template <class Body, class OnCaught>
auto Catching(Body&& body, OnCaught&& onCaught,
              std::source_location at = std::source_location::current())
    -> decltype(std::forward<Body>(body)()) {
  const char* file = at.file_name();
  const int line = static_cast<int>(at.line());
  try {
    return std::forward<Body>(body)();
  } catch (const CFileLock& e) {
    LException(file, line, e.what());
    return onCaught(Caught::kLock, e.what());
  } catch (const CFileUnlock& e) {
    LException(file, line, e.what());
    return onCaught(Caught::kUnlock, e.what());
  } catch (const std::exception& e) {
    LException(file, line, e.what());
    return onCaught(Caught::kFamily, e.what());
  } catch (...) {
    LGenException(file, line);
    return onCaught(Caught::kOther, nullptr);
  }
}

// Raises the Java exception of a clause of the standard frame: the lock's
// two clauses NtvDBLockException, the others NtvException, each with the
// operation's failure message.
void RaiseFailed(JNIEnv* env, const char* op, Caught clause);

// The standard frame's four clauses around body; a caught exception gives
// failed: the native's null result unless its Part gives another.
template <class R, class Body>
R NativeOr(JNIEnv* env, const char* op, R failed, Body&& body,
           std::source_location at = std::source_location::current()) {
  return Catching(
      std::forward<Body>(body),
      [&](Caught clause, const char*) {
        RaiseFailed(env, op, clause);
        return failed;
      },
      at);
}

// The same with the null result of the body's type (nothing for void).
template <class Body>
auto Native(JNIEnv* env, const char* op, Body&& body,
            std::source_location at = std::source_location::current()) {
  using R = decltype(std::forward<Body>(body)());
  return Catching(
      std::forward<Body>(body),
      [&](Caught clause, const char*) -> R {
        RaiseFailed(env, op, clause);
        if constexpr (!std::is_void_v<R>)
          return R{};
      },
      at);
}

// Steps 1 to 4 of a native on the database, inside the catch clauses: the
// bridge mutex, the open database (none: none, with the exception pending),
// the lock with the environment as owner, body(pod), and the release of
// both. A body that throws has what its scope changed rolled back before
// the exception goes on, so a failed native stores nothing.
template <class R, class Body> R Locked(JNIEnv* env, Body&& body, R none = R{}) {
  Hold hold;
  POD* pod = JNU_GetPOD(env);
  if (!pod)
    return none;
  CLock lock(pod, reinterpret_cast<long>(env));
  R result{};
  try {
    result = body(pod);
  } catch (...) {
    try {
      lock.RollBack();
    } catch (...) {
      // The lock went without writing; the failure being reported stands.
    }
    throw;
  }
  lock.UnLock();
  return result;
}

// ---- texts and arrays ----

// The characters of a Java string (modified UTF-8, byte for byte); a null
// reference or characters that cannot be read raise NtvException with
// message and give nothing.
std::optional<std::string> ReadText(JNIEnv* env, jstring text, const char* message);
// A new Java string; null, with NtvException message raised, when it cannot
// be made.
jstring NewText(JNIEnv* env, const std::string& text, const char* message);
// A new Java int array of the values; null, with message raised, when it
// cannot be made.
jintArray NewInts(JNIEnv* env, const std::vector<int>& values, const char* message);
jbooleanArray NewFlags(JNIEnv* env, const std::valarray<bool>& flags, const char* message);

// The messages of a two-dimensional double array.
struct MatrixTexts {
  const char* outer; // the array of rows could not be made
  const char* row;   // a row could not be made
};
// A Java double[][] of the matrix's rows ("[D" is the element class, looked
// up by the caller); null, with the message raised, when the outer array or
// a row cannot be made.
jobjectArray NewRows(JNIEnv* env, jclass rowClass, const CMatrix<double>& m,
                     const MatrixTexts& texts);

// ---- method-ID caches ----

// One cached accessor: where its ID goes, its name and signature, and the
// operation name of the native that uses it.
struct MethodSlot {
  jmethodID* cache;
  const char* name;
  const char* signature;
  const char* op;
};

// Fills the caches of one model class from model's class, in list order.
// A lookup that fails stores null, raises "<op> could not load the <name>
// method" and stops: the caches after it keep their values. *kept receives
// a global reference to the model's class (the one kept for the class, the
// previous one released), so that the natives can refuse a model of another
// class. False when it stopped.
bool FillMethodIDs(JNIEnv* env, jobject model, jclass* kept, const MethodSlot* slots,
                   std::size_t count);
// The model is usable with the caches of kept: they are filled (the first
// null cache raises its lookup text, "<op> could not load the <name>
// method") and the model is an instance of the class they were filled
// from (else "<op> failed"). Raises and gives false otherwise.
bool CachesFit(JNIEnv* env, jobject model, jclass kept, const MethodSlot* slots,
               std::size_t count, const char* op);

} // namespace bridge
