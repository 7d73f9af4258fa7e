// What the natives of NtvLink, NtvDiscrete and NtvSynthetic share: listing
// and deleting the study's auxiliary objects, one loaded by ID, one stored
// under a given or a new ID, a task table or a task count read under the
// lock. Each runs inside the frame's catch clauses with its operation name.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "morv_util.h"
#include "results/FetchRecord.h"
#include "session/CAuxiliary.h"
#include "tasks/CTask.h"

namespace bridge {

// The IDs of the stored auxiliary objects of a kind; an empty array when
// there are none, null when the list failed or the array could not be made.
jintArray AuxiliaryIDs(JNIEnv* env, const char* op, int kind, const char* arrayText);

// Removes the object with the ID, whatever its kind; nothing removed raises
// notDeleted.
void DeleteAuxiliary(JNIEnv* env, const char* op, jint id, const char* notDeleted);

// The stored object with the ID (the lock released again); not stored
// raises notStored and gives nothing.
std::optional<CAuxiliary> LoadAuxiliary(JNIEnv* env, const char* op, jint id,
                                        const char* notStored);

// Stores read as an object of the kind under id, or under a new ID when id
// is below 1 (never the ID of a stored auxiliary object); the stored ID, or
// 0 with the exception raised.
jint StoreAuxiliary(JNIEnv* env, const char* op, jint id, CAuxiliary read, int kind);

// A count of the task record; a task not stored raises missing and gives 0.
jint TaskCount(JNIEnv* env, const char* op, jint task, const char* missing,
               vbUINT32 CTask::*count);

// The characters of a string a getter returned, a null reference as the
// empty string; characters that cannot be had raise message.
std::optional<std::string> ReadTextOrEmpty(JNIEnv* env, jstring text, const char* message);

// Calls a (String)V setter with text unless it is empty; false, with an
// exception pending, when the string cannot be made or the setter threw.
bool SetText(JNIEnv* env, jobject model, jmethodID setter, const std::string& text,
             const char* message);

// The task's table of type Table, read under the lock; not stored raises
// missing. read(table) copies what the native needs before the lock goes.
template <class Table, class Read>
bool FromTaskTable(JNIEnv* env, const char* op, jint task, const char* missing, Read&& read) {
  return Native(env, op, [&] {
    return Locked<bool>(env, [&](POD* pod) {
      std::optional<Table> table;
      if (task >= 1)
        table = results::Find<Table>(pod, {long(task), 0, 0});
      if (!table || !read(*table)) {
        JNU_ThrowDBExcp(env, missing, __FILE__, __LINE__);
        return false;
      }
      return true;
    });
  });
}

} // namespace bridge
