// The frame every MORV_ entry point is built on: the last-error text, the
// protected blocks with their texts, the steps that reach one stored record
// (open database, lock, load by key) and the copies into caller buffers.
//
// An entry point is one call of Entry: its body checks the arguments, then
// reaches the database. Return codes travel as plain ints; an exception is
// caught by the innermost protected block around it, which replaces the
// last-error text with the block's own text, logs the exception once more
// (it logged itself when it was made) and makes the entry point return
// MORV_ERR_NO_DB. Nothing ever leaves an entry point but its return code.
//
// Texts from the caller or the database are only ever appended to the error
// text, never used as a format, and reach the log only as a "%s" argument.
#pragma once

#include <cstring>
#include <exception>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "MORV_ReturnCodes.h"
#include "journal/Journal.h"
#include "session/CLock.h"
#include "session/OpenDatabase.h"

namespace capi {

// The last-error text of the process: replaced whole by every failure that
// carries a text, never cleared.
const std::string& LastError();
void SetLastError(std::string text);

// "ERROR in the function <name>:\n", the first line of an argument text.
std::string Header(const char* function);
// "ERROR in the function <name>.\n", the text of an entry point's outer block.
std::string FunctionText(const char* function);
// The texts of the blocks that read and store one record; word names the
// record kind ("auxiliary", "design control").
std::string GettingText(const char* word);
std::string PuttingText(const char* word);

// One running entry point: its name, for the texts of its failures.
class Call {
public:
  explicit Call(const char* function) : m_function(function) {}

  const char* Function() const { return m_function; }

  // Sets the header line followed by lines as the last-error text and
  // returns code (MORV_ERR_ARG for a refused argument).
  int Fail(int code, const std::string& lines) const;
  int Refuse(const std::string& lines) const { return Fail(MORV_ERR_ARG, lines); }
  // The outer text continued by a line of its own: a named block.
  std::string Named(const char* line) const { return FunctionText(m_function) + line; }

  // A protected block inside the entry point: runs body and returns its code
  // (MORV_OK for a body without one), or catches what it throws, makes text
  // the last-error text, logs it with the block's source position and
  // returns MORV_ERR_NO_DB.
  template <class Body>
  int Region(const std::string& text, Body&& body,
             std::source_location at = std::source_location::current()) const {
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        std::forward<Body>(body)();
        return MORV_OK;
      } else {
        return std::forward<Body>(body)();
      }
    } catch (const std::exception& e) {
      Caught(text, at, e.what());
    } catch (...) {
      Caught(text, at, nullptr);
    }
    return MORV_ERR_NO_DB;
  }

  // Stores rec in a block of its own with the given text. Outside a batch
  // the store is committed inside the block, so a failure to reach the disk
  // gets the block's text too; inside one (OnBatch) the batch commits.
  template <class Rec> int Store(Rec& rec, const std::string& text) const {
    return Region(text, [&] {
      rec.PutObject();
      if (!m_batch)
        CLock::CommitHeld(GetPOD());
    });
  }

  // Sets the text and logs (LException with the message, or LGenException
  // without one).
  static void Caught(const std::string& text, const std::source_location& at, const char* what);

  // While it lives, the call's stores are not committed one by one: the
  // batch (OnBatch) commits them once.
  class Batch {
  public:
    explicit Batch(const Call& call) : m_call(call), m_outer(call.m_batch) {
      m_call.m_batch = true;
    }
    ~Batch() { m_call.m_batch = m_outer; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

  private:
    const Call& m_call;
    const bool m_outer;
  };

private:
  const char* m_function;
  mutable bool m_batch = false; // OnBatch runs: stores wait for its commit
};

// The outer protected block of an entry point named function: body(Call&)
// returns the entry point's code; an exception that no inner block caught
// gives MORV_ERR_NO_DB with the text "ERROR in the function <name>.\n".
template <class Body>
int Entry(const char* function, Body&& body,
          std::source_location at = std::source_location::current()) {
  Call call(function);
  try {
    return std::forward<Body>(body)(call);
  } catch (const std::exception& e) {
    Call::Caught(FunctionText(function), at, e.what());
  } catch (...) {
    Call::Caught(FunctionText(function), at, nullptr);
  }
  return MORV_ERR_NO_DB;
}

