// The name-info procedure of the name views of NtvResults: a task's entry
// lists handed to the caller's name-info object through its methods
// setIndex([I)V, setType([I)V and setNames([Ljava/lang/String;)V, looked
// up on the object's own class at every call (the object's class is the
// caller's choice, so nothing is cached).
//
// Setters are called in the order setIndex, setType, then, when the view
// keeps one kind only, setType and setIndex again with the kept entries,
// and setNames last. The database lock is held throughout, setters
// included; a failure after some setters leaves the object with what it had
// received.
#pragma once

#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class POD;

namespace views {

// The entries of a name view, in the view's order: index within the kind,
// subject type and, from those two, the name.
struct NameEntries {
  std::vector<int> index, type;
  std::function<std::string(int type, int index)> name;
};

// Loads a task's entries under the lock; nothing, with the exception
// raised, when a record is missing.
using EntryLoader = std::function<std::optional<NameEntries>(POD*)>;

// A name view of native op: refuses a null object ("<op> failed"), takes
// the lock, loads the entries and fills the object. noSetIndex is the text
// for a missing setIndex method; keepType, when not 0, is the one subject
// type the second pair of calls keeps.
void NameView(JNIEnv* env, jobject info, const char* op, const char* noSetIndex, int keepType,
              const EntryLoader& load);

// A Java String[] of the names (modified UTF-8); null, with the text of the
// failing step raised, when the class or the array cannot be had.
jobjectArray NewNames(JNIEnv* env, const std::vector<std::string>& names, const char* classText,
                      const char* arrayText);

} // namespace views
