/*
 * Fills a Java info object with parallel index, type and name arrays. NameView loads the entries
 * under the lock and passes them to Fill, which calls the setters and narrows the entries to one
 * type when asked. Names are worked out last, from the entries that remain. A failed step returns
 * false at once, so the setters already called keep their effect on the object.
 */
#include "NameInfo.h"

#include "morv_util.h"

namespace views {

namespace {

// Calls the int-array setter with the values; false with an exception
// pending when the array cannot be made or the setter threw.
bool HandInts(JNIEnv* env, jobject info, jmethodID setter, const std::vector<int>& values,
              const std::string& arrayText) {
  jintArray a = bridge::NewInts(env, values, arrayText.c_str());
  if (!a)
    return false;
  // The local reference is dropped before the exception check, which JNI permits while an
  // exception is pending.
  env->CallVoidMethod(info, setter, a);
  env->DeleteLocalRef(a);
  return !env->ExceptionCheck();
}

jmethodID Lookup(JNIEnv* env, jclass cls, const char* name, const char* signature,
                 const std::string& missing) {
  jmethodID id = env->GetMethodID(cls, name, signature);
  if (!id)
    JNU_ThrowDBExcp(env, missing.c_str(), __FILE__, __LINE__);
  return id;
}

// The index and type arrays are first handed over unfiltered, even when keepType is set; a filter
// then calls both setters again with the shorter arrays. Changing this order changes what the Java
// object sees in between.
bool Fill(JNIEnv* env, jobject info, jclass cls, const std::string& op, const char* noSetIndex,
          int keepType, NameEntries& e) {
  const std::string seqText = op + " could not create the sequence array";
  const std::string typeText = op + " could not create the type array";
  jmethodID setIndex = Lookup(env, cls, "setIndex", "([I)V", noSetIndex);
  if (!setIndex || !HandInts(env, info, setIndex, e.index, seqText))
    return false;
  jmethodID setType = Lookup(env, cls, "setType", "([I)V", op + " could not load the setType method");
  if (!setType || !HandInts(env, info, setType, e.type, typeText))
    return false;
  // Zero keeps everything. With types {1, 2, 1}, indexes {4, 5, 6} and keepType 1, the kept types
  // are {1, 1} and the indexes {4, 6}. Position ties the two lists together, so both are pushed in
  // step and the loop stops at the shorter one.
  if (keepType != 0) {
    NameEntries kept;
    for (std::size_t i = 0; i < e.type.size() && i < e.index.size(); ++i)
      if (e.type[i] == keepType) {
        kept.index.push_back(e.index[i]);
        kept.type.push_back(e.type[i]);
      }
    e.index.swap(kept.index);
    e.type.swap(kept.type);
    if (!HandInts(env, info, setType, e.type, typeText) ||
        !HandInts(env, info, setIndex, e.index, seqText))
      return false;
  }
  jmethodID setNames = Lookup(env, cls, "setNames", "([Ljava/lang/String;)V",
                              op + " could not load the setNames method");
  if (!setNames)
    return false;
  std::vector<std::string> names;
  names.reserve(e.type.size());
  // Runs after the filter, so name i belongs to entry i of the arrays set last.
  for (std::size_t i = 0; i < e.type.size() && i < e.index.size(); ++i)
    names.push_back(e.name(e.type[i], e.index[i]));
  jobjectArray array =
      NewNames(env, names, (op + " could not find the java/lang/String class").c_str(),
               (op + " could not create the name array").c_str());
  if (!array)
    return false;
  env->CallVoidMethod(info, setNames, array);
  env->DeleteLocalRef(array);
  return !env->ExceptionCheck();
}

} // namespace

void NameView(JNIEnv* env, jobject info, const char* op, const char* noSetIndex, int keepType,
              const EntryLoader& load) {
  if (!info) {
    JNU_ThrowDBExcp(env, bridge::Failed(op).c_str(), __FILE__, __LINE__);
    return;
  }
  // Taken once for the method lookups in Fill and released after Native returns, whether or not
  // the fill succeeded.
  jclass cls = env->GetObjectClass(info);
  bridge::Native(env, op, [&] {
    return bridge::Locked<bool>(env, [&](POD* pod) {
      std::optional<NameEntries> entries = load(pod);
      // When load gives nothing, Fill is skipped and no exception is raised here.
      return entries && Fill(env, info, cls, op, noSetIndex, keepType, *entries);
    });
  });
  env->DeleteLocalRef(cls);
}

jobjectArray NewNames(JNIEnv* env, const std::vector<std::string>& names, const char* classText,
                      const char* arrayText) {
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) {
    JNU_ThrowDBExcp(env, classText, __FILE__, __LINE__);
    return nullptr;
  }
  jobjectArray array =
      env->NewObjectArray(static_cast<jsize>(names.size()), stringClass, nullptr);
  // The array holds its own link to its element class, so this reference can go early.
  env->DeleteLocalRef(stringClass);
  if (!array) {
    JNU_ThrowDBExcp(env, arrayText, __FILE__, __LINE__);
    return nullptr;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    jstring s = env->NewStringUTF(names[i].c_str());
    if (!s) {
      env->DeleteLocalRef(array);
      return nullptr; // the JVM's OutOfMemoryError stays pending
    }
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    // Dropped on every pass, since the array now refers to the string; otherwise a long list would
    // pile up local references until the native returns.
    env->DeleteLocalRef(s);
  }
  return array;
}

} // namespace views
