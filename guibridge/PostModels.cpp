/*
 * Fills the front end's two Java models from a stored task. The init functions walk a table of
 * slots per side and store method IDs and class references in process-wide caches; ModelsFit
 * checks those caches before a load makes calls through them. Each fill function then reads the
 * best design from the store, takes order, types and bounds from the problem copy in pDB, and
 * builds, fills and adds one Java data object per entry. The response side first turns the
 * constraint list into bounds per response. The caches and pDB are the state shared between calls,
 * so init must come before a load and pDB must be set before a fill.
 */
#include "PostModels.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "MorvCodes.h"
#include "ResultViews.h"
#include "morv_util.h"
#include "runstore/CDB.h"
#include "tables/CDResp.h"
#include "tables/CDVar.h"

namespace gpost {

namespace {

// ---- the caches, named as the front end's side knows them ----

jmethodID initDataDV_MID, setDVName_MID, setDVTransferIndex_MID, setDVValue_MID,
    setDVOrigValue_MID, setDVType_MID, setDVLowBoundSet_MID, setDVLowBound_MID,
    setDVUppBoundSet_MID, setDVUppBound_MID, setDVSelected_MID, setDVFixed_MID,
    setDVUnscaledValue_MID, setDVUnscaledLowBnd_MID, setDVUnscaledUppBnd_MID,
    createSelectedDvarMapDV_MID, createIndDvarMapDV_MID, getIndDvarLwrBndMvLmtValuesDV_MID,
    getIndDvarValuesDV_MID, getIndDvarUppBndMvLmtValuesDV_MID, getIsFixedArrayDV_MID,
    setNewDvarValuesDV_MID, addDV_MID;

jmethodID initDataRV_MID, setRVName_MID, setRVTransferIndex_MID, setRVValue_MID,
    setRVOrigValue_MID, setRVType_MID, setRVLowBoundSet_MID, setRVLowBound_MID,
    setRVUppBoundSet_MID, setRVUppBound_MID, setRVSelected_MID, setRVOrigLowBound_MID,
    setRVOrigUppBound_MID, setRVUnscaledLowBnd_MID, setRVUnscaledUppBnd_MID,
    setRVUnscaledRespVald_MID, createSelectedRespMapRV_MID, getRespLowBoundsRV_MID,
    getRespUppBoundsRV_MID, setNewRespValuesRV_MID, setOrigObjValuesRV_MID,
    setNewObjValuesRV_MID, setOrigWorstConstrRV_MID, setNewWorstConstrRV_MID, addRV_MID;

// The classes the caches were filled from: data class, model class.
jclass dvarClasses[2], respClasses[2];

// The values are array positions: they index the labels and kept classes of a Side and the cls
// pair in InitIDs, so data must stay 0 and model 1.
enum Owner { kData, kModel };

// One method to look up: where its ID goes, which of the two classes declares or inherits it, and
// its JNI name and signature. The arguments passed at a call must agree with the signature given
// here.
struct Slot {
  jmethodID* cache;
  Owner owner;
  const char* name;
  const char* signature;
};

// The order matters for failures: InitIDs stops at the first method it cannot find and SideFits
// reports the first empty cache, both walking from the top.
const Slot kDvarSlots[] = {
    {&initDataDV_MID, kData, "<init>", "()V"},
    {&setDVName_MID, kData, "setName", "(Ljava/lang/String;)V"},
    {&setDVTransferIndex_MID, kData, "setTransferIndex", "(I)V"},
    {&setDVValue_MID, kData, "setValue", "(D)V"},
    {&setDVOrigValue_MID, kData, "setOrigValue", "(D)V"},
    {&setDVType_MID, kData, "setType", "(I)V"},
    {&setDVLowBoundSet_MID, kData, "setLowBoundSet", "(Z)V"},
    {&setDVLowBound_MID, kData, "setLowBound", "(D)V"},
    {&setDVUppBoundSet_MID, kData, "setUppBoundSet", "(Z)V"},
    {&setDVUppBound_MID, kData, "setUppBound", "(D)V"},
    {&setDVSelected_MID, kData, "setSelected", "(Z)V"},
    {&setDVFixed_MID, kData, "setFixed", "(Z)V"},
    {&setDVUnscaledValue_MID, kData, "setUnscaledValue", "(D)V"},
    {&setDVUnscaledLowBnd_MID, kData, "setUnscaledLowBnd", "(D)V"},
    {&setDVUnscaledUppBnd_MID, kData, "setUnscaledUppBnd", "(D)V"},
    {&createSelectedDvarMapDV_MID, kModel, "createSelectedDvarMap", "()V"},
    {&createIndDvarMapDV_MID, kModel, "createIndDvarMap", "()V"},
    {&getIndDvarLwrBndMvLmtValuesDV_MID, kModel, "getIndDvarLwrBndMvLmtValues", "()[D"},
    {&getIndDvarValuesDV_MID, kModel, "getIndDvarValues", "()[D"},
    {&getIndDvarUppBndMvLmtValuesDV_MID, kModel, "getIndDvarUppBndMvLmtValues", "()[D"},
    {&getIsFixedArrayDV_MID, kModel, "getIsFixedArray", "()[Z"},
    {&setNewDvarValuesDV_MID, kModel, "setNewDvarValues", "([D)V"},
    {&addDV_MID, kModel, "add", "(Ljava/lang/Object;)Z"},
};

// Unlike the design-variable side, the constructor takes three doubles, which FillResps passes as
// ctmin, lower scale and upper scale. Three setters spell "UnScaled" with a capital S; JNI lookups
// are case-sensitive, so the spelling has to match the Java class.
const Slot kRespSlots[] = {
    {&initDataRV_MID, kData, "<init>", "(DDD)V"},
    {&setRVName_MID, kData, "setName", "(Ljava/lang/String;)V"},
    {&setRVTransferIndex_MID, kData, "setTransferIndex", "(I)V"},
    {&setRVValue_MID, kData, "setValue", "(D)V"},
    {&setRVOrigValue_MID, kData, "setOrigValue", "(D)V"},
    {&setRVType_MID, kData, "setType", "(I)V"},
    {&setRVLowBoundSet_MID, kData, "setLowBoundSet", "(Z)V"},
    {&setRVLowBound_MID, kData, "setLowBound", "(D)V"},
    {&setRVUppBoundSet_MID, kData, "setUppBoundSet", "(Z)V"},
    {&setRVUppBound_MID, kData, "setUppBound", "(D)V"},
    {&setRVSelected_MID, kData, "setSelected", "(Z)V"},
    {&setRVOrigLowBound_MID, kData, "setOrigLowBound", "(D)V"},
    {&setRVOrigUppBound_MID, kData, "setOrigUppBound", "(D)V"},
    {&setRVUnscaledLowBnd_MID, kData, "setUnScaledLowBndValue", "(D)V"},
    {&setRVUnscaledUppBnd_MID, kData, "setUnScaledUppBndValue", "(D)V"},
    {&setRVUnscaledRespVald_MID, kData, "setUnScaledRespValue", "(D)V"},
    {&createSelectedRespMapRV_MID, kModel, "createSelectedRespMap", "()V"},
    {&getRespLowBoundsRV_MID, kModel, "getRespLowBounds", "()[D"},
    {&getRespUppBoundsRV_MID, kModel, "getRespUppBounds", "()[D"},
    {&setNewRespValuesRV_MID, kModel, "setNewRespValues", "([D)V"},
    {&setOrigObjValuesRV_MID, kModel, "setOrigObjValue", "(D)V"},
    {&setNewObjValuesRV_MID, kModel, "setNewObjValue", "(D)V"},
    {&setOrigWorstConstrRV_MID, kModel, "setOrigWorstConstr", "(DD)V"},
    {&setNewWorstConstrRV_MID, kModel, "setNewWorstConstr", "(DD)V"},
    {&addRV_MID, kModel, "add", "(Ljava/lang/Object;)Z"},
};

// One side's caches: its slots, its class names in the failure texts and
// the classes kept.
struct Side {
  const Slot* slots;
  std::size_t count;
  const char* label[2]; // data, model
  jclass* kept;
};

const Side kDvarSide{kDvarSlots, std::size(kDvarSlots), {"DvarData", "DvarModel"}, dvarClasses};
const Side kRespSide{kRespSlots, std::size(kRespSlots), {"RespData", "RespModel"}, respClasses};

// Gives the text for one slot, used both when a lookup fails and when a load finds the cache
// empty. The setName slot of the design side gives "Could not load the DvarData setName method"; a
// constructor slot names no method.
std::string LookupText(const Side& side, const Slot& s) {
  const std::string label = side.label[s.owner];
  if (std::string(s.name) == "<init>")
    return "Could not load the " + label + " constructor method";
  return "Could not load the " + label + " " + s.name + " method";
}

// Takes the classes from the two sample objects and looks up the slots in table order. A failed
// lookup leaves null in its own cache, which makes SideFits refuse later loads until an init
// succeeds. The kept classes change only when every slot was found.
void InitIDs(JNIEnv* env, const Side& side, jobject model, jobject data, const char* op) {
  if (!model || !data) {
    JNU_ThrowDBExcp(env, bridge::Failed(op).c_str(), __FILE__, __LINE__);
    return;
  }
  bridge::Native(env, op, [&] {
    bridge::Hold hold; // the caches are process-wide
    jclass cls[2] = {env->GetObjectClass(data), env->GetObjectClass(model)};
    bool found = true;
    for (std::size_t i = 0; found && i < side.count; ++i) {
      const Slot& s = side.slots[i];
      *s.cache = env->GetMethodID(cls[s.owner], s.name, s.signature);
      if (!*s.cache) {
        JNU_ThrowDBExcp(env, LookupText(side, s).c_str(), __FILE__, __LINE__);
        found = false;
      }
    }
    // The kept reference has to be global: a local one ends with the native call. It also keeps
    // the class from being unloaded, which would make the cached method IDs invalid. The old
    // reference can go first, even for the same class, because the local reference in cls still
    // holds it.
    for (int k : {kData, kModel}) {
      if (found) {
        if (side.kept[k])
          env->DeleteGlobalRef(side.kept[k]);
        side.kept[k] = static_cast<jclass>(env->NewGlobalRef(cls[k]));
      }
      env->DeleteLocalRef(cls[k]);
    }
  });
}

// Tests the caches first, so a load without an earlier init gets the text of the first missing
// method and not the general one. An instance of a subclass of the kept model class passes.
bool SideFits(JNIEnv* env, const Side& side, jobject model, const char* op) {
  for (std::size_t i = 0; i < side.count; ++i)
    if (!*side.slots[i].cache) {
      JNU_ThrowDBExcp(env, LookupText(side, side.slots[i]).c_str(), __FILE__, __LINE__);
      return false;
    }
  // JNI's IsInstanceOf answers true for a null object, so null needs its own test.
  if (!model || !side.kept[kModel] || !env->IsInstanceOf(model, side.kept[kModel])) {
    JNU_ThrowDBExcp(env, bridge::Failed(op).c_str(), __FILE__, __LINE__);
    return false;
  }
  return true;
}

// ---- calling the models ----

// Calls a void method; false when it threw (its exception stays pending).
template <class... Args> bool Call(JNIEnv* env, jobject obj, jmethodID id, Args... args) {
  // The arguments travel through C varargs, where nothing converts them to the method's signature.
  // Callers therefore pass the exact JNI type: jint for "(I)V", jboolean for "(Z)V", double for
  // "(D)V". An int given to a "(D)V" method would be read as garbage.
  env->CallVoidMethod(obj, id, args...);
  return !env->ExceptionCheck();
}

// The data class by name, when it is the class (or a subclass of the class)
// the caches were filled from; else text raised.
jclass DataClass(JNIEnv* env, const Side& side, const char* name, const char* text) {
  jclass cls = env->FindClass(name);
  // kept[kData] is used without a null test because InitIDs sets both kept classes together and
  // SideFits has already required the model's.
  if (cls && !env->IsAssignableFrom(cls, side.kept[kData])) {
    env->DeleteLocalRef(cls);
    cls = nullptr;
  }
  if (!cls)
    JNU_ThrowDBExcp(env, text, __FILE__, __LINE__);
  return cls;
}

// The best design of a task: the iteration record and the design point,
// following a branch-and-bound run to its best sub-task. Texts are the
// side's ("SetupDvarDataModel could not load the result object", ...).
struct BestDesign {
  CIter iteration;
  CDPoint point;
};

// Follows the keys from record to record, each load needing fields of the one before. For task 7
// with BestSubTask 12 it reads the results {7, 0, 0} and {12, 0, 0}, then iteration {12, BestIter,
// BestSubIter} and point {12, BestPoint, 0}. With BestSubTask 0 all keys start with 7. The first
// record that cannot be loaded ends the walk with nothing.
std::optional<BestDesign> FindBestDesign(JNIEnv* env, POD* pod, int task, const std::string& side) {
  std::optional<CResult> result =
      views::Load<CResult>(env, pod, {task, 0, 0}, (side + " could not load the result object").c_str());
  if (!result)
    return std::nullopt;
  long key = task;
  // Key and result change together: the iteration numbers must come from the sub-task's own
  // result, since they count within that sub-task's records.
  if (long(result->BestSubTask) > 0) {
    key = long(result->BestSubTask);
    result = views::Load<CResult>(env, pod, {key, 0, 0},
                                  (side + " could not load the discrete result object").c_str());
    if (!result)
      return std::nullopt;
  }
  const std::optional<CIter> it =
      views::Load<CIter>(env, pod, {key, long(result->BestIter), long(result->BestSubIter)},
                         (side + " could not load the iteration object").c_str());
  if (!it)
    return std::nullopt;
  const std::optional<CDPoint> point = views::Load<CDPoint>(
      env, pod, {key, long(it->BestPoint), 0}, (side + " could not load the point object").c_str());
  if (!point)
    return std::nullopt;
  return BestDesign{*it, *point};
}

// Element index of a list the problem copy or a point holds; CObjectNotFound
// for an index the list lacks.
double At(const std::valarray<double>& list, int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge unsigned
  // one. An index equal to the size is refused too.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    throw CObjectNotFound(__FILE__, __LINE__);
  return list[static_cast<std::size_t>(index)];
}

// Reaches the problem copy for the fills and the bounds; a call made while no task is loaded ends
// in CNullPtr and not in a null dereference.
CDB& Copy() {
  if (!pDB)
    throw CNullPtr(__FILE__, __LINE__);
  return *pDB;
}

// Sets a non-empty name on the data object; false with the exception raised.
bool SetName(JNIEnv* env, jobject data, jmethodID setter, const std::string& name,
             const char* text) {
  // For an empty name the setter is not called, so the data object keeps whatever name its
  // constructor left.
  if (name.empty())
    return true;
  jstring s = bridge::NewText(env, name, text);
  if (!s)
    return false;
  const bool ok = Call(env, data, setter, s);
  env->DeleteLocalRef(s);
  return ok;
}

// Adds the data object to the model and lets go of it.
bool AddTo(JNIEnv* env, jobject model, jmethodID add, jobject data) {
  // The result of add is ignored; only an exception counts as failure. DeleteLocalRef is among the
  // calls JNI permits with an exception pending, so the reference is released before the check.
  // Releasing it per entry keeps local references from piling up in a long task.
  env->CallBooleanMethod(model, add, data);
  env->DeleteLocalRef(data);
  return !env->ExceptionCheck();
}

// Loads names and best design first, then makes one data object per entry of the transfer lists
// and has the model build its maps at the end. Entries added before a failure stay in the model.
bool FillDvars(JNIEnv* env, POD* pod, int taskId, jobject model) {
  jclass cls = DataClass(env, kDvarSide, "morv/gpost/data/DvarData", "Could not load the DvarData class");
  if (!cls)
    return false;
  // Returns after this point pass through done, which releases the class reference and hands the
  // result on.
  const auto done = [&](bool ok) {
    env->DeleteLocalRef(cls);
    return ok;
  };
  const std::optional<CDVar> vars = views::Load<CDVar>(
      env, pod, {taskId, 0, 0}, "SetupDvarDataModel could not load the dvar object");
  if (!vars)
    return done(false);
  const std::optional<BestDesign> best = FindBestDesign(env, pod, taskId, "SetupDvarDataModel");
  if (!best)
    return done(false);
  const CDB& db = Copy();
  // The arrays are indexed by type - kIndDVar, so their order (independent, linked, synthetic,
  // constant) has to follow the order of the type codes. The bound arrays have three places
  // because constants carry no bounds.
  std::valarray<double> values[4];
  best->point.GetIndDV(values[0]);
  best->point.GetLinkDV(values[1]);
  best->point.GetSynDV(values[2]);
  best->point.GetConstDV(values[3]);
  const std::valarray<double>* lower[3] = {&db.m_valdLower, &db.m_valdLinkLower, &db.m_valdSynLower};
  const std::valarray<double>* upper[3] = {&db.m_valdUpper, &db.m_valdLinkUpper, &db.m_valdSynUpper};
  // An entry needs both a sequence number and a type, so the shorter list sets the count.
  const std::size_t n = std::min(db.m_valnDVarSeq.size(), db.m_valnDVarType.size());
  for (std::size_t j = 0; j < n; ++j) {
    const int type = db.m_valnDVarType[j];
    const int index = db.m_valnDVarSeq[j];
    jobject data = env->NewObject(cls, initDataDV_MID);
    if (!data)
      return done(false);
    const auto drop = [&] {
      env->DeleteLocalRef(data);
      return done(false);
    };
    if (!Call(env, data, setDVTransferIndex_MID, jint(j)) || !Call(env, data, setDVType_MID, jint(type)) ||
        !Call(env, data, setDVSelected_MID, JNI_FALSE) || !Call(env, data, setDVFixed_MID, JNI_FALSE))
      return drop();
    // Has to come before the subtraction below, whose result indexes fixed-size arrays.
    if (type < kIndDVar || type > kConstDVar) {
      JNU_ThrowDBExcp(env, "Unsupported dvar type found", __FILE__, __LINE__);
      return drop();
    }
    const auto k = static_cast<std::size_t>(type - kIndDVar);
    const double value = At(values[k], index);
    double lo = -kNoBound, hi = kNoBound;
    // A constant would index lower and upper at 3, past their end. It keeps -1e30 and 1e30
    // instead, so both of its bound flags come out false.
    if (type != kConstDVar) {
      lo = At(*lower[k], index);
      hi = At(*upper[k], index);
    }
    // The comparisons are strict, so a bound equal to the limit counts as not set: lo = 0.5 and hi
    // = 1e30 give a lower flag of true and an upper flag of false. The numbers are handed over in
    // either case. The chain stops at the first setter that throws, because further Java calls are
    // not allowed with an exception pending.
    if (!SetName(env, data, setDVName_MID, vars->GetName(type, index),
                 "SetupDvarDataModel could not get the input name") ||
        !Call(env, data, setDVOrigValue_MID, value) || !Call(env, data, setDVUnscaledValue_MID, value) ||
        !Call(env, data, setDVUnscaledLowBnd_MID, lo) ||
        !Call(env, data, setDVLowBoundSet_MID, jboolean(lo > -kNoBound)) ||
        !Call(env, data, setDVUnscaledUppBnd_MID, hi) ||
        !Call(env, data, setDVUppBoundSet_MID, jboolean(hi < kNoBound)))
      return drop();
    // AddTo has already released data, even on failure, so this exit uses done; drop would delete
    // the reference a second time.
    if (!AddTo(env, model, addDV_MID, data))
      return done(false);
  }
  // The maps are requested only after the last add, when the model holds all its entries.
  return done(Call(env, model, createSelectedDvarMapDV_MID) && Call(env, model, createIndDvarMapDV_MID));
}

// Works like FillDvars, with two steps more: constraint bounds are laid out per response
// beforehand, and the model itself receives the objective and worst constraint before any entry is
// added.
bool FillResps(JNIEnv* env, POD* pod, int taskId, jobject model) {
  jclass cls = DataClass(env, kRespSide, "morv/gpost/data/RespData", "Could not load the RespData class");
  if (!cls)
    return false;
  const auto done = [&](bool ok) {
    env->DeleteLocalRef(cls);
    return ok;
  };
  const std::optional<CDResp> resp = views::Load<CDResp>(
      env, pod, {taskId, 0, 0}, "SetupRespDataModel could not load the resp object");
  if (!resp)
    return done(false);
  std::valarray<double> lower, lowerScale, upper, upperScale;
  // The four arrays come back with one element per transfer entry, counted by the same minimum as
  // n below, which is why the loop can index them with j unchecked.
  if (!setupConstrBounds(env, lower, lowerScale, upper, upperScale)) {
    // Replaces what the bounds raised: the front end sees this text.
    JNU_ThrowDBExcp(env, "Could not setupload the RespData class", __FILE__, __LINE__);
    return done(false);
  }
  const std::optional<BestDesign> best = FindBestDesign(env, pod, taskId, "SetupRespDataModel");
  if (!best)
    return done(false);
  const CDB& db = Copy();
  const double ctmin = db.m_vdRPRM.size() > 1 ? db.m_vdRPRM[1] : 0.0; // RPRM(2), 1-based
  const double objective = best->iteration.BestObjective;
  const double worst = best->iteration.BestWorstConstraint;
  // Original and new receive the same numbers, so the model starts out with no difference between
  // them.
  if (!Call(env, model, setOrigObjValuesRV_MID, objective) ||
      !Call(env, model, setNewObjValuesRV_MID, objective) ||
      !Call(env, model, setOrigWorstConstrRV_MID, ctmin, worst) ||
      !Call(env, model, setNewWorstConstrRV_MID, ctmin, worst))
    return done(false);
  std::valarray<double> values[3];
  best->point.GetIndResp(values[0]);
  best->point.GetLinkResp(values[1]);
  best->point.GetSynResp(values[2]);
  const std::size_t n = std::min(db.m_valnRespSeq.size(), db.m_valnRespType.size());
  for (std::size_t j = 0; j < n; ++j) {
    const int type = db.m_valnRespType[j];
    const int index = db.m_valnRespSeq[j];
    const double lo = lower[j], hi = upper[j];
    // A side without a constraint passes its preset scale, -1e30 or 1e30, to the constructor.
    jobject data = env->NewObject(cls, initDataRV_MID, ctmin, lowerScale[j], upperScale[j]);
    if (!data)
      return done(false);
    const auto drop = [&] {
      env->DeleteLocalRef(data);
      return done(false);
    };
    if (!Call(env, data, setRVTransferIndex_MID, jint(j)) || !Call(env, data, setRVType_MID, jint(type)) ||
        !Call(env, data, setRVSelected_MID, JNI_FALSE))
      return drop();
    if (type < kIndResp || type > kSynResp) {
      JNU_ThrowDBExcp(env, "Unsupported resp type found", __FILE__, __LINE__);
      return drop();
    }
    // Same scheme as for design variables: independent, linked and synthetic values at 0, 1 and 2.
    // The type was checked just above, and At checks the index.
    const double value = At(values[type - kIndResp], index);
    if (!SetName(env, data, setRVName_MID, resp->GetName(type, index),
                 "SetupRespDataModel could not get the resp name") ||
        !Call(env, data, setRVOrigValue_MID, value) || !Call(env, data, setRVOrigUppBound_MID, hi) ||
        !Call(env, data, setRVUppBoundSet_MID, jboolean(hi < kNoBound)) ||
        !Call(env, data, setRVOrigLowBound_MID, lo) ||
        !Call(env, data, setRVLowBoundSet_MID, jboolean(lo > -kNoBound)) ||
        !Call(env, data, setRVUnscaledRespVald_MID, value) ||
        !Call(env, data, setRVUnscaledLowBnd_MID, lo) || !Call(env, data, setRVUnscaledUppBnd_MID, hi))
      return drop();
    // As in FillDvars, data is gone after this call, so drop must not be used.
    if (!AddTo(env, model, addRV_MID, data))
      return done(false);
  }
  return done(Call(env, model, createSelectedRespMapRV_MID));
}

} // namespace

void InitDvarModelIDs(JNIEnv* env, jobject dvarModel, jobject dvarData) {
  InitIDs(env, kDvarSide, dvarModel, dvarData, "InitDvarModelIDs");
}

void InitRespModelIDs(JNIEnv* env, jobject respModel, jobject respData) {
  InitIDs(env, kRespSide, respModel, respData, "InitRespModelIDs");
}

// The design side is checked first and the response side only if it passes, so one refusal raises
// one exception.
bool ModelsFit(JNIEnv* env, jobject dvarModel, jobject respModel, const char* op) {
  return SideFits(env, kDvarSide, dvarModel, op) && SideFits(env, kRespSide, respModel, op);
}

bool loadDvarDataModel(JNIEnv* env, POD* pod, int taskId, jobject dvarModel) {
  return bridge::NativeOr(env, "SetupDvarDataModel", false,
                          [&] { return FillDvars(env, pod, taskId, dvarModel); });
}

bool loadRespDataModel(JNIEnv* env, POD* pod, int taskId, jobject respModel) {
  return bridge::NativeOr(env, "SetupRespDataModel", false,
                          [&] { return FillResps(env, pod, taskId, respModel); });
}

// Presets every response to "no bound", then walks the constraints and writes each one's bound and
// scale to the response it names. With constraints giving response 2 a lower bound of 1.0 and an
// upper bound of 5.0, position p of that response gets both and the others keep -1e30 and 1e30.
bool setupConstrBounds(JNIEnv* env, std::valarray<double>& lower, std::valarray<double>& lowerScale,
                       std::valarray<double>& upper, std::valarray<double>& upperScale) {
  return bridge::NativeOr(env, "SetupConstrBounds", false, [&] {
    const CDB& db = Copy();
    const std::size_t n = std::min(db.m_valnRespSeq.size(), db.m_valnRespType.size());
    lower.resize(n);
    lowerScale.resize(n);
    upper.resize(n);
    upperScale.resize(n);
    // Assigning a scalar to a valarray sets the elements it has and does not change its size, so
    // the resizes must come first.
    lower = -kNoBound;
    lowerScale = -kNoBound;
    upper = kNoBound;
    upperScale = kNoBound;
    // A constraint is spread over five parallel lists; the shortest limits the walk so that none
    // is read past its end.
    const std::size_t m = std::min({db.m_valnConsSubj.size(), db.m_valnConsSubjType.size(),
                                    db.m_valdConsBound.size(), db.m_valdConsScale.size(),
                                    db.m_valnConsMult.size()});
    for (std::size_t i = 0; i < m; ++i) {
      // The first response entry the constraint names; a constraint on a
      // design variable names none.
      std::size_t p = 0;
      // Index and type must both match, since index 0 can occur once per response kind.
      while (p < n && (db.m_valnRespSeq[p] != db.m_valnConsSubj[i] ||
                       db.m_valnRespType[p] != db.m_valnConsSubjType[i]))
        ++p;
      if (p == n)
        continue;
      if (db.m_valnConsMult[i] == kLowerSide) {
        // Clamping brings a bound such as -1e35 to exactly -1e30, which the strict test in
        // FillResps then reports as not set. A later constraint on the same side of the same
        // response overwrites an earlier one.
        lower[p] = std::max(db.m_valdConsBound[i], -kNoBound);
        lowerScale[p] = db.m_valdConsScale[i];
      } else if (db.m_valnConsMult[i] == kUpperSide) {
        // The mirror case: 1e35 becomes 1e30. A constraint whose side code is neither of the two
        // changes nothing.
        upper[p] = std::min(db.m_valdConsBound[i], kNoBound);
        upperScale[p] = db.m_valdConsScale[i];
      }
    }
    return true;
  });
}

} // namespace gpost