// Steps 2 to 4 of an entry point on one stored record: the open database
// (none: MORV_ERR_NO_DB, text untouched), the lock for the rest of the call,
// the record of type Rec with its key set by setKey and loaded in a block
// with readText (not stored: the code of notFound(), which may set a text).
// Then body(rec) gives the code.
template <class Rec, class SetKey, class NotFound, class Body>
int OnRecordOr(const Call& call, const std::string& readText, SetKey&& setKey,
               NotFound&& notFound, Body&& body) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  CLock lock(pod, 0);
  Rec rec(pod);
  setKey(rec);
  bool found = false;
  if (const int rc = call.Region(readText, [&] { found = rec.GetObject(); }); rc != MORV_OK)
    return rc;
  if (!found)
    return notFound();
  const int rc = body(rec);
  lock.UnLock(); // a failed commit goes to the entry point's outer block
  return rc;
}

// The same where a missing record is MORV_ERR_NOT_FOUND with the text
// untouched.
template <class Rec, class SetKey, class Body>
int OnRecord(const Call& call, const std::string& readText, SetKey&& setKey, Body&& body) {
  return OnRecordOr<Rec>(
      call, readText, std::forward<SetKey>(setKey), [] { return MORV_ERR_NOT_FOUND; },
      std::forward<Body>(body));
}

// The same for a one-per-database record, which has no key.
template <class Rec, class Body>
int OnSingleton(const Call& call, const std::string& readText, Body&& body) {
  return OnRecord<Rec>(
      call, readText, [](Rec&) {}, std::forward<Body>(body));
}

// Steps 2 and 3 only, for entry points that walk or count records.
template <class Body> int OnDatabase(Body&& body) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  CLock lock(pod, 0);
  const int rc = body(pod);
  lock.UnLock(); // a failed commit goes to the entry point's outer block
  return rc;
}

// What a batch whose body gives MORV_ERR_NO_DB leaves stored.
enum class OnFailure {
  kStoreNothing, // its changes are rolled back
  kKeepStored,   // what it stored before the failure is committed
};

// Steps 2 and 3 for an entry point that stores several records: body(pod)
// runs in one lock scope, its stores (Call::Store) are not committed one by
// one, and what it changed is committed once at the end, in a block with
// commitText. A body that gives MORV_ERR_NO_DB (a block caught a failure)
// or throws (caught here with the entry point's outer text) is rolled back
// or committed as onFailure says, and a commit that fails stores nothing.
// Any other code commits what the body stored before it returned (the
// elements before a listed record that is missing). Inside a lock this
// process already held, the holder's scope keeps whatever the body changed.
template <class Body>
int OnBatch(const Call& call, const std::string& commitText, Body&& body,
            OnFailure onFailure = OnFailure::kStoreNothing) {
  POD* pod = GetPOD();
  if (!pod)
    return MORV_ERR_NO_DB;
  CLock lock(pod, 0);
  // A failed roll-back released the lock without writing and is in the
  // log; the failure being reported stands.
  const auto rollBack = [&] {
    try {
      lock.RollBack();
    } catch (...) {
    }
  };
  const Call::Batch batch(call);
  int rc = call.Region(FunctionText(call.Function()), [&] { return body(pod); });
  if (rc != MORV_ERR_NO_DB || onFailure == OnFailure::kKeepStored) {
    const int commit = call.Region(commitText, [&] { CLock::CommitHeld(pod); });
    if (commit == MORV_OK) {
      lock.UnLock(); // a failure to let go goes to the entry point's outer block
      return rc;
    }
    rc = commit;
  }
  rollBack();
  return rc;
}

// ---- copies into the caller's memory ----

// Length + 1: the buffer size a text needs with its terminating NUL.
inline int SizeOf(const std::string& text) { return static_cast<int>(text.size()) + 1; }

// The characters of text and a NUL; the buffer was sized by SizeOf.
inline void CopyText(const std::string& text, char* buffer) {
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// Every element of src, converted to T.
template <class T, class Src> void CopyArray(const Src& src, T* dst) {
  for (std::size_t i = 0; i < src.size(); ++i)
    dst[i] = static_cast<T>(src[i]);
}

// A NUL-terminated argument that holds no character (a NULL one included:
// it is refused with the empty-text rule and never read).
inline bool IsEmpty(const char* text) { return !text || !*text; }

// ---- process-wide state of the session entry points ----

struct SessionState {
  std::string logName;     // the library's log file; set once, by the first naming
  std::string kepLogName;  // receives the gradient optimizer's printed output
  bool redirected = false; // MORV_Redirect_Std was called; never reset
};
SessionState& Session();

} // namespace capi
