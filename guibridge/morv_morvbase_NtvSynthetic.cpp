// The natives of morv.morvbase.NtvSynthetic: the study's synthetic
// functions (auxiliary objects of kind 2: a name, an argument list and an
// expression), the copies of them a task holds, and an experiment task's
// approximation models offered as synthetic functions.
#include "morv_morvbase_NtvSynthetic.h"

#include <iterator>

#include "ApproxEqn.h"
#include "AuxiliaryNatives.h"
#include "results/CApproxModels.h"
#include "tables/CDEqn.h"

namespace {

using namespace bridge;

// Setter IDs shared by ntvGetSynth, ntvGetTaskSynth and ntvGetTaskApprox. ntvInitGetIDs fills
// them, so it has to run before any of the three.
jmethodID setNameSnth_MID, setArgsStringSnth_MID, setBodySnth_MID, setIndexSnth_MID,
    setDB_IDSnth_MID;
// The IDs for the opposite direction, filled by ntvInitPutIDs. putDB_IDSnth_MID is the one setter
// among them: ntvPutSynth uses it to hand the stored ID back. It is kept apart from
// setDB_IDSnth_MID because each set is looked up through the model given to its own init call.
jmethodID getNameSnth_MID, getArgsStringSnth_MID, getBodySnth_MID, getIndexSnth_MID,
    putDB_IDSnth_MID;
// Null until the matching init native has run. Each is passed to CachesFit before an ID of its set
// is used.
jclass getClass = nullptr, putClass = nullptr;

constexpr const char* kSetText = "(Ljava/lang/String;)V";
constexpr const char* kGetText = "()Ljava/lang/String;";

// Each row ties an ID variable to a Java method name and signature. JNI finds a method by both, so
// a rename or a changed type on the Java side must be repeated here.
const MethodSlot kGetSlots[] = {
    {&setNameSnth_MID, "setName", kSetText, "GetSynth"},
    {&setArgsStringSnth_MID, "setArgsString", kSetText, "GetSynth"},
    {&setBodySnth_MID, "setBody", kSetText, "GetSynth"},
    {&setIndexSnth_MID, "setIndex", "(I)V", "GetSynth"},
    {&setDB_IDSnth_MID, "setDB_ID", "(I)V", "GetSynth"},
};
const MethodSlot kPutSlots[] = {
    {&getNameSnth_MID, "getName", kGetText, "PutSynth"},
    {&getArgsStringSnth_MID, "getArgsString", kGetText, "PutSynth"},
    {&getBodySnth_MID, "getBody", kGetText, "PutSynth"},
    {&getIndexSnth_MID, "getIndex", "()I", "PutSynth"},
    {&putDB_IDSnth_MID, "setDB_ID", "(I)V", "PutSynth"},
};

// The three texts of an equation and the messages of their strings.
struct Equation {
  std::string name, args, body;
};
// Runs parallel to Equation. Both are filled by position in braces, so the order name, args, body
// must stay the same in the two structs and at each caller.
struct EquationTexts {
  const char* name;
  const char* args;
  const char* body;
};

// setName, setArgsString, setBody, each only for a text that is not empty.
bool GiveEquation(JNIEnv* env, jobject model, const Equation& e, const EquationTexts& t) {
  // The && chain stops at the first setter that reports false, so no further Java call follows a
  // failed one.
  return SetText(env, model, setNameSnth_MID, e.name, t.name) &&
         SetText(env, model, setArgsStringSnth_MID, e.args, t.args) &&
         SetText(env, model, setBodySnth_MID, e.body, t.body);
}

// One text from a getter: a null reference leaves the field empty.
bool TakeText(JNIEnv* env, jobject model, jmethodID getter, std::string& field,
              const char* message) {
  auto s = static_cast<jstring>(env->CallObjectMethod(model, getter));
  // Checked before s is used, because the result of a Java call that threw has no meaning.
  if (env->ExceptionCheck())
    return false;
  const auto text = ReadTextOrEmpty(env, s, message);
  // Released before the test of text, so the failing path frees the reference too.
  env->DeleteLocalRef(s);
  if (!text)
    return false;
  // Reached only on success; after a failure the field keeps its former value.
  field = *text;
  return true;
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvInitGetIDs(JNIEnv* env, jobject,
                                                                    jobject model) {
  FillMethodIDs(env, model, &getClass, kGetSlots, std::size(kGetSlots));
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvInitPutIDs(JNIEnv* env, jobject,
                                                                    jobject model) {
  FillMethodIDs(env, model, &putClass, kPutSlots, std::size(kPutSlots));
}

JNIEXPORT jintArray JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetAllSynthIDs(JNIEnv* env,
                                                                             jobject) {
  return AuxiliaryIDs(env, "GetAllSynthIDs", CAuxiliary::kEquation,
                      "GetAllSynthIDs could not create the synth ID array");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvDeleteSynth(JNIEnv* env, jobject,
                                                                     jint id) {
  DeleteAuxiliary(env, "DeleteSynth", id, "Synthetic object not deleted");
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetSynth(JNIEnv* env, jobject, jint id,
                                                                  jobject model) {
  // Stands ahead of every use of the cached IDs: calling a method ID on an object of an unrelated
  // class is undefined in JNI.
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetSynth"))
    return;
  const auto eqn = LoadAuxiliary(env, "GetSynth", id, "GetSynth could not load the synth object");
  if (!eqn)
    return;
  // The three texts go first; if one fails, neither the index nor the database ID is set.
  if (!GiveEquation(env, model, {eqn->Name, eqn->ArgsString, eqn->Body},
                    {"GetSynth could not get the synth name", "GetSynth could not get the synth arguments",
                     "GetSynth could not get the synth body"}))
    return;
  // The field is first read as a long and then narrowed to the 32-bit int that the signature
  // "(I)V" expects.
  env->CallVoidMethod(model, setIndexSnth_MID, jint(long(eqn->Index)));
  if (env->ExceptionCheck())
    return;
  // Set last, and from the ID that was asked for, so a model whose earlier setters threw does not
  // receive it.
  env->CallVoidMethod(model, setDB_IDSnth_MID, id);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvPutSynth(JNIEnv* env, jobject, jint id,
                                                                  jobject model) {
  if (!JNU_GetPOD(env) ||
      !CachesFit(env, model, putClass, kPutSlots, std::size(kPutSlots), "PutSynth"))
    return;
  // A record in memory only, built without a database; StoreAuxiliary receives it together with
  // the ID. The cast gives nullptr the type POD*, which settles the constructor to call.
  CAuxiliary read(static_cast<POD*>(nullptr));
  if (!TakeText(env, model, getNameSnth_MID, read.Name, "PutSynth could not get the synth name") ||
      !TakeText(env, model, getArgsStringSnth_MID, read.ArgsString,
                "PutSynth could not get the synth arguments") ||
      !TakeText(env, model, getBodySnth_MID, read.Body, "PutSynth could not get the synth body"))
    return;
  read.Index = long(env->CallIntMethod(model, getIndexSnth_MID));
  // A getter that threw still yields some int, so this check keeps a meaningless index from being
  // stored.
  if (env->ExceptionCheck())
    return;
  const jint stored = StoreAuxiliary(env, "PutSynth", id, read, CAuxiliary::kEquation);
  // Only a result of 1 or more is taken as an ID and written back to the model; with any other
  // result its setDB_ID is not called.
  if (stored >= 1)
    env->CallVoidMethod(model, putDB_IDSnth_MID, stored);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetTaskSynth(JNIEnv* env, jobject,
                                                                      jint task, jint i,
                                                                      jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetTaskSynth"))
    return;
  // Declared outside the lambdas so that the texts are copied out under the lock and the Java
  // setters run after it is released.
  Equation e;
  // Only the last two catch clauses: a lock failure, too, is an NtvException.
  const bool loaded = Catching(
      [&] {
        return Locked<bool>(env, [&](POD* pod) {
          std::optional<CDEqn> eqns;
          // A task ID below 1 is not looked up; it ends in the same exception as a task without
          // the record.
          if (task >= 1)
            eqns = results::Find<CDEqn>(pod, {long(task), 0, 0});
          if (!eqns) {
            JNU_ThrowDBExcp(env, "GetTaskSynth could not load the synth object", __FILE__,
                            __LINE__);
            return false;
          }
          // No entry i: the three texts stay empty.
          const auto at = [&](const std::vector<std::string>& list) {
            // i counts from 0 and is checked against each list by itself. With 3 names and 2
            // expressions, i = 2 gives the name and an empty body.
            return i >= 0 && std::size_t(i) < list.size() ? list[i] : std::string();
          };
          e = {at(eqns->Name), at(eqns->Args), at(eqns->Expr)};
          return true;
        });
      },
      [&](Caught, const char*) {
        JNU_ThrowDBExcp(env, "GetTaskSynth failed", __FILE__, __LINE__);
        return false;
      });
  if (!loaded)
    return;
  // Only the texts are given; unlike in ntvGetSynth, the index and the database ID of the model
  // are not touched.
  GiveEquation(env, model, e,
               {"GetTaskSynth could not get the synth name", "GetTaskSynth could not get the synth arguments",
                "GetTaskSynth could not get the synth body"});
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetTaskNumSynths(JNIEnv* env, jobject,
                                                                          jint task) {
  return TaskCount(env, "GetTaskNumSynths", task, "GetTaskNumSynths failed", &CTask::NumSynSpecs);
}

JNIEXPORT jint JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetTaskNumApproxs(JNIEnv* env, jobject,
                                                                           jint task) {
  // The count is the task's NumIndResp, not a count of stored models.
  return TaskCount(env, "GetTaskNumApproxs", task, "GetTaskNumApproxs failed",
                   &CTask::NumIndResp);
}

JNIEXPORT void JNICALL Java_morv_morvbase_NtvSynthetic_ntvGetTaskApprox(JNIEnv* env, jobject,
                                                                       jint task, jint iteration,
                                                                       jint response,
                                                                       jobject model) {
  if (!CachesFit(env, model, getClass, kGetSlots, std::size(kGetSlots), "GetTaskApprox"))
    return;
  Equation e;
  const bool made = Native(env, "GetTaskApprox", [&] {
    return Locked<bool>(env, [&](POD* pod) {
      // One model record is addressed by task, iteration and response together, where the
      // synthetic functions of a task need the task alone.
      std::optional<CApproxModels> approx =
          results::Find<CApproxModels>(pod, {long(task), long(iteration), long(response)});
      if (!approx) {
        JNU_ThrowDBExcp(env, "GetTaskApprox could not load the approx object", __FILE__,
                        __LINE__);
        return false;
      }
      // The inner try catches a failure of the conversion here, so it gets its own message and
      // does not reach the handling in Native.
      try {
        // Takes the pod, so it has to stay inside the lock; it fills the three texts of e
        // directly.
        CreateApproxEqn(pod, *approx, e.name, e.args, e.body);
      } catch (...) {
        // Reported without a log line of the bridge's own; the words are
        // the interface's, kept.
        JNU_ThrowDBExcp(env, "GetTaskApprox could setup the approximation", __FILE__, __LINE__);
        return false;
      }
      return true;
    });
  });
  if (!made)
    return;
  GiveEquation(env, model, e,
               {"GetTaskApprox could not get the approx name", "GetTaskApprox could not get the approx arguments",
                "GetTaskApprox could not get the approx body"});
}

} // extern "C"
