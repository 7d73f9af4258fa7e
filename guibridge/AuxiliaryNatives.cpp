/*
 * Runs each database operation as a lambda inside Native or NativeOr, for the exceptions, and
 * Locked, for the database handle. Results leave through captured variables or the return value,
 * so Java arrays are built and loaded objects handed on after the locked part. The two text
 * helpers at the end touch only JNI.
 */
#include "AuxiliaryNatives.h"

#include <vector>

#include "StudyObjectNatives.h"

namespace bridge {

jintArray AuxiliaryIDs(JNIEnv* env, const char* op, int kind, const char* arrayText) {
  std::vector<int> ids;
  const bool listed = Native(env, op, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      CAuxiliary any(pod);
      any.GetAllIDs(kind, ids);
      return true;
    });
  });
  return listed ? NewInts(env, ids, arrayText) : nullptr;
}

void DeleteAuxiliary(JNIEnv* env, const char* op, jint id, const char* notDeleted) {
  Native(env, op, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      CAuxiliary aux(pod);
      aux.DB_ID = id;
      // An ID below 1 short-circuits, so RemoveObject is not called and the caller gets
      // notDeleted.
      const bool removed = id >= 1 && aux.RemoveObject();
      if (!removed)
        JNU_ThrowDBExcp(env, notDeleted, __FILE__, __LINE__);
      return removed;
    });
  });
}

std::optional<CAuxiliary> LoadAuxiliary(JNIEnv* env, const char* op, jint id,
                                        const char* notStored) {
  // Declared outside the lambdas so that the object outlives the locked section.
  std::optional<CAuxiliary> loaded;
  Native(env, op, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      if (id >= 1)
        loaded = results::Find<CAuxiliary>(pod, {long(id), 0, 0});
      if (!loaded)
        JNU_ThrowDBExcp(env, notStored, __FILE__, __LINE__);
      return bool(loaded);
    });
  });
  return loaded;
}

jint StoreAuxiliary(JNIEnv* env, const char* op, jint id, CAuxiliary read, int kind) {
  return NativeOr(env, op, jint(0), [&] {
    return Locked<jint>(env, [&](POD* pod) -> jint {
      CAuxiliary out(pod);
      out.Copy(read);
      // ID and kind are set after Copy, so they replace whatever it brought from read. An id of 7
      // stores under 7, while 0 draws a fresh ID in the same locked section as the store.
      out.DB_ID = id >= 1 ? long(id) : long(FreshID<CAuxiliary>(pod, &CDBCtrl::GetAuxID));
      out.Type = kind;
      out.PutObject();
      return long(out.DB_ID);
    });
  });
}

// The pointer to member picks which count is read, so one lookup serves different counts.
jint TaskCount(JNIEnv* env, const char* op, jint task, const char* missing,
               vbUINT32 CTask::*count) {
  return NativeOr(env, op, jint(0), [&] {
    return Locked<jint>(env, [&](POD* pod) -> jint {
      std::optional<CTask> t;
      if (task >= 1)
        t = results::Find<CTask>(pod, {long(task), 0, 0});
      if (!t) {
        JNU_ThrowDBExcp(env, missing, __FILE__, __LINE__);
        return 0;
      }
      return jint(static_cast<uint32_t>((*t).*count));
    });
  });
}

std::optional<std::string> ReadTextOrEmpty(JNIEnv* env, jstring text, const char* message) {
  // Null becomes a present but empty string, leaving the empty optional to mean failure.
  if (!text)
    return std::string();
  return ReadText(env, text, message);
}

bool SetText(JNIEnv* env, jobject model, jmethodID setter, const std::string& text,
             const char* message) {
  // Empty text counts as success without a setter call, so the model keeps the value it had.
  if (text.empty())
    return true;
  jstring s = NewText(env, text, message);
  if (!s)
    return false;
  env->CallVoidMethod(model, setter, s);
  env->DeleteLocalRef(s);
  return !env->ExceptionCheck();
}

} // namespace bridge
