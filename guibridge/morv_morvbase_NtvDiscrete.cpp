// The natives of morv.morvbase.NtvDiscrete: the study's discrete value sets
// (auxiliary objects of kind 4) and the copies of them a task holds.
#include "morv_morvbase_NtvDiscrete.h"

#include <iterator>
#include <vector>

#include "ArrayReads.h"
#include "AuxiliaryNatives.h"
#include "tables/CDSet.h"

namespace {

using namespace bridge;

// Moves named lists of doubles between the database and a Java model, one set per call. Reading
// first loads the set into C++ values and then passes them to the model's setters; writing calls
// the model's getters, fills a CAuxiliary and stores it. Both directions depend on the method IDs
// and classes held here, so the matching init native has to run first, and CachesFit tests them
// against the model before they are used. A task's copy is read by task and position, and gives
// the model a name and values but no index or database ID.
jmethodID setNameDscr_MID, setSetElementsDscr_MID, setIndexDscr_MID, setDB_IDDscr_MID;
jmethodID getSetElementsDscr_MID, getNameDscr_MID, getIndexDscr_MID, putDB_IDDscr_MID;
// Reading and writing keep separate classes and IDs, so filling one table leaves the other as it
// was.
jclass getClass = nullptr, putClass = nullptr;

// Signatures have to match the Java methods exactly: ([D)V takes a double array and returns
// nothing. GetTaskDiscr checks the model against this whole table too, though it calls just the
// first two setters.
const MethodSlot kGetSlots[] = {
    {&setNameDscr_MID, "setName", "(Ljava/lang/String;)V", "GetDiscr"},
    {&setSetElementsDscr_MID, "setSetElements", "([D)V", "GetDiscr"},
    {&setIndexDscr_MID, "setIndex", "(I)V", "GetDiscr"},
    {&setDB_IDDscr_MID, "setDB_ID", "(I)V", "GetDiscr"},
};
// setDB_ID stands among the getters because PutDiscr reports the stored ID back to the model. It
// has its own ID variable, since the model given here may be of another class than the one used
// for reading.
const MethodSlot kPutSlots[] = {
    {&getSetElementsDscr_MID, "getSetElements", "()[D", "PutDiscr"},
    {&getNameDscr_MID, "getName", "()Ljava/lang/String;", "PutDiscr"},
    {&getIndexDscr_MID, "getIndex", "()I", "PutDiscr"},
    {&putDB_IDDscr_MID, "setDB_ID", "(I)V", "PutDiscr"},
};

// setName (unless empty), then setSetElements with all values.
bool GiveSet(JNIEnv* env, jobject model, const std::string& name,
             const std::vector<double>& values, const char* nameText, const char* valuesText) {
  if (!SetText(env, model, setNameDscr_MID, name, nameText))
    return false;
  // An empty list still makes an array, of length zero, so the setter is called and the model's
  // old values don't stay behind unnoticed.
  jdoubleArray a = env->NewDoubleArray(jsize(values.size()));
  if (!a) {
    JNU_ThrowDBExcp(env, valuesText, __FILE__, __LINE__);
    return false;
  }
  env->SetDoubleArrayRegion(a, 0, jsize(values.size()), values.data());
  env->CallVoidMethod(model, setSetElementsDscr_MID, a);
  env->DeleteLocalRef(a);
  // False here means the setter threw. The exception stays pending, so the caller has to return
  // without further Java calls.
  return !env->ExceptionCheck();
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvInitGetIDs(JNIEnv* env, jobject,
                                                                   jobject model) {
  FillMethodIDs(env, model, &getClass, kGetSlots, std::size(kGetSlots));
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvInitPutIDs(JNIEnv* env, jobject,
                                                                   jobject model) {
  FillMethodIDs(env, model, &putClass, kPutSlots, std::size(kPutSlots));
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvDiscrete_ntvGetAllDiscrIDs(JNIEnv* env,
                                                                            jobject) {
  return AuxiliaryIDs(env, "GetAllDiscrIDs", CAuxiliary::kDiscreteSet,
                      "GetAllDiscrIDs could not create the ID array");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvDeleteDiscr(JNIEnv* env, jobject,
                                                                    jint id) {
  DeleteAuxiliary(env, "DeleteDiscr", id, "Discrete object not deleted");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvGetDiscr(JNIEnv* env, jobject, jint id,
                                                                 jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetDiscr"))
    return;
  // The set is loaded before any setter runs, so a failed load leaves the model untouched.
  const auto set =
      LoadAuxiliary(env, "GetDiscr", id, "GetDiscr could not load the discrete object");
  if (!set)
    return;
  std::vector<double> values;
  set->GetDiscreteSet(values);
  if (!GiveSet(env, model, set->Name, values, "GetDiscr could not get the set name",
               "GetDiscr could not create the discrete values array"))
    return;
  // Index goes through long and is then narrowed to the 32-bit int that setIndex takes.
  env->CallVoidMethod(model, setIndexDscr_MID, jint(long(set->Index)));
  if (env->ExceptionCheck())
    return;
  // The ID handed over is the one the caller asked for. No check follows because this is the last
  // call: an exception from it surfaces when the native returns to Java.
  env->CallVoidMethod(model, setDB_IDDscr_MID, id);
}

// "descrete" is the interface's spelling, kept.
JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvPutDiscr(JNIEnv* env, jobject, jint id,
                                                                 jobject model) {
  // Both tests come before the first getter, so without a POD or with unfit method IDs nothing is
  // read from the model.
  if (!JNU_GetPOD(env) ||
      !CachesFit(env, model, putClass, kPutSlots, std::size(kPutSlots), "PutDiscr"))
    return;
  // Built on a null POD because it just carries the name, index and values to StoreAuxiliary,
  // which gets the ID and the kind as separate arguments.
  CAuxiliary read(static_cast<POD*>(nullptr));
  auto name = static_cast<jstring>(env->CallObjectMethod(model, getNameDscr_MID));
  if (env->ExceptionCheck())
    return;
  // The text is copied into C++ before the Java reference is dropped, and the reference is dropped
  // before the result is tested, so the failure path releases it too.
  const auto text = ReadText(env, name, "PutDiscr could not get the descrete set name");
  env->DeleteLocalRef(name);
  if (!text)
    return;
  read.Name = *text;
  read.Index = long(env->CallIntMethod(model, getIndexDscr_MID));
  if (env->ExceptionCheck())
    return;
  // Each getter is followed by an exception check before its result is used, since JNI allows very
  // few calls while an exception is pending.
  auto array = static_cast<jdoubleArray>(env->CallObjectMethod(model, getSetElementsDscr_MID));
  if (env->ExceptionCheck())
    return;
  const auto values =
      ReadDoubles(env, array, "PutDiscr could not create the descrete set values array");
  env->DeleteLocalRef(array);
  if (!values)
    return;
  read.SetDiscreteSet(*values);
  // Storing comes last, when name, index and values have all been read; a failure in any getter
  // therefore leaves the database as it was.
  const jint stored = StoreAuxiliary(env, "PutDiscr", id, read, CAuxiliary::kDiscreteSet);
  // Only a result of 1 or more is taken as an ID. With 0 or a negative result the model keeps the
  // ID it had.
  if (stored >= 1)
    env->CallVoidMethod(model, putDB_IDDscr_MID, stored);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvDiscrete_ntvGetTaskDiscr(JNIEnv* env, jobject,
                                                                     jint task, jint i,
                                                                     jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetTaskDiscr"))
    return;
  std::string name;
  std::vector<double> values;
  // The callback copies one set into the locals above, and the model's setters run after
  // FromTaskTable has returned.
  if (!FromTaskTable<CDSet>(env, "GetTaskDiscr", task, "GetTaskDiscr could not load the discr object",
                            [&](const CDSet& sets) {
                              std::vector<std::vector<double>> rows;
                              sets.GetSets(rows);
                              // i counts from zero and must fit both lists, as names and rows are
                              // held separately. With three rows but two names, i = 2 passes the
                              // row test and fails the name test, so the callback returns false.
                              // The sign is tested before the casts to an unsigned type.
                              if (i < 0 || std::size_t(i) >= rows.size() ||
                                  std::size_t(i) >= sets.Name.size())
                                return false;
                              name = sets.Name[i];
                              values = rows[i];
                              return true;
                            }))
    return;
  GiveSet(env, model, name, values, "GetTaskDiscr could not get the set name",
          "GetTaskDiscr could not create the discrete values array");
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvDiscrete_ntvGetTaskNumDiscrs(JNIEnv* env, jobject,
                                                                         jint task) {
  // The count comes from the task object's own NumDiscreteSets member, not from the number of rows
  // in the CDSet table that GetTaskDiscr indexes.
  return TaskCount(env, "GetTaskNumDiscrs", task, "Could not load the task object",
                   &CTask::NumDiscreteSets);
}

} // extern "C"
