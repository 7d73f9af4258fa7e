// The natives of morv.morvbase.NtvLink: the study's links (auxiliary
// objects of kind 1: a constant and one multiplier per argument, with the
// names of the link's elements) and the copies of them a task holds.
#include "morv_morvbase_NtvLink.h"

#include <iterator>
#include <vector>

#include "ArrayReads.h"
#include "AuxiliaryNatives.h"
#include "tables/CDLink.h"

namespace {

using namespace bridge;

// Method IDs for filling a model, written by FillMethodIDs through kGetSlots and shared by
// ntvGetLink and ntvGetTaskLink. A jmethodID is not a reference, so it needs no release, but it
// holds just as long as its class stays loaded.
jmethodID setNameLnk_MID, addDataLnk_MID, setDataAtLnk_MID, setIndexLnk_MID, setDB_IDLnk_MID;
// Method IDs for reading a model on the put side. setDB_ID has its own variable here, apart from
// setDB_IDLnk_MID, so each init native fills all that its side needs without the other having run.
jmethodID getCoefficientsLnk_MID, getArgAtLnk_MID, getNameLnk_MID, getIndexLnk_MID,
    putDB_IDLnk_MID;
// The model classes the IDs were looked up on, null until the init natives run. CachesFit gets
// them with the model before a cached ID is used, since a method ID is valid for objects of its
// own class and subclasses alone.
jclass getClass = nullptr, putClass = nullptr;

// Each slot gives the variable to fill, the Java name, the descriptor and the operation name.
// "(ILjava/lang/String;D)V" reads as int, String, double, returning nothing. setDataAt is called
// by ntvGetTaskLink alone, yet sits here because both natives share this cache.
const MethodSlot kGetSlots[] = {
    {&setNameLnk_MID, "setName", "(Ljava/lang/String;)V", "GetLink"},
    {&addDataLnk_MID, "addData", "(Ljava/lang/String;D)V", "GetLink"},
    {&setDataAtLnk_MID, "setDataAt", "(ILjava/lang/String;D)V", "GetLink"},
    {&setIndexLnk_MID, "setIndex", "(I)V", "GetLink"},
    {&setDB_IDLnk_MID, "setDB_ID", "(I)V", "GetLink"},
};
// The same slot layout for the put side. setDB_ID is among the getters because the stored id is
// written back to the model.
const MethodSlot kPutSlots[] = {
    {&getCoefficientsLnk_MID, "getCoefficients", "()[D", "PutLink"},
    {&getArgAtLnk_MID, "getArgAt", "(I)Ljava/lang/String;", "PutLink"},
    {&getNameLnk_MID, "getName", "()Ljava/lang/String;", "PutLink"},
    {&getIndexLnk_MID, "getIndex", "()I", "PutLink"},
    {&putDB_IDLnk_MID, "setDB_ID", "(I)V", "PutLink"},
};

// addData(element name, value); false with an exception pending when the
// name cannot be made or the model threw.
bool AddData(JNIEnv* env, jobject model, const std::string& element, double value,
             const char* message) {
  jstring s = NewText(env, element, message);
  if (!s)
    return false;
  env->CallVoidMethod(model, addDataLnk_MID, s, jdouble(value));
  // AddData runs once per coefficient, and local references otherwise pile up until the native
  // returns. Releasing one is allowed even when the call above threw.
  env->DeleteLocalRef(s);
  return !env->ExceptionCheck();
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvInitGetIDs(JNIEnv* env, jobject,
                                                               jobject model) {
  // The count is taken from the table, so a new slot needs no change here.
  FillMethodIDs(env, model, &getClass, kGetSlots, std::size(kGetSlots));
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvInitPutIDs(JNIEnv* env, jobject,
                                                               jobject model) {
  FillMethodIDs(env, model, &putClass, kPutSlots, std::size(kPutSlots));
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvLink_ntvGetAllLinkIDs(JNIEnv* env, jobject) {
  // kLink restricts the listing to links, as other kinds of auxiliary object exist beside them.
  return AuxiliaryIDs(env, "GetAllLinkIDs", CAuxiliary::kLink,
                      "GetAllLinkIDs could not create the link ID array");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvDeleteLink(JNIEnv* env, jobject, jint id) {
  DeleteAuxiliary(env, "DeleteLink", id, "Link object not deleted");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvGetLink(JNIEnv* env, jobject, jint id,
                                                            jobject model) {
  // Checked before the database is read, because a model that does not fit the cached IDs could
  // not be filled anyway.
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetLink"))
    return;
  const auto link = LoadAuxiliary(env, "GetLink", id, "GetLink could not load the link object");
  if (!link)
    return;
  if (!SetText(env, model, setNameLnk_MID, link->Name, "GetLink could not get the link name"))
    return;
  std::vector<double> coef;
  std::vector<std::string> desc;
  link->GetLink(coef);
  link->GetDesc(desc);
  // The coefficients set the number of elements and names are matched by position. With three
  // coefficients and two names the third element gets an empty name; surplus names are dropped. A
  // failure stops here and leaves the model partly filled.
  for (std::size_t i = 0; i < coef.size(); ++i)
    if (!AddData(env, model, i < desc.size() ? desc[i] : std::string(), coef[i],
                 "GetLink could not get the link element names"))
      return;
  env->CallVoidMethod(model, setIndexLnk_MID, jint(long(link->Index)));
  if (env->ExceptionCheck())
    return;
  // The last call, so no check follows: an exception raised here is simply pending when the native
  // returns to Java.
  env->CallVoidMethod(model, setDB_IDLnk_MID, id);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvPutLink(JNIEnv* env, jobject, jint id,
                                                            jobject model) {
  // Without a POD the call ends before the model is touched.
  if (!JNU_GetPOD(env) ||
      !CachesFit(env, model, putClass, kPutSlots, std::size(kPutSlots), "PutLink"))
    return;
  // Collects the whole model before anything is stored, so an exception on the way leaves the
  // stored link as it was. It is built with a null POD; the cast names the constructor meant.
  CAuxiliary read(static_cast<POD*>(nullptr));
  auto name = static_cast<jstring>(env->CallObjectMethod(model, getNameLnk_MID));
  if (env->ExceptionCheck())
    return;
  const auto text = ReadText(env, name, "PutLink could not get the link name");
  // Released before the test, so that both outcomes give the reference back.
  env->DeleteLocalRef(name);
  if (!text)
    return;
  read.Name = *text;
  auto array = static_cast<jdoubleArray>(env->CallObjectMethod(model, getCoefficientsLnk_MID));
  if (env->ExceptionCheck())
    return;
  const auto coef = ReadDoubles(env, array, "PutLink could not create the link coefficients array");
  env->DeleteLocalRef(array);
  if (!coef)
    return;
  read.SetLink(*coef);
  std::vector<std::string> desc;
  // One getArgAt call per coefficient keeps names and coefficients the same length. Three
  // coefficients ask for arguments 0, 1 and 2, where 0 belongs to the constant.
  for (std::size_t i = 0; i < coef->size(); ++i) {
    auto arg = static_cast<jstring>(env->CallObjectMethod(model, getArgAtLnk_MID, jint(i)));
    if (env->ExceptionCheck())
      return;
    const auto element = ReadText(env, arg, "PutLink could not create the link description array");
    env->DeleteLocalRef(arg);
    if (!element)
      return;
    desc.push_back(*element);
  }
  read.SetDesc(desc);
  read.Index = long(env->CallIntMethod(model, getIndexLnk_MID));
  if (env->ExceptionCheck())
    return;
  // An id of 1 or more is written back to the model; with a smaller result the model keeps the id
  // it had.
  const jint stored = StoreAuxiliary(env, "PutLink", id, read, CAuxiliary::kLink);
  if (stored >= 1)
    env->CallVoidMethod(model, putDB_IDLnk_MID, stored);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvLink_ntvGetTaskLink(JNIEnv* env, jobject, jint task,
                                                                jint i, jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetTaskLink"))
    return;
  std::string name;
  std::vector<double> coef;
  const char* missing = "GetTaskLink could not load the link object";
  // The callback copies name and coefficients out, and the Java model is filled after
  // FromTaskTable has returned. For a task with two links, i may be 0 or 1; other values make the
  // callback return false.
  if (!FromTaskTable<CDLink>(env, "GetTaskLink", task, missing, [&](const CDLink& links) {
        if (i < 0 || std::size_t(i) >= links.Name.size())
          return false;
        name = links.Name[i];
        links.GetCoef(i, coef);
        return true;
      }))
    return;
  if (!SetText(env, model, setNameLnk_MID, name, "GetTaskLink could not get the link name"))
    return;
  // Element names are made here, not stored: "Constant", then "Arg_<k>".
  const char* elementText = "GetTaskLink could not get the link element names";
  // Coefficient 0 is the constant and goes in by setDataAt(0, ...), unlike in ntvGetLink, where
  // addData takes all of them. Three coefficients give "Constant", "Arg_1" and "Arg_2". Index and
  // database id of the model are not set.
  for (std::size_t k = 0; k < coef.size(); ++k) {
    if (k == 0) {
      jstring s = NewText(env, "Constant", elementText);
      if (!s)
        return;
      env->CallVoidMethod(model, setDataAtLnk_MID, jint(0), s, jdouble(coef[0]));
      env->DeleteLocalRef(s);
      if (env->ExceptionCheck())
        return;
    } else if (!AddData(env, model, "Arg_" + std::to_string(k), coef[k], elementText)) {
      return;
    }
  }
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvLink_ntvGetTaskNumLinks(JNIEnv* env, jobject,
                                                                    jint task) {
  // The member pointer tells the shared helper which count of the task record to return.
  return TaskCount(env, "GetTaskNumLinks", task, "Could not load the task object",
                   &CTask::NumLinkSpecs);
}

} // extern "C"
